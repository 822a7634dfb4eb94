#pragma once
// Shared by the database tests: a fresh database on either engine (a file in
// a temporary folder for SQLite, a database of its own on the PostgreSQL
// server that WARESIDE_PG names), and a small item table whose rows the
// filter, sort and navigation tests read.

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/sqlite_options.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <vector>

namespace dbtest {

enum class Engine { Sqlite, Postgres };

inline const char* engineName(Engine engine) { return engine == Engine::Sqlite ? "Sqlite" : "Postgres"; }

// For INSTANTIATE_TEST_SUITE_P(..., ::testing::Values(Engine::Sqlite, Engine::Postgres), engineTestName).
inline std::string engineTestName(const ::testing::TestParamInfo<Engine>& info) { return engineName(info.param); }

// The PostgreSQL server of the test run (scripts/with-postgres sets it), or empty.
inline QString postgresServer() { return qEnvironmentVariable("WARESIDE_PG"); }

// Skips the running test on PostgreSQL when no server was given.
#define DBTEST_SKIP_WITHOUT_SERVER(engine)                                                  \
  do {                                                                                      \
    if ((engine) == ::dbtest::Engine::Postgres && ::dbtest::postgresServer().isEmpty())     \
      GTEST_SKIP() << "WARESIDE_PG is not set: no PostgreSQL server to run on";            \
  } while (false)

// The connection string of database `database` on the test server, in `dialect`.
inline QString postgresConnectionString(const QString& database, const QString& dialect) {
  QUrl url(postgresServer());
  url.setPath(u'/' + database);
  url.setQuery(QStringLiteral("dialect=") + dialect);
  return url.toString();
}

// Runs PostgreSQL's own SQL on the server's maintenance database.
inline void onServer(const QString& sql) {
  db::Connection admin;
  admin.Open(postgresConnectionString(QStringLiteral("postgres"), QStringLiteral("postgres")));
  admin.Execute(sql);
}

// A database of its own on the test server for each name asked for, dropped
// when the object goes.
class PostgresDatabases {
 public:
  PostgresDatabases() {
    static QAtomicInt counter;
    prefix_ = QStringLiteral("wstest_%1_%2_").arg(QCoreApplication::applicationPid()).arg(counter.fetchAndAddRelaxed(1));
  }
  ~PostgresDatabases() {
    for (const QString& name : made_) {
      try {
        onServer(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(name));
      } catch (const db::Error& e) {
        ADD_FAILURE() << e.message().toStdString();
      }
    }
  }
  PostgresDatabases(const PostgresDatabases&) = delete;
  PostgresDatabases& operator=(const PostgresDatabases&) = delete;

  // The database for `name` ("account.db" and the like), made on first use.
  QString database(const QString& name) {
    QString suffix = name.toLower();
    for (QChar& c : suffix)
      if (!c.isLetterOrNumber()) c = u'_';
    const QString database = prefix_ + suffix;
    if (!made_.contains(database)) {
      onServer(QStringLiteral("CREATE DATABASE \"%1\"").arg(database));
      made_ << database;
    }
    return database;
  }

 private:
  QString prefix_;
  QStringList made_;
};

class TempDatabase {
 public:
  explicit TempDatabase(Engine engine = Engine::Sqlite) : engine_(engine) {
    EXPECT_TRUE(dir_.isValid());
    if (engine_ == Engine::Postgres) server_ = std::make_unique<PostgresDatabases>();
  }
  Engine engine() const { return engine_; }
  QString path(const QString& name = QStringLiteral("account.db")) const { return dir_.filePath(name); }
  // These tests exercise the database layer itself, in SQLite's own dialect
  // unless they ask for T-SQL (the accounts' dialect, tsql_account_test.cpp).
  // The file is made by the first connection that opens it.
  // On PostgreSQL, SQLite's dialect stands for the server's own SQL.
  QString connectionString(const QString& name = QStringLiteral("account.db"),
                           db::SqlDialect dialect = db::SqlDialect::Sqlite) const {
    if (engine_ == Engine::Postgres)
      return postgresConnectionString(server_->database(name), dialect == db::SqlDialect::Sqlite
                                                                   ? QStringLiteral("postgres")
                                                                   : QStringLiteral("tsql"));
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
  Engine engine_;
  QTemporaryDir dir_;
  std::unique_ptr<PostgresDatabases> server_;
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
