// libFuzzer target: any bytes as a profile file someone sent, imported into a
// scratch profile database and, when a profile arrived, exported again and
// the export imported once more. Nothing may crash or hang, and what the
// program wrote itself must read back.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "FuzzFile.h"
#include "app/data/ProfileDatabase.h"
#include "app/data/ProfileExchange.h"
#include "base/TextCodec.h"

namespace {

const std::string& Box() {
  static const std::string box = [] {
    const std::string made = fuzzfile::MakeFolder("/tmp/kst-importfuzz.XXXXXX");
    std::filesystem::create_directories(made + "/db");
    return made + "/";
  }();
  return box;
}

// A fresh database now and then, so it never grows large.
ProfileDatabase& Db() {
  static std::unique_ptr<ProfileDatabase> db;
  static int uses = 0;
  if (!db || ++uses % 500 == 0) {
    db.reset();
    std::error_code error;
    for (const char* suffix : {"", "-wal", "-shm"})
      std::filesystem::remove(Box() + "db/fuzz_data.db" + suffix, error);
    db = std::make_unique<ProfileDatabase>();
    if (!db->OpenDatabase(base::Utf8ToWide(Box()), L"fuzz")) std::abort();
  }
  return *db;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ProfileDatabase& db = Db();
  const std::wstring in = base::Utf8ToWide(fuzzfile::Write(data, size, ".xml"));
  ProfileImport result;
  if (!ImportProfile(db, in, result) || result.failure != ProfileImport::Failure::None || result.profile <= 0)
    return 0;
  const std::wstring out = base::Utf8ToWide(Box() + "export.xml");
  if (!ExportProfile(db, result.profile, result.name, out)) std::abort();
  ProfileImport again;
  if (!ImportProfile(db, out, again) || again.failure != ProfileImport::Failure::None || again.profile <= 0)
    std::abort();  // our own export must read back
  return 0;
}
