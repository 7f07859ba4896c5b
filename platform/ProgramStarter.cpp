/*
 * Checks that the program is a regular file, makes it owner-executable and starts it directly,
 * without a shell.
 */
#include "platform/ProgramStarter.h"

#include <glib.h>
#include <sys/stat.h>

namespace platform {

bool StartProgramIn(const std::string& program, const std::string& folder) {
  struct stat st {};
  if (::lstat(program.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  // Permission bits are kept and owner execute is added, so 0644 becomes 0744; setuid and similar
  // bits are masked off.
  if (::chmod(program.c_str(), (st.st_mode & 0777) | S_IXUSR) != 0) return false;
  gchar* argv[] = {const_cast<gchar*>(program.c_str()), nullptr};
  GError* error = nullptr;
  const gboolean ok = g_spawn_async(folder.c_str(), argv, nullptr, G_SPAWN_STDIN_FROM_DEV_NULL, nullptr, nullptr,
                                    nullptr, &error);
  if (error) g_error_free(error);
  return ok != FALSE;
}

}  // namespace platform
