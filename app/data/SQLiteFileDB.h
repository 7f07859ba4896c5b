// The common half of the two database singletons: one database file reached
// through one connection, a lock for whole operations, the file path and the
// flag that records whether the last open succeeded.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>

#include "app/data/SQLiteDB.h"

class SQLiteFileDB : public SQLiteDB {
 public:
  // Whether the last open of the file succeeded.
  bool IsOpenFlag() const;
  // Where the last open put a damaged file (UTF-8; its -wal and -shm went with
  // it), empty when it found none.
  std::string SetAsidePath() const;

 protected:
  // `connectionSetup`: SQL run on every new connection right after it opened
  // (may be null); `schema`: the statements that create a missing file.
  SQLiteFileDB(const char* connectionSetup, const char* const* schema, size_t schemaCount);
  // Closes the connection.
  ~SQLiteFileDB() override;

  // The whole open of a file, with mutex_ held by the caller: an existing file
  // keeps an existing connection or is opened read-write (and gets whatever
  // tables it lacks); a missing one is created with its schema. Stores and
  // returns the open flag. With SetAsideDamaged on, an existing file SQLite
  // finds no database in, or reports corrupt, is renamed beside itself
  // ("<name>.damaged-<date>-<time>", never deleted) and a fresh one is made.
  bool OpenFileLocked(const std::wstring& path);
  // For the user's own files: a damaged one would otherwise leave every page
  // empty with no word. The shipped read-only files are left alone.
  void SetAsideDamaged(bool on) { setAsideDamaged_ = on; }
  // Opens with create and runs the schema unless a connection exists (true).
  bool CreateSchemaLocked();
  // Closes whatever connection exists (also one whose schema step failed, so
  // nothing is later written to a file that was deleted) and clears the flag.
  void CloseLocked();

  mutable std::mutex mutex_;

 private:
  bool OpenConnection(int flags);
  // Runs the schema statements in one transaction; true when all succeeded.
  bool RunSchema();
  // Whether the open connection's file is no database or a corrupt one.
  bool Damaged();
  // Closes the connection and renames the file and its companions aside.
  bool SetAsideLocked();

  const char* connectionSetup_;
  const char* const* schema_;
  size_t schemaCount_;
  std::string path_;  // UTF-8
  std::string key_;   // always empty: the files are plain SQLite files
  bool open_ = false;
  bool setAsideDamaged_ = false;
  std::string setAside_;  // UTF-8; see SetAsidePath
};
