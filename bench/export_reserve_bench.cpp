// The export-order reservation at scale.
//
// On a demo account (made in a temporary folder, or with --pg in a database
// of its own on the PostgreSQL server WARESIDE_PG names, --pg=<connection
// text> on another) 4N export orders of L lines each are added (--orders=N,
// 10 by default; --lines=L, 10 by default): each is a new verified order of
// the demo's first customer, and its lines are copies in turn of the demo's
// reservable export-order lines (item, free items, quantity, demand kind,
// customer BOM), so that the orders draw on the demo's stock rows and
// spread through the same bills of materials (an assembled-to-order fan two
// levels deep among them). Two
// export sources of the clerk open the first N of them and all 4N through
// the order filter and tick every line. Each timed cycle runs the
// reservation in all steps (spread, stock pool, netting, the three lists),
// fills the allocation automatically, saves it (PE locks, LP vouchers),
// lists what the orders hold in release mode, fills the release whole and
// saves it, which gives back all the save took: the next cycle finds the
// stock as the first did.
//
// The two cycles are timed in turns after a warm one each, by their median
// of --runs=R (5 by default; the thread's CPU time, on a server the wall
// clock so that the server's work counts). The program fails (exit 1) when
// the cycle over 4N orders takes more than 5 times the cycle over N
// (--limit=X changes the 5), when a step fails or shows a message, or when
// the lists did not grow with the orders. --parts prints one cycle of each
// size by its stages.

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
using earmarklot::clsDataSource_ex;
using earmarklot::WorkTable;

long long count(const db::Connection& conn, const QString& table, const QString& where = QStringLiteral("1=1")) {
  return scalar(conn, QStringLiteral("select count(*) from ") + table + QStringLiteral(" where ") + where).toLongLong();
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

  Account(const QString& server, int orders, int lines) : account(QStringLiteral("export_reservations"), 1, server) {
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

  // `orders` new export orders of `lines` lines, the lines taken in turn
  // from the demo's reservable export-order lines (item, free items,
  // quantity, demand kind, customer BOM); one transaction. A line the demo
  // keeps per demand class is kept per line here: the cycle's release gives
  // back all its lines' demands hold, and the demo's class holds stock of its
  // own that the cycle did not reserve.
  void grow(int orders, int lines) {
    struct Item {
      QVariant code, free[10], quantity, demandType, demandCode, demandMemo, customerBom;
    };
    std::vector<Item> items;
    {
      db::Recordset rs;
      rs.Open(QStringLiteral("select d.cInvCode,d.cFree1,d.cFree2,d.cFree3,d.cFree4,d.cFree5,d.cFree6,d.cFree7,d.cFree8,"
                             "d.cFree9,d.cFree10,d.iQuantity,(case when d.idemandtype = 4 then null else "
                             "d.idemandtype end),null,null,d.iCusBomID "
                             "from ex_orderdetail d inner join EX_SaleOrderPreKeep_Batch v on v.autoid = d.autoid "
                             "where v.cverifier is not null and v.cscloser is null order by d.autoid"),
              conn);
      for (; !rs.Eof(); rs.MoveNext()) {
        Item item;
        item.code = rs.Fields(0).Value();
        for (int i = 0; i < 10; ++i) item.free[i] = rs.Fields(1 + i).Value();
        item.quantity = rs.Fields(11).Value();
        item.demandType = rs.Fields(12).Value();
        item.demandCode = rs.Fields(13).Value();
        item.demandMemo = rs.Fields(14).Value();
        item.customerBom = rs.Fields(15).Value();
        items.push_back(item);
      }
    }
    if (items.empty()) throw std::runtime_error("the demo account has no open verified export-order line");
    templateLines = static_cast<int>(items.size());
    const QVariant customer = scalar(conn, QStringLiteral("select min(cCusCode) from Customer"));
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    db::Command head = prepared(conn, QStringLiteral("insert into ex_order (cCode,dDate,cCusCode,cMaker,cVerifier) "
                                                     "values (?,?,?,N'demo',N'demo')"));
    db::Command line = prepared(conn, QStringLiteral("insert into ex_orderdetail (id,iRowNo,cInvCode,cFree1,cFree2,"
                                                     "cFree3,cFree4,cFree5,cFree6,cFree7,cFree8,cFree9,cFree10,"
                                                     "iQuantity,iFHQuantity,dPreDate,idemandtype,cdemandcode,"
                                                     "cdemandmemo,iCusBomID) values "
                                                     "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,0,?,?,?,?,?)"));
    conn.BeginTrans();
    try {
      std::size_t next = 0;
      for (int k = 0; k < orders; ++k) {
        const QString code = QStringLiteral("BEX%1").arg(k + 1, 8, 10, QLatin1Char('0'));
        bindAll(head, {code, today, customer});
        head.Execute();
        const int id = scalar(conn, QStringLiteral("select id from ex_order where cCode = N'") + code +
                                        QStringLiteral("'"))
                           .toInt();
        if (k == 0) firstOrder = id;
        for (int row = 1; row <= lines; ++row) {
          const Item& item = items[next];
          QVariantList values{id, row, item.code};
          for (const QVariant& f : item.free) values.push_back(f);
          values.push_back(item.quantity);
          values.push_back(today);
          values.push_back(item.demandType);
          values.push_back(item.demandCode);
          values.push_back(item.demandMemo);
          values.push_back(item.customerBom);
          bindAll(line, values);
          line.Execute();
          next = (next + 1) % items.size();
        }
      }
      conn.CommitTrans();
    } catch (...) {
      conn.RollbackTrans();
      throw;
    }
  }
};

// An export source over the first `orders` added orders, every line ticked.
struct Size {
  int orders = 0;
  std::unique_ptr<clsDataSource_ex> source;
  db::Connection conn;
  long long ticked = 0;

  Size(Account& a, int orders_) : orders(orders_), source(std::make_unique<clsDataSource_ex>()) {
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

  std::string what() const { return "export reservation cycle over " + std::to_string(orders) + " orders"; }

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
  check(ls.spread > small.ticked, "the spread added no component rows");
  check(scalar(large.conn, QStringLiteral("select max(isnull(ibomclass,0)) from ") +
                               large.source->table(WorkTable::BomSpread))
                .toInt() >= 2,
        "the spread did not reach the second level");
  check(small.ticked > 0 && large.ticked == 4 * small.ticked, "the larger source does not hold four times the lines");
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
  std::printf("%s: four times the orders in %.2f times the time (goal %g)\n", within ? "PASS" : "FAIL",
              medians[1] / medians[0], limit);
  check(within, "the cycle over four times the orders took more than " + std::to_string(limit) + " times as long");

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
  const int orders = std::max(1, benchmain::intOption(args, "--orders=", 10));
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
  const double limit = limitText ? std::atof(limitText) : 5;
  const bool parts = benchmain::flagOption(args, "--parts");
  QString server;
  bool onServer = false;
  if (!benchserver::serverOrSkip(args, server, onServer)) return benchmain::kSkipped;
  if (!benchmain::noArgumentLeft(args)) return 2;
  int result = 1;
  try {
    Account account(server, 4 * orders, lines);
    std::printf("on %s: %d export orders of %d lines added (from %d demo lines)\n", account.account.engine(),
                4 * orders, lines, account.templateLines);
    Size small(account, orders), large(account, 4 * orders);
    result = run(account, small, large, runs, limit, onServer, parts, gui);
  } catch (const std::exception& e) {
    std::printf("FAILED: %s\n", e.what());
  }
  return result;
}
