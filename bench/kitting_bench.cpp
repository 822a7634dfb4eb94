// Kitting by priority at scale.
//
// On a demo account (made in a temporary folder) the benchmark adds --heads=H
// production order lines (200 by default) of 10 component lines each, over
// 500 items with stock in three warehouses, two of them accepted. It times
// the kitting service's KitByPriorityMo for all heads beside reading the
// stock rows of their items once (one query, every row stepped through).
//
// --ratio-check runs both several times at 200 heads and fails when the
// kitting takes more than 5 times as long as the bare stock read.
//
// The kitting engine's explosion: --orders=N sales-order lines of the demo's
// fans (three-level BOMs) as product demand, the stock pools filled and the
// demand exploded to the lowest level. --explosion-growth fails when twice
// the orders (and so twice the BOM lines exploded) take more than 2.2 times
// as long.
//
// The supply and demand load after it: --load-growth times the explosion and
// the load of the view's result together, and fails when twice the orders
// take more than 2.2 times as long. --load-bare times the load beside its
// statements run bare (their texts made once beforehand, the options, rights
// and free items read once), and fails past 2.2 times.

#include "bench_main.h"
#include "bench_support.h"

#include "host/db/account/account_object.h"
#include "host/db/kitting/kitting_procedures.h"
#include "host/services/kitting/kitting_service.h"
#include "hostapi/services.h"
#include "hostapi/text.h"
#include "kitwatch/query/avail_formula.h"
#include "kitwatch/query/cls_vi_ziru.h"
#include "kitwatch/query/collectors.h"
#include "kitwatch/query/query_load_plan.h"
#include "kitwatch/query/result_sql.h"
#include "kitwatch/session.h"
#include "platform/db/text_command.h"
#include "host/services/refer/refer_object.h"
#include "hostapi/kitting.h"
#include "platform/db/command.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kLinesPerHead = 10;
constexpr int kItems = 500;

class Warehouses final : public hostapi::KittingForm {
 public:
  QStringList AcceptedWarehouses() const override { return {QStringLiteral("KB1"), QStringLiteral("KB2")}; }
};

QString literal(const QString& text) { return QStringLiteral("N'") + text + QLatin1Char('\''); }

struct Account {
  QTemporaryDir dir;
  db::Connection conn;
  std::unique_ptr<host::refer::ReferObject> refer;
  db::Recordset priorities;   // the heads with their priorities, as the refer form hands them over
  QString bodyKeys, invCodes;
  QStringList codes;
  Warehouses form;
  std::shared_ptr<hostapi::KittingService> service = host::kitting::makeKittingService();

  explicit Account(int headCount) {
    conn = benchsupport::openDemoAccount(dir, QStringLiteral("kitting.wsa"));
    conn.BeginTrans();
    for (int i = 0; i < kItems; ++i) {
      const QString code = QStringLiteral("KB-I%1").arg(i);
      codes << literal(code);
      int w = 0;
      for (const char* wh : {"KB1", "KB2", "KB3"})
        conn.Execute(QStringLiteral("insert into CurrentStock (ItemId, cWhCode, cInvCode, iQuantity, ipeqty, "
                                    "fOutQuantity) values (%1, N'%2', N'%3', %4, 1, 2)")
                         .arg(800000 + i * 3 + w++)
                         .arg(QLatin1String(wh), code)
                         .arg(100 + i % 37));
    }
    conn.Execute(QStringLiteral("insert into mom_order (MoCode) values (N'KB-MO')"));
    const long long moId = last(QStringLiteral("select max(MoId) from mom_order"));
    QStringList heads, keys, items;
    for (int h = 0; h < headCount; ++h) {
      conn.Execute(QStringLiteral("insert into mom_orderdetail (MoId, InvCode, Qty) values (%1, N'KB-P', 20)").arg(moId));
      const long long modid = last(QStringLiteral("select max(MoDId) from mom_orderdetail"));
      heads << QStringLiteral("select %1 as modid, %2 as yxj").arg(modid).arg(headCount - h);
      for (int l = 0; l < kLinesPerHead; ++l) {
        const QString code = QStringLiteral("KB-I%1").arg((h * 7 + l * 31) % kItems);
        conn.Execute(QStringLiteral("insert into mom_moallocate (MoDId, InvCode, Qty, FVFlag) values (%1, N'%2', %3, 1)")
                         .arg(modid)
                         .arg(code)
                         .arg(20 * (1 + l % 3)));
        keys << literal(QString::number(last(QStringLiteral("select max(AllocateId) from mom_moallocate"))));
        items << literal(code);
      }
    }
    conn.CommitTrans();
    priorities.Open(heads.join(QStringLiteral(" union all ")), conn, db::adOpenStatic);
    bodyKeys = keys.join(QLatin1Char(','));
    items.removeDuplicates();
    invCodes = items.join(QLatin1Char(','));
    refer = std::make_unique<host::refer::ReferObject>(0);
    refer->init(std::make_shared<testsupport::FakeSystem>(conn), QStringLiteral("Korvane_bench_kitting"));
  }

  long long last(const QString& query) {
    db::Recordset rs;
    rs.Open(query, conn);
    return rs.Fields(0).Value().toLongLong();
  }

  // The kit counts of every head; how many heads got one.
  int kit() {
    QString keys = bodyKeys, items = invCodes;
    int mode = 0;
    return service->KitByPriorityMo(priorities, keys, *refer, form, mode, items).Count();
  }

  // The stock rows of the heads' items read once, bare.
  double readStock() {
    const QStringList distinct = [&] {
      QStringList d = invCodes.split(QLatin1Char(','));
      for (QString& c : d) c = c.mid(2, c.size() - 3);
      return d;
    }();
    db::Command command;
    command.setActiveConnection(conn);
    command.setCommandType(db::adCmdText);
    QString markers;
    for (qsizetype i = 0; i < distinct.size(); ++i) markers += i ? QStringLiteral(",?") : QStringLiteral("?");
    command.setCommandText(QStringLiteral("select cInvCode, cWhCode, iQuantity, ipeqty, fStopQuantity, fOutQuantity, "
                                          "fTransOutQuantity from CurrentStock where cInvCode in (") +
                           markers + QStringLiteral(")"));
    for (const QString& code : distinct)
      command.Parameters().Append(
          command.CreateParameter(QString(), db::DataType::VarWChar, db::ParameterDirection::Input, 60, code));
    db::Recordset rs = command.Execute();
    double sum = 0;
    for (; !rs.Eof(); rs.MoveNext()) sum += rs.Fields(2).Value().toDouble();
    return sum;
  }
};

Account* g_account = nullptr;

void kitting(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(g_account->kit());
}

void stockRead(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(g_account->readStock());
}

int ratioCheck(Account& account) {
  int counted = 0;
  // The thread's CPU time, warmed, best of several turns: on the wall clock
  // of a busy machine the ratio wandered past the limit on its own.
  const benchsupport::Turns turns{.least = 7, .most = 20, .budget = std::chrono::milliseconds(2000)};
  const auto [read, kit] = benchsupport::bestSeconds([&] { benchmark::DoNotOptimize(account.readStock()); },
                                                     [&] { counted = account.kit(); }, turns);
  bool ok = benchsupport::withinTimes("kitting " + std::to_string(counted) + " heads", kit, "their stock rows read once",
                                      read, 5.0);
  if (counted == 0) {
    std::printf("FAILED: no head got a kit count\n");
    ok = false;
  }
  return benchsupport::summary(ok ? 1 : 0, ok ? 0 : 1);
}

// Texts are their keys: the explosion's step labels are not looked at.
class BenchTexts final : public hostapi::TextService {
 public:
  QString GetResString(const QString& key, const QString&) const override { return key; }
};

// The demo account with N sales-order lines of its fans as product demand.
struct ExplosionAccount {
  QTemporaryDir dir;
  std::unique_ptr<benchsupport::DemoAccount> served;  // on a PostgreSQL server
  std::shared_ptr<db::Connection> conn = std::make_shared<db::Connection>();
  QString key;

  ExplosionAccount(int orders, const QString& sessionKey, const QString& server = QString()) : key(sessionKey) {
    static BenchTexts texts;
    hostapi::setTextServiceProvider([]() -> const hostapi::TextService& { return texts; });
    host::kitting::registerKittingProcedures();
    if (server.isEmpty()) {
      *conn = benchsupport::openDemoAccount(dir, QStringLiteral("explosion.wsa"));
    } else {
      served = std::make_unique<benchsupport::DemoAccount>(QStringLiteral("explosion_") + sessionKey.toLower(), 1, server);
      conn->Open(served->connectionText());
    }
    use();
    const QString demand = kitwatch::ProductDemandTable();
    db::executeText(*conn, kitwatch::dropTableSql(demand));
    db::executeText(*conn, QStringLiteral(
        "CREATE TABLE %1 (cSoCode nvarchar(30), isodid int, sotype int, socode nvarchar(50), soseq int, "
        "sodid nvarchar(50), cdemandcode nvarchar(40), cdetailsdemandcode nvarchar(40), modid int, ParentPartId int, "
        "ParentInvCode nvarchar(60), iPrtDemandQty decimal(30,10) not null default 0, BillDate datetime, "
        "NetQty decimal(30,10) not null default 0, bomid int, parentScrap decimal(30,10), BaseQtyN int, BaseQtyD int, "
        "tmpInputQty decimal(30,10) not null default 0, LPQty decimal(30,10) not null default 0, "
        "FreeQty decimal(30,10) not null default 0, Priority int, LPPE varchar(2))").arg(demand));
    db::Recordset products = db::openText(
        *conn, QStringLiteral("select p.PartId, p.InvCode from bas_part p where p.InvCode like 'FG%' and exists "
                              "(select 1 from bom_parent b where b.ParentId = p.PartId) order by p.PartId"));
    std::vector<std::pair<int, QString>> parts;
    for (; !products.Eof(); products.MoveNext())
      parts.emplace_back(products.Fields(0).Value().toInt(), products.Fields(1).Value().toString());
    if (parts.empty()) throw std::runtime_error("The demo account has no fans with a BOM.");
    conn->BeginTrans();
    for (int i = 1; i <= orders; ++i) {
      const auto& [partId, code] = parts[size_t(i) % parts.size()];
      db::executeText(*conn,
                      QStringLiteral("insert into %1 (cSoCode, isodid, sotype, socode, soseq, sodid, ParentPartId, "
                                     "ParentInvCode, iPrtDemandQty, BillDate, NetQty, BaseQtyN, BaseQtyD, Priority) "
                                     "values (?, ?, 1, ?, 1, ?, ?, ?, ?, ?, ?, 1, 1, ?)")
                          .arg(demand),
                      db::positional({QStringLiteral("KB%1").arg(i), 500000 + i, QStringLiteral("KB%1").arg(i),
                                      QString::number(500000 + i), partId, code, 5 + i % 7, QDate::currentDate(),
                                      5 + i % 7, i}));
    }
    conn->CommitTrans();
  }

  void use() {
    kitwatch::resetSession();
    kitwatch::Session& s = kitwatch::session();
    s.g_Conn = conn;
    s.g_sSessionKey = key;
    s.g_sOrdersChosen = QStringLiteral("true");
    s.g_sViewDate = QDate::currentDate().toString(Qt::ISODate);
  }

  // Fills the stock pools and explodes the demand to the lowest level; the
  // number of component rows.
  int explode() {
    use();
    const QString pool = kitwatch::StockPoolTable(), used = kitwatch::StockUseTable();
    db::executeText(*conn, kitwatch::dropTableSql(pool));
    db::executeText(*conn, kitwatch::createStockPoolSql(pool));
    db::executeText(*conn, kitwatch::dropTableSql(used));
    db::executeText(*conn, kitwatch::createStockUseSql(used));
    conn->Execute(QStringLiteral("exec proc_cal_Parent '', '%1', '%2', '%3', 1, '%4', 0")
                      .arg(pool, used, kitwatch::ProductDemandTable(), kitwatch::session().g_sViewDate));
    QString error;
    if (!kitwatch::clsViZiru().insertDB(error, -1)) throw std::runtime_error(error.toStdString());
    db::Recordset rs = db::openText(*conn, QStringLiteral("select count(*) from %1").arg(kitwatch::ComponentTable()));
    return rs.Fields(0).Value().toInt();
  }
};

// What an explosion and load made: the component demand lines, and the
// view's result rows (an untracked part's lines of every order meet in one
// row, so these grow slower than the orders).
struct LoadSize {
  int lines = 0;
  int rows = 0;
};

// Explodes, then loads the supply and demand around the component demand
// into the view's result.
LoadSize explodeAndLoadSized(ExplosionAccount& account) {
  LoadSize size;
  size.lines = account.explode();
  kitwatch::Session& s = kitwatch::session();
  s.g_SysLogin = std::make_shared<testsupport::FakeSystem>(*account.conn);
  s.g_Account = host::Account::load(*account.conn);
  s.bKeepZeroNet = true;
  QString lp, error;
  if (!kitwatch::clsViZiru().ViZiruQueryLoad(QString(), QString(), QStringLiteral("1=1"), lp, s.g_sViewDate, error, true,
                                             s.sPartIdList))
    throw std::runtime_error(error.toStdString());
  db::Recordset rs = db::openText(*account.conn, QStringLiteral("select count(*) from %1").arg(kitwatch::ResultTable()));
  size.rows = rs.Fields(0).Value().toInt();
  return size;
}

// The number of result rows of an explosion and load.
int explodeAndLoad(ExplosionAccount& account) { return explodeAndLoadSized(account).rows; }

int loadGrowth(int orders, const QString& server) {
  ExplosionAccount small(orders, QStringLiteral("KLS"), server);
  ExplosionAccount large(orders * 2, QStringLiteral("KLL"), server);
  if (small.served) small.served->gatherStatistics();
  if (large.served) large.served->gatherStatistics();
  std::printf("%s\n", small.served ? "PostgreSQL" : "SQLite");
  LoadSize sizeSmall, sizeLarge;
  // On a server its work counts too: the wall clock, not the client's CPU.
  const benchsupport::Turns turns{
      .least = 3, .most = 8, .budget = std::chrono::milliseconds(30000), .cpuTime = !small.served};
  const auto [a, b] = benchsupport::bestSeconds([&] { sizeSmall = explodeAndLoadSized(small); },
                                                [&] { sizeLarge = explodeAndLoadSized(large); }, turns);
  const auto described = [](int n, const LoadSize& size) {
    return "exploding and loading " + std::to_string(n) + " orders (" + std::to_string(size.lines) +
           " component lines, " + std::to_string(size.rows) + " result rows)";
  };
  bool ok = benchsupport::withinTimes(described(orders * 2, sizeLarge), b, described(orders, sizeSmall), a, 2.2);
  // The larger account must really be larger: its component demand grows
  // with the orders.
  if (sizeSmall.rows == 0 || sizeLarge.lines * 2 < sizeSmall.lines * 3) {
    std::printf("FAILED: the loads gave %d and %d component lines\n", sizeSmall.lines, sizeLarge.lines);
    ok = false;
  }
  return benchsupport::summary(ok ? 1 : 0, ok ? 0 : 1);
}

// The statements a view load runs on `account`'s exploded demand, made once.
QStringList loadStatements(ExplosionAccount& account) {
  kitwatch::Session& s = kitwatch::session();
  const kitwatch::CheckOptions options = kitwatch::checkOptionsOf(
      [](const QString& name) { return kitwatch::GetAccOptionOrDefault(name, QStringLiteral("ST")); });
  const QString formula = kitwatch::GetAvailFormula();
  const bool edition2 = s.g_sEdition.trimmed() == QLatin1String("2");
  const auto table = [](const char* suffix) { return kitwatch::workTableName(QLatin1String(suffix)); };
  QStringList out;
  for (const char* suffix : {"_Temp1", "_Temp1_LP", "_Temp1_LPconditon", "_Temp2", "_Temp2_LP", "_Temp3", "_Temp4",
                             "_Temp4_LP", "_Temp_GridBody"})
    out << kitwatch::dropTableSql(table(suffix));
  out << kitwatch::createSupplyDemandSql(table("_Temp1")) << kitwatch::createSupplyDemandLPSql(table("_Temp1_LP"), false);
  kitwatch::CollectorInputs in;
  in.sTable = table("_Temp1");
  in.ViewDate = s.g_sViewDate;
  in.sInvCond = kitwatch::invCondition(QString(), QStringLiteral("1=1"));
  // The stock system's first day as the load reads it (the account's option).
  const QDate first = s.g_Account->STStartDate();
  in.dSTFirstDate = first.isValid() ? first.toString(Qt::ISODate) : QString();
  in.sPeriodStart =
      first.isValid() ? s.g_Account->AllPeriod(first.year(), first.month()).BeginDate.toString(Qt::ISODate) : QString();
  in.bOtherInCheck = options.bOtherInCheck;
  for (const kitwatch::CollectorStep& step : kitwatch::collectorsToRun(s.availFlags, options, edition2)) {
    const QString id = QLatin1String(step.step);
    in.sVouchTypes = id == QLatin1String("4c") ? kitwatch::inTypeList(options)
                     : id == QLatin1String("4d") || id == QLatin1String("10b") ? kitwatch::outTypeList(options)
                                                                                : QString();
    for (const kitwatch::CollectorStatement& c : kitwatch::collectorStatements(QLatin1String(step.name), in)) out << c.sql;
  }
  kitwatch::ResultTables t;
  t.component = kitwatch::ComponentTable();
  t.tracked = table("_Temp1_LPconditon");
  t.stockLevel = table("_Temp3");
  t.sum = table("_Temp2");
  t.componentStock = table("_Temp4");
  t.result = kitwatch::ResultTable();
  kitwatch::ResultInputs r;
  r.edition2 = edition2;
  r.decimals = s.g_Account->QuanDecDgt();
  r.sWhere = QStringLiteral("1=1");
  r.sLPcondition = QStringLiteral(" (1=1)");
  r.sPart = s.sPartIdList;
  r.sAvailFormula = formula;
  r.matchTrackedLevel = kitwatch::FreeItemMatchSql(QStringLiteral("T"), QStringLiteral("cFree"),
                                                   QStringLiteral("TopLowSafeRefer"), QStringLiteral("Free"));
  r.matchSumPart = kitwatch::FreeItemMatchSql(QStringLiteral("T"), QStringLiteral("cFree"), QStringLiteral("bas_part"),
                                              QStringLiteral("Free"));
  r.matchStockLevel =
      kitwatch::FreeItemMatchSql(QStringLiteral("T"), QStringLiteral("cFree"), QStringLiteral("T3"), QStringLiteral("free"));
  out << kitwatch::peTrackingResetSql(in.sTable)
      << kitwatch::trackedSupplyDemandSql(t.tracked, in.sTable, r.sLPcondition, false) << kitwatch::topLowSafeSql(t)
      << kitwatch::supplyDemandSumSql(t, r) << kitwatch::componentStockSql(t, r) << kitwatch::currentStockSql(t, r)
      << kitwatch::availableQuantitySql(t, r) << kitwatch::stockLevelsToComponentsSql(t) << kitwatch::resultSql(t, r)
      << kitwatch::resultFinishSql(t, kitwatch::StockUseTable(), r, true);
  (void)account;
  return out;
}

int loadBare(int orders, const QString& server) {
  ExplosionAccount account(orders, QStringLiteral("KLB"), server);
  if (account.served) account.served->gatherStatistics();
  const int rows = explodeAndLoad(account);  // leaves the session of the load
  const QStringList bare = loadStatements(account);
  const benchsupport::Turns turns{
      .least = 5, .most = 12, .budget = std::chrono::milliseconds(30000), .cpuTime = !account.served};
  const auto [a, b] = benchsupport::bestSeconds(
      [&] {
        for (const QString& sql : bare) db::executeText(*account.conn, sql);
      },
      [&] {
        QString lp, error;
        if (!kitwatch::clsViZiru().ViZiruQueryLoad(QString(), QString(), QStringLiteral("1=1"), lp,
                                                   kitwatch::session().g_sViewDate, error, true,
                                                   kitwatch::session().sPartIdList))
          throw std::runtime_error(error.toStdString());
      },
      turns);
  std::printf("%s\n", account.served ? "PostgreSQL" : "SQLite");
  const bool ok = benchsupport::withinTimes("the load of " + std::to_string(orders) + " orders (" +
                                                std::to_string(rows) + " result rows)",
                                            b, "its " + std::to_string(bare.size()) + " statements run bare", a, 2.2);
  return benchsupport::summary(ok ? 1 : 0, ok ? 0 : 1);
}

ExplosionAccount* g_explosion = nullptr;

void explosion(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(g_explosion->explode());
}

int explosionGrowth(int orders) {
  ExplosionAccount small(orders, QStringLiteral("KBS"));
  ExplosionAccount large(orders * 2, QStringLiteral("KBL"));
  int rowsSmall = 0, rowsLarge = 0;
  const benchsupport::Turns turns{.least = 3, .most = 8, .budget = std::chrono::milliseconds(20000)};
  const auto [a, b] = benchsupport::bestSeconds([&] { rowsSmall = small.explode(); },
                                                [&] { rowsLarge = large.explode(); }, turns);
  bool ok = benchsupport::withinTimes("exploding " + std::to_string(orders * 2) + " orders (" +
                                          std::to_string(rowsLarge) + " component rows)",
                                      b, "exploding " + std::to_string(orders) + " orders (" +
                                             std::to_string(rowsSmall) + " component rows)",
                                      a, 2.2);
  // Twice the orders cycle over the demo's products unevenly when their
  // count does not divide the orders, and products differ in their number
  // of components: nearly, not exactly, twice the rows.
  if (rowsSmall == 0 || rowsLarge * 10 < rowsSmall * 19) {
    std::printf("FAILED: the explosion gave %d and %d component rows\n", rowsSmall, rowsLarge);
    ok = false;
  }
  return benchsupport::summary(ok ? 1 : 0, ok ? 0 : 1);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  std::vector<char*> args;
  benchmain::takeRows(argc, argv, 1, args);   // the size is --heads here
  const int heads = std::max(1, benchmain::intOption(args, "--heads=", 200));
  const bool check = benchmain::flagOption(args, "--ratio-check");
  const int orders = std::max(1, benchmain::intOption(args, "--orders=", 100));
  if (benchmain::flagOption(args, "--explosion-growth")) return explosionGrowth(orders);
  const bool loadGrowthRun = benchmain::flagOption(args, "--load-growth");
  const bool loadBareRun = benchmain::flagOption(args, "--load-bare");
  if (loadGrowthRun || loadBareRun) {
    const char* pg = benchmain::flagOption(args, "--pg") ? benchmain::postgresServer() : "";
    if (!pg) return benchmain::kSkipped;
    const QString server = QString::fromLocal8Bit(pg);
    return loadGrowthRun ? loadGrowth(orders, server) : loadBare(orders, server);
  }
  static Account account(heads);
  g_account = &account;
  if (check) return ratioCheck(account);
  const std::string size = "/heads:" + std::to_string(heads) + "/lines:" + std::to_string(heads * kLinesPerHead);
  benchmark::RegisterBenchmark(("KitByPriority" + size).c_str(), kitting)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("StockRowsReadOnce" + size).c_str(), stockRead)->Unit(benchmark::kMillisecond);
  static ExplosionAccount exploded(orders, QStringLiteral("KBE"));
  g_explosion = &exploded;
  benchmark::RegisterBenchmark(("KittingExplosion/orders:" + std::to_string(orders)).c_str(), explosion)
      ->Unit(benchmark::kMillisecond);
  return benchmain::runBenchmarks(args);
}
