#pragma once
// The T-SQL runner of the PostgreSQL driver: runs a T-SQL text (one
// statement or a batch with variables, IF/ELSE, BEGIN/END and EXEC) on an
// account database held by a PostgreSQL server, with SQL Server's results.
// The driver owns the connection and its transactions; the runner turns each
// text into work on it.
//
// Names: the account's tables live in the schema public, tempdb..name in the
// schema tempdb (shared by every connection of the account), #name tables
// are the connection's temporary tables. Texts compare, sort and group text
// without regard to case through the collation ws_nocase.
//
// Translations are cached per connection by text (the parsed tree once per
// process, shared with the SQLite runner); a statement is translated again
// when the catalog changed.

#include "platform/sqlite/sqlite_runner.h"

#include <QStringList>
#include <functional>
#include <memory>

typedef struct pg_conn PGconn;

namespace tsql {

class PgRunner {
 public:
  // Runs a registered stored procedure (exec inside a batch).
  using ProcedureCall = std::function<db::BatchResult(const QString& name, std::vector<db::ParamValue>& params)>;

  PgRunner();
  ~PgRunner();
  PgRunner(const PgRunner&) = delete;
  PgRunner& operator=(const PgRunner&) = delete;

  // Called once after the driver connected, outside any transaction: makes
  // what translated texts need in the database (the collation, the type
  // domains, the tempdb schema, the helper functions) when it lacks them.
  void connectionOpened(PGconn* conn);
  // Forgets what was kept for `conn` (the driver closes it).
  void connectionClosed(PGconn* conn);

  // Runs `text` inside whatever transaction is open; a statement that fails
  // leaves the transaction as it was before that statement, as on SQL Server.
  // Named parameters bind by name, "?" markers by position. Throws db::Error
  // with the server's message (the lock time-out error for SQLSTATE 55P03).
  db::BatchResult run(PGconn* conn, const ProcedureCall& callProcedure, const QString& text,
                      std::vector<db::ParamValue>& params);

  // The PostgreSQL statements the top-level statements of `text` translate to
  // on `conn`, without running them (tests and benchmarks).
  QStringList translate(PGconn* conn, const QString& text);

 private:
  struct Impl;
  std::unique_ptr<Impl> d;
};

}  // namespace tsql
