#pragma once
// The reservation cycle at scale, for any kind of order the reservation
// engine serves: a demo account grown by the kind's own orders, two data
// sources of the kind over N and factor x N of them, every line ticked, and
// the cycle each runs (the reservation in all steps, automatic allocation,
// save, release list, release fill, release save), timed in turns by their
// medians. What differs between the kinds (the orders added, the source's
// profile, the size factor and limit, checks of their own) is a `Kind`.

#include "bench_main.h"
#include "bench_rows.h"
#include "bench_support.h"
#include "server_database.h"

#include "earmarklot/source/cls_data_source.h"
#include "earmarklot/source/data_source_run.h"
#include "earmarklot/run/reservation_run.h"
#include "earmarklot/session.h"
#include "earmarklot/source/source_profile.h"
#include "host/services/account/login.h"
#include "host/services/account/qs_login.h"
#include "platform/db/connection.h"
#include "platform/db/postgres_columns.h"
#include "platform/db/postgres_options.h"
#include "platform/db/recordset.h"
#include "wareside/registration.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <libpq-fe.h>
#include <poll.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace reservebench {

inline long long count(const db::Connection& conn, const QString& table, const QString& where = QStringLiteral("1=1")) {
  return benchrows::scalar(conn, QStringLiteral("select count(*) from ") + table + QStringLiteral(" where ") + where)
      .toLongLong();
}

struct Size;

// The rows a run left in its work tables, written bare: each table made
// anew beside the run's own, its rows inserted by one prepared statement
// bound by position, all in one transaction. On SQLite a file of its own
// through sqlite3 directly; on a PostgreSQL server a connection of its own
// through libpq, the statements sent in one pipeline (the server's tables
// made like the run's). What the run's writes would cost with nothing
// around them; wall clock, since the disk and the server take part.
struct BareWrites {
  long long rows = 0;
  double seconds = 0;
};

inline BareWrites sqliteBareWrites(const std::vector<benchrows::TableRows>& all) {
  BareWrites out;
  QTemporaryDir dir;
  const QByteArray file = QDir(dir.path()).filePath(QStringLiteral("bare.db")).toUtf8();
  const double t0 = benchsupport::wallSeconds();
  sqlite3* db = nullptr;
  if (sqlite3_open(file.constData(), &db) != SQLITE_OK) throw std::runtime_error("bare writes: cannot open the file");
  auto exec = [db](const QString& sql) {
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
      throw std::runtime_error(std::string("bare writes: ") + sqlite3_errmsg(db));
  };
  exec(QStringLiteral("pragma journal_mode=wal"));
  exec(QStringLiteral("begin"));
  for (std::size_t k = 0; k < all.size(); ++k) {
    const benchrows::TableRows& t = all[k];
    const QString name = QStringLiteral("t%1").arg(k);
    QStringList quoted;
    for (const QString& c : t.columns) quoted << QLatin1Char('"') + c + QLatin1Char('"');
    exec(QStringLiteral("create table ") + name + QStringLiteral(" (keyid integer primary key,") +
         quoted.join(QLatin1Char(',')) + QStringLiteral(")"));
    QStringList marks;
    for (int c = 0; c < t.columns.size(); ++c) marks << QStringLiteral("?");
    sqlite3_stmt* st = nullptr;
    const QByteArray insert = (QStringLiteral("insert into ") + name + QStringLiteral(" (") + quoted.join(QLatin1Char(',')) +
                               QStringLiteral(") values (") + marks.join(QLatin1Char(',')) + QStringLiteral(")"))
                                  .toUtf8();
    if (sqlite3_prepare_v2(db, insert.constData(), -1, &st, nullptr) != SQLITE_OK)
      throw std::runtime_error(std::string("bare writes: ") + sqlite3_errmsg(db));
    for (const QVariantList& row : t.rows) {
      for (int c = 0; c < row.size(); ++c) {
        const QVariant& v = row[c];
        if (v.isNull()) {
          sqlite3_bind_null(st, c + 1);
        } else if (v.typeId() == QMetaType::Double) {
          sqlite3_bind_double(st, c + 1, v.toDouble());
        } else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Bool) {
          sqlite3_bind_int64(st, c + 1, v.toLongLong());
        } else {
          const QByteArray text = v.toString().toUtf8();
          sqlite3_bind_text(st, c + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        }
      }
      if (sqlite3_step(st) != SQLITE_DONE) throw std::runtime_error(std::string("bare writes: ") + sqlite3_errmsg(db));
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
  }
  exec(QStringLiteral("commit"));
  sqlite3_close(db);
  out.seconds = benchsupport::wallSeconds() - t0;
  return out;
}

// The bare writes on the PostgreSQL server `connectionText` names: a libpq
// connection of its own (made before the clock starts, and the values put
// in the server's text form by the driver's own rule), then, timed, one
// pipeline: begin, per table a table of the run's columns (keyid its key
// where it has one) and its insert prepared and executed per row, commit,
// one sync. The tables are dropped after the clock stops.
class PgBareWrites {
 public:
  PgBareWrites(const QString& connectionText, const std::vector<benchrows::TableRows>& all) {
    const QByteArray conninfo = db::parsePostgresConnectionString(connectionText).conninfo.toUtf8();
    conn_ = PQconnectdb(conninfo.constData());
    if (PQstatus(conn_) != CONNECTION_OK) fail("connect");
    for (std::size_t k = 0; k < all.size(); ++k) {
      const benchrows::TableRows& t = all[k];
      Table table;
      table.name = "ws_bare_writes_" + QByteArray::number(qulonglong(k));
      // The run's table as the server knows it: "tempdb..[name]" is the
      // table of that name, whatever its case, in the schema tempdb.
      QString plain = t.table;
      plain.remove(QStringLiteral("tempdb..")).remove(QLatin1Char('[')).remove(QLatin1Char(']'));
      const QByteArray wanted = plain.toUtf8();
      const char* value = wanted.constData();
      PGresult* found = PQexecParams(conn_,
                                     "select quote_ident(t.table_schema) || '.' || quote_ident(t.table_name), "
                                     "exists (select 1 from information_schema.columns c where c.table_schema = "
                                     "t.table_schema and c.table_name = t.table_name and c.column_name = 'keyid') "
                                     "from information_schema.tables t where lower(t.table_name) = lower($1) order "
                                     "by t.table_schema <> 'tempdb' limit 1",
                                     1, nullptr, &value, nullptr, nullptr, 0);
      if (PQresultStatus(found) != PGRES_TUPLES_OK || PQntuples(found) != 1) {
        PQclear(found);
        throw std::runtime_error("bare writes: no table " + plain.toStdString() + " on the server");
      }
      const QByteArray source = PQgetvalue(found, 0, 0);
      const bool keyed = PQgetvalue(found, 0, 1)[0] == 't';
      PQclear(found);
      // The run's columns and types, without its constraints: the rows,
      // keyid included, are written as the run left them, keyid the key as
      // in the SQLite file.
      table.create = "create table " + table.name + " as select * from " + source + " with no data";
      if (keyed) table.key = "alter table " + table.name + " add primary key (keyid)";
      QStringList columns, marks;
      for (qsizetype c = 0; c < t.columns.size(); ++c) {
        columns << QLatin1Char('"') + t.columns[c].toLower() + QLatin1Char('"');
        marks << QStringLiteral("$%1").arg(c + 1);
      }
      table.insert = (QStringLiteral("insert into ") + QString::fromUtf8(table.name) + QStringLiteral(" (") +
                      columns.join(QLatin1Char(',')) + QStringLiteral(") values (") + marks.join(QLatin1Char(',')) +
                      QLatin1Char(')'))
                         .toUtf8();
      table.markers = static_cast<int>(t.columns.size());
      for (const QVariantList& values : t.rows) table.rows.push_back(encode(values));
      rows_ += static_cast<long long>(t.rows.size());
      tables_.push_back(std::move(table));
    }
  }
  ~PgBareWrites() { PQfinish(conn_); }
  PgBareWrites(const PgBareWrites&) = delete;
  PgBareWrites& operator=(const PgBareWrites&) = delete;

  BareWrites run() {
    const double t0 = benchsupport::wallSeconds();
    if (PQsetnonblocking(conn_, 1) != 0 || !PQenterPipelineMode(conn_)) fail("enter pipeline mode");
    bool sent = PQsendQueryParams(conn_, "begin", 0, nullptr, nullptr, nullptr, nullptr, 0);
    for (std::size_t k = 0; k < tables_.size(); ++k) {
      const Table& t = tables_[k];
      const QByteArray statement = "bare_insert_" + QByteArray::number(qulonglong(k));
      sent = sent && PQsendQueryParams(conn_, t.create.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0) &&
             (t.key.isEmpty() || PQsendQueryParams(conn_, t.key.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0)) &&
             PQsendPrepare(conn_, statement.constData(), t.insert.constData(), t.markers, nullptr);
      for (const Row& r : t.rows)
        sent = sent && PQsendQueryPrepared(conn_, statement.constData(), r.count(), r.pointers.data(), r.lengths.data(),
                                           r.formats.data(), 0);
    }
    sent = sent && PQsendQueryParams(conn_, "commit", 0, nullptr, nullptr, nullptr, nullptr, 0) && PQpipelineSync(conn_);
    if (!sent) fail("send to the pipeline");
    // Sends what libpq still holds, taking in the answers meanwhile, so
    // that neither side waits for the other to read.
    for (int flushed = PQflush(conn_); flushed != 0; flushed = PQflush(conn_)) {
      if (flushed < 0) fail("flush the pipeline");
      pollfd socket{PQsocket(conn_), POLLIN | POLLOUT, 0};
      if (poll(&socket, 1, -1) < 0) fail("wait for the server");
      if ((socket.revents & POLLIN) && !PQconsumeInput(conn_)) fail("read the answers");
    }
    PQsetnonblocking(conn_, 0);
    std::string firstError;
    for (int nulls = 0;;) {
      PGresult* result = PQgetResult(conn_);
      // One null ends each statement's answers; two in a row, none is left.
      if (!result) {
        if (++nulls > 1) fail("read the pipeline's answers");
        continue;
      }
      nulls = 0;
      const ExecStatusType status = PQresultStatus(result);
      if (status == PGRES_FATAL_ERROR && firstError.empty()) firstError = PQresultErrorMessage(result);
      PQclear(result);
      if (status == PGRES_PIPELINE_SYNC) break;
    }
    if (!PQexitPipelineMode(conn_)) fail("leave pipeline mode");
    const double seconds = benchsupport::wallSeconds() - t0;
    for (std::size_t k = 0; k < tables_.size(); ++k) {
      PQclear(PQexec(conn_, ("deallocate bare_insert_" + std::to_string(k)).c_str()));
      PQclear(PQexec(conn_, ("drop table if exists " + tables_[k].name.toStdString()).c_str()));
    }
    if (!firstError.empty()) throw std::runtime_error("bare writes, pipelined: " + firstError);
    return {rows_, seconds};
  }

 private:
  // One execution's values as libpq takes them; the pointers point into `values`.
  struct Row {
    std::vector<QByteArray> values;
    std::vector<const char*> pointers;
    std::vector<int> lengths, formats;
    int count() const { return static_cast<int>(values.size()); }
  };
  struct Table {
    QByteArray name, create, key, insert;
    int markers = 0;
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
  [[noreturn]] void fail(const char* what) {
    throw std::runtime_error(std::string("bare writes, ") + what + ": " + PQerrorMessage(conn_));
  }

  PGconn* conn_ = nullptr;
  std::vector<Table> tables_;
  long long rows_ = 0;
};

inline BareWrites bareWrites(const db::Connection& conn, const QStringList& tables) {
  const QString text = conn.ConnectionString();
  const bool server = db::isPostgresConnectionString(text);
  std::vector<benchrows::TableRows> all;
  // On the server every column is written, keyid too; the SQLite file
  // numbers its rows itself.
  for (const QString& t : tables)
    all.push_back(benchrows::readRows(conn, t, server ? QString() : QStringLiteral("keyid"), QStringLiteral("1=1")));
  if (server) return PgBareWrites(text, all).run();
  BareWrites out = sqliteBareWrites(all);
  for (const benchrows::TableRows& t : all) out.rows += static_cast<long long>(t.rows.size());
  return out;
}

// How bareWrites wrote on `conn`'s engine, for the report.
inline const char* bareHow(const db::Connection& conn) {
  return db::isPostgresConnectionString(conn.ConnectionString()) ? "libpq, prepared and pipelined"
                                                                 : "sqlite3, prepared";
}

// A run's wall clock, median of `runs`, and the bare writes of the rows it
// leaves in `tables` (their best of three).
inline std::pair<double, BareWrites> medianAgainstWrites(const std::function<void()>& run, const db::Connection& conn,
                                                         const QStringList& tables, int runs) {
  std::vector<double> times;
  for (int k = 0; k < runs; ++k) {
    const double t0 = benchsupport::wallSeconds();
    run();
    times.push_back(benchsupport::wallSeconds() - t0);
  }
  std::sort(times.begin(), times.end());
  BareWrites best;
  for (int k = 0; k < 3; ++k) {
    const BareWrites b = bareWrites(conn, tables);
    if (k == 0 || b.seconds < best.seconds) best = b;
  }
  return {times[times.size() / 2], best};
}

// medianAgainstWrites after a warm run; prints the verdict and says whether
// the run stayed within `limit` times its writes.
inline bool runWithinWrites(const std::string& what, long long ticked, const std::function<void()>& run,
                            const db::Connection& conn, const QStringList& tables, int runs, double limit) {
  run();  // warm
  const auto [median, bare] = medianAgainstWrites(run, conn, tables, runs);
  const double ratio = median / bare.seconds;
  const bool ok = ratio <= limit;
  std::printf("%s: %s, %lld lines ticked, run %.2f ms (wall clock, median of %d); bare writes of its %lld rows "
              "%.2f ms (%s): %.2f times (goal %g)\n",
              ok ? "PASS" : "FAIL", what.c_str(), ticked, median * 1e3, runs, bare.rows, bare.seconds * 1e3,
              bareHow(conn), ratio, limit);
  return ok;
}

// The verdict on runs over growing line counts (wall clock, in seconds):
// the last under 60 s, and each doubling of the lines (a pair of sizes with
// twice the lines of the one before) in at most 2.2 times the time.
inline void largeVerdict(const std::vector<long long>& lines, const std::vector<double>& seconds, int& passed,
                         int& failed) {
  auto check = [&](bool ok, const std::string& what) {
    std::printf("%s: %s\n", ok ? "PASS" : "FAIL", what.c_str());
    (ok ? passed : failed)++;
  };
  bool doublings = true;
  for (std::size_t k = 1; k < lines.size(); ++k)
    if (lines[k] == 2 * lines[k - 1]) {
      const double ratio = seconds[k] / seconds[k - 1];
      std::printf("%lld to %lld lines: %.2f times\n", lines[k - 1], lines[k], ratio);
      doublings = doublings && ratio <= 2.2;
    }
  check(seconds.back() < 60, std::to_string(lines.back()) + " lines in under 60 s");
  check(doublings, "twice the lines in at most 2.2 times the time");
}

// What one kind of order brings to the bench.
struct Kind {
  const char* accountName;  // of the demo account made for the bench
  const char* ordersName;   // "orders", "export orders": what the bench adds
  const char* cycleName;    // names a cycle in the output
  const char* timedName;    // "run", "cycle": what the limit is about
  const earmarklot::SourceProfile* profile;
  int defaultOrders;
  int factor;               // the larger size is factor x the orders of the smaller
  const char* factorWords;  // "twice", "four times"
  double defaultLimit;
  // Adds `orders` orders of `lines` lines on `conn`: gives the first new
  // order's id (the others follow it) and sets the number of demo lines
  // the new lines are copied from.
  std::function<int(db::Connection& conn, int orders, int lines, int& templateLines)> grow;
  // Checks of the kind's own on what the two sizes left.
  std::function<void(const Size& small, const Size& large, const std::function<void(bool, const std::string&)>& check)>
      checks;
};

// The account, the clerk and the orders the runs reserve.
struct Account {
  struct Registered {
    Registered() { host::registerAll(); }
  } registered;
  benchsupport::DemoAccount account;
  db::Connection conn;
  std::shared_ptr<host::ClientLogin> clerk;
  std::shared_ptr<host::QsLogin> login;
  int firstOrder = 0;  // id of the first order added
  int templateLines = 0;

  Account(const Kind& kind, const QString& server, int orders, int lines)
      : account(QLatin1String(kind.accountName), 1, server) {
    conn.Open(account.connectionText());
    firstOrder = kind.grow(conn, orders, lines, templateLines);
    account.gatherStatistics();
    QString error;
    clerk = host::ClientLogin::logIn(account.connectionText(), QStringLiteral("demo"), QString(),
                                     QDate::currentDate().toString(Qt::ISODate), QStringLiteral("zh-cn"), &error);
    if (!clerk) throw std::runtime_error("login: " + error.toStdString());
    if (!clerk->Login(QStringLiteral("ST"))) throw std::runtime_error("the clerk may not enter the stock sub-system");
    login = std::make_shared<host::QsLogin>();
    if (!login->Load(clerk)) throw std::runtime_error("the server-side login did not load");
    earmarklot::session().g_oLogin = login;
  }
  ~Account() { earmarklot::resetSession(); }
};

// A data source of the kind over the first `orders` added orders, every line
// ticked.
struct Size {
  const Kind& kind;
  int orders = 0;
  std::unique_ptr<earmarklot::clsDataSource> source;
  db::Connection conn;
  long long ticked = 0;

  Size(Account& a, const Kind& kind_, int orders_)
      : kind(kind_), orders(orders_), source(std::make_unique<earmarklot::clsDataSource>(*kind_.profile)) {
    source->setLogin(a.login);
    source->setConn(a.login->AccountConnection());
    conn = source->conn();
    QString message;
    // The added orders' ids run on from the first one.
    const QString filter = QStringLiteral("id >= %1 and id < %2").arg(a.firstOrder).arg(a.firstOrder + orders);
    if (!source->OpenFilter(filter, message)) throw std::runtime_error("open filter: " + message.toStdString());
    conn.Execute(QStringLiteral("update ") + source->OrderBodyTable() + QStringLiteral(" set selcol = N'Y'"));
    ticked = count(conn, source->OrderBodyTable());
    // The columns the workbench's grids read back after each step.
    source->setInvListCols(QStringLiteral("keyid,partid,bcylqty,yfpqty"));
    source->setResultListCols(QStringLiteral("keyid,partid,iquantity,selcol,yfpqty,yfpnum"));
    source->setDetailListCols(QStringLiteral("keyid,partid,bcylqty"));
  }

  std::string what() const { return std::string(kind.cycleName) + " over " + std::to_string(orders) + " orders"; }

  // The reservation in all steps; throws with the run's text when it fails.
  void run() {
    QString message;
    if (!source->StockResverv(3, QDate::currentDate().toString(Qt::ISODate), QString(), message))
      throw std::runtime_error(what() + ": " + message.toStdString());
  }

  // Every work table of the run, the lists included.
  QStringList workTables() const {
    using earmarklot::WorkTable;
    return {source->table(WorkTable::BomSpread), source->table(WorkTable::Stock), source->table(WorkTable::StockFill),
            source->table(WorkTable::Parentid), source->ReservInvTable(), source->ReservResultTable(),
            source->ReservDetailTable()};
  }

  // The cycle's stages after the run, in order; each throws with its text
  // when it fails.
  std::vector<std::pair<const char*, std::function<void()>>> stages() {
    auto check = [this](const char* stage, bool ok, const QString& message) {
      if (!ok) throw std::runtime_error(what() + ", " + stage + ": " + message.toStdString());
    };
    return {
        {"run", [this] { run(); }},
        {"automatic allocation",
         [this, check] {
           QString message;
           db::Recordset inv, res, det;
           check("automatic allocation", source->autoFillReservDetail(message, inv, res, det, false, false), message);
         }},
        {"reservation save",
         [this, check] {
           QString message;
           check("reservation save", source->ReservSave(true, message), message);
         }},
        {"release list",
         [this, check] {
           QString message;
           check("release list", source->StockRelease(4, QString(), message), message);
         }},
        {"release fill",
         [this, check] {
           QString message;
           db::Recordset res;
           check("release fill", source->autoFillRelease(message, res), message);
         }},
        {"release save",
         [this, check] {
           QString message;
           check("release save", source->ReleaseSave(message), message);
         }},
    };
  }

  // Run, allocation, save, release and its save.
  void cycle() {
    for (auto& [name, stage] : stages()) stage();
  }

  // One cycle by its stages.
  void cycleParts() {
    std::printf("%s, one cycle by its stages (wall clock):\n", what().c_str());
    for (auto& [name, stage] : stages()) {
      const auto t0 = std::chrono::steady_clock::now();
      stage();
      std::printf("  %-32s %9.2f ms\n", name,
                  std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
  }

  // The same run step by step, with each step's time and the rows it left.
  void parts() {
    using namespace earmarklot;
    RunContext ctx = runContext(*source);
    run::RunSteps steps = runStepsOf(ctx);
    std::vector<std::pair<const char*, double>> times;
    auto timed = [&](const char* name, auto step) {
      return [name, step, &times](auto&&... args) {
        const double t0 = benchsupport::cpuSeconds();
        auto done = [&] { times.emplace_back(name, benchsupport::cpuSeconds() - t0); };
        if constexpr (std::is_void_v<decltype(step(args...))>) {
          step(args...);
          done();
        } else {
          auto result = step(args...);
          done();
          return result;
        }
      };
    };
    steps.spreadBom = timed("spread", steps.spreadBom);
    steps.spreadBomByCompQty = timed("spread by component quantities", steps.spreadBomByCompQty);
    steps.buildStockPool = timed("stock pool", steps.buildStockPool);
    steps.consumeStockByLevel = timed("netting", steps.consumeStockByLevel);
    steps.reservInv = timed("item list", steps.reservInv);
    steps.reservResult = timed("result list", steps.reservResult);
    steps.reservDetail = timed("detail list", steps.reservDetail);
    QString message;
    const double t0 = benchsupport::cpuSeconds();
    const bool ok = run::StockResverv(ctx, steps, 3, QDate::currentDate().toString(Qt::ISODate), QString(), message, 0,
                                      false);
    const double total = benchsupport::cpuSeconds() - t0;
    if (!ok) throw std::runtime_error(what() + ": " + message.toStdString());
    std::printf("%s, step by step (thread CPU): %.2f ms\n", what().c_str(), total * 1e3);
    double steps_ = 0;
    for (const auto& [name, seconds] : times) {
      std::printf("  %-32s %9.2f ms\n", name, seconds * 1e3);
      steps_ += seconds;
    }
    std::printf("  %-32s %9.2f ms\n", "the run's own statements", (total - steps_) * 1e3);
    db::Recordset levels;
    levels.Open(QStringLiteral("select isnull(ibomclass,0), count(*) from ") +
                    source->table(earmarklot::WorkTable::BomSpread) +
                    QStringLiteral(" group by isnull(ibomclass,0) order by 1"),
                conn);
    std::printf("  spread rows by level:");
    for (; !levels.Eof(); levels.MoveNext())
      std::printf(" %lld:%lld", levels.Fields(0).Value().toLongLong(), levels.Fields(1).Value().toLongLong());
    std::printf("\n");
  }

  // What the last run left: spread rows, stock pool rows (and among them the
  // stock free to take, and its quantity), the stock taken, and the rows of
  // the three lists (the stock list holds the release list after a cycle).
  struct Left {
    long long spread, stock, freeStock;
    double freeQuantity;
    long long stockFill, inv, result, detail;
  };
  Left left() const {
    using earmarklot::WorkTable;
    const QString stock = source->table(WorkTable::Stock);
    return {count(conn, source->table(WorkTable::BomSpread)), count(conn, stock),
            count(conn, stock, QStringLiteral("isnull(bz,0) = 2")),
            benchrows::scalar(conn, QStringLiteral("select isnull(sum(iquantity),0) from ") + stock +
                                        QStringLiteral(" where isnull(bz,0) = 2"))
                .toDouble(),
            count(conn, source->table(WorkTable::StockFill)), count(conn, source->ReservInvTable()),
            count(conn, source->ReservResultTable()), count(conn, source->ReservDetailTable())};
  }
};

inline int run(const Kind& kind, Account& a, Size& small, Size& large, int runs, double limit, bool onServer, bool parts,
               benchsupport::FormBench& gui) {
  int passed = 0, failed = 0;
  auto check = [&](bool ok, const std::string& failure) {
    if (ok) {
      ++passed;
    } else {
      ++failed;
      std::printf("FAILED: %s\n", failure.c_str());
    }
  };

  const std::vector<double> medians =
      benchsupport::medianSeconds({[&] { small.cycle(); }, [&] { large.cycle(); }}, runs, !onServer);

  for (const Size* s : {&small, &large}) {
    const Size::Left l = s->left();
    std::printf("%d orders, %lld lines ticked: spread rows %lld, pool rows %lld (%lld free stock, %.2f), stock taken "
                "%lld times; item list %lld, release list %lld, detail list %lld rows\n",
                s->orders, s->ticked, l.spread, l.stock, l.freeStock, l.freeQuantity, l.stockFill, l.inv, l.result,
                l.detail);
  }
  const Size::Left ls = small.left(), ll = large.left();
  if (kind.checks) kind.checks(small, large, check);
  check(small.ticked > 0 && large.ticked == kind.factor * small.ticked,
        std::string("the larger source does not hold ") + kind.factorWords + " the lines");
  // Every demo line is copied into the smaller set once it holds as many
  // lines: from there on both sets ask for the same items.
  if (small.ticked >= a.templateLines)
    // A release gives the stock back by vouchers: the quantity is as it was,
    // while tracked stock may come back under other receipt lines.
    check(ls.freeStock > 0 && std::abs(ls.freeQuantity - ll.freeQuantity) < 1e-6,
          "the two runs did not draw on the same stock");
  else
    std::printf("(fewer lines than the demo's %d: the larger set asks for more items)\n", a.templateLines);
  check(ls.result > 0 && ll.inv > ls.inv, "the runs' lists are empty or did not grow with the orders");
  check(gui.script().messages().isEmpty() && gui.script().faults().isEmpty(),
        "a message was shown: " + gui.script().messages().join(QStringLiteral(" | ")).toStdString());

  std::printf("%s: %.2f ms; %s: %.2f ms (medians of %d, %s)\n", small.what().c_str(), medians[0] * 1e3,
              large.what().c_str(), medians[1] * 1e3, runs, onServer ? "wall clock" : "thread CPU");
  const bool within = benchsupport::withinTimes(large.what(), medians[1], small.what(), medians[0], limit);
  std::printf("%s: %s the orders in %.2f times the time (goal %g)\n", within ? "PASS" : "FAIL", kind.factorWords,
              medians[1] / medians[0], limit);
  check(within, std::string("the ") + kind.timedName + " over " + kind.factorWords + " the orders took more than " +
                    std::to_string(limit) + " times as long");

  if (parts) {
    small.parts();
    large.parts();
    small.cycleParts();
    large.cycleParts();
  }
  return benchsupport::summary(passed, failed);
}

// Each size's run (all steps, wall clock, median of `runs`) against the bare
// writes of the rows it leaves in its work tables: fails when a run takes
// more than `limit` times its writes.
inline int againstWrites(Account& a, const std::vector<Size*>& sizes, int runs, double limit,
                         benchsupport::FormBench& gui) {
  int passed = 0, failed = 0;
  std::printf("on %s\n", a.account.engine());
  for (Size* s : sizes)
    (runWithinWrites(s->what(), s->ticked, [s] { s->run(); }, s->conn, s->workTables(), runs, limit) ? passed
                                                                                                      : failed)++;
  if (!gui.script().messages().isEmpty()) {
    std::printf("FAILED: a message was shown: %s\n", gui.script().messages().join(QStringLiteral(" | ")).toStdString().c_str());
    ++failed;
  }
  return benchsupport::summary(passed, failed);
}

// The run at 10,000 to 100,000 lines of 10 each on one account (wall
// clock), each size `runs` times in turns and taken by its median, so that a
// busy moment of the machine does not decide a doubling. Each run is the
// first of a workbench opened over its lines, as a clerk's is, and only one
// workbench holds its tables at a time. Fails when 100,000 lines take a
// minute or more or when twice the lines take more than 2.2 times as long.
inline int largeRuns(const Kind& kind, const QString& server, benchsupport::FormBench& gui, int runs) {
  const std::vector<int> orders{1000, 2000, 5000, 10000};
  Account account(kind, server, orders.back(), 10);
  std::printf("on %s: %d %s of 10 lines added\n", account.account.engine(), orders.back(), kind.ordersName);
  std::vector<std::vector<double>> times(orders.size());
  std::vector<long long> lines(orders.size());
  for (int r = 0; r < runs; ++r) {
    for (std::size_t i = 0; i < orders.size(); ++i) {
      Size s(account, kind, orders[i]);
      const double t0 = benchsupport::wallSeconds();
      s.run();
      times[i].push_back(benchsupport::wallSeconds() - t0);
      lines[i] = s.ticked;
      std::printf("%lld lines: %.2f s (wall clock)\n", s.ticked, times[i].back());
    }
  }
  std::vector<double> seconds;
  for (std::size_t i = 0; i < orders.size(); ++i) {
    seconds.push_back(benchsupport::median(times[i]));
    std::printf("%lld lines: median %.2f s of %d runs\n", lines[i], seconds.back(), runs);
  }
  int passed = 0, failed = 0;
  auto check = [&](bool ok, const char* what) {
    std::printf("%s: %s\n", ok ? "PASS" : "FAIL", what);
    (ok ? passed : failed)++;
  };
  const double doubling1 = seconds[1] / seconds[0], doubling2 = seconds[3] / seconds[2];
  std::printf("10,000 to 20,000 lines: %.2f times; 50,000 to 100,000 lines: %.2f times\n", doubling1, doubling2);
  check(seconds.back() < 60, "100,000 lines in under 60 s");
  check(doubling1 <= 2.2 && doubling2 <= 2.2, "twice the lines in at most 2.2 times the time");
  if (!gui.script().messages().isEmpty()) check(false, "no message shown");
  return benchsupport::summary(passed, failed);
}

// The program: --orders=N, --lines=L, --runs=R, --limit=X, --parts and the
// server options, as each bench's head comment tells.
inline int benchMain(int argc, char** argv, const Kind& kind) {
  benchsupport::FormBench gui(argv);
  std::vector<char*> args(argv, argv + argc);
  const int orders = std::max(1, benchmain::intOption(args, "--orders=", kind.defaultOrders));
  const int lines = std::max(1, benchmain::intOption(args, "--lines=", 10));
  // --large takes fewer runs by default: its largest size alone runs for
  // tens of seconds.
  const int runsGiven = std::max(0, benchmain::intOption(args, "--runs=", 0));
  const int runs = runsGiven > 0 ? runsGiven : 5;
  const char* limitText = nullptr;
  for (auto it = args.begin(); it != args.end();) {
    if (std::strncmp(*it, "--limit=", 8) == 0) {
      limitText = *it + 8;
      it = args.erase(it);
    } else {
      ++it;
    }
  }
  const double limit = limitText ? std::atof(limitText) : kind.defaultLimit;
  const bool parts = benchmain::flagOption(args, "--parts");
  const bool writes = benchmain::flagOption(args, "--writes");
  const bool large = benchmain::flagOption(args, "--large");
  QString server;
  bool onServer = false;
  if (!benchserver::serverOrSkip(args, server, onServer)) return benchmain::kSkipped;
  if (!benchmain::noArgumentLeft(args)) return 2;
  int result = 1;
  if (writes) {
    try {
      Account account(kind, server, kind.factor * orders, lines);
      Size small(account, kind, orders), large_(account, kind, kind.factor * orders);
      result = againstWrites(account, {&small, &large_}, runs, limit == kind.defaultLimit ? 5.0 : limit, gui);
    } catch (const std::exception& e) {
      std::printf("FAILED: %s\n", e.what());
    }
    return result;
  }
  if (large) {
    try {
      result = largeRuns(kind, server, gui, runsGiven > 0 ? runsGiven : 3);
    } catch (const std::exception& e) {
      std::printf("FAILED: %s\n", e.what());
    }
    return result;
  }
  try {
    Account account(kind, server, kind.factor * orders, lines);
    std::printf("on %s: %d %s of %d lines added (from %d demo lines)\n", account.account.engine(), kind.factor * orders,
                kind.ordersName, lines, account.templateLines);
    Size small(account, kind, orders), large(account, kind, kind.factor * orders);
    result = run(kind, account, small, large, runs, limit, onServer, parts, gui);
  } catch (const std::exception& e) {
    std::printf("FAILED: %s\n", e.what());
  }
  return result;
}

}  // namespace reservebench
