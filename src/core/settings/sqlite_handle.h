// Owned handles of the SQLite C API: a connection and a prepared statement. Each releases its
// handle when it goes, on every path.
#pragma once

#include <sqlite3.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// How long a statement waits for a lock that another connection holds before it fails.
inline constexpr int kSqliteBusyTimeoutMs = 5000;

class SqliteConnection {
 public:
  SqliteConnection() = default;
  ~SqliteConnection() { Close(); }
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  // Opens path with SQLite's open flags (SQLITE_OPEN_READWRITE and so on); any connection held
  // before is closed first. Returns false when the open failed; the handle that SQLite may hand
  // back on failure is released at once. The connection's statements wait up to the busy timeout
  // for a lock held by another connection or program.
  bool Open(const std::string& path, int flags);
  void Close();
  bool IsOpen() const { return db_ != nullptr; }
  sqlite3* Handle() const { return db_; }

  // Runs statements without parameters and ignores their result rows. True when SQLite reported
  // no error.
  bool Exec(const std::string& sql);

  // Rows changed by the last completed INSERT, UPDATE or DELETE.
  int Changes() const;

  // The busy timeout of connections opened from now on (kSqliteBusyTimeoutMs by default);
  // returns the one it replaces. Tests of a lock held throughout shorten it.
  static int SetBusyTimeout(int milliseconds);

 private:
  sqlite3* db_ = nullptr;
};

class SqliteStatement {
 public:
  // Prepares sql on an open connection; Prepared() tells whether that worked.
  SqliteStatement(const SqliteConnection& db, const std::string& sql);
  ~SqliteStatement();
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  bool Prepared() const { return stmt_ != nullptr; }

  // Parameters are numbered from 1. Text and blobs are copied by SQLite. False on failure.
  bool BindText(int index, std::string_view text);
  bool BindInt(int index, int value);
  bool BindBlob(int index, const std::vector<unsigned char>& bytes);

  // One step: SQLITE_ROW, SQLITE_DONE or an error code (SQLITE_MISUSE when not prepared).
  int Step();

  // Steps to the end, ignoring result rows. True when it completed without an error.
  bool Run();

  // Column values of the current row, columns numbered from 0. Text is taken up to its first
  // zero byte and at most maxChars characters; NULL reads as empty text, 0 or no bytes.
  std::string ColumnText(int column, size_t maxChars) const;
  int ColumnInt(int column) const;
  std::vector<unsigned char> ColumnBlob(int column) const;
  bool ColumnIsNull(int column) const;

  // The result columns of the statement: their count and their names (empty past the last).
  int ColumnCount() const;
  std::string ColumnName(int column) const;

 private:
  sqlite3_stmt* stmt_ = nullptr;
};
