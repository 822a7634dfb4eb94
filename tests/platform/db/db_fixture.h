#pragma once
// Shared by the database tests: a database file in a fresh temporary folder,
// and a small item table whose rows the filter, sort and navigation tests read.

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/sqlite_options.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

namespace dbtest {

class TempDatabase {
 public:
  TempDatabase() { EXPECT_TRUE(dir_.isValid()); }
  QString path(const QString& name = QStringLiteral("account.db")) const { return dir_.filePath(name); }
  // These tests exercise the database layer itself, in SQLite's own dialect
  // unless they ask for T-SQL (the accounts' dialect, tsql_account_test.cpp).
  // The file is made by the first connection that opens it.
  QString connectionString(const QString& name = QStringLiteral("account.db"),
                           db::SqlDialect dialect = db::SqlDialect::Sqlite) const {
    db::SqliteOpenOptions options;
    options.path = path(name);
    options.dialect = dialect;
    options.create = true;
    return db::sqliteConnectionString(options);
  }
  db::Connection open(const QString& name = QStringLiteral("account.db"),
                      db::SqlDialect dialect = db::SqlDialect::Sqlite) const {
    db::Connection connection;
    connection.Open(connectionString(name, dialect));
    return connection;
  }

 private:
  QTemporaryDir dir_;
};

// Six items with nulls, an empty name, a quote, mixed case and dates written
// both with a space and with a T.
inline void createItems(db::Connection& connection) {
  connection.Execute(QStringLiteral(
      "CREATE TABLE items (id INTEGER PRIMARY KEY, code nvarchar(10) NOT NULL, name nvarchar(20), "
      "qty decimal(18,4), n int, flag bit, d datetime);"
      "INSERT INTO items VALUES (1, 'A01', 'Bolt', 10.5, 3, 1, '2024-03-05 00:00:00');"
      "INSERT INTO items VALUES (2, 'a02', 'bolt washer', 0, -1, 0, '2024-03-06T08:30:00');"
      "INSERT INTO items VALUES (3, 'B01', 'Nut', NULL, 7, 1, NULL);"
      "INSERT INTO items VALUES (4, 'B02', '', 2.25, NULL, 0, '2024-02-29 00:00:00');"
      "INSERT INTO items VALUES (5, 'C01', NULL, 100, 0, NULL, '2023-12-31 23:59:59');"
      "INSERT INTO items VALUES (6, 'D01', 'O''Brien', -3, 12, 1, '2024-03-05 12:00:00');"));
}

// The ids of the visible rows, in cursor order; leaves the cursor at EOF.
inline std::vector<int> visibleIds(db::Recordset& rs) {
  std::vector<int> ids;
  if (rs.RecordCount() == 0) return ids;
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) ids.push_back(rs.Fields(QStringLiteral("id")).Value().toInt());
  return ids;
}

// A database with the item table, and a recordset open on all of it.
class ItemsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    connection_ = database_.open();
    createItems(connection_);
    rs_.Open(QStringLiteral("SELECT * FROM items ORDER BY id"), connection_, db::adOpenStatic,
             db::adLockBatchOptimistic);
  }

  TempDatabase database_;
  db::Connection connection_;
  db::Recordset rs_;
};

}  // namespace dbtest
