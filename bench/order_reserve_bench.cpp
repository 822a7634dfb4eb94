// The material-line reservation of production and outsourcing orders at
// scale.
//
// On a demo account (made in a temporary folder, or with --pg in a database
// of its own on the PostgreSQL server WARESIDE_PG names, --pg=<connection
// text> on another) 4N production orders and 4N audited outsourcing orders
// of L material lines each are added (--orders=N, 10 by default; --lines=L,
// 10 by default). Their material lines take in turn the demo's items of
// policy PE that have free stock, one unit each, so that every run draws on
// the same stock rows. For each kind two sources of the clerk open the first
// N orders and all 4N through the reservation's own view and tick every
// line and head.
//
// A timed cycle is the run (demand rows, free stock, pairs), the automatic
// allocation and the save of the PE locks. After each timed cycle, and
// outside its time, the locks the save took are listed in release mode,
// filled whole and released, so that the next cycle finds the stock as the
// first did.
//
// The four cycles are timed in turns after a warm one each, by their median
// of --runs=R (5 by default; the thread's CPU time, on a server the wall
// clock so that the server's work counts). The program fails (exit 1) when a
// cycle over 4N orders takes more than 5 times the cycle of its kind over N
// (--limit=X changes the 5), when a step fails or shows a message, when the
// demand rows are not one per ticked line, or when a save locked nothing or
// a release left a lock behind. --parts prints one cycle of each size by its
// stages.
//
// --writes times each source's run alone against the bare writes of the
// rows it changes (inserted, updated, deleted, tables emptied), into tables
// made before the clock, in one transaction, with the run's sync settings:
// through sqlite3 directly, or with --pg through libpq prepared and
// pipelined (row_writes.h); the two in turns, medians of R after a warm
// one (the thread's CPU time on SQLite, its wall clock printed beside it; on
// a server the wall clock). It fails when a run takes more than 5 times its writes
// (--limit=X changes the 5). --large adds 10,000 orders of 10 lines of each
// kind and runs 10,000, 20,000, 50,000 and 100,000 lines three times each,
// judged by their medians: it fails
// when 100,000 lines take a minute or more, or when twice the lines take
// more than 2.2 times as long.

#include "bench_main.h"
#include "bench_rows.h"
#include "bench_support.h"
#include "reserve_bench_common.h"
#include "server_database.h"

#include "earmarkorder/material_line_source.h"
#include "earmarkorder/session.h"
#include "host/services/account/login.h"
#include "host/services/account/qs_login.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "wareside/registration.h"

#include <QDate>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using benchrows::bindAll;
using benchrows::prepared;
using benchrows::scalar;
using benchsupport::median;
using earmarkorder::MaterialLineSource;
using reservebench::count;

QString productionCode(int k) { return QStringLiteral("BMO%1").arg(k, 8, 10, QLatin1Char('0')); }
QString outsourcingCode(int k) { return QStringLiteral("BOM%1").arg(k, 8, 10, QLatin1Char('0')); }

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
  earmarkorder::Session session;
  QStringList items;

  Account(const QString& server, int orders, int lines) : account(QStringLiteral("order_reservations"), 1, server) {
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
    session.g_oLogin = login;
  }

  // `orders` production orders (released) and as many audited outsourcing
  // orders, each of one order line with `lines` material lines of one unit,
  // their items taken in turn from the demo's PE items with free stock; one
  // transaction. The items are marked as consumed by outsourcing, which
  // outsourcing demand asks for.
  void grow(int orders, int lines) {
    {
      db::Recordset rs;
      rs.Open(QStringLiteral("select distinct cinvcode from v_reservStock_batch where isnull(isotype,0) = 0 and "
                             "isnull(isodid,'') = '' and isnull(csrpolicy,'') = N'PE' and iquantity > 0 order by "
                             "cinvcode"),
              conn);
      for (; !rs.Eof(); rs.MoveNext()) items << rs.Fields(0).Value().toString();
    }
    if (items.isEmpty()) throw std::runtime_error("the demo account has no free PE stock");
    db::Command moHead = prepared(conn, QStringLiteral("insert into mom_order (MoCode) values (?)"));
    db::Command moLine = prepared(conn, QStringLiteral("insert into mom_orderdetail (MoId,SortSeq,InvCode,Qty,Status) "
                                                       "values (?,1,N'FG001',10,3)"));
    db::Command moMaterial =
        prepared(conn, QStringLiteral("insert into mom_moallocate (MoDId,SortSeq,InvCode,Qty,IssQty,"
                                      "ReplenishQty) values (?,?,?,1,0,0)"));
    db::Command omHead =
        prepared(conn, QStringLiteral("insert into OM_MOMain (cCode,cMaker,cVerifier) values (?,N'demo',N'demo')"));
    db::Command omLine = prepared(conn, QStringLiteral("insert into OM_MODetails (MOID,iVouchRowNo,cInvCode,iQuantity,"
                                                       "iproducttype) values (?,1,N'FG001',10,0)"));
    db::Command omMaterial =
        prepared(conn, QStringLiteral("insert into OM_MOMaterials (MoDetailsID,MoID,cInvCode,iQuantity,iSendQTY,"
                                      "iComplementQty,bComsumeOM) values (?,?,?,1,0,0,1)"));
    conn.BeginTrans();
    try {
      conn.Execute(QStringLiteral("update Inventory set bComsume = 1 where cSRPolicy = N'PE'"));
      int next = 0;
      for (int k = 1; k <= orders; ++k) {
        bindAll(moHead, {productionCode(k)});
        moHead.Execute();
        const QVariant moId =
            scalar(conn, QStringLiteral("select MoId from mom_order where MoCode = N'") + productionCode(k) + "'");
        bindAll(moLine, {moId});
        moLine.Execute();
        const QVariant moDId =
            scalar(conn, QStringLiteral("select max(MoDId) from mom_orderdetail where MoId = ") + moId.toString());
        bindAll(omHead, {outsourcingCode(k)});
        omHead.Execute();
        const QVariant omId =
            scalar(conn, QStringLiteral("select MOID from OM_MOMain where cCode = N'") + outsourcingCode(k) + "'");
        bindAll(omLine, {omId});
        omLine.Execute();
        const QVariant omDId =
            scalar(conn, QStringLiteral("select max(MODetailsID) from OM_MODetails where MOID = ") + omId.toString());
        for (int row = 1; row <= lines; ++row) {
          const QString item = items[next];
          next = (next + 1) % items.size();
          bindAll(moMaterial, {moDId, row, item});
          moMaterial.Execute();
          bindAll(omMaterial, {omDId, omId, item});
          omMaterial.Execute();
        }
      }
      conn.CommitTrans();
    } catch (...) {
      conn.RollbackTrans();
      throw;
    }
  }
};

// A source of one kind over the first `orders` added orders, every line and
// head ticked.
struct Size {
  bool production;
  int orders;
  std::shared_ptr<MaterialLineSource> source;
  db::Connection conn;
  long long ticked = 0;
  long long demandRows = 0, stockRows = 0, pairs = 0;
  double lockedAfterSave = 0, lockedAfterRelease = 0;

  Size(Account& a, bool production_, int orders_) : production(production_), orders(orders_) {
    if (production)
      source = std::make_shared<earmarkorder::clsDataSourceMo>();
    else
      source = std::make_shared<earmarkorder::clsDataSourceOM>();
    source->setLogin(a.login);
    source->setOrderSession(&a.session);
    source->setConn(a.login->AccountConnection());
    source->setReleaseModeQuery([] { return false; });
    conn = source->conn();
    QString message;
    // The added orders' codes are numbered with leading zeros, so that the
    // first `orders` of them are a range of codes.
    const QString filter = (production ? QStringLiteral("mocode between N'") + productionCode(1) +
                                             QStringLiteral("' and N'") + productionCode(orders)
                                       : QStringLiteral("ccode between N'") + outsourcingCode(1) +
                                             QStringLiteral("' and N'") + outsourcingCode(orders)) +
                           QLatin1Char('\'');
    if (!source->OpenFilter(filter, message)) throw std::runtime_error("open filter: " + message.toStdString());
    conn.Execute(QStringLiteral("update ") + source->OrderBodyTable() + QStringLiteral(" set selcol = N'Y'"));
    conn.Execute(QStringLiteral("update ") + source->OrderHeadTable() + QStringLiteral(" set selcol = N'Y'"));
    ticked = count(conn, source->OrderBodyTable());
    // The columns the workbench's grids read back after each step.
    source->setInvListCols(QStringLiteral("keyid,partid,isodid,unQty,bcylqty,yfpqty"));
    source->setResultListCols(QStringLiteral("keyid,partid,cwhcode,iquantity,selcol,yfpqty,yfpnum"));
    source->setDetailListCols(QStringLiteral("keyid,invkeyid,stockkeyid,bcylqty,bcylnum"));
  }

  std::string what() const {
    return std::string(production ? "production" : "outsourcing") + " cycle over " + std::to_string(orders) + " orders";
  }

  // The run alone.
  void runOnly() {
    QString message;
    check("run", source->StockResverv(3, QString(), QString(), message), message);
  }

  void check(const char* stage, bool ok, const QString& message) const {
    if (!ok) throw std::runtime_error(what() + ", " + stage + ": " + message.toStdString());
  }

  // What the ticked lines hold locked.
  double locked() const {
    return scalar(conn, QStringLiteral("select isnull(sum(iquantity),0) from ST_PELockedSum where isotype = %1 and "
                                       "isodid in (select convert(nvarchar(40),zid) from ")
                                .arg(production ? 7 : 8) +
                            source->OrderBodyTable() + QStringLiteral(")"))
        .toDouble();
  }

  // The timed stages: run, automatic allocation, save.
  std::vector<std::pair<const char*, std::function<void()>>> stages() {
    return {
        {"run", [this] { runOnly(); }},
        {"automatic allocation",
         [this] {
           QString message;
           db::Recordset inv, res, det;
           check("automatic allocation", source->autoFillReservDetail(message, inv, res, det, false, false), message);
         }},
        {"reservation save",
         [this] {
           QString message;
           check("reservation save", source->ReservSave(true, message), message);
         }},
    };
  }

  void reserve() {
    for (auto& [name, stage] : stages()) stage();
  }

  // Untimed: what the run left, then the save's locks given back.
  void giveBack() {
    demandRows = count(conn, source->ReservInvTable());
    stockRows = count(conn, source->ReservResultTable());
    pairs = count(conn, source->ReservDetailTable());
    lockedAfterSave = locked();
    QString message;
    check("release list", source->StockRelease(4, QString(), message), message);
    db::Recordset res;
    check("release fill", source->autoFillRelease(message, res), message);
    check("release save", source->ReleaseSave(message), message);
    lockedAfterRelease = locked();
  }

  void stagesPrinted() {
    std::printf("%s, one cycle by its stages (wall clock):\n", what().c_str());
    for (auto& [name, stage] : stages()) {
      const auto t0 = std::chrono::steady_clock::now();
      stage();
      std::printf("  %-24s %9.2f ms\n", name,
                  std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    giveBack();
  }
};

int run(std::vector<Size*> sizes, int runs, double limit, bool onServer, bool parts, benchsupport::FormBench& gui) {
  int passed = 0, failed = 0;
  auto check = [&](bool ok, const std::string& failure) {
    if (ok) {
      ++passed;
    } else {
      ++failed;
      std::printf("FAILED: %s\n", failure.c_str());
    }
  };
  const auto clock = onServer ? &benchsupport::wallSeconds : &benchsupport::cpuSeconds;

  // One warm cycle each, then the sizes in turns, so that a busy moment of
  // the machine falls on all alike.
  std::vector<std::vector<double>> times(sizes.size());
  for (int r = -1; r < runs; ++r) {
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      const double t0 = clock();
      sizes[i]->reserve();
      const double t = clock() - t0;
      if (r >= 0) times[i].push_back(t);
      sizes[i]->giveBack();
    }
  }

  for (const Size* s : sizes) {
    std::printf(
        "%s: %lld lines ticked; %lld demand rows, %lld stock rows, %lld pairs; %.2f locked by the save, %.2f "
        "left after the release\n",
        s->what().c_str(), s->ticked, s->demandRows, s->stockRows, s->pairs, s->lockedAfterSave, s->lockedAfterRelease);
    check(s->ticked > 0 && s->demandRows == s->ticked, s->what() + ": not one demand row per ticked line");
    check(s->lockedAfterSave > 0, s->what() + ": the save locked nothing");
    check(s->lockedAfterRelease == 0, s->what() + ": the release left locks behind");
  }
  check(gui.script().messages().isEmpty() && gui.script().faults().isEmpty(),
        "a message was shown: " + gui.script().messages().join(QStringLiteral(" | ")).toStdString());

  for (std::size_t i = 0; i + 1 < sizes.size(); i += 2) {
    const Size& small = *sizes[i];
    const Size& large = *sizes[i + 1];
    check(large.ticked == 4 * small.ticked, large.what() + ": not four times the lines");
    const double a = median(times[i]), b = median(times[i + 1]);
    std::printf("%s: %.2f ms; %s: %.2f ms (medians of %d, %s)\n", small.what().c_str(), a * 1e3, large.what().c_str(),
                b * 1e3, runs, onServer ? "wall clock" : "thread CPU");
    const bool within = benchsupport::withinTimes(large.what(), b, small.what(), a, limit);
    std::printf("%s: four times the orders in %.2f times the time (goal %g)\n", within ? "PASS" : "FAIL", b / a, limit);
    check(within, large.what() + " took more than " + std::to_string(limit) + " times as long");
  }

  if (parts)
    for (Size* s : sizes) s->stagesPrinted();
  return benchsupport::summary(passed, failed);
}

int largeRuns(const QString& server, benchsupport::FormBench& gui) {
  const std::vector<int> orders{1000, 2000, 5000, 10000};
  Account account(server, orders.back(), 10);
  std::printf("on %s: %d production and %d outsourcing orders of 10 material lines added\n", account.account.engine(),
              orders.back(), orders.back());
  int passed = 0, failed = 0;
  for (const bool production : {true, false}) {
    std::vector<long long> lines;
    std::vector<double> seconds;
    for (int n : orders) {
      Size s(account, production, n);
      // The median of three runs, so that a busy moment of the machine
      // does not decide a doubling.
      std::vector<double> runs;
      for (int k = 0; k < 3; ++k) {
        const double t0 = benchsupport::wallSeconds();
        s.runOnly();
        runs.push_back(benchsupport::wallSeconds() - t0);
      }
      seconds.push_back(median(runs));
      lines.push_back(s.ticked);
      std::printf("%s: %lld lines, %.2f s (wall clock, median of 3)\n", s.what().c_str(), s.ticked, seconds.back());
    }
    reservebench::largeVerdict(lines, seconds, passed, failed);
  }
  if (!gui.script().messages().isEmpty()) {
    std::printf("FAIL: a message was shown\n");
    ++failed;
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
  const char* limitText = benchmain::textOption(args, "--limit=");
  const double limit = limitText ? std::atof(limitText) : 5;
  const bool parts = benchmain::flagOption(args, "--parts");
  const bool writes = benchmain::flagOption(args, "--writes");
  const bool large = benchmain::flagOption(args, "--large");
  QString server;
  bool onServer = false;
  if (!benchserver::serverOrSkip(args, server, onServer)) return benchmain::kSkipped;
  if (!benchmain::noArgumentLeft(args)) return 2;
  int result = 1;
  if (writes || large) {
    try {
      if (large) {
        result = largeRuns(server, gui);
      } else {
        if (!onServer) rowwrites::watchConnections();
        Account account(server, 4 * orders, lines);
        Size moSmall(account, true, orders), moLarge(account, true, 4 * orders);
        Size omSmall(account, false, orders), omLarge(account, false, 4 * orders);
        result = reservebench::againstWrites(account.account.engine(),
                                             std::vector<Size*>{&moSmall, &moLarge, &omSmall, &omLarge}, &Size::runOnly,
                                             runs, limit, gui);
      }
    } catch (const std::exception& e) {
      std::printf("FAILED: %s\n", e.what());
    }
    return result;
  }
  try {
    Account account(server, 4 * orders, lines);
    std::printf("on %s: %d production and %d outsourcing orders of %d material lines added (over %lld PE items)\n",
                account.account.engine(), 4 * orders, 4 * orders, lines, static_cast<long long>(account.items.size()));
    Size moSmall(account, true, orders), moLarge(account, true, 4 * orders);
    Size omSmall(account, false, orders), omLarge(account, false, 4 * orders);
    result = run({&moSmall, &moLarge, &omSmall, &omLarge}, runs, limit, onServer, parts, gui);
  } catch (const std::exception& e) {
    std::printf("FAILED: %s\n", e.what());
  }
  return result;
}
