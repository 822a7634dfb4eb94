// The sales-order reservation run at scale.
//
// On a demo account (made in a temporary folder, or with --pg in a database
// of its own on the PostgreSQL server WARESIDE_PG names, --pg=<connection
// text> on another) 2N sales orders of L lines each are added (--orders=N,
// 20 by default; --lines=L, 10 by default): each is a copy of an open,
// verified demo order's head with new id and code, and its lines are copies
// of the demo's reservable lines taken in turn, so that every order asks for
// the demo's items out of the demo's stock rows. Two data sources of the
// clerk open the first N of them and all 2N through the order filter and
// tick every line; each then runs the reservation in all steps (spread,
// stock pool, netting, the three lists), which touches only its own work
// tables and so can be repeated. Each timed cycle then lets the allocation
// be filled automatically, saves the reservation (PE locks, LP vouchers),
// lists what the orders hold in release mode, fills the release whole and
// saves it, which gives back all the save took: the next cycle finds the
// stock as the first did.
//
// The two runs are timed in turns after a warm run each, by their median of
// --runs=R (5 by default; the thread's CPU time, on a server the wall clock
// so that the server's work counts). The program fails (exit 1) when the run
// over 2N orders takes more than 2.2 times the run over N (--limit=X changes
// the 2.2), when a run fails or shows a message, or when the two runs did not
// draw on the same stock. --parts prints, after the timing, one run of each
// size step by step, with the rows each level of the spread holds, and one
// cycle of each size by its stages.

#include "bench_main.h"
#include "bench_rows.h"
#include "bench_support.h"
#include "server_database.h"

#include "earmarklot/cls_data_source.h"
#include "earmarklot/data_source_run.h"
#include "earmarklot/reservation_run.h"
#include "earmarklot/session.h"
#include "host/account/login.h"
#include "host/account/qs_login.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "wareside/registration.h"

#include <QDate>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using benchrows::bindAll;
using benchrows::prepared;
using benchrows::scalar;
using earmarklot::clsDataSource;
using earmarklot::WorkTable;

long long count(const db::Connection& conn, const QString& table, const QString& where = QStringLiteral("1=1")) {
  return scalar(conn, QStringLiteral("select count(*) from ") + table + QStringLiteral(" where ") + where).toLongLong();
}

// The columns of `table` but `skipped`, as a select list.
QString columnsBut(const db::Connection& conn, const QString& table, const QStringList& skipped) {
  db::Recordset rs;
  rs.Open(QStringLiteral("select * from ") + table + QStringLiteral(" where 1=2"), conn);
  QStringList kept;
  for (int i = 0; i < rs.Fields().Count(); ++i) {
    const QString name = rs.Fields(i).Name();
    if (!skipped.contains(name, Qt::CaseInsensitive)) kept << name;
  }
  rs.Close();
  return kept.join(QLatin1Char(','));
}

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

  Account(const QString& server, int orders, int lines) : account(QStringLiteral("reservations"), 1, server) {
    conn.Open(account.connectionText());
    grow(orders, lines);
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

  // `orders` new orders of `lines` lines: heads copied from open verified
  // demo orders, lines from the demo's reservable lines in turn, each copy
  // one set statement; one transaction.
  void grow(int orders, int lines) {
    std::vector<int> sources;
    std::vector<int> heads;
    {
      db::Recordset rs;
      rs.Open(QStringLiteral("select autoid, id from SA_SaleOrderPreKeep_Batch where cverifier is not null and "
                             "ccloser is null and cscloser is null order by autoid"),
              conn);
      for (; !rs.Eof(); rs.MoveNext()) {
        sources.push_back(rs.Fields(0).Value().toInt());
        heads.push_back(rs.Fields(1).Value().toInt());
      }
    }
    if (sources.empty()) throw std::runtime_error("the demo account has no open verified order line");
    templateLines = static_cast<int>(sources.size());
    firstOrder = scalar(conn, QStringLiteral("select isnull(max(ID), 0) + 1 from SO_SOMain")).toInt();

    const QString headColumns = columnsBut(conn, QStringLiteral("SO_SOMain"),
                                           {QStringLiteral("ID"), QStringLiteral("cSOCode"), QStringLiteral("kots")});
    const QString lineColumns =
        columnsBut(conn, QStringLiteral("SO_SODetails"),
                   {QStringLiteral("iSOsID"), QStringLiteral("ID"), QStringLiteral("cSOCode"), QStringLiteral("iRowNo")});
    db::Command head = prepared(conn, QStringLiteral("insert into SO_SOMain (ID, cSOCode,") + headColumns +
                                          QStringLiteral(") select ?, ?,") + headColumns +
                                          QStringLiteral(" from SO_SOMain where ID = ?"));
    db::Command line = prepared(conn, QStringLiteral("insert into SO_SODetails (ID, cSOCode, iRowNo,") + lineColumns +
                                          QStringLiteral(") select ?, ?, ?,") + lineColumns +
                                          QStringLiteral(" from SO_SODetails where iSOsID = ?"));
    conn.BeginTrans();
    try {
      std::size_t next = 0;
      for (int k = 0; k < orders; ++k) {
        const int id = firstOrder + k;
        const QString code = QStringLiteral("BSO%1").arg(id, 8, 10, QLatin1Char('0'));
        bindAll(head, {id, code, heads[next]});
        head.Execute();
        for (int row = 1; row <= lines; ++row) {
          bindAll(line, {id, code, row, sources[next]});
          line.Execute();
          next = (next + 1) % sources.size();
        }
      }
      conn.CommitTrans();
    } catch (...) {
      conn.RollbackTrans();
      throw;
    }
  }

};

// A data source over the first `orders` added orders, every line ticked.
struct Size {
  int orders = 0;
  std::unique_ptr<clsDataSource> source;
  db::Connection conn;
  long long ticked = 0;

  Size(Account& a, int orders_) : orders(orders_), source(std::make_unique<clsDataSource>()) {
    source->setLogin(a.login);
    source->setConn(a.login->AccountConnection());
    conn = source->conn();
    QString message;
    const QString filter = QStringLiteral("id >= %1 and id < %2").arg(a.firstOrder).arg(a.firstOrder + orders);
    if (!source->OpenFilter(filter, message)) throw std::runtime_error("open filter: " + message.toStdString());
    conn.Execute(QStringLiteral("update ") + source->OrderBodyTable() + QStringLiteral(" set selcol = N'Y'"));
    ticked = count(conn, source->OrderBodyTable());
    // The columns the workbench's grids read back after each step.
    source->setInvListCols(QStringLiteral("keyid,partid,bcylqty,yfpqty"));
    source->setResultListCols(QStringLiteral("keyid,partid,iquantity,selcol,yfpqty,yfpnum"));
    source->setDetailListCols(QStringLiteral("keyid,partid,bcylqty"));
  }

  std::string what() const { return "reservation cycle over " + std::to_string(orders) + " orders"; }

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
    run::RunSite site = runSiteOf(*source);
    run::RunSteps steps = runStepsOf(*source);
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
    const bool ok = run::StockResverv(site, steps, 3, QDate::currentDate().toString(Qt::ISODate), QString(), message, 0,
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
    levels.Open(QStringLiteral("select isnull(ibomclass,0), count(*) from ") + source->table(WorkTable::BomSpread) +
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
    const QString stock = source->table(WorkTable::Stock);
    return {count(conn, source->table(WorkTable::BomSpread)), count(conn, stock),
            count(conn, stock, QStringLiteral("isnull(bz,0) = 2")),
            scalar(conn, QStringLiteral("select isnull(sum(iquantity),0) from ") + stock +
                             QStringLiteral(" where isnull(bz,0) = 2"))
                .toDouble(),
            count(conn, source->table(WorkTable::StockFill)), count(conn, source->ReservInvTable()),
            count(conn, source->ReservResultTable()), count(conn, source->ReservDetailTable())};
  }
};

int run(Account& a, Size& small, Size& large, int runs, double limit, bool onServer, bool parts,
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
  check(small.ticked > 0 && large.ticked == 2 * small.ticked, "the larger source does not hold twice the lines");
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
  std::printf("%s: twice the orders in %.2f times the time (goal %g)\n", within ? "PASS" : "FAIL",
              medians[1] / medians[0], limit);
  check(within, "the run over twice the orders took more than " + std::to_string(limit) + " times as long");

  if (parts) {
    small.parts();
    large.parts();
    small.cycleParts();
    large.cycleParts();
  }
  return benchsupport::summary(passed, failed);
}

}  // namespace

int main(int argc, char** argv) {
  benchsupport::FormBench gui(argv);
  std::vector<char*> args(argv, argv + argc);
  const int orders = std::max(1, benchmain::intOption(args, "--orders=", 20));
  const int lines = std::max(1, benchmain::intOption(args, "--lines=", 10));
  const int runs = std::max(1, benchmain::intOption(args, "--runs=", 5));
  const char* limitText = nullptr;
  for (auto it = args.begin(); it != args.end();) {
    if (std::strncmp(*it, "--limit=", 8) == 0) {
      limitText = *it + 8;
      it = args.erase(it);
    } else {
      ++it;
    }
  }
  const double limit = limitText ? std::atof(limitText) : 2.2;
  const bool parts = benchmain::flagOption(args, "--parts");
  QString server;
  bool onServer = false;
  if (!benchserver::serverOrSkip(args, server, onServer)) return benchmain::kSkipped;
  if (!benchmain::noArgumentLeft(args)) return 2;
  int result = 1;
  try {
    Account account(server, 2 * orders, lines);
    std::printf("on %s: %d orders of %d lines added (from %d demo lines)\n", account.account.engine(), 2 * orders, lines,
                account.templateLines);
    Size small(account, orders), large(account, 2 * orders);
    result = run(account, small, large, runs, limit, onServer, parts, gui);
  } catch (const std::exception& e) {
    std::printf("FAILED: %s\n", e.what());
  }
  return result;
}
