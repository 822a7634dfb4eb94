#pragma once
// The T-SQL runner of the PostgreSQL driver: runs a T-SQL text (one
// statement or a batch with variables, IF/ELSE, BEGIN/END and EXEC) on an
// account database held by a PostgreSQL server, with SQL Server's results.
// The driver owns the connection, its transactions and the statement-level
// savepoints (postgres_session.h); the runner turns each text into
// statements on that session.
//
// Names: the account's tables live in the schema public, tempdb..name in the
// schema tempdb (shared by every connection of the account), #name tables
// are the connection's temporary tables. Names are folded to lower case.
// Text compares, sorts and groups without regard to case through the
// collation ws_nocase.
//
// Translations are cached per connection by text (the parsed tree once per
// process, shared with the SQLite runner); a statement is translated again
// when the catalog changed.

#include "platform/tsql/postgres_session.h"

#include <QStringList>
#include <memory>

namespace tsql {

class PgRunner final : public db::PgBatchRunner {
 public:
  PgRunner();
  ~PgRunner() override;
  PgRunner(const PgRunner&) = delete;
  PgRunner& operator=(const PgRunner&) = delete;

  // Makes what translated texts need in the database (the collation, the
  // type domains, the tempdb schema, the helper functions) when it lacks them.
  // Called outside any transaction.
  void connectionOpened(db::PgSession& session) override;

  // Runs `text` inside whatever transaction is open. Named parameters bind
  // by name, "?" markers by position. Throws db::Error with the server's
  // message and the failing statement.
  db::BatchResult run(db::PgRunContext& context, const QString& text, std::vector<db::ParamValue>& params) override;
  void sessionReset(db::PgSession& session) override;

  // The PostgreSQL statements the top-level statements of `text` translate to
  // on `session`, without running them (tests and benchmarks).
  QStringList translate(db::PgSession& session, const QString& text);

 private:
  struct Impl;
  std::unique_ptr<Impl> d;
};

}  // namespace tsql
