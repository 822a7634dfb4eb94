// The kitting view's pegged reservation at scale.
//
// On a demo account (made in a temporary folder, or with --pg in a database
// of its own on the PostgreSQL server WARESIDE_PG names) N production orders
// (--orders=N, 50 by default) of one product get L material lines each
// (--lines=L, 10 by default), one per component item, each tracked to a
// demand line of its own; the view's grid body holds one row per material
// line with 5 of usable free stock, every row and every order ticked. One
// reservation (kind 7) locks them all: N x L locks in one transaction.
// --journal=J gives the account J journal rows of other orders' locks on the
// same components beside (0 by default), in pairs on a demand line of their
// own with its lock total, as a site's journal holds its history: what the
// save reads of the lock totals and their journal shows against it.
//
// The run is timed once (the thread's CPU time, on a server the wall clock so
// that the server's work counts); it writes in one transaction and commits
// it. Beside it, its baseline: the rows the run left on the account, written
// bare, in one transaction that is committed as the run's is: the lock
// details and the lock totals the run inserted, inserted again (every column
// but the table's numbered key, which the table gives), the free stock it
// moved and the grid rows it lowered, updated by key; each statement
// prepared once. On a server through libpq directly (one statement answered
// at a time; the same pipelined is printed beside), on SQLite through sqlite3
// directly on the handle of the bench's own connection to the account,
// opened as the run's is (run_replay.h): the same tables, indexes and sync
// setting. Timed as the run is (on SQLite the thread's CPU time, so that the
// commit's wait for the disk counts in neither). Before each replay, and not
// timed, the account is put back where the run found it: the details and
// totals the run (or the replay before) inserted deleted, the stock and grid
// rows given back the values they had before the run. The rows the run
// writes in its session's work lists on its way are not in the baseline.
// The median of five replays (after one not counted). That is one trial; the
// program takes --trials=T of them (3 by default), each on an account of its
// own, so that one busy moment of a shared machine does not decide the
// verdict, and the first trial, which pays what a clerk's first run pays,
// counts among them. It fails (exit 1) when the median of the trials'
// ratios is more than 5 (--limit=X changes the 5), or when a run did not
// lock every line. --statements (SQLite) lists the run's statements by the
// thread's CPU time in SQLite (statement_profile.h).

#include "bench_main.h"
#include "bench_rows.h"
#include "bench_support.h"
#include "kitwatch/shortage/shortage_support.h"
#include "row_writes.h"
#include "run_replay.h"
#include "server_database.h"
#include "statement_profile.h"

#include "host/db/account/account_object.h"
#include "host/db/lock/lock_procedures.h"
#include "host/registration.h"
#include "host/services/account/login.h"
#include "hostapi/login.h"
#include "hostapi/services.h"
#include "hostapi/text.h"
#include "hostapi/voucher_co.h"
#include "kitwatch/query/cls_vi_ziru.h"
#include "kitwatch/session.h"
#include "kitwatch/shortage/shortage_commands.h"
#include "platform/com/object.h"
#include "platform/db/command.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"

#include <QCoreApplication>
#include <QHash>
#include <QMap>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The benchmark's kitting session, as an entry's own.
kitwatch::Session& kitSession() {
  static kitwatch::Session session;
  return session;
}
void resetKitSession() { kitSession() = kitwatch::Session(); }

using benchrows::bindAll;
using benchrows::prepared;

void exec(db::Connection& c, const QString& sql) { c.Execute(sql); }

// One trial on an account of its own: the run's ratio to its replayed writes
// (printed), and whether it locked every line.
struct Trial {
  std::string what;
  double ratio = 0;
  bool lockedAll = false;
};

// Other orders' locks on the bench's components, as a site's journal holds
// them: `rows` journal rows, in pairs on a demand line of its own (a lock
// of 3, then a release of 1), and each line's lock total of 2. Written a
// hundred rows a statement.
void writeJournal(db::Connection& conn, int rows, int lines) {
  constexpr int kPerStatement = 100;
  const auto write = [&](const QString& head, const QString& marks, int count,
                         const std::function<QVariantList(int)>& values) {
    for (int from = 0; from < count; from += kPerStatement) {
      const int n = std::min(kPerStatement, count - from);
      QStringList all;
      QVariantList bound;
      for (int i = from; i < from + n; ++i) {
        all << marks;
        bound << values(i);
      }
      db::Command insert = prepared(conn, head + all.join(QLatin1Char(',')));
      bindAll(insert, bound);
      insert.Execute();
    }
  };
  const auto component = [&](int line) { return QStringLiteral("KWBC%1").arg(line % lines, 3, 10, QLatin1Char('0')); };
  write(QStringLiteral("insert into ST_PELockedDetail (ddate, cmaker, itype, cWhCode, cInvCode, ItemId, cBatch, "
                       "cVMIVenCode, iSoType, isodid, iQuantity, iNum) values "),
        QStringLiteral("('2026-05-01', N'bench', ?, 'KWB', ?, ?, '', '', 1, ?, ?, 0)"), rows, [&](int i) {
          const int line = i / 2;
          const bool lock = i % 2 == 0;
          return QVariantList{lock ? 0 : 1, component(line), 935100 + line % lines, QStringLiteral("J%1").arg(line),
                              lock ? 3 : -1};
        });
  write(QStringLiteral("insert into ST_PELockedSum (itemid, cwhcode, cinvcode, cbatch, cvmivencode, isotype, isodid, "
                       "iquantity, inum) values "),
        QStringLiteral("(?, 'KWB', ?, '', '', 1, ?, 2, 0)"), (rows + 1) / 2, [&](int line) {
          return QVariantList{935100 + line % lines, component(line), QStringLiteral("J%1").arg(line)};
        });
}

Trial trial(const QString& server, int orders, int lines, int journal) {
  benchsupport::DemoAccount account(QStringLiteral("kitreserve"), 1, server);
  const bool onServer = !server.isEmpty();
  db::Connection conn;
  conn.Open(account.connectionText());

  // The items, their stock, the orders and the view's grid body.
  resetKitSession();
  kitwatch::Session& s = kitSession();
  s.g_sSessionKey = QStringLiteral("KWBENCH");
  s.g_SelWarehouse = QStringLiteral("KWB");
  const QString grid = kitwatch::ResultTable(s);
  conn.BeginTrans();
  exec(conn, QStringLiteral("insert into Warehouse (cWhCode, cWhName, bInAvailCalcu) values ('KWB', N'bench', 1)"));
  exec(conn, QStringLiteral("insert into Inventory (cInvCode, cInvName, cSRPolicy, bPurchase) values ('KWBP', N'bench "
                            "product', null, 0)"));
  {
    db::Command item = prepared(conn, QStringLiteral("insert into Inventory (cInvCode, cInvName, cSRPolicy, bPurchase) "
                                                     "values (?, ?, 'PE', 1)"));
    db::Command part = prepared(conn, QStringLiteral("insert into bas_part (PartId, InvCode) values (?, ?)"));
    db::Command stock = prepared(conn, QStringLiteral("insert into CurrentStock (ItemId, cWhCode, cInvCode, isotype, "
                                                      "isodid, iQuantity) values (?, 'KWB', ?, 0, '', 1000000)"));
    for (int l = 0; l < lines; ++l) {
      const QString code = QStringLiteral("KWBC%1").arg(l, 3, 10, QLatin1Char('0'));
      bindAll(item, {code, code});
      item.Execute();
      bindAll(part, {935100 + l, code});
      part.Execute();
      bindAll(stock, {935100 + l, code});
      stock.Execute();
    }
  }
  exec(conn,
       QStringLiteral("create table %1 (AutoID int identity(1,1) not null, compopartId int, cInvCode nvarchar(60), "
                      "isotype int, isodid nvarchar(50), ZYKCZYL nvarchar(30))")
           .arg(grid));
  kittest::ListCells products(1), components(2);
  {
    db::Command head =
        prepared(conn, QStringLiteral("insert into mom_order (MoCode, CreateDate) values (?, '2026-06-01')"));
    db::Command line =
        prepared(conn, QStringLiteral("insert into mom_orderdetail (MoId, SortSeq, InvCode, Qty, SoType) "
                                      "select MoId, 1, 'KWBP', 10, 0 from mom_order where MoCode = ?"));
    db::Command material = prepared(
        conn, QStringLiteral("insert into mom_moallocate (MoDId, SortSeq, ComponentId, InvCode, Qty, IssQty, SoType, "
                             "SoDId) select d.MoDId, ?, ?, ?, 5, 0, 1, ? from mom_orderdetail d inner join mom_order m "
                             "on d.MoId = m.MoId where m.MoCode = ?"));
    db::Command row = prepared(conn, QStringLiteral("insert into %1 (compopartId, cInvCode, isotype, isodid, ZYKCZYL) "
                                                    "values (?, ?, 1, ?, '5')")
                                         .arg(grid));
    int autoId = 0;
    for (int o = 0; o < orders; ++o) {
      const QString mo = QStringLiteral("KWBMO%1").arg(o, 4, 10, QLatin1Char('0'));
      bindAll(head, {mo});
      head.Execute();
      bindAll(line, {mo});
      line.Execute();
      products.add({{QStringLiteral("selcol"), QStringLiteral("Y")},
                    {QStringLiteral("cSoCode"), mo},
                    {QStringLiteral("cInvCode"), QStringLiteral("KWBP")}});
      for (int l = 0; l < lines; ++l) {
        const QString code = QStringLiteral("KWBC%1").arg(l, 3, 10, QLatin1Char('0'));
        const QString demand = QStringLiteral("B%1-%2").arg(o).arg(l);
        bindAll(material, {l + 1, 935100 + l, code, demand, mo});
        material.Execute();
        bindAll(row, {935100 + l, code, demand});
        row.Execute();
        components.add({{QStringLiteral("selcol"), QStringLiteral("Y")},
                        {QStringLiteral("cstype"), QStringLiteral("x")},
                        {QStringLiteral("AutoID"), QString::number(++autoId)}});
      }
    }
  }
  writeJournal(conn, journal, lines);
  conn.CommitTrans();
  account.gatherStatistics();

  QString why;
  auto client = host::Login::logIn(account.connectionText(), QStringLiteral("demo"), QString(),
                                   QStringLiteral("2026-06-01"), QStringLiteral("zh-cn"), &why);
  if (!client) throw std::runtime_error(why.toStdString());
  auto co = com::create<hostapi::VoucherCO>(QString::fromUtf16(hostapi::kVoucherCOClassName));
  if (!co->IniLogin(client, why)) throw std::runtime_error(why.toStdString());
  s.g_Conn = std::make_shared<db::Connection>();
  s.g_Conn->Open(account.connectionText());
  s.g_SysLogin = co->Login();
  s.g_Account = host::Account::load(conn);

  const auto quantities = [&](const QString& sql) { return benchrows::quantities(conn, sql); };
  const QString stockRows = QStringLiteral(
      "select AutoID, iQuantity, ipeqty from CurrentStock where cWhCode = 'KWB' and isotype = 0 "
      "order by AutoID");
  const benchrows::Quantities stockBefore = quantities(stockRows);
  // The stock rows and the grid rows as the run finds them, as the baseline
  // puts them back before each replay.
  runreplay::Statement stockBack{
      QStringLiteral("update CurrentStock set iQuantity = ?, ipeqty = ? where AutoID = ?"), QString(), {}};
  {
    db::Recordset rs;
    rs.Open(stockRows, conn);
    for (; !rs.Eof(); rs.MoveNext())
      stockBack.rows.push_back({rs.Fields(1).Value(), rs.Fields(2).Value(), rs.Fields(0).Value()});
  }
  const QString gridRows = QStringLiteral("select AutoID, Convert(float, ZYKCZYL) from %1 order by AutoID").arg(grid);
  const benchrows::Quantities gridBefore = quantities(gridRows);
  const long long detailsBefore =
      benchrows::scalar(conn, QStringLiteral("select isnull(max(autoid),0) from ST_PELockedDetail")).toLongLong();
  const long long sumsBefore =
      benchrows::scalar(conn, QStringLiteral("select isnull(max(autoid),0) from ST_PELockedSum")).toLongLong();

  kitwatch::clsQlReserv reserv;
  reserv.setLogin(s.g_SysLogin);
  QString error;
  bool made = false;
  double seconds = 0;
  short kind = kitwatch::kReserveProduction;
  statementprofile::profiled([&] {
    const double start = onServer ? benchsupport::wallSeconds() : benchsupport::cpuSeconds();
    made = kitwatch::MakeReservation(s, reserv, kitwatch::ShortageLists{products, components}, kind, error);
    seconds = (onServer ? benchsupport::wallSeconds() : benchsupport::cpuSeconds()) - start;
  });

  Trial t;
  const long long locked =
      benchrows::scalar(conn, QStringLiteral("select count(*) from ST_PELockedDetail where cInvCode like 'KWBC%' and "
                                             "autoid > %1")
                                  .arg(detailsBefore))
          .toLongLong();
  t.lockedAll = made && locked == static_cast<long long>(orders) * lines;
  if (!t.lockedAll)
    std::printf("FAILED: the reservation locked %lld of %d lines: %s\n", locked, orders * lines, qPrintable(error));

  // What the run wrote, as bare statements, and what puts the account back
  // where the run found it.
  runreplay::Writes writes, undo;
  {
    writes.statements.push_back(
        runreplay::inserts(benchrows::readRows(conn, QStringLiteral("ST_PELockedDetail"), QStringLiteral("autoid"),
                                               QStringLiteral("autoid > %1").arg(detailsBefore))));
    writes.statements.push_back(
        runreplay::inserts(benchrows::readRows(conn, QStringLiteral("ST_PELockedSum"), QStringLiteral("autoid"),
                                               QStringLiteral("autoid > %1").arg(sumsBefore))));
    undo.statements.push_back(
        {QStringLiteral("delete from ST_PELockedDetail where autoid > ?"), QString(), {{QVariant(detailsBefore)}}});
    undo.statements.push_back(
        {QStringLiteral("delete from ST_PELockedSum where autoid > ?"), QString(), {{QVariant(sumsBefore)}}});
    undo.statements.push_back(stockBack);
    runreplay::Statement stock{
        QStringLiteral("update CurrentStock set iQuantity = iQuantity - ?, ipeqty = isnull(ipeqty,0) + ? "
                       "where AutoID = ?"),
        QStringLiteral("update currentstock set iquantity = iquantity - $1, ipeqty = "
                       "coalesce(ipeqty,0) + $2 where autoid = $3"),
        {}};
    for (const auto& [id, q] : benchrows::changes(stockBefore, quantities(stockRows), -1))
      stock.rows.push_back({q, q, id});
    writes.statements.push_back(stock);
    runreplay::Statement lowered{QStringLiteral("update %1 set ZYKCZYL = ? where AutoID = ?").arg(grid),
                                 QStringLiteral("update \"%1\" set zykczyl = $1 where autoid = $2").arg(grid.toLower()),
                                 {}};
    runreplay::Statement raised{lowered.sql, QString(), {}};
    QHash<long long, double> was;
    for (const auto& [id, q] : gridBefore) was.insert(id, q);
    for (const auto& [id, q] : quantities(gridRows)) {
      if (q == was.value(id)) continue;
      lowered.rows.push_back({QString::number(q), id});
      raised.rows.push_back({QString::number(was.value(id)), id});
    }
    writes.statements.push_back(lowered);
    undo.statements.push_back(raised);
  }

  t.what = "pegged reservation of " + std::to_string(orders * lines) + " component rows over " +
           std::to_string(orders) + " orders beside a journal of " + std::to_string(journal) + " other locks (" +
           account.engine() + ")";
  const runreplay::Baseline base =
      runreplay::committedBaseline(t.what, seconds, writes, undo, conn, account.connectionText(), onServer);
  t.ratio = seconds / base.seconds;
  s.g_Conn->Close();
  resetKitSession();
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  std::vector<char*> args(argv, argv + argc);
  const QString server = benchserver::serverOption(args);
  const int orders = benchmain::intOption(args, "--orders=", 50);
  const int lines = benchmain::intOption(args, "--lines=", 10);
  const int trials = std::max(1, benchmain::intOption(args, "--trials=", 3));
  const int journal = std::max(0, benchmain::intOption(args, "--journal=", 0));
  double limit = 5;
  for (char* a : args)
    if (std::strncmp(a, "--limit=", 8) == 0) limit = std::atof(a + 8);
  if (server.isEmpty() && std::getenv("WARESIDE_BENCH_PG_ONLY")) return benchmain::kSkipped;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--pg") == 0 && server.isEmpty()) {
      std::printf("skipped: no PostgreSQL server (WARESIDE_PG)\n");
      return benchmain::kSkipped;
    }
  // On SQLite the baseline writes through the account connection's handle.
  rowwrites::watchConnections();
  if (benchmain::flagOption(args, "--statements") && server.isEmpty()) statementprofile::watch();
  try {
    host::registerClasses();
    host::reservation::registerLockProcedures();
    static kittest::KeyTextService texts;
    hostapi::setTextServiceProvider([]() -> const hostapi::TextService& { return texts; });
    int passed = 0, failed = 0;
    std::vector<double> ratios;
    std::string what;
    for (int k = 0; k < trials; ++k) {
      const Trial t = trial(server, orders, lines, journal);
      std::printf("trial %d of %d: %.2f times\n", k + 1, trials, t.ratio);
      ++(t.lockedAll ? passed : failed);
      ratios.push_back(t.ratio);
      what = t.what;
    }
    const double ratio = benchsupport::median(ratios);
    const bool within = ratio <= limit;
    std::printf("%s, median of %d trials: %.2f times its writes: %s %g times\n", what.c_str(), trials, ratio,
                within ? "within" : "FAILED, more than", limit);
    ++(within ? passed : failed);
    return benchsupport::summary(passed, failed);
  } catch (const std::exception& e) {
    std::printf("FAILED: %s\n", e.what());
    return 1;
  }
}
