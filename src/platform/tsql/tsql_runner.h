#pragma once
// The T-SQL runner of the SQLite driver: runs a T-SQL text (one statement or
// a batch with variables, IF/ELSE, BEGIN/END and EXEC) on an embedded
// account database with SQL Server's results.
//
// Databases: whatever the driver attached to the connection before it opened
// (schema name = the database name texts use, as in name..table); tempdb..
// names the schema tempdb, attached in memory, private to the connection,
// when the driver gave none. #name tables are SQLite temp tables, private to
// their connection.
//
// Translations are cached: a text is parsed once per process, and each
// statement is translated again only when the schema it depends on changes.

#include "platform/sqlite/sqlite_runner.h"

#include <QStringList>
#include <memory>

namespace tsql {

class TsqlRunner : public db::SqliteBatchRunner {
 public:
  TsqlRunner();
  ~TsqlRunner() override;
  TsqlRunner(const TsqlRunner&) = delete;
  TsqlRunner& operator=(const TsqlRunner&) = delete;

  void connectionOpened(sqlite3* db, const QString& databasePath) override;
  db::BatchResult run(db::RunContext& context, const QString& text, std::vector<db::ParamValue>& params) override;
  bool sessionReset(sqlite3* db) override;
  void transactionRewound(sqlite3* db) override;

  // The SQLite statements the top-level statements of `text` translate to on
  // `db`, without running them (tests and benchmarks). With `bypassCache` the
  // text is parsed and translated afresh.
  QStringList translate(sqlite3* db, const QString& text, bool bypassCache = false);

  // Number of texts parsed so far in this process (each text once while cached).
  static long long parseCount();

 private:
  struct Impl;
  std::unique_ptr<Impl> d;
};

}  // namespace tsql
