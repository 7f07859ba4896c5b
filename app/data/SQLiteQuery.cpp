/*
 * Wraps one prepared statement. Int and Text bind parameters in call order, starting from next_,
 * and return the query so calls can chain. Run then steps it once, and ColumnText reads results
 * back as wide text.
 */
#include "app/data/SQLiteQuery.h"

#include <climits>

#include "base/TextCodec.h"

SQLiteQuery::SQLiteQuery(SQLiteDB& db, const char* sql) { db.Prepare(statement_, sql, -1); }

SQLiteQuery& SQLiteQuery::Int(int value) {
  statement_.BindInt(next_++, value);
  return *this;
}

SQLiteQuery& SQLiteQuery::Text(const std::wstring& value) {
  const std::string& bytes = texts_.emplace_back(base::WideToUtf8(value));
  // Texts beyond 2 GiB cannot be bound; SQLite then reports the too-big error on bind.
  const int length = bytes.size() > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(bytes.size());
  statement_.BindText(next_++, bytes.data(), length);
  return *this;
}

bool SQLiteQuery::Run() { return StepSucceeded(statement_.Step()); }

std::wstring SQLiteQuery::ColumnText(int column) const {
  const char* text = statement_.ColumnText(column);
  // A NULL column and an empty text both come back as an empty string.
  return text == nullptr ? std::wstring() : base::Utf8ToWide(text);
}
