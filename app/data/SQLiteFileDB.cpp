#include "app/data/SQLiteFileDB.h"

#include <sqlite3.h>

#include <ctime>
#include <filesystem>
#include <system_error>

#include "base/TextCodec.h"

namespace {
constexpr int kOpenReadWrite = 0x10002;        // read-write, full mutex
constexpr int kOpenReadWriteCreate = 0x10006;  // read-write, create, full mutex
}  // namespace

SQLiteFileDB::SQLiteFileDB(const char* connectionSetup, const char* const* schema, size_t schemaCount)
    : connectionSetup_(connectionSetup), schema_(schema), schemaCount_(schemaCount) {}

SQLiteFileDB::~SQLiteFileDB() {
  std::lock_guard lock(mutex_);
  CloseLocked();
}

bool SQLiteFileDB::IsOpenFlag() const {
  std::lock_guard lock(mutex_);
  return open_;
}

std::string SQLiteFileDB::SetAsidePath() const {
  std::lock_guard lock(mutex_);
  return setAside_;
}

bool SQLiteFileDB::Damaged() {
  std::string verdict;
  const int rc = Exec(
      "PRAGMA quick_check(1)",
      [](void* out, int columns, char** values, char**) {
        if (columns > 0 && values[0]) *static_cast<std::string*>(out) = values[0];
        return 0;
      },
      &verdict);
  // Only what says the bytes are wrong: a locked, unreadable or full file is
  // not damaged and must stay where it is.
  if (rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT) return true;
  return rc == SQLITE_OK && verdict != "ok";
}

bool SQLiteFileDB::SetAsideLocked() {
  CloseLocked();
  char stamp[32] = {};
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::error_code error;
  std::string aside = path_ + ".damaged-" + stamp;
  for (int n = 2; std::filesystem::exists(std::filesystem::path(aside), error); ++n)
    aside = path_ + ".damaged-" + stamp + "-" + std::to_string(n);
  std::filesystem::rename(std::filesystem::path(path_), std::filesystem::path(aside), error);
  if (error) return false;
  for (const char* companion : {"-wal", "-shm"}) {
    std::error_code ignored;
    if (std::filesystem::exists(std::filesystem::path(path_ + companion), ignored))
      std::filesystem::rename(std::filesystem::path(path_ + companion), std::filesystem::path(aside + companion),
                              ignored);
  }
  setAside_ = aside;
  return true;
}

bool SQLiteFileDB::OpenConnection(int flags) {
  if (!Open(path_, key_, flags)) return false;
  // A setup that cannot apply (a read-only folder refusing the journal mode, a
  // file that is not a database) leaves the open as it is: the statements then
  // report their own failures, as for any foreign file.
  if (connectionSetup_ != nullptr) Exec(connectionSetup_);
  return true;
}

bool SQLiteFileDB::OpenFileLocked(const std::wstring& path) {
  path_ = base::WideToUtf8(path);
  setAside_.clear();
  std::error_code error;
  if (std::filesystem::exists(std::filesystem::path(path_), error)) {
    if (IsOpen()) {
      open_ = true;
    } else {
      open_ = OpenConnection(kOpenReadWrite);
      if (open_ && setAsideDamaged_ && Damaged() && SetAsideLocked()) {
        open_ = CreateSchemaLocked();
        return open_;
      }
      // A first creation cut short (process killed, power lost) leaves a file
      // without all of its tables; the statements only add what is missing and
      // write nothing to a complete file, so this heals it.
      if (open_) RunSchema();
    }
  } else {
    open_ = CreateSchemaLocked();
  }
  return open_;
}

bool SQLiteFileDB::CreateSchemaLocked() {
  if (IsOpen()) return true;
  if (!OpenConnection(kOpenReadWriteCreate)) return false;
  return RunSchema();
}

bool SQLiteFileDB::RunSchema() {
  // One transaction: the tables appear together or not at all.
  bool ok = Exec("BEGIN") == 0;
  for (size_t i = 0; i < schemaCount_; ++i) {
    if (Exec(schema_[i]) != 0) ok = false;
  }
  if (Exec("END") != 0) ok = false;
  return ok;
}

void SQLiteFileDB::CloseLocked() {
  if (IsOpen()) Close();
  open_ = false;
}
