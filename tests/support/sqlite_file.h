#pragma once
// Reading an SQLite file's header fields straight from the file, beside the
// driver under test.

#include <sqlite3.h>
#include <QString>

namespace testsupport {

// The file's application id; -1 when it cannot be read.
inline int sqliteApplicationId(const QString& path) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA application_id", -1, &st, nullptr);
  const int id = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
  sqlite3_finalize(st);
  sqlite3_close(db);
  return id;
}

}  // namespace testsupport
