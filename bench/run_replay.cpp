#include "run_replay.h"

#include "row_writes.h"

#include "issuedesk/core/voucher_run_core.h"
#include "platform/db/command.h"
#include "platform/db/postgres_columns.h"
#include "platform/db/postgres_options.h"

#include <QDate>
#include <QDateTime>

#include <libpq-fe.h>
#include <poll.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <stdexcept>

namespace runreplay {

namespace {

using benchrows::bindAll;
using benchrows::prepared;

// The project's connection: each statement a prepared command, one
// transaction rolled back (committed, given `commit`).
void replayOnConnection(db::Connection& conn, const Writes& writes, bool commit = false) {
  conn.BeginTrans();
  for (const Statement& s : writes.statements) {
    db::Command command = prepared(conn, s.sql);
    for (const QVariantList& row : s.rows) {
      bindAll(command, row);
      command.Execute();
    }
  }
  if (commit)
    conn.CommitTrans();
  else
    conn.RollbackTrans();
}

// The same statements through sqlite3 directly on the connection's own
// handle (its functions, collations and sync settings), with no layer of
// the project between: each prepared once, one transaction rolled back
// (committed, given `commit`).
void replayOnSqlite(sqlite3* db, const Writes& writes, bool commit = false) {
  auto fail = [db](const char* what) {
    throw std::runtime_error(std::string("sqlite3 replay, ") + what + ": " + sqlite3_errmsg(db));
  };
  if (sqlite3_exec(db, "begin", nullptr, nullptr, nullptr) != SQLITE_OK) fail("begin");
  try {
    for (const Statement& s : writes.statements) {
      sqlite3_stmt* st = nullptr;
      // The server's form: $n markers and functions SQLite has as well.
      if (sqlite3_prepare_v2(db, s.pgSql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) fail("prepare");
      for (const QVariantList& row : s.rows) {
        for (qsizetype i = 0; i < row.size(); ++i) {
          const QVariant& v = row[i];
          const int at = int(i) + 1;
          const int type = v.typeId();
          if (!v.isValid() || v.isNull()) {
            sqlite3_bind_null(st, at);
          } else if (type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::Bool ||
                     type == QMetaType::UInt || type == QMetaType::ULongLong) {
            sqlite3_bind_int64(st, at, v.toLongLong());
          } else if (type == QMetaType::Double || type == QMetaType::Float) {
            sqlite3_bind_double(st, at, v.toDouble());
          } else {
            const QByteArray text = type == QMetaType::QDateTime
                                        ? v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8()
                                    : type == QMetaType::QDate ? v.toDate().toString(Qt::ISODate).toUtf8()
                                                               : v.toString().toUtf8();
            sqlite3_bind_text(st, at, text.constData(), int(text.size()), SQLITE_TRANSIENT);
          }
        }
        if (sqlite3_step(st) != SQLITE_DONE) {
          sqlite3_finalize(st);
          fail("execute");
        }
        sqlite3_reset(st);
      }
      sqlite3_finalize(st);
    }
  } catch (...) {
    sqlite3_exec(db, "rollback", nullptr, nullptr, nullptr);
    throw;
  }
  if (commit) {
    if (sqlite3_exec(db, "commit", nullptr, nullptr, nullptr) != SQLITE_OK) fail("commit");
  } else if (sqlite3_exec(db, "rollback", nullptr, nullptr, nullptr) != SQLITE_OK) {
    fail("roll back");
  }
}

// The writes through libpq alone, on a connection of their own. The values
// are put in the server's text form once, as the driver would send them
// (the driver's own rule for it), so that a replay times the wire and the
// server only.
class LibpqReplay {
 public:
  LibpqReplay(const QString& connectionText, const Writes& writes) {
    const QByteArray conninfo = db::parsePostgresConnectionString(connectionText).conninfo.toUtf8();
    conn_ = PQconnectdb(conninfo.constData());
    if (PQstatus(conn_) != CONNECTION_OK) fail("connect");
    int n = 0;
    for (const Statement& s : writes.statements) {
      Prepared p;
      p.name = "replay_" + QByteArray::number(++n);
      const int markers = s.rows.empty() ? 0 : static_cast<int>(s.rows.front().size());
      PGresult* made = PQprepare(conn_, p.name.constData(), s.pgSql.toUtf8().constData(), markers, nullptr);
      check(made, PGRES_COMMAND_OK, "prepare");
      for (const QVariantList& values : s.rows) p.rows.push_back(encode(values));
      statements_.push_back(std::move(p));
    }
  }
  ~LibpqReplay() { PQfinish(conn_); }
  LibpqReplay(const LibpqReplay&) = delete;
  LibpqReplay& operator=(const LibpqReplay&) = delete;

  // One statement sent and answered at a time; the transaction rolled back
  // (committed, given `commit`), as in pipelined().
  void oneByOne(bool commit = false) {
    check(PQexec(conn_, "BEGIN"), PGRES_COMMAND_OK, "begin");
    for (const Prepared& p : statements_)
      for (const Row& r : p.rows)
        check(PQexecPrepared(conn_, p.name.constData(), r.count(), r.pointers.data(), r.lengths.data(),
                             r.formats.data(), 0),
              PGRES_COMMAND_OK, "execute");
    check(PQexec(conn_, commit ? "COMMIT" : "ROLLBACK"), PGRES_COMMAND_OK, commit ? "commit" : "roll back");
  }

  // Everything sent in one pipeline ended by one sync, then every answer read.
  void pipelined(bool commit = false) {
    if (PQsetnonblocking(conn_, 1) != 0 || !PQenterPipelineMode(conn_)) fail("enter pipeline mode");
    bool sent = PQsendQueryParams(conn_, "BEGIN", 0, nullptr, nullptr, nullptr, nullptr, 0);
    for (const Prepared& p : statements_)
      for (const Row& r : p.rows)
        sent = sent && PQsendQueryPrepared(conn_, p.name.constData(), r.count(), r.pointers.data(), r.lengths.data(),
                                           r.formats.data(), 0);
    sent = sent && PQsendQueryParams(conn_, commit ? "COMMIT" : "ROLLBACK", 0, nullptr, nullptr, nullptr, nullptr, 0) &&
           PQpipelineSync(conn_);
    if (!sent) fail("send to the pipeline");
    // Sends what libpq still holds, taking in the answers meanwhile, so that
    // neither side waits for the other to read.
    for (int flushed = PQflush(conn_); flushed != 0; flushed = PQflush(conn_)) {
      if (flushed < 0) fail("flush the pipeline");
      pollfd socket{PQsocket(conn_), POLLIN | POLLOUT, 0};
      if (poll(&socket, 1, -1) < 0) fail("wait for the server");
      if ((socket.revents & POLLIN) && !PQconsumeInput(conn_)) fail("read the answers");
    }
    PQsetnonblocking(conn_, 0);
    QString firstError;
    for (int nulls = 0;;) {
      PGresult* result = PQgetResult(conn_);
      // One null ends each statement's answers; two in a row, none is left.
      if (!result) {
        if (++nulls > 1) fail("read the pipeline's answers");
        continue;
      }
      nulls = 0;
      const ExecStatusType status = PQresultStatus(result);
      if (status == PGRES_FATAL_ERROR && firstError.isEmpty())
        firstError = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
      PQclear(result);
      if (status == PGRES_PIPELINE_SYNC) break;
    }
    if (!PQexitPipelineMode(conn_)) fail("leave pipeline mode");
    if (!firstError.isEmpty()) throw std::runtime_error("libpq replay, pipelined: " + firstError.toStdString());
  }

 private:
  // One execution's values as libpq takes them; the pointers point into `values`.
  struct Row {
    std::vector<QByteArray> values;
    std::vector<const char*> pointers;
    std::vector<int> lengths, formats;
    int count() const { return static_cast<int>(values.size()); }
  };
  struct Prepared {
    QByteArray name;
    std::vector<Row> rows;
  };

  static Row encode(const QVariantList& values) {
    Row r;
    r.values.reserve(values.size());
    for (const QVariant& v : values) {
      bool binary = false;
      r.values.push_back(db::pg::parameterText(v, binary));
      r.lengths.push_back(static_cast<int>(r.values.back().size()));
      r.formats.push_back(binary ? 1 : 0);
    }
    for (qsizetype i = 0; i < values.size(); ++i) {
      // An empty text is a value, not NULL.
      const bool null = !values[i].isValid() || values[i].isNull();
      r.pointers.push_back(null ? nullptr : (r.values[i].isNull() ? "" : r.values[i].constData()));
    }
    return r;
  }

  void check(PGresult* result, ExecStatusType wanted, const char* what) {
    const bool ok = PQresultStatus(result) == wanted;
    std::string message = ok ? std::string() : PQresultErrorMessage(result);
    if (!ok && message.empty()) message = PQerrorMessage(conn_);
    PQclear(result);
    if (!ok) throw std::runtime_error(std::string("libpq replay, ") + what + ": " + message);
  }
  [[noreturn]] void fail(const char* what) {
    throw std::runtime_error(std::string("libpq replay, ") + what + ": " + PQerrorMessage(conn_));
  }

  PGconn* conn_ = nullptr;
  std::vector<Prepared> statements_;
};

QString quoted(const QString& name) { return u'"' + name.toLower() + u'"'; }

// A window for a profiler: with WS_REPLAY_PROFILE=<kind> ("project", "libpq"
// or "pipelined") and WS_REPLAY_PROFILE_RUNS=<n> (20), that replay runs n
// times more after the figures, alone, and its wall and CPU time are printed.
// With WS_PERF_CTL and WS_PERF_ACK naming the control and answer fifos of
// `perf record --control=fifo:...` (started with -D -1), the profiler
// records only those runs.
class ProfileWindow {
 public:
  ProfileWindow() {
    const char* ctl = std::getenv("WS_PERF_CTL");
    const char* ack = std::getenv("WS_PERF_ACK");
    if (ctl && ack) {
      control_.open(ctl);
      answer_.open(ack);
    }
  }
  void enable(bool on) {
    if (!control_.is_open()) return;
    control_ << (on ? "enable" : "disable") << std::endl;
    std::string reply;
    std::getline(answer_, reply, '\0');
  }

 private:
  std::ofstream control_;
  std::ifstream answer_;
};

void profileReplay(const std::vector<std::function<void()>>& replays) {
  const char* kind = std::getenv("WS_REPLAY_PROFILE");
  if (!kind) return;
  const std::string which(kind);
  const std::size_t index = which == "project" ? 0 : which == "libpq" ? 1 : which == "pipelined" ? 2 : replays.size();
  if (index >= replays.size()) return;
  const char* given = std::getenv("WS_REPLAY_PROFILE_RUNS");
  const int runs = given ? std::max(1, std::atoi(given)) : 20;
  ProfileWindow window;
  window.enable(true);
  const double cpuStart = benchsupport::cpuSeconds();
  const auto wallStart = std::chrono::steady_clock::now();
  for (int i = 0; i < runs; ++i) replays[index]();
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  const double cpu = benchsupport::cpuSeconds() - cpuStart;
  window.enable(false);
  std::printf("profiled replay %s, %d runs: wall %.2f ms a run, this thread's CPU %.2f ms a run\n", which.c_str(), runs,
              wall * 1e3 / runs, cpu * 1e3 / runs);
}

}  // namespace

Statement inserts(const benchrows::TableRows& t) {
  QStringList marks, pgMarks, pgColumns;
  for (qsizetype i = 0; i < t.columns.size(); ++i) {
    marks << QStringLiteral("?");
    pgMarks << QStringLiteral("$%1").arg(i + 1);
    pgColumns << quoted(t.columns[i]);
  }
  return {QStringLiteral("insert into %1 (%2) values (%3)")
              .arg(t.table, t.columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
          QStringLiteral("insert into %1 (%2) values (%3)")
              .arg(quoted(t.table), pgColumns.join(QLatin1Char(',')), pgMarks.join(QLatin1Char(','))),
          t.rows};
}

Statement updates(const QString& sql, const QString& pgSql, const benchrows::Quantities& changed) {
  Statement s{sql, pgSql, {}};
  for (const auto& [id, quantity] : changed) s.rows.push_back({quantity, id});
  return s;
}

int Writes::executions() const {
  std::size_t n = 0;
  for (const Statement& s : statements) n += s.rows.size();
  return static_cast<int>(n);
}

double timeOnce(const std::function<void()>& run, bool onServer) {
  return benchsupport::bestSeconds(
             [] {}, run,
             {.least = 1, .most = 1, .budget = std::chrono::milliseconds(0), .warm = false, .cpuTime = !onServer})
      .second;
}

namespace {

constexpr int kRuns = 5;

// The replays of `writes`: through the project's connection, then on a
// server through libpq (one by one, pipelined), on SQLite through sqlite3
// directly; each ends its transaction by a commit given `commit`. On SQLite
// `probe`, replayed once and rolled back, finds the handle the project's
// connection writes on.
std::vector<std::function<void()>> replaysOf(const Writes& writes, const Writes& probe, db::Connection& conn,
                                             bool onServer, std::optional<LibpqReplay>& libpq,
                                             const QString& connectionText, bool commit) {
  std::vector<std::function<void()>> replays{[&conn, &writes, commit] { replayOnConnection(conn, writes, commit); }};
  if (onServer) {
    libpq.emplace(connectionText, writes);
    replays.push_back([&libpq, commit] { libpq->oneByOne(commit); });
    replays.push_back([&libpq, commit] { libpq->pipelined(commit); });
  } else {
    // The handle the project's replay writes on is the account connection's.
    sqlite3* handle = rowwrites::writerOf([&] { replayOnConnection(conn, probe); });
    replays.push_back([&writes, handle, commit] { replayOnSqlite(handle, writes, commit); });
  }
  return replays;
}

// Prints the run against each replay's median; the baseline.
Baseline reportReplays(const std::string& what, double seconds, const Writes& writes,
                       const std::vector<double>& medians, bool onServer) {
  const std::string writesWhat = "its " + std::to_string(writes.executions()) + " writes";
  std::printf("%s: %.2f ms, once\n", what.c_str(), seconds * 1e3);
  const auto figure = [&](const char* how, double replayed) {
    std::printf("%s %s: %.2f ms (median of %d); the run %.2f times\n", writesWhat.c_str(), how, replayed * 1e3, kRuns,
                seconds / replayed);
  };
  if (onServer) {
    figure("through libpq, prepared", medians[1]);
    figure("through libpq, pipelined", medians[2]);
    figure("through the project's connection", medians[0]);
    std::printf("the project's connection: %.2f times libpq prepared, %.2f times libpq pipelined\n",
                medians[0] / medians[1], medians[0] / medians[2]);
    return {writesWhat + " through libpq, prepared", medians[1]};
  }
  figure("through sqlite3 directly", medians[1]);
  figure("through the project's connection", medians[0]);
  std::printf("the project's connection: %.2f times sqlite3 directly\n", medians[0] / medians[1]);
  return {writesWhat + " through sqlite3 directly", medians[1]};
}

}  // namespace

Baseline replayBaseline(const std::string& what, double seconds, const Writes& writes, db::Connection& conn,
                        const QString& connectionText, bool onServer) {
  std::optional<LibpqReplay> libpq;
  const std::vector<std::function<void()>> replays =
      replaysOf(writes, writes, conn, onServer, libpq, connectionText, false);
  const std::vector<double> medians = benchsupport::medianSeconds(replays, kRuns, !onServer);
  profileReplay(replays);
  return reportReplays(what, seconds, writes, medians, onServer);
}

Baseline committedBaseline(const std::string& what, double seconds, const Writes& writes, const Writes& undo,
                           db::Connection& conn, const QString& connectionText, bool onServer) {
  std::optional<LibpqReplay> libpq;
  const std::vector<std::function<void()>> replays =
      replaysOf(writes, undo, conn, onServer, libpq, connectionText, true);
  double (*const now)() = onServer ? benchsupport::wallSeconds : benchsupport::cpuSeconds;
  std::vector<std::vector<double>> times(replays.size());
  // One warm run each (not counted), then the replays in turns, so that a
  // busy moment of the machine falls on all alike.
  for (int run = 0; run <= kRuns; ++run) {
    for (std::size_t i = 0; i < replays.size(); ++i) {
      replayOnConnection(conn, undo, true);
      const double t0 = now();
      replays[i]();
      if (run > 0) times[i].push_back(now() - t0);
    }
  }
  std::vector<double> medians;
  for (std::vector<double>& t : times) medians.push_back(benchsupport::median(std::move(t)));
  return reportReplays(what, seconds, writes, medians, onServer);
}

bool withinReplay(const std::string& what, double seconds, const Writes& writes, db::Connection& conn,
                  const QString& connectionText, bool onServer, double limit) {
  const Baseline base = replayBaseline(what, seconds, writes, conn, connectionText, onServer);
  return benchsupport::withinTimes(what, seconds, base.what, base.seconds, limit);
}

ShownBefore shownSoFar(benchsupport::FormBench& gui) {
  return {gui.script().messages().size(), gui.script().faults().size()};
}

Trial trialOf(const Run& run, const Writes& writes, db::Connection& conn, const QString& connectionText, bool onServer,
              benchsupport::FormBench& gui, const ShownBefore& before) {
  Trial t;
  t.run = run;
  t.shown = gui.script().messages().mid(before.messages);
  t.faults = gui.script().faults().mid(before.faults);
  t.baseline = replayBaseline(run.what, run.seconds, writes, conn, connectionText, onServer);
  return t;
}

int report(const std::vector<Trial>& trials, double limit) {
  int passed = 0, failed = 0;
  std::vector<double> ratios;
  for (std::size_t k = 0; k < trials.size(); ++k) {
    const Trial& t = trials[k];
    ratios.push_back(t.run.seconds / t.baseline.seconds);
    std::printf("trial %zu: %s %.2f ms; %s %.2f ms; %.2f times\n", k + 1, t.run.what.c_str(), t.run.seconds * 1e3,
                t.baseline.what.c_str(), t.baseline.seconds * 1e3, ratios.back());
    if (t.run.vouchers == 0) {
      std::printf("FAILED: the run of trial %zu made no voucher\n", k + 1);
      ++failed;
    } else {
      ++passed;
    }
    if (t.shown.size() != 1 || !t.shown[0].startsWith(QString::fromUtf16(issuedesk::kRunSucceeded)) ||
        !t.faults.isEmpty()) {
      std::printf("FAILED: the run of trial %zu showed %s%s\n", k + 1, qPrintable(t.shown.join(QStringLiteral(" | "))),
                  qPrintable(t.faults.join(QStringLiteral(" | "))));
      ++failed;
    } else {
      ++passed;
    }
  }
  if (trials.empty()) return benchsupport::summary(passed, failed + 1);
  const double ratio = benchsupport::median(ratios);
  const bool within = ratio <= limit;
  std::printf("%s, median of %zu trials: %.2f times %s: %s %g times\n", trials.front().run.what.c_str(), trials.size(),
              ratio, trials.front().baseline.what.c_str(), within ? "within" : "FAILED, more than", limit);
  ++(within ? passed : failed);
  return benchsupport::summary(passed, failed);
}

}  // namespace runreplay
