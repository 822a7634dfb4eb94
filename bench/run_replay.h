#pragma once
// What the voucher and transfer run benchmarks share after their run: the
// writes the run left, replayed in one transaction that is rolled back, and
// the report of the run against them.
//
// The writes are replayed in one transaction, each statement prepared once.
// On a PostgreSQL server the baseline is the wire's own limit: the same
// statements through libpq directly (PQprepare once, PQexecPrepared per
// row), and beside it the same in libpq's pipeline mode, which shows what
// sending them in a batch reaches. On SQLite the baseline is the same
// statements through sqlite3 directly, on the account connection's own
// handle (row_writes.h finds it; its functions, collations and sync
// settings are the run's). Beside either, the replay through the project's
// own connection, as the run's statements go. The transaction is rolled
// back, so the baseline pays no commit while the run pays its own: the
// baseline is, if anything, the cheaper (committedBaseline below commits,
// as the run does). A program on SQLite calls
// rowwrites::watchConnections() before its accounts open.
//
// Each replay is timed five times in turns (after one warm run each) and
// reported by its median; the run, which changes the account, is timed once
// per trial. A program takes several trials, each on an account of its own
// (a busy moment of a shared machine would otherwise decide the verdict), and
// judges the median of their ratios.

#include "bench_rows.h"
#include "bench_support.h"

#include "platform/db/connection.h"

#include <QString>
#include <QVariantList>

#include <cstdio>
#include <exception>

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
  std::string what;  // "voucher run of 1000 lines"
  double seconds = 0;
  int vouchers = 0;  // vouchers the run made
};

// The baseline a run is judged against: on a server the replay through libpq
// prepared, on SQLite the replay through the project's connection.
struct Baseline {
  std::string what;  // "its 2102 writes through ..."
  double seconds = 0;
};

// One trial: the run, its baseline, and what it showed the clerk.
struct Trial {
  Run run;
  Baseline baseline;
  QStringList shown;   // the message boxes of the run
  QStringList faults;  // what the scripted screen found wrong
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

// As withinReplay, without the verdict: the baseline.
Baseline replayBaseline(const std::string& what, double seconds, const Writes& writes, db::Connection& conn,
                        const QString& connectionText, bool onServer);

// As replayBaseline, for a run that commits its writes, whose inserts could
// not be replayed beside its own rows (a key the run's rows hold): each
// replay commits, as the run does, on the same account with its sync
// setting. Before each, not timed, `undo` (through the project's connection,
// committed) puts the account back where the run found it; it must give the
// same account however often it runs (values set, not moved), as it also
// runs once rolled back to find the SQLite handle. The account ends as the
// last replay left it: as the run left it, but for the numbered keys.
Baseline committedBaseline(const std::string& what, double seconds, const Writes& writes, const Writes& undo,
                           db::Connection& conn, const QString& connectionText, bool onServer);

// Where the screen stood before a trial's run: what it had shown.
struct ShownBefore {
  qsizetype messages = 0, faults = 0;
};
ShownBefore shownSoFar(benchsupport::FormBench& gui);

// The trial of `run`: its baseline (replayBaseline), and the messages and
// faults `gui` gained since `before`.
Trial trialOf(const Run& run, const Writes& writes, db::Connection& conn, const QString& connectionText, bool onServer,
              benchsupport::FormBench& gui, const ShownBefore& before);

// Checks that each trial's run made a voucher and showed only its success,
// and that the median of the trials' ratios of run to baseline is at most
// `limit`. Prints the checks' summary and returns the program's exit code.
int report(const std::vector<Trial>& trials, double limit);

// Runs `count` trials, each on a bench of its own: `makeBench()` sets one up
// (an account of its own), `runTrial(bench)` runs it and returns its Trial;
// then report(). A trial that throws ends the program's checks with its
// message, as a failure.
template <typename MakeBench, typename RunTrial>
int runTrials(int count, double limit, MakeBench&& makeBench, RunTrial&& runTrial) {
  try {
    std::vector<Trial> trials;
    for (int k = 0; k < count; ++k) {
      auto bench = makeBench();
      std::printf("on %s, trial %d of %d\n", bench->setup.engine(), k + 1, count);
      trials.push_back(runTrial(*bench));
    }
    return report(trials, limit);
  } catch (const std::exception& e) {
    std::printf("FAILED: %s\n", e.what());
  }
  return 1;
}

}  // namespace runreplay
