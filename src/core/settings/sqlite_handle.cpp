/*
 * Wraps SQLite connections and prepared statements so that failures come back as plain return
 * values. A statement is prepared from an open connection, gets its parameters bound, is stepped,
 * and has its columns read while a row is current. A failed prepare leaves the statement empty,
 * and binding or stepping it then fails too, so a caller may test the last result alone. A
 * process-wide timeout is given to each connection as it opens.
 */
#include "core/settings/sqlite_handle.h"

#include <atomic>
#include <cstring>

namespace {

// Atomic, so that one thread may change it while another opens a connection.
std::atomic<int> g_busyTimeoutMs{kSqliteBusyTimeoutMs};

}  // namespace

bool SqliteConnection::Open(const std::string& path, int flags) {
  // The old connection goes first, so a failed open leaves this object closed, not on its former
  // file.
  Close();
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_close(db);  // SQLite may return a handle even when the open failed
    return false;
  }
  sqlite3_busy_timeout(db, g_busyTimeoutMs.load());
  db_ = db;
  return true;
}

int SqliteConnection::SetBusyTimeout(int milliseconds) {
  return g_busyTimeoutMs.exchange(milliseconds);
}

void SqliteConnection::Close() {
  if (db_ != nullptr) {
    // Statements on this connection must be gone by now: sqlite3_close refuses while one is
    // unfinalized, and the handle is forgotten whatever it returns.
    sqlite3_close(db_);
    db_ = nullptr;
  }
}

bool SqliteConnection::Exec(const std::string& sql) {
  return db_ != nullptr && sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

int SqliteConnection::Changes() const {
  // An UPDATE that matches no row still succeeds, so only this count shows whether a row was
  // there.
  return db_ != nullptr ? sqlite3_changes(db_) : 0;
}

SqliteStatement::SqliteStatement(const SqliteConnection& db, const std::string& sql) {
  if (db.Handle() == nullptr) {
    return;
  }
  sqlite3_stmt* stmt = nullptr;
  // Only the first statement in sql is compiled; any text after it is ignored.
  if (sqlite3_prepare_v2(db.Handle(), sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
    stmt_ = stmt;
  } else {
    sqlite3_finalize(stmt);
  }
}

SqliteStatement::~SqliteStatement() {
  sqlite3_finalize(stmt_);
}

bool SqliteStatement::BindText(int index, std::string_view text) {
  // The length is passed because a string_view need not end in a zero byte.
  return stmt_ != nullptr &&
         sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                           SQLITE_TRANSIENT) == SQLITE_OK;
}

bool SqliteStatement::BindInt(int index, int value) {
  return stmt_ != nullptr && sqlite3_bind_int(stmt_, index, value) == SQLITE_OK;
}

bool SqliteStatement::BindBlob(int index, const std::vector<unsigned char>& bytes) {
  // An empty vector may have no storage; a zero-length blob is still a blob, not NULL.
  static const unsigned char kNone = 0;
  const void* data = bytes.empty() ? &kNone : bytes.data();
  return stmt_ != nullptr && sqlite3_bind_blob(stmt_, index, data, static_cast<int>(bytes.size()),
                                               SQLITE_TRANSIENT) == SQLITE_OK;
}

int SqliteStatement::Step() {
  return stmt_ != nullptr ? sqlite3_step(stmt_) : SQLITE_MISUSE;
}

bool SqliteStatement::Run() {
  int rc = Step();
  while (rc == SQLITE_ROW) {
    rc = Step();
  }
  return rc == SQLITE_DONE;
}

std::string SqliteStatement::ColumnText(int column, size_t maxChars) const {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  if (text == nullptr) {
    return std::string();
  }
  // Asked after the text is fetched, since that may convert the value and change its length. The
  // limit counts bytes: of 120 bytes with maxChars 99, the first 99 are taken.
  const auto bytes = static_cast<size_t>(sqlite3_column_bytes(stmt_, column));
  return std::string(text, ::strnlen(text, bytes < maxChars ? bytes : maxChars));
}

int SqliteStatement::ColumnInt(int column) const {
  return sqlite3_column_int(stmt_, column);
}

std::vector<unsigned char> SqliteStatement::ColumnBlob(int column) const {
  const auto* data = static_cast<const unsigned char*>(sqlite3_column_blob(stmt_, column));
  const int count = sqlite3_column_bytes(stmt_, column);
  // SQLite gives a null pointer for a zero-length blob as well, so only ColumnIsNull tells it from
  // NULL.
  if (data == nullptr || count <= 0) {
    return {};
  }
  return std::vector<unsigned char>(data, data + count);
}

bool SqliteStatement::ColumnIsNull(int column) const {
  return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

int SqliteStatement::ColumnCount() const {
  return stmt_ != nullptr ? sqlite3_column_count(stmt_) : 0;
}

std::string SqliteStatement::ColumnName(int column) const {
  const char* name = stmt_ != nullptr ? sqlite3_column_name(stmt_, column) : nullptr;
  return name != nullptr ? std::string(name) : std::string();
}
