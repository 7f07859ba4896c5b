// Profile exchange files: a key profile's Fn-layer-0 assignments together with
// the macros they use, as an XML file that can be imported on this computer or
// another one. These are the file halves of the profile list's export and
// import buttons; choosing the file, the message boxes, the list entries and
// the key upload belong to the page.
//
// Both run on the calling thread and use the profile database through its own
// lock, one operation at a time.
#pragma once

#include <string>
#include <vector>

class ProfileDatabase;

// Writes the assignments of `profile` on Fn layer 0 and, for every macro-kind
// assignment in turn, that macro with its events, to `path` (UTF-8, CR LF after
// each tag). `profileName` is the name the list shows. The old file is replaced
// only by a complete new one. False when the file could not be written.
bool ExportProfile(ProfileDatabase& db, int profile, const std::wstring& profileName, const std::wstring& path);

// What an import added, for the page to show.
struct ImportedMacro {
  std::wstring name;
  int macro_id = 0;
};
struct ProfileImport {
  // Why nothing was imported from a file that is there.
  enum class Failure { None, Unreadable, TooLarge, NotProfile };
  Failure failure = Failure::None;
  // The file was a profile file: the page adds `profile` to the list under
  // `name`, makes it current and active and uploads its keys. `profile` is 0
  // when the database refused the new profile (nothing else was added to it).
  bool profileFound = false;
  int profile = 0;
  std::wstring name;  // the file name without folder, cut before its first '.'
  // Macros created for the file, in file order, to add to the macro list.
  std::vector<ImportedMacro> macros;
  // Keys left at their default function: computer-side actions (kinds 8 to
  // 11), whose numbers name the exporting computer's actions, and macro keys
  // whose macro the file does not define. The page tells the user.
  int skippedActions = 0;
  int skippedMacros = 0;
};

// Imports the profile file at `path` as a new profile. Macros of the file that
// exist here under the same name and number are reused; the others are created
// anew and the keys pointing at them follow their new numbers. Keys that would
// run something of this computer's the file does not carry are skipped (see
// ProfileImport). A file that is
// not a profile file, is ill-formed or truncated, larger than the XML reader
// accepts, or holds bytes its encoding (declared, marked or detected) cannot
// decode imports nothing and says why in `failure`. Returns false only when
// there is no such file.
bool ImportProfile(ProfileDatabase& db, const std::wstring& path, ProfileImport& result);
