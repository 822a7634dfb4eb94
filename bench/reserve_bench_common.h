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
#include "row_writes.h"
#include "server_database.h"
#include "statement_profile.h"

#include "earmarklot/run/reservation_run.h"
#include "earmarklot/run/run_progress.h"
#include "earmarklot/session.h"
#include "earmarklot/source/cls_data_source.h"
#include "earmarklot/source/data_source_run.h"
#include "earmarklot/source/source_profile.h"
#include "host/services/account/login.h"
#include "host/services/account/qs_login.h"
#include "platform/db/connection.h"
#include "platform/db/postgres_options.h"
#include "platform/db/recordset.h"
#include "platform/tsql/runner_connection.h"
#include "wareside/registration.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <libpq-fe.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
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

// A run against the bare writes of the rows it changes (row_writes.h): on
// SQLite the rows recorded through the connection's hooks and written
// again through sqlite3, on a server the server's counts of them written
// through libpq. Each timed in turns with the run, `runs` times after a
// warm one, by their medians: on a server by the wall clock, whose work
// and round trips count; on SQLite by the thread's CPU time, so that other
// programs on the machine do not count (the run and its replay write the
// work tables, which do not sync), its wall clock printed beside it. Prints
// each figure and the verdict, and says whether the run stayed within
// `limit` times its writes.
inline bool runWithinWrites(const std::string& what, long long ticked, const std::function<void()>& run,
                            const db::Connection& conn, int runs, double limit) {
  run();  // warm
  const bool server = db::isPostgresConnectionString(conn.ConnectionString());
  // The replay's seconds: the wall clock, and the thread's CPU time into `cpu`.
  std::function<double(double& cpu)> bare;
  std::string writes, how;
  std::unique_ptr<rowwrites::Replay> replay;
  std::unique_ptr<rowwrites::PgReplay> pgReplay;
  if (server) {
    db::Connection runs = conn;
    pgReplay = std::make_unique<rowwrites::PgReplay>(conn.ConnectionString(), run,
                                                     [&runs] { benchrows::scalar(runs, QStringLiteral("select 1")); });
    writes = pgReplay->summary();
    how = "libpq, prepared and pipelined, one transaction";
    bare = [&](double& cpu) { return cpu = pgReplay->run(); };
  } else {
    const rowwrites::Recording recording = rowwrites::recordRun(run);
    writes = recording.summary();
    how = "sqlite3, prepared, one transaction, the run's sync settings";
    replay = std::make_unique<rowwrites::Replay>(recording);
    bare = [&](double& cpu) { return replay->run(&cpu); };
  }
  double cpu = 0;
  bare(cpu);  // warm
  std::vector<double> runWall, runCpu, bareWall, bareCpu;
  for (int k = 0; k < runs; ++k) {
    const double w0 = benchsupport::wallSeconds(), c0 = benchsupport::cpuSeconds();
    run();
    runWall.push_back(benchsupport::wallSeconds() - w0);
    runCpu.push_back(benchsupport::cpuSeconds() - c0);
    bareWall.push_back(bare(cpu));
    bareCpu.push_back(cpu);
  }
  const std::vector<double>& runTimes = server ? runWall : runCpu;
  const std::vector<double>& bareTimes = server ? bareWall : bareCpu;
  const double median = benchsupport::median(runTimes), bareMedian = benchsupport::median(bareTimes);
  const double ratio = median / bareMedian;
  const bool ok = ratio <= limit;
  std::printf(
      "%s, %lld lines ticked: run %.2f ms; its writes (%s) bare %.2f ms (%s); %s, medians of %d: "
      "%.2f times (goal %g): %s\n",
      what.c_str(), ticked, median * 1e3, writes.c_str(), bareMedian * 1e3, how.c_str(),
      server ? "wall clock" : "thread CPU", runs, ratio, limit, ok ? "PASS" : "FAIL");
  if (!server)
    std::printf("  by the wall clock (printed, not judged): run %.2f ms, its writes %.2f ms, %.2f times\n",
                benchsupport::median(runWall) * 1e3, benchsupport::median(bareWall) * 1e3,
                benchsupport::median(runWall) / benchsupport::median(bareWall));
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
  // Each order's reservable lines on the account, as (order id, lines)
  // rows, for a kind whose orders a demo account's scale adds: what
  // --cycle-growth and --large open. Null for a kind the scale does not add.
  const char* linesPerOrder = nullptr;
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
  // The clerk's reservation, as the entry would own it: its sources read
  // the module's login of it.
  std::shared_ptr<earmarklot::Session> session = std::make_shared<earmarklot::Session>();
  int firstOrder = 0;  // id of the first order added
  int templateLines = 0;

  // A demo account of `scale` grown by `orders` orders of `lines` lines of
  // the kind (none for 0).
  Account(const Kind& kind, const QString& server, int orders, int lines, int scale = 1)
      : account(QLatin1String(kind.accountName), scale, server) {
    conn.Open(account.connectionText());
    if (orders > 0) firstOrder = kind.grow(conn, orders, lines, templateLines);
    account.gatherStatistics();
    QString error;
    clerk = host::ClientLogin::logIn(account.connectionText(), QStringLiteral("demo"), QString(),
                                     QDate::currentDate().toString(Qt::ISODate), QStringLiteral("zh-cn"), &error);
    if (!clerk) throw std::runtime_error("login: " + error.toStdString());
    if (!clerk->Login(QStringLiteral("ST"))) throw std::runtime_error("the clerk may not enter the stock sub-system");
    login = std::make_shared<host::QsLogin>();
    if (!login->Load(clerk)) throw std::runtime_error("the server-side login did not load");
    session->g_oLogin = login;
  }
};

// A data source of the kind over the first `orders` added orders, every line
// ticked.
struct Size {
  const Kind& kind;
  int orders = 0;
  std::unique_ptr<earmarklot::clsDataSource> source;
  db::Connection conn;
  long long ticked = 0;

  double openSeconds = 0;  // the order copy of the opening, by `clock`
  double openWall = 0;     // the same by the wall clock

  // The added orders' ids run on from the first one.
  Size(Account& a, const Kind& kind_, int orders_, double (*clock)() = benchsupport::wallSeconds)
      : Size(a, kind_, a.firstOrder, a.firstOrder + orders_, clock) {}

  // The orders whose ids are from `first` up to `end`.
  Size(Account& a, const Kind& kind_, int first, int end, double (*clock)() = benchsupport::wallSeconds)
      : kind(kind_), orders(end - first), source(std::make_unique<earmarklot::clsDataSource>(*kind_.profile)) {
    source->setLogin(a.login);
    source->setSession(a.session.get());
    source->setConn(a.login->AccountConnection());
    conn = source->conn();
    QString message;
    const QString filter = QStringLiteral("id >= %1 and id < %2").arg(first).arg(end);
    const double t0 = clock(), w0 = benchsupport::wallSeconds();
    if (!source->OpenFilter(filter, message)) throw std::runtime_error("open filter: " + message.toStdString());
    openSeconds = clock() - t0;
    openWall = benchsupport::wallSeconds() - w0;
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
    const bool ok =
        run::StockResverv(ctx, steps, 3, QDate::currentDate().toString(Qt::ISODate), QString(), message, 0, false);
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
    return {count(conn, source->table(WorkTable::BomSpread)),
            count(conn, stock),
            count(conn, stock, QStringLiteral("isnull(bz,0) = 2")),
            benchrows::scalar(conn, QStringLiteral("select isnull(sum(iquantity),0) from ") + stock +
                                        QStringLiteral(" where isnull(bz,0) = 2"))
                .toDouble(),
            count(conn, source->table(WorkTable::StockFill)),
            count(conn, source->ReservInvTable()),
            count(conn, source->ReservResultTable()),
            count(conn, source->ReservDetailTable())};
  }
};

inline int run(const Kind& kind, Account& a, Size& small, Size& large, int runs, double limit, bool onServer,
               bool parts, benchsupport::FormBench& gui) {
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
    std::printf(
        "%d orders, %lld lines ticked: spread rows %lld, pool rows %lld (%lld free stock, %.2f), stock taken "
        "%lld times; item list %lld, release list %lld, detail list %lld rows\n",
        s->orders, s->ticked, l.spread, l.stock, l.freeStock, l.freeQuantity, l.stockFill, l.inv, l.result, l.detail);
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
  }
  // Each step's time, one more cycle of each size.
  small.cycleParts();
  large.cycleParts();
  return benchsupport::summary(passed, failed);
}

// Each size's run (`run` of it: all steps; wall clock, median of `runs`)
// against the bare writes of the rows it changes, on the account of `engine`:
// fails when a run takes more than `limit` times its writes, or when a
// message was shown. A size gives what() and its ticked lines and connection.
template <class S>
int againstWrites(const char* engine, const std::vector<S*>& sizes, void (S::*run)(), int runs, double limit,
                  benchsupport::FormBench& gui) {
  int passed = 0, failed = 0;
  std::printf("on %s\n", engine);
  for (S* s : sizes)
    (runWithinWrites(
         s->what(), s->ticked, [s, run] { (s->*run)(); }, s->conn, runs, limit)
         ? passed
         : failed)++;
  if (!gui.script().messages().isEmpty()) {
    std::printf("FAILED: a message was shown: %s\n",
                gui.script().messages().join(QStringLiteral(" | ")).toStdString().c_str());
    ++failed;
  }
  return benchsupport::summary(passed, failed);
}

// A demo account of `scale` and its reservable lines, all of them: each
// step of scale past the first adds about 1,000, with the stock and items
// they draw on, as a site grows.
struct ScaledSize {
  std::unique_ptr<Account> account;
  int first = 0, end = 0;  // the ids of its orders: from first up to end
  long long lines = 0;

  ScaledSize(const Kind& kind, const QString& server, int scale)
      : account(std::make_unique<Account>(kind, server, 0, 0, scale)) {
    db::Recordset rs;
    rs.Open(QString::fromUtf8(kind.linesPerOrder) + QStringLiteral(" order by 1"), account->conn);
    for (bool head = true; !rs.Eof(); rs.MoveNext(), head = false) {
      const int id = rs.Fields(0).Value().toInt();
      if (head) first = id;
      end = id + 1;
      lines += rs.Fields(1).Value().toLongLong();
    }
    if (lines == 0) throw std::runtime_error("the account has no reservable order line");
  }
  // A workbench over all its orders, the clerk's session on its account.
  std::unique_ptr<Size> open(const Kind& kind, double (*clock)() = benchsupport::wallSeconds) {
    account->session->g_oLogin = account->login;
    return std::make_unique<Size>(*account, kind, first, end, clock);
  }
};

// The run over demo accounts of --scale S/10, S/5, S/2 and S (101 by
// default: about 10,000, 20,000, 50,000 and 100,000 lines), each account's
// every reservable line; stock and items grow with the orders as a site's
// do. One account at a time: its size `runs` times, taken by its median,
// wall clock. Each run is the first of a workbench opened over its lines, as
// a clerk's is. Fails when the largest size takes a minute or more, or when
// a size takes more than 1.1 times its share of lines in time against the
// one before it (2.2 times for twice the lines).
inline int largeRuns(const Kind& kind, const QString& server, benchsupport::FormBench& gui, int runs, int scale) {
  const std::vector<int> scales{std::max(1, (scale - 1) / 10 + 1), std::max(1, (scale - 1) / 5 + 1),
                                std::max(1, (scale - 1) / 2 + 1), scale};
  std::vector<double> seconds;
  std::vector<long long> lines;
  for (const int sc : scales) {
    ScaledSize size(kind, server, sc);
    std::printf("on %s: a demo account of scale %d, %lld reservable lines\n", size.account->account.engine(), sc,
                size.lines);
    std::vector<double> times;
    long long ticked = 0;
    for (int r = 0; r < runs; ++r) {
      auto s = size.open(kind);
      const double t0 = benchsupport::wallSeconds();
      s->run();
      times.push_back(benchsupport::wallSeconds() - t0);
      ticked = s->ticked;
      std::printf("%lld lines: %.2f s (wall clock)\n", ticked, times.back());
    }
    lines.push_back(ticked);
    seconds.push_back(benchsupport::median(times));
    std::printf("%lld lines: median %.2f s of %d runs\n", lines.back(), seconds.back(), runs);
  }
  int passed = 0, failed = 0;
  auto check = [&](bool ok, const std::string& what) {
    std::printf("%s: %s\n", ok ? "PASS" : "FAIL", what.c_str());
    (ok ? passed : failed)++;
  };
  bool growth = true;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const double share = double(lines[i]) / double(lines[i - 1]), ratio = seconds[i] / seconds[i - 1];
    std::printf("%lld to %lld lines (%.2f times): %.2f times the time\n", lines[i - 1], lines[i], share, ratio);
    growth = growth && ratio <= 1.1 * share;
  }
  check(seconds.back() < 60, std::to_string(lines.back()) + " lines in under 60 s");
  check(growth, "each size in at most 1.1 times its share of lines in time");
  if (!gui.script().messages().isEmpty()) check(false, "no message shown");
  return benchsupport::summary(passed, failed);
}

// The clerk's whole cycle, each step timed apart, over every reservable
// line of two demo accounts, one of about N lines (`smallLines`) and one of
// about 4N, whose stock and items grow with their orders as a site's do:
// the opening (the order copy), the reservation in all steps, automatic
// allocation, save, release list, release fill and release save. Each
// cycle opens a workbench of its own over its orders, as a clerk does, and
// closes it after the release save; the two sizes take turns, one warm
// cycle each first, then `runs` each (the thread's CPU time on SQLite, so
// that other programs on the machine do not count; the wall clock on a
// server, whose work counts), each step taken by its best run and printed
// with its median; on SQLite the wall clock is printed after them, not
// judged. Fails when a step, or the whole cycle, over four times
// the lines takes more than `limit` times as long in its best run (per four
// times the lines: the accounts hold about that): a
// step that grows with the square of the lines takes 16 times, one that
// grows in proportion 4 times or less, its fixed costs shared.
inline int cycleGrowth(const Kind& kind, const QString& server, long long smallLines, int runs, double limit,
                       benchsupport::FormBench& gui) {
  constexpr int kFactor = 4;
  const bool onServer = !server.isEmpty();
  double (*const clock)() = onServer ? benchsupport::wallSeconds : benchsupport::cpuSeconds;
  // Each step of scale past the first adds about 1,000 reservable lines.
  auto scaleFor = [](long long lines) { return static_cast<int>(std::max(1LL, (lines + 500) / 1000 + 1)); };
  std::vector<std::unique_ptr<ScaledSize>> sizes;
  for (const long long lines : {smallLines, kFactor * smallLines}) {
    sizes.push_back(std::make_unique<ScaledSize>(kind, server, scaleFor(lines)));
    std::printf("on %s: a demo account of scale %d, %lld reservable lines\n", sizes.back()->account->account.engine(),
                scaleFor(lines), sizes.back()->lines);
  }

  std::vector<std::string> names{"open (order copy)"};
  // One cycle over every line of `size`: each step's seconds by `clock`, in
  // order, and by the wall clock into `wall`.
  auto cycle = [&](ScaledSize& size, long long& ticked, std::vector<double>& wall) {
    std::vector<double> out;
    wall.clear();
    auto s = size.open(kind, clock);
    ticked = s->ticked;
    out.push_back(s->openSeconds);
    wall.push_back(s->openWall);
    for (auto& [name, stage] : s->stages()) {
      if (names.size() <= out.size()) names.emplace_back(name);
      const double t0 = clock(), w0 = benchsupport::wallSeconds();
      stage();
      out.push_back(clock() - t0);
      wall.push_back(benchsupport::wallSeconds() - w0);
    }
    return out;
  };
  std::vector<long long> ticked(sizes.size());
  std::vector<double> wall;
  for (std::size_t i = 0; i < sizes.size(); ++i) cycle(*sizes[i], ticked[i], wall);  // warm
  // times[size][step] over the runs; wholes[size] the cycles' sums; the
  // same by the wall clock in walls and wallWholes.
  std::vector<std::vector<std::vector<double>>> times(sizes.size()), walls(sizes.size());
  std::vector<std::vector<double>> wholes(sizes.size()), wallWholes(sizes.size());
  for (int r = 0; r < runs; ++r)
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      const std::vector<double> steps = cycle(*sizes[i], ticked[i], wall);
      times[i].resize(steps.size());
      walls[i].resize(steps.size());
      double whole = 0, wallWhole = 0;
      for (std::size_t k = 0; k < steps.size(); ++k) {
        times[i][k].push_back(steps[k]);
        walls[i][k].push_back(wall[k]);
        whole += steps[k];
        wallWhole += wall[k];
      }
      wholes[i].push_back(whole);
      wallWholes[i].push_back(wallWhole);
    }

  int passed = 0, failed = 0;
  auto check = [&](bool ok, const std::string& what) {
    if (!ok) std::printf("FAILED: %s\n", what.c_str());
    (ok ? passed : failed)++;
  };
  const double share = ticked[0] > 0 ? double(ticked[1]) / double(ticked[0]) : 0;
  check(share > 0.9 * kFactor && share < 1.1 * kFactor,
        "the larger workbench does not hold about four times the lines");
  std::printf("%s, %lld and %lld lines, by steps (%s, %d runs; times per four times the lines):\n", kind.cycleName,
              ticked[0], ticked[1], onServer ? "wall clock" : "thread CPU", runs);
  std::printf("  %-24s %12s %12s %8s %12s %12s %8s\n", "step", "small best", "large best", "times", "small median",
              "large median", "times");
  // Judged by the best runs, which a busy neighbour on the machine touches
  // least; the medians are printed beside them.
  auto best = [](std::vector<double> t) { return t.empty() ? 0.0 : *std::min_element(t.begin(), t.end()); };
  auto line = [&](const std::string& name, const std::vector<double>& small, const std::vector<double>& large) {
    const double ratio = best(large) / best(small) * kFactor / share;
    const double medians = benchsupport::median(large) / benchsupport::median(small) * kFactor / share;
    const bool ok = ratio <= limit;
    std::printf("  %-24s %12.2f %12.2f %8.2f %12.2f %12.2f %8.2f%s\n", name.c_str(), best(small) * 1e3,
                best(large) * 1e3, ratio, benchsupport::median(small) * 1e3, benchsupport::median(large) * 1e3, medians,
                ok ? "" : "  FAIL");
    check(ok, name + " over four times the lines took " + std::to_string(ratio) + " times as long (limit " +
                  std::to_string(limit) + ")");
  };
  for (std::size_t k = 0; k < names.size(); ++k) line(names[k], times[0][k], times[1][k]);
  line("whole cycle", wholes[0], wholes[1]);
  // On SQLite the wall clock beside the thread's CPU time, printed only:
  // the disk and the machine's other programs take part in it.
  if (!onServer) {
    std::printf("the same by the wall clock (printed, not judged):\n");
    for (std::size_t k = 0; k <= names.size(); ++k) {
      const bool whole = k == names.size();
      const std::vector<double>& small = whole ? wallWholes[0] : walls[0][k];
      const std::vector<double>& large = whole ? wallWholes[1] : walls[1][k];
      std::printf("  %-24s %12.2f %12.2f %8.2f %12.2f %12.2f %8.2f\n", whole ? "whole cycle" : names[k].c_str(),
                  best(small) * 1e3, best(large) * 1e3, best(large) / best(small) * kFactor / share,
                  benchsupport::median(small) * 1e3, benchsupport::median(large) * 1e3,
                  benchsupport::median(large) / benchsupport::median(small) * kFactor / share);
    }
  }
  check(gui.script().messages().isEmpty() && gui.script().faults().isEmpty(),
        "a message was shown: " + gui.script().messages().join(QStringLiteral(" | ")).toStdString());
  return benchsupport::summary(passed, failed);
}

// The run's steps as the run reports them to its progress, each by the wall
// clock, the thread's CPU time and, on a server that loaded
// pg_stat_statements at its start, the server's own time in statements
// meanwhile (every session's: the bench's server runs nothing else), read
// through a libpq session of its own. What comes before the
// run's first report (the reclaim of the kept tables, the measure of the
// order lines) is the first step, "(start)".
class StepClock : public earmarklot::RunProgress {
 public:
  struct Step {
    QString label;
    double wall = 0, cpu = 0;
    // The server's time, where it keeps one; below 0 when the server let go
    // of statements meanwhile (pg_stat_statements keeps its
    // pg_stat_statements.max most used ones, and their times go with them).
    std::optional<double> server;
  };

  // The server's statement times of the account at `connectionText`, when
  // it keeps them (the module's view made in the account's database, where
  // the server loaded it); otherwise none is kept() and ms() is -1.
  class ServerTimes {
   public:
    explicit ServerTimes(const QString& connectionText) {
      if (!db::isPostgresConnectionString(connectionText)) return;
      const QByteArray conninfo = db::parsePostgresConnectionString(connectionText).conninfo.toUtf8();
      conn_ = PQconnectdb(conninfo.constData());
      PGresult* loaded = PQexec(conn_,
                                "select 1 from pg_settings where name = 'shared_preload_libraries' "
                                "and setting like '%pg_stat_statements%'");
      const bool there = PQresultStatus(loaded) == PGRES_TUPLES_OK && PQntuples(loaded) == 1;
      PQclear(loaded);
      if (there) PQclear(PQexec(conn_, "create extension if not exists pg_stat_statements"));
      if (!there || PQstatus(conn_) != CONNECTION_OK || ms() < 0) {
        PQfinish(conn_);
        conn_ = nullptr;
      }
    }
    ~ServerTimes() {
      if (conn_) PQfinish(conn_);
    }
    ServerTimes(const ServerTimes&) = delete;
    ServerTimes& operator=(const ServerTimes&) = delete;
    bool kept() const { return conn_ != nullptr; }
    // The statements' summed time so far in ms, or -1.
    double ms() const {
      if (!conn_) return -1;
      PGresult* r = PQexec(conn_, "select coalesce(sum(total_exec_time), 0) from pg_stat_statements");
      const double v = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1 ? std::atof(PQgetvalue(r, 0, 0)) : -1;
      PQclear(r);
      return v;
    }

   private:
    PGconn* conn_ = nullptr;
  };

  // `server`: where the server's times are read, or null.
  explicit StepClock(const ServerTimes* server) : server_(server && server->kept() ? server : nullptr) {}

  void start() {
    steps_.clear();
    open(QStringLiteral("(start)"));
  }
  void step(const QString& label) override {
    close();
    open(label);
  }
  void count(long long, long long) override {}
  const std::vector<Step>& finish() {
    close();
    return steps_;
  }

 private:
  void open(const QString& label) {
    Step s{label, benchsupport::wallSeconds(), benchsupport::cpuSeconds(), std::nullopt};
    if (server_) s.server = server_->ms();
    steps_.push_back(s);
  }
  void close() {
    if (steps_.empty()) return;
    Step& s = steps_.back();
    s.wall = benchsupport::wallSeconds() - s.wall;
    s.cpu = benchsupport::cpuSeconds() - s.cpu;
    if (s.server) s.server = (server_->ms() - *s.server) / 1e3;
  }

  const ServerTimes* server_;
  std::vector<Step> steps_;
};

// The process's resident memory in MB, from /proc (0 where there is none).
inline double residentMb() {
  QFile f(QStringLiteral("/proc/self/statm"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> fields = f.readAll().split(' ');
  return fields.size() > 1 ? fields[1].toDouble() * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576 : 0;
}

// The bytes the allocator has handed out and not had back, in MB: what
// the process holds, apart from what the allocator keeps for reuse.
inline double heapInUseMb() {
  const struct mallinfo2 m = mallinfo2();
  return static_cast<double>(m.uordblks + m.hblkhd) / 1048576;
}

// The heap the allocator holds free for reuse, in MB: memory of the process
// that no code keeps (malloc_trim gives back what of it lies in whole pages).
inline double heapFreeMb() {
  const struct mallinfo2 m = mallinfo2();
  return static_cast<double>(m.fordblks) / 1048576;
}

// Each step of each run, a run a column: what grows from run to run, and on
// which side (the thread's CPU is the client's; the server's statement time
// where it is kept; the rest is waiting, for the server or the machine).
inline void printSteps(const std::vector<std::vector<StepClock::Step>>& runs) {
  if (runs.empty()) return;
  for (std::size_t i = 0; i < runs.front().size(); ++i) {
    std::printf("    %2zu", i);
    for (const auto& run : runs) {
      if (i >= run.size()) continue;
      const StepClock::Step& st = run[i];
      if (!st.server)
        std::printf("  %7.2f/%6.2f", st.wall, st.cpu);
      else if (*st.server < 0)
        std::printf("  %7.2f/%6.2f/     ?", st.wall, st.cpu);
      else
        std::printf("  %7.2f/%6.2f/%6.2f", st.wall, st.cpu, *st.server);
    }
    std::printf("  %s\n", runs.front()[i].label.toStdString().c_str());
  }
}

// A run over stock that a save of every line reserved, against the first
// run over the same stock before it: over every reservable line of a demo
// account of `scale` (101 by default: about 100,000 lines), in `runs`
// turns, each on a workbench opened afresh: the first run (all steps),
// automatic allocation, the save of every line, the run again in the same
// workbench and the run in a second workbench opened afresh over the same
// lines (as the clerk comes back to the orders later), then the release
// list, its fill and its save, which give back what the save took (the
// demo's orders hold stock of their own before the first turn, which its
// release gives back too: the later turns start from stock that nothing of
// theirs holds). The runs are timed by the wall clock and the thread's CPU
// time and taken by their medians; fails when either run after the save
// takes more than `limit` times the first run (1.2 by default) by the wall
// clock on a server, by the thread's CPU time on SQLite (the wall clock
// printed beside it), or when the save held no stock. With `statements`
// (SQLite) the last turn's runs also list their statements by the thread's
// CPU time in SQLite.
inline int afterSave(const Kind& kind, const QString& server, int scale, int runs, double limit, bool statements,
                     benchsupport::FormBench& gui) {
  const bool onServer = !server.isEmpty();
  const bool profiled = statements && !onServer;
  if (profiled) statementprofile::watch();
  ScaledSize size(kind, server, scale);
  std::printf("on %s: a demo account of scale %d, %lld reservable lines\n", size.account->account.engine(), scale,
              size.lines);
  // wall[k] and cpu[k] over the turns: k = 0 the first run, 1 the run again
  // in the same workbench, 2 the run in a workbench opened after the save.
  const char* names[3] = {"first run", "run after the save", "run in a workbench opened after the save"};
  std::vector<double> wall[3], cpu[3];
  // steps[k][turn]: each run's steps (StepClock).
  std::vector<std::vector<StepClock::Step>> steps[3];
  const StepClock::ServerTimes stats(size.account->conn.ConnectionString());
  if (onServer && !stats.kept())
    std::printf("(the server keeps no statement times: its steps are timed by the client alone)\n");
  int failed = 0, passed = 0;
  auto check = [&](bool ok, const std::string& what) {
    if (!ok) std::printf("FAILED: %s\n", what.c_str());
    (ok ? passed : failed)++;
  };
  for (int r = 0; r < runs; ++r) {
    const long long parsedBefore = tsql::parsedTextCount();
    auto s = size.open(kind);
    auto stages = s->stages();  // run, allocation, save, release list, release fill, release save
    const QString heldRows = QStringLiteral("isnull(isotype,0) <> 0 and iQuantity > 0");
    const long long before = count(s->conn, QStringLiteral("CurrentStock"), heldRows);
    auto timed = [&](Size& on, int k) {
      StepClock clock(&stats);
      on.source->setProgress(&clock);
      const double w0 = benchsupport::wallSeconds(), c0 = benchsupport::cpuSeconds();
      clock.start();
      if (profiled && r + 1 == runs) {
        std::printf("%s, its statements:\n", names[k]);
        statementprofile::profiled([&] { on.run(); }, 12);
      } else {
        on.run();
      }
      steps[k].push_back(clock.finish());
      cpu[k].push_back(benchsupport::cpuSeconds() - c0);
      wall[k].push_back(benchsupport::wallSeconds() - w0);
      on.source->setProgress(nullptr);
    };
    timed(*s, 0);
    const double w0 = benchsupport::wallSeconds();
    stages[1].second();
    stages[2].second();
    const double saveWall = benchsupport::wallSeconds() - w0;
    const long long held = count(s->conn, QStringLiteral("CurrentStock"), heldRows);
    timed(*s, 1);
    {
      auto again = size.open(kind);
      timed(*again, 2);
    }
    for (std::size_t k = 3; k < stages.size(); ++k) stages[k].second();
    std::printf(
        "turn %d: allocation and save %.2f s, stock rows held %lld before, %lld after the save, %lld after "
        "the release;",
        r + 1, saveWall, before, held, count(s->conn, QStringLiteral("CurrentStock"), heldRows));
    for (int k = 0; k < 3; ++k)
      std::printf(" %s %.2f s (CPU %.2f s)%s", names[k], wall[k].back(), cpu[k].back(), k < 2 ? "," : "\n");
    std::printf(
        "  resident memory after the turn: %.0f MB, heap in use %.0f MB, free heap the allocator keeps %.0f MB, "
        "texts parsed in the turn %lld\n",
        residentMb(), heapInUseMb(), heapFreeMb(), tsql::parsedTextCount() - parsedBefore);
    if (r == 0) check(held > before, "the save held no stock row");
  }
  std::printf("the runs step by step over the turns (s; wall clock / thread CPU / server's statements):\n");
  for (int k = 0; k < 3; ++k) {
    std::printf("  %s\n", names[k]);
    printSteps(steps[k]);
  }
  std::printf("%lld lines, medians of %d (wall clock, thread CPU):\n", size.lines, runs);
  const double firstWall = benchsupport::median(wall[0]), firstCpu = benchsupport::median(cpu[0]);
  for (int k = 0; k < 3; ++k) {
    const double w = benchsupport::median(wall[k]), c = benchsupport::median(cpu[k]);
    std::printf("  %-42s %8.2f s %8.2f s   %.2f and %.2f times the first\n", names[k], w, c, w / firstWall,
                c / firstCpu);
    if (k == 0) continue;
    const double judged = onServer ? w / firstWall : c / firstCpu;
    check(judged <= limit, std::string("the ") + names[k] + " took " + std::to_string(judged) + " times the first (" +
                               (onServer ? "wall clock" : "thread CPU") + ", limit " + std::to_string(limit) + ")");
  }
  check(gui.script().messages().isEmpty() && gui.script().faults().isEmpty(),
        "a message was shown: " + gui.script().messages().join(QStringLiteral(" | ")).toStdString());
  return benchsupport::summary(passed, failed);
}

// On a server, what the run's kept work tables take there: their pages,
// indexes included, and the dead rows the server's statistics count in them
// (as last reported to it). Nothing on SQLite, whose deleted rows' pages go
// back to the file's free list at once.
class KeptTableSizes {
 public:
  struct Taken {
    double mb = 0;
    long long dead = 0;
  };

  KeptTableSizes(const QString& connectionText, const earmarklot::clsDataSource& source) {
    if (!db::isPostgresConnectionString(connectionText)) return;
    const QByteArray conninfo = db::parsePostgresConnectionString(connectionText).conninfo.toUtf8();
    conn_ = PQconnectdb(conninfo.constData());
    using earmarklot::WorkTable;
    QStringList names;
    for (const WorkTable t : {WorkTable::Stock, WorkTable::BomSpread, WorkTable::StockFill, WorkTable::ReservInv,
                              WorkTable::ReservResult, WorkTable::ReservDetail, WorkTable::Parentid}) {
      // "tempdb..[name]": the server keeps the bare name, folded to lower case.
      QString name = source.table(t);
      name = name.mid(name.lastIndexOf(QLatin1Char('.')) + 1).remove(QLatin1Char('[')).remove(QLatin1Char(']'));
      names << QStringLiteral("'") + name.toLower() + QStringLiteral("'");
    }
    names_ = names.join(QLatin1Char(',')).toStdString();
  }
  ~KeptTableSizes() {
    if (conn_) PQfinish(conn_);
  }
  KeptTableSizes(const KeptTableSizes&) = delete;
  KeptTableSizes& operator=(const KeptTableSizes&) = delete;

  // What the tables take now; none on SQLite.
  std::optional<Taken> now() const {
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) return std::nullopt;
    const std::string sql =
        "select coalesce(sum(pg_total_relation_size(c.oid)), 0) / 1048576.0, coalesce(sum(s.n_dead_tup), 0) "
        "from pg_class c left join pg_stat_user_tables s on s.relid = c.oid where c.relkind = 'r' and c.relname in (" +
        names_ + ")";
    PGresult* r = PQexec(conn_, sql.c_str());
    std::optional<Taken> out;
    if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1)
      out = Taken{std::atof(PQgetvalue(r, 0, 0)), std::atoll(PQgetvalue(r, 0, 1))};
    PQclear(r);
    return out;
  }

 private:
  PGconn* conn_ = nullptr;
  std::string names_;
};

// Runs after runs in one workbench, as a clerk runs the reservation, looks,
// and runs it again: over every reservable line of a demo account of `scale`
// (101: about 100,000 lines), one workbench kept open and its run (all
// steps) done `runs` times, nothing saved between them. Each later run is
// weighed against a first run, which makes the work tables the later ones
// empty and fill again: in each turn a workbench opened afresh over the same
// lines runs once and is closed, then the kept one runs once more, so that a
// busy moment of the machine falls on both alike. Prints each run by the
// wall clock and the thread's CPU time (on a server with what its kept
// tables take there), and the kept workbench's runs by their steps
// (StepClock). Fails when the kept workbench's later half of runs takes
// more than `limit` times the first runs by their medians (by the wall clock
// on a server, whose work counts; by the thread's CPU time on SQLite, the
// wall clock printed beside it), when on a server its tables grew over its
// runs, or when a message was shown: what a run leaves behind for the next
// one to pay for grows with the runs, and shows most in the last ones.
inline int sameWorkbench(const Kind& kind, const QString& server, int scale, int runs, double limit,
                         benchsupport::FormBench& gui) {
  const bool onServer = !server.isEmpty();
  ScaledSize size(kind, server, scale);
  std::printf("on %s: a demo account of scale %d, %lld reservable lines\n", size.account->account.engine(), scale,
              size.lines);
  const StepClock::ServerTimes stats(size.account->conn.ConnectionString());
  auto kept = size.open(kind);
  const KeptTableSizes sizes(size.account->conn.ConnectionString(), *kept->source);
  // [0] the first runs of workbenches opened afresh, [1] the kept one's runs.
  std::vector<double> wall[2], cpu[2];
  std::vector<std::vector<StepClock::Step>> steps;
  auto timed = [&](Size& on, int k) {
    StepClock clock(&stats);
    on.source->setProgress(&clock);
    const double w0 = benchsupport::wallSeconds(), c0 = benchsupport::cpuSeconds();
    clock.start();
    on.run();
    const std::vector<StepClock::Step>& done = clock.finish();
    cpu[k].push_back(benchsupport::cpuSeconds() - c0);
    wall[k].push_back(benchsupport::wallSeconds() - w0);
    on.source->setProgress(nullptr);
    if (k == 1) steps.push_back(done);
  };
  // What the kept workbench's tables take on a server after each of its runs.
  std::vector<KeptTableSizes::Taken> taken;
  for (int r = 0; r < runs; ++r) {
    timed(*size.open(kind), 0);
    timed(*kept, 1);
    std::printf(
        "turn %d: the first run of a workbench opened afresh %.2f s (CPU %.2f s); the kept workbench's run "
        "%d %.2f s (CPU %.2f s)",
        r + 1, wall[0].back(), cpu[0].back(), r + 1, wall[1].back(), cpu[1].back());
    if (const auto now = sizes.now()) {
      taken.push_back(*now);
      std::printf(", its tables %.1f MB with %lld dead rows", now->mb, now->dead);
    }
    std::printf("\n");
  }
  std::printf("the kept workbench's runs step by step (s; wall clock / thread CPU / server's statements):\n");
  printSteps(steps);
  int passed = 0, failed = 0;
  auto check = [&](bool ok, const std::string& what) {
    if (!ok) std::printf("FAILED: %s\n", what.c_str());
    (ok ? passed : failed)++;
  };
  if (runs > 1) {
    const std::size_t from = static_cast<std::size_t>(runs) - static_cast<std::size_t>(runs) / 2;
    const std::vector<double> laterWall(wall[1].begin() + static_cast<std::ptrdiff_t>(from), wall[1].end()),
        laterCpu(cpu[1].begin() + static_cast<std::ptrdiff_t>(from), cpu[1].end());
    const double w = benchsupport::median(laterWall) / benchsupport::median(wall[0]),
                 c = benchsupport::median(laterCpu) / benchsupport::median(cpu[0]);
    std::printf(
        "%lld lines, medians: first runs %.2f s (CPU %.2f s), the kept workbench's runs %zu to %d %.2f s "
        "(CPU %.2f s): %.2f times by the wall clock, %.2f by the thread's CPU time (%s judged, limit %g)\n",
        kept->ticked, benchsupport::median(wall[0]), benchsupport::median(cpu[0]), from + 1, runs,
        benchsupport::median(laterWall), benchsupport::median(laterCpu), w, c, onServer ? "wall clock" : "thread CPU",
        limit);
    const double judged = onServer ? w : c;
    check(judged <= limit, "the kept workbench's later runs took " + std::to_string(judged) + " times the first runs");
  }
  // The rows a run deletes and updates away stay in a server's tables until
  // their room is given back, and every later run reads past them. The
  // second run is the first to empty the tables it fills: from there on the
  // tables hold about the same whatever the runs, where rows kept from each
  // run would add a run's rows every time.
  if (taken.size() > 2) {
    const double grown = taken.back().mb / taken[1].mb;
    std::printf(
        "the kept workbench's tables: %.1f MB after its second run, %.1f MB after its last, %.2f times "
        "(limit 1.25)\n",
        taken[1].mb, taken.back().mb, grown);
    check(grown <= 1.25, "the kept workbench's tables grew from " + std::to_string(taken[1].mb) + " MB to " +
                             std::to_string(taken.back().mb) + " MB over its runs");
  }
  check(gui.script().messages().isEmpty() && gui.script().faults().isEmpty(),
        "a message was shown: " + gui.script().messages().join(QStringLiteral(" | ")).toStdString());
  return benchsupport::summary(passed, failed);
}

// What `mode` gives, or 1 after saying why it failed.
inline int failedOr(const std::function<int()>& mode) {
  try {
    return mode();
  } catch (const std::exception& e) {
    std::printf("FAILED: %s\n", e.what());
    return 1;
  }
}

// The program: --orders=N, --lines=L, --runs=R, --limit=X, --parts and the
// server options, as each bench's head comment tells.
inline int benchMain(int argc, char** argv, const Kind& kind) {
  // A line at a time: the long runs print as they go, and what was printed
  // stays when a run is stopped.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  benchsupport::FormBench gui(argv);
  std::vector<char*> args(argv, argv + argc);
  const int orders = std::max(1, benchmain::intOption(args, "--orders=", kind.defaultOrders));
  const int lines = std::max(1, benchmain::intOption(args, "--lines=", 10));
  // --large takes fewer runs by default: its largest size alone runs for
  // tens of seconds.
  const int runsGiven = std::max(0, benchmain::intOption(args, "--runs=", 0));
  const int runs = runsGiven > 0 ? runsGiven : 5;
  const char* limitText = benchmain::textOption(args, "--limit=");
  const double limit = limitText ? std::atof(limitText) : kind.defaultLimit;
  const bool parts = benchmain::flagOption(args, "--parts");
  const bool writes = benchmain::flagOption(args, "--writes");
  const bool large = benchmain::flagOption(args, "--large");
  const bool growth = benchmain::flagOption(args, "--cycle-growth");
  const bool saved = benchmain::flagOption(args, "--after-save");
  const bool repeated = benchmain::flagOption(args, "--same-workbench");
  const bool statements = benchmain::flagOption(args, "--statements");
  const int scale = std::max(1, benchmain::intOption(args, "--scale=", 101));
  const int cycleLines = std::max(1, benchmain::intOption(args, "--cycle-lines=", 2000));
  QString server;
  bool onServer = false;
  if (!benchserver::serverOrSkip(args, server, onServer)) return benchmain::kSkipped;
  if (!benchmain::noArgumentLeft(args)) return 2;
  if (writes)
    return failedOr([&] {
      if (!onServer) rowwrites::watchConnections();
      Account account(kind, server, kind.factor * orders, lines);
      Size small(account, kind, orders), large_(account, kind, kind.factor * orders);
      return againstWrites(account.account.engine(), std::vector<Size*>{&small, &large_}, &Size::run, runs,
                           limitText ? limit : 5.0, gui);
    });
  if ((growth || large || saved || repeated) && !kind.linesPerOrder) {
    std::printf(
        "--cycle-growth, --large, --after-save and --same-workbench take accounts whose scale adds the kind's "
        "orders: not %s\n",
        kind.ordersName);
    return 2;
  }
  if (growth)
    return failedOr([&] {
      return cycleGrowth(kind, server, cycleLines, runsGiven > 0 ? runsGiven : 5, limitText ? limit : 4.6, gui);
    });
  if (saved)
    return failedOr([&] {
      return afterSave(kind, server, scale, runsGiven > 0 ? runsGiven : 3, limitText ? limit : 1.2, statements, gui);
    });
  if (repeated)
    return failedOr([&] {
      return sameWorkbench(kind, server, scale, runsGiven > 0 ? runsGiven : 5, limitText ? limit : 1.2, gui);
    });
  if (large) return failedOr([&] { return largeRuns(kind, server, gui, runsGiven > 0 ? runsGiven : 3, scale); });
  return failedOr([&] {
    Account account(kind, server, kind.factor * orders, lines);
    std::printf("on %s: %d %s of %d lines added (from %d demo lines)\n", account.account.engine(), kind.factor * orders,
                kind.ordersName, lines, account.templateLines);
    Size small(account, kind, orders), large(account, kind, kind.factor * orders);
    return run(kind, account, small, large, runs, limit, onServer, parts, gui);
  });
}

}  // namespace reservebench
