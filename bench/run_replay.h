#pragma once
// What the voucher and transfer run benchmarks share after their run: the
// writes the run left, replayed in one transaction that is rolled back, and
// the report of the run against them.
//
// The writes are replayed three ways. On a PostgreSQL server the baseline is
// the wire's own limit: the same statements prepared through libpq directly
// (PQprepare once, PQexecPrepared per row, one transaction), and beside it
// the same in libpq's pipeline mode, which shows what sending them in a batch
// reaches. The third replay goes through the project's own connection, as
// the run's statements do. On SQLite the replay through the project's
// connection is the baseline, as before.
//
// Each replay is timed five times in turns (after one warm run each) and
// reported by its median; the run, which changes the account, is timed once.

#include "bench_rows.h"
#include "bench_support.h"

#include "platform/db/connection.h"

#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace runreplay {

// One statement of the run's writes and the values it runs with, a row of
// values per execution.
struct Statement {
  QString sql;    // T-SQL with '?' markers, as the project's connection takes it
  QString pgSql;  // PostgreSQL's own with $n markers, as libpq sends it
  std::vector<QVariantList> rows;
};

// The rows of `t` inserted with one prepared statement.
Statement inserts(const benchrows::TableRows& t);

// `sql` and `pgSql`, each with the markers quantity then id, run once per
// changed row of `changed`.
Statement updates(const QString& sql, const QString& pgSql, const benchrows::Quantities& changed);

// Every write of the run, in the order the replay runs them.
struct Writes {
  std::vector<Statement> statements;
  // How many statements the replay executes.
  int executions() const;
};

// How the run went, as the report tells it.
struct Run {
  std::string what;   // "voucher run of 1000 lines"
  double seconds = 0;
  int vouchers = 0;   // vouchers the run made
};

// Times `run` once: on a server the wall clock, so that the server's work
// counts; else the thread's CPU time.
double timeOnce(const std::function<void()>& run, bool onServer);

// Replays `writes` on `conn` (the account's connection, whose text is
// `connectionText`) and, on a server, through libpq; prints the figures and
// the ratios of the run `what` (`seconds` long) to each; tells whether the
// run took at most `limit` times the baseline (printing the verdict).
bool withinReplay(const std::string& what, double seconds, const Writes& writes, db::Connection& conn,
                  const QString& connectionText, bool onServer, double limit);

// Replays `writes` on `conn` (the account's connection, whose text is
// `connectionText`) and, on a server, through libpq; prints the figures
// and the ratios of the run to each; then checks that the run made a
// voucher, that it showed only its success, and that it took at most
// `limit` times the baseline. Prints the checks' summary and returns the
// program's exit code.
int report(const Run& run, const Writes& writes, db::Connection& conn, const QString& connectionText, bool onServer,
           double limit, benchsupport::FormBench& gui);

}  // namespace runreplay
