#pragma once
// A real account database driven through the T-SQL runner of its engine: an
// SQLite file, or a database on the PostgreSQL server that the environment
// variable WARESIDE_PG names; with a small procedure registry standing in for
// the driver's.

#include "platform/sqlite/sqlite_runner.h"
#include "platform/tsql/pg_runner.h"
#include "platform/tsql/tsql_runner.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <vector>

struct sqlite3;

namespace db::pg {
class PgConnection;
}

namespace tsqltest {

class Account;

enum class Engine { SQLite, PostgreSQL };

// "sqlite" or "postgresql", for test names.
const char* engineName(Engine e);
// The connection string of the PostgreSQL server for tests ("" when WARESIDE_PG is not set).
QString postgresTarget();
// A connection to `database` of the test server (its own database when empty).
std::unique_ptr<db::pg::PgConnection> connectPostgres(const QString& database);

// Why a PostgreSQL test is skipped, or "" when it can run.
QString skipReason(Engine e);
// `e` when its tests can run, else SQLite (for a fixture whose test is skipped).
Engine usable(Engine e);
// For INSTANTIATE_TEST_SUITE_P over ::testing::Values(Engine::SQLite, Engine::PostgreSQL).
std::string engineTestName(const ::testing::TestParamInfo<Engine>& info);
// Both engines, for INSTANTIATE_TEST_SUITE_P.
inline auto bothEngines() { return ::testing::Values(Engine::SQLite, Engine::PostgreSQL); }

// One connection to the account file, with its own runner as the driver gives each.
class Session {
 public:
  explicit Session(Account& account);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  db::BatchResult run(const QString& text, std::vector<db::ParamValue> params = {});
  db::BatchResult run(const QString& text, std::vector<db::ParamValue>& params, bool keepParams);
  // Runs `text` expecting a db::Error; returns its message ("" when none was raised).
  QString error(const QString& text);
  // The rows of the last result set of `text`, one "a|b|c" line each.
  QStringList rows(const QString& text);
  // Checks what `text` gives against `expect`: its rows ("a|b" lines, in
  // order unless `unordered`), or "error: <part of the message>".
  void expectOutcome(const QString& text, const QString& expect, bool unordered = false);
  // Plain SQL of the engine on the raw handle (transactions in tests).
  void sqlite(const char* sql);

  Engine engine() const { return engine_; }
  sqlite3* handle() const { return db_; }
  tsql::TsqlRunner& runner() { return runner_; }
  // The engine's statements for `text`, without running it.
  QStringList translate(const QString& text);
  // The engine's SQL of the statements the connection keeps prepared.
  QStringList preparedStatements();
  // The rows of plain SQL of the engine, one "a|b|c" line each.
  QStringList plainRows(const QString& sql);

 private:
  Account& account_;
  Engine engine_;
  sqlite3* db_ = nullptr;
  std::unique_ptr<db::pg::PgConnection> pg_;
  tsql::TsqlRunner runner_;
  tsql::PgRunner pgRunner_;
};

using Procedure = std::function<db::BatchResult(Session&, std::vector<db::ParamValue>&)>;

// A fresh account: a file in a temporary folder, or the PostgreSQL test
// database emptied of every table and view.
class Account {
 public:
  explicit Account(Engine engine = Engine::SQLite);
  ~Account();
  Account(const Account&) = delete;
  Account& operator=(const Account&) = delete;
  Engine engine() const { return engine_; }
  QString path() const { return path_; }
  QString database() const { return database_; }
  void addProcedure(const QString& name, Procedure p) { procedures_.insert(name.toLower(), std::move(p)); }
  const Procedure* procedure(const QString& name) const;

 private:
  Engine engine_;
  QTemporaryDir dir_;
  QString path_;
  QString database_;  // PostgreSQL: the account's database
  QHash<QString, Procedure> procedures_;
};

// A value as the rows() lines show it: NULL, numbers without trailing zeros,
// 1/0 for bits, dates as yyyy-MM-dd hh:mm:ss[.zzz], bytes as 0x...
QString show(const QVariant& v);
QStringList lines(const db::ResultSet& rs);

db::ParamValue param(const QString& name, const QVariant& value, db::DataType type = db::DataType::Variant,
                     db::ParameterDirection direction = db::ParameterDirection::Input);

}  // namespace tsqltest
