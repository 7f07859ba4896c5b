/*
 * Writes and removes an XDG autostart desktop entry whose presence means the program starts with
 * the session. EntryText builds the entry from the command by passing each argument through
 * DesktopExecArgument. Set either writes that text after creating the entry's folder chain with
 * MakeFolders, or unlinks the file. IsEnabled only checks that a regular file exists at the path.
 */
#include "platform/Autostart.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "platform/AtomicFile.h"
#include "platform/Folders.h"

namespace platform {

namespace {

constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";

// The folder and its missing parents.
bool MakeFolders(const std::string& folder) {
  // Tries every ancestor in turn and ignores each result: for "/h/u/.config/autostart" it makes
  // "/h", "/h/u" and "/h/u/.config". Only the final folder's outcome counts, and that folder must
  // then really be a folder.
  for (size_t at = folder.find('/', 1); at != std::string::npos; at = folder.find('/', at + 1))
    MakeFolder(folder.substr(0, at));
  return MakeFolder(folder) != MakeFolderResult::Failed && IsFolder(folder);
}

}  // namespace

std::string DesktopExecArgument(const std::string& argument) {
  for (unsigned char c : argument)
    if (c < 0x20 || c == 0x7F) return {};
  std::string out;
  // An empty argument is quoted as "" so that it still stands as one argument.
  const bool quote = argument.empty() || argument.find_first_of(kReserved) != std::string::npos;
  for (char c : argument) {
    if (c == '%') {
      out += "%%";  // field codes start with %
      continue;
    }
    // Inside quotes these four take a backslash; every backslash is then
    // doubled once more for the entry's string type.
    if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) out += "\\\\";
    out += c == '\\' ? std::string("\\\\") : std::string(1, c);
  }
  // For example, a$b is written as "a\\$b", while 50% is written unquoted as 50%%.
  return quote ? "\"" + out + "\"" : out;
}

Autostart::Autostart(std::string entryPath, std::vector<std::string> command)
    : entryPath_(std::move(entryPath)), command_(std::move(command)) {}

std::string Autostart::DefaultEntryPath() {
  const std::string home = ConfigHome();
  return home.empty() ? std::string() : home + "/autostart/keystrel.desktop";
}

bool Autostart::IsEnabled() const {
  struct stat st {};
  // Only a regular file counts, so a folder at the entry path means off.
  return !entryPath_.empty() && ::stat(entryPath_.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string Autostart::EntryText() const {
  std::string exec;
  for (const std::string& argument : command_) {
    const std::string written = DesktopExecArgument(argument);
    // One unwritable argument makes the whole entry unwritable, and an empty command gives no
    // entry either.
    if (written.empty()) return {};
    exec += (exec.empty() ? "" : " ") + written;
  }
  if (exec.empty()) return {};
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Keystrel\n"
         "Comment=Keyboard configurator, started with the session\n"
         "Exec=" + exec + "\n"
         "Icon=keystrel\n"
         "Terminal=false\n"
         "X-GNOME-Autostart-enabled=true\n";
}

bool Autostart::Set(bool on) const {
  if (entryPath_.empty()) return false;
  // A missing entry already means off, so ENOENT counts as success.
  if (!on) return ::unlink(entryPath_.c_str()) == 0 || errno == ENOENT;
  const std::string text = EntryText();
  const auto slash = entryPath_.rfind('/');
  // An entry path without any slash has no folder to create, so it fails.
  if (text.empty() || slash == std::string::npos || !MakeFolders(entryPath_.substr(0, slash))) return false;
  return ReplaceFileAtomically(entryPath_, text, 0644);
}

}  // namespace platform
