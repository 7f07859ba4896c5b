/*
 * Finds the installed desktop applications by walking each XDG data folder's applications tree.
 * DataFolders gives the search order. EachEntryFile reads each distinct entry id once and hands
 * its text to a visitor that can stop the walk. ParseDesktopEntry turns that text into a
 * DesktopEntry. ListDesktopEntries keeps the shown entries sorted by name, while
 * FindDesktopEntries looks up given ids and stops as soon as all of them are found.
 */
#include "platform/DesktopEntries.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace platform {

namespace {

namespace fs = std::filesystem;

std::vector<std::string> DataFolders() {
  std::vector<std::string> folders;
  const char* home = std::getenv("XDG_DATA_HOME");
  const char* user = std::getenv("HOME");
  // The user's folder comes first, so its copies shadow the system ones in EachEntryFile.
  if (home && *home) folders.push_back(home);
  else if (user && *user) folders.push_back(std::string(user) + "/.local/share");
  const char* dirs = std::getenv("XDG_DATA_DIRS");
  // The list is colon-separated, and empty items such as the one in "a::b" are dropped.
  std::stringstream list(dirs && *dirs ? dirs : "/usr/local/share:/usr/share");
  for (std::string folder; std::getline(list, folder, ':');)
    if (!folder.empty()) folders.push_back(folder);
  return folders;
}

std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

// The program of an Exec line: its first word, without a folder ("env A=B x" gives x).
std::string ProgramOf(const std::string& exec) {
  std::stringstream words(exec);
  std::string word;
  while (words >> word) {
    // Skips "env" and any VAR=value assignment before the program; for example, "env A=B
    // /usr/bin/x %U" yields "x".
    if (word == "env" || word.find('=') != std::string::npos) continue;
    // A quoted first word is cut at its closing quote before the folder is stripped.
    if (!word.empty() && word.front() == '"') word = word.substr(1, word.find('"', 1) - 1);
    return word.substr(word.find_last_of('/') + 1);
  }
  return "";
}

// Every entry file once, the first folder's copy of an id winning.
template <class Visit>
void EachEntryFile(Visit visit) {
  std::set<std::string> seen;
  for (const std::string& folder : DataFolders()) {
    const fs::path root = fs::path(folder) / "applications";
    std::error_code ec;
    // An unreadable folder, or an error while iterating, ends the walk of that folder only.
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      if (it->path().extension() != ".desktop") continue;
      // For example, root/kde/foo.desktop gets the id "kde-foo".
      std::string id = fs::relative(it->path(), root, ec).replace_extension().string();
      std::replace(id.begin(), id.end(), '/', '-');
      if (!seen.insert(id).second) continue;
      std::ifstream in(it->path());
      std::stringstream text;
      text << in.rdbuf();
      // The visitor returns false to end the whole walk across all folders.
      if (!visit(id, text.str())) return;
    }
  }
}

}  // namespace

std::optional<DesktopEntry> ParseDesktopEntry(const std::string& id, const std::string& text, bool* shown) {
  DesktopEntry entry;
  entry.id = id;
  bool inMain = false, application = false, hidden = false;
  std::stringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    line = Trim(line);
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      // Only keys inside the [Desktop Entry] group count; any other group header switches reading
      // off until that group appears again.
      inMain = line == "[Desktop Entry]";
      continue;
    }
    const size_t eq = line.find('=');
    if (!inMain || eq == std::string::npos) continue;
    const std::string key = Trim(line.substr(0, eq)), value = Trim(line.substr(eq + 1));
    // Keys match exactly, so localized keys such as Name[de] are ignored; a repeated key's last
    // value wins.
    if (key == "Type") application = value == "Application";
    else if (key == "Name") entry.name = value;
    else if (key == "Exec") entry.program = ProgramOf(value);
    else if (key == "StartupWMClass") entry.wmClass = value;
    else if ((key == "NoDisplay" || key == "Hidden") && value == "true") hidden = true;
  }
  if (!application || entry.name.empty()) return std::nullopt;
  // *shown is only written for an entry that parses.
  if (shown) *shown = !hidden;
  return entry;
}

std::vector<DesktopEntry> ListDesktopEntries() {
  std::vector<DesktopEntry> entries;
  EachEntryFile([&entries](const std::string& id, const std::string& text) {
    bool shown = false;
    if (auto entry = ParseDesktopEntry(id, text, &shown); entry && shown) entries.push_back(std::move(*entry));
    return true;
  });
  std::sort(entries.begin(), entries.end(), [](const DesktopEntry& a, const DesktopEntry& b) {
    // Names are compared without case, and std::sort leaves equal names in no particular order.
    return strcasecmp(a.name.c_str(), b.name.c_str()) < 0;
  });
  return entries;
}

std::vector<DesktopEntry> FindDesktopEntries(const std::vector<std::string>& ids) {
  std::vector<DesktopEntry> found;
  if (ids.empty()) return found;
  auto lower = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  std::set<std::string> wanted;
  for (const std::string& id : ids) wanted.insert(lower(id));
  EachEntryFile([&](const std::string& entryId, const std::string& text) {
    // Each wanted id is taken at most once, even when its entry then fails to parse. Returning
    // false once the set is empty ends the walk early.
    if (wanted.erase(lower(entryId)) == 0) return true;
    // Hidden entries are kept here, unlike in ListDesktopEntries; the result follows the walk's
    // order, not the order of ids.
    if (auto entry = ParseDesktopEntry(entryId, text)) found.push_back(std::move(*entry));
    return !wanted.empty();
  });
  return found;
}

}  // namespace platform
