/*
 * Implements the out-of-line members of the SQLite wrappers. Move assignment hands the raw handle
 * over and nulls the source, so each handle is released once, by finalize or close. The column
 * readers turn SQLite's pointer and byte count into C++ strings, and the connection's helpers
 * check for a closed handle before calling SQLite. QueryInt builds on Prepare and Step to read one
 * integer.
 */
#include "library/sqlite_db.h"

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
  if (this != &other) {
    // The statement this object held is finalized before the new one is taken; finalizing a null
    // statement is a harmless no-op in SQLite.
    sqlite3_finalize(statement_);
    statement_ = other.statement_;
    other.statement_ = nullptr;
  }
  return *this;
}

std::string SqliteStatement::Text(int column) const {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
  // The byte count is read after the text call and used as the length, so text with embedded zero
  // bytes is kept whole; a NULL column gives an empty string.
  return text != nullptr
             ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement_, column)))
             : std::string();
}

std::string_view SqliteStatement::Blob(int column) const {
  const auto* data = static_cast<const char*>(sqlite3_column_blob(statement_, column));
  // The view points into SQLite's memory and stays valid only until the statement steps, resets or
  // is finalized.
  return data != nullptr
             ? std::string_view(data, static_cast<size_t>(sqlite3_column_bytes(statement_, column)))
             : std::string_view();
}

SqliteDb& SqliteDb::operator=(SqliteDb&& other) noexcept {
  if (this != &other) {
    Close();
    db_ = other.db_;
    other.db_ = nullptr;
  }
  return *this;
}

int SqliteDb::Open(const std::string& path, int flags) {
  // Closing first keeps a second Open from leaking the previous connection.
  Close();
  const int code = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
  if (code != SQLITE_OK) {
    // sqlite3_open_v2 usually returns a handle even when it fails; closing it leaves IsOpen false.
    Close();
  }
  return code;
}

void SqliteDb::Close() {
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

int SqliteDb::Exec(const char* sql) {
  return db_ != nullptr ? sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) : SQLITE_MISUSE;
}

SqliteStatement SqliteDb::Prepare(std::string_view sql) {
  sqlite3_stmt* statement = nullptr;
  if (db_ != nullptr) {
    // The explicit length means the SQL need not end in a zero byte; on failure the statement
    // stays null.
    sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &statement, nullptr);
  }
  return SqliteStatement(statement);
}

int64_t SqliteDb::QueryInt(const char* sql, int64_t fallback, int* code) {
  SqliteStatement statement = Prepare(sql);
  // When Prepare failed, the connection's error code stands in for the step result.
  int result = statement.Valid() ? statement.Step() : ErrorCode();
  int64_t value = fallback;
  // Only the first row is read. A COUNT query gives SQLITE_ROW, so its value comes back with
  // SQLITE_OK. A query with no rows gives SQLITE_DONE, so the fallback comes back with SQLITE_OK.
  // Any error returns the fallback with that error code.
  if (result == SQLITE_ROW) {
    value = statement.Int(0);
    result = SQLITE_OK;
  } else if (result == SQLITE_DONE) {
    result = SQLITE_OK;
  }
  if (code != nullptr) {
    *code = result;
  }
  return value;
}
