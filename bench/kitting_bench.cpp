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
// take more than 2.2 times as long. --load-bare times the load beside the
// bare writes of the rows it left in its work tables (best of several turns
// each, wall clock), and fails past --limit=N times (5 by default).
//
// The whole query: --query makes a demo account of --scale=S (2 by default;
// --pg on the server WARESIDE_PG) and runs the kitting query over every
// sales order line of it as the clerk does: the selection's query (the
// warehouse table and the product demand), then the view's first explosion
// to the lowest level and its load. It is timed --runs=N times (3 by
// default, the first run included), each step apart; on SQLite the disk
// flushes of the account's files and of its tempdb are counted (a shim over
// SQLite's file system), on a server with --count-commits the transactions
// of its first run (pg_stat_database; the test servers do not flush at
// all). It
// fails when the median query takes more than --limit=N times (5 by
// default) the median of its bare writes, or when a run flushes the
// account's files more than eight times.
//
// The baseline of --query and --load-bare, the bare writes: the rows the
// query (or the load) left in its work tables, read back, then inserted
// into empty copies of those tables that exist already, one prepared insert
// per table, every row bound and stepped, in one transaction committed with
// the account's own flush setting: sqlite3 alone on the account's file, or
// libpq alone on the server (one row sent and answered at a time). Rows the
// query wrote and changed or deleted again before it ended are not in it.
//
// --query-growth runs the query over a --scale=S account and a
// --large-scale=L one (4S by default), and fails when the larger takes more
// than 1.5 times as long per component row exploded.

#include "bench_main.h"
#include "bench_support.h"

#include "bench_rows.h"
#include "host/db/account/account_object.h"
#include "host/db/kitting/kitting_procedures.h"
#include "host/services/core/host_helper_service.h"
#include "host/services/kitting/kitting_service.h"
#include "host/services/refer/refer_object.h"
#include "hostapi/kitting.h"
#include "hostapi/services.h"
#include "hostapi/text.h"
#include "kitwatch/query/avail_formula.h"
#include "kitwatch/query/cls_vi_ziru.h"
#include "kitwatch/query/collectors.h"
#include "kitwatch/query/query_load_plan.h"
#include "kitwatch/query/query_run.h"
#include "kitwatch/query/result_sql.h"
#include "kitwatch/session.h"
#include "kitwatch/view_seams.h"
#include "platform/db/command.h"
#include "platform/db/connection.h"
#include "platform/db/postgres_columns.h"
#include "platform/db/postgres_options.h"
#include "platform/db/recordset.h"
#include "platform/db/sqlite_options.h"
#include "platform/db/text_command.h"
#include "platform/values/values.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDate>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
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
  db::Recordset priorities;  // the heads with their priorities, as the refer form hands them over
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
      conn.Execute(
          QStringLiteral("insert into mom_orderdetail (MoId, InvCode, Qty) values (%1, N'KB-P', 20)").arg(moId));
      const long long modid = last(QStringLiteral("select max(MoDId) from mom_orderdetail"));
      heads << QStringLiteral("select %1 as modid, %2 as yxj").arg(modid).arg(headCount - h);
      for (int l = 0; l < kLinesPerHead; ++l) {
        const QString code = QStringLiteral("KB-I%1").arg((h * 7 + l * 31) % kItems);
        conn.Execute(
            QStringLiteral("insert into mom_moallocate (MoDId, InvCode, Qty, FVFlag) values (%1, N'%2', %3, 1)")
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
  bool ok = benchsupport::withinTimes("kitting " + std::to_string(counted) + " heads", kit,
                                      "their stock rows read once", read, 5.0);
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
      served =
          std::make_unique<benchsupport::DemoAccount>(QStringLiteral("explosion_") + sessionKey.toLower(), 1, server);
      conn->Open(served->connectionText());
    }
    use();
    const QString demand = kitSession().ProductDemandTable();
    db::executeText(*conn, kitwatch::dropTableSql(demand));
    db::executeText(
        *conn, QStringLiteral(
                   "CREATE TABLE %1 (cSoCode nvarchar(30), isodid int, sotype int, socode nvarchar(50), soseq int, "
                   "sodid nvarchar(50), cdemandcode nvarchar(40), cdetailsdemandcode nvarchar(40), modid int, "
                   "ParentPartId int, "
                   "ParentInvCode nvarchar(60), iPrtDemandQty decimal(30,10) not null default 0, BillDate datetime, "
                   "NetQty decimal(30,10) not null default 0, bomid int, parentScrap decimal(30,10), BaseQtyN int, "
                   "BaseQtyD int, "
                   "tmpInputQty decimal(30,10) not null default 0, LPQty decimal(30,10) not null default 0, "
                   "FreeQty decimal(30,10) not null default 0, Priority int, LPPE varchar(2))")
                   .arg(demand));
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
      db::executeText(
          *conn,
          QStringLiteral("insert into %1 (cSoCode, isodid, sotype, socode, soseq, sodid, ParentPartId, "
                         "ParentInvCode, iPrtDemandQty, BillDate, NetQty, BaseQtyN, BaseQtyD, Priority) "
                         "values (?, ?, 1, ?, 1, ?, ?, ?, ?, ?, ?, 1, 1, ?)")
              .arg(demand),
          db::positional({QStringLiteral("KB%1").arg(i), 500000 + i, QStringLiteral("KB%1").arg(i),
                          QString::number(500000 + i), partId, code, 5 + i % 7, QDate::currentDate(), 5 + i % 7, i}));
    }
    conn->CommitTrans();
  }

  void use() {
    resetKitSession();
    kitwatch::Session& s = kitSession();
    s.g_Conn = conn;
    s.g_sSessionKey = key;
    s.g_sOrdersChosen = QStringLiteral("true");
    s.g_sViewDate = QDate::currentDate().toString(Qt::ISODate);
  }

  // Fills the stock pools and explodes the demand to the lowest level; the
  // number of component rows.
  int explode() {
    use();
    const QString pool = kitSession().StockPoolTable(), used = kitSession().StockUseTable();
    db::executeText(*conn, kitwatch::dropTableSql(pool));
    db::executeText(*conn, kitwatch::createStockPoolSql(pool));
    db::executeText(*conn, kitwatch::dropTableSql(used));
    db::executeText(*conn, kitwatch::createStockUseSql(used));
    conn->Execute(QStringLiteral("exec proc_cal_Parent '', '%1', '%2', '%3', 1, '%4', 0")
                      .arg(pool, used, kitSession().ProductDemandTable(), kitSession().g_sViewDate));
    QString error;
    if (!kitwatch::clsViZiru(kitSession()).insertDB(error, -1)) throw std::runtime_error(error.toStdString());
    db::Recordset rs =
        db::openText(*conn, QStringLiteral("select count(*) from %1").arg(kitSession().ComponentTable()));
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
  kitwatch::Session& s = kitSession();
  s.g_SysLogin = std::make_shared<testsupport::FakeSystem>(*account.conn);
  s.g_Account = host::Account::load(*account.conn);
  s.bKeepZeroNet = true;
  QString lp, error;
  if (!kitwatch::clsViZiru(kitSession())
           .ViZiruQueryLoad(QString(), QString(), QStringLiteral("1=1"), lp, s.g_sViewDate, error, true, s.sPartIdList))
    throw std::runtime_error(error.toStdString());
  db::Recordset rs =
      db::openText(*account.conn, QStringLiteral("select count(*) from %1").arg(kitwatch::ResultTable(s)));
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

// ---------------------------------------------------------------------------
// The whole kitting query over a scaled demo account.

// Counts the disk flushes SQLite asks for, by file: the account's own files
// (the database and its log) apart from its tempdb. A shim over the default
// file system of SQLite, made the default before the account is opened.
struct SyncCounts {
  std::atomic<long> account{0};
  std::atomic<long> tempdb{0};
};
SyncCounts g_syncs;

struct CountingFile {
  sqlite3_file base;
  sqlite3_file* real;
  bool tempdb;
};

sqlite3_vfs* g_realVfs = nullptr;

sqlite3_file* realOf(sqlite3_file* f) { return reinterpret_cast<CountingFile*>(f)->real; }

int countingClose(sqlite3_file* f) { return realOf(f)->pMethods ? realOf(f)->pMethods->xClose(realOf(f)) : SQLITE_OK; }
int countingRead(sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
  return realOf(f)->pMethods->xRead(realOf(f), b, n, o);
}
int countingWrite(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
  return realOf(f)->pMethods->xWrite(realOf(f), b, n, o);
}
int countingTruncate(sqlite3_file* f, sqlite3_int64 n) { return realOf(f)->pMethods->xTruncate(realOf(f), n); }
int countingSync(sqlite3_file* f, int flags) {
  ++(reinterpret_cast<CountingFile*>(f)->tempdb ? g_syncs.tempdb : g_syncs.account);
  return realOf(f)->pMethods->xSync(realOf(f), flags);
}
int countingSize(sqlite3_file* f, sqlite3_int64* n) { return realOf(f)->pMethods->xFileSize(realOf(f), n); }
int countingLock(sqlite3_file* f, int l) { return realOf(f)->pMethods->xLock(realOf(f), l); }
int countingUnlock(sqlite3_file* f, int l) { return realOf(f)->pMethods->xUnlock(realOf(f), l); }
int countingCheck(sqlite3_file* f, int* r) { return realOf(f)->pMethods->xCheckReservedLock(realOf(f), r); }
int countingControl(sqlite3_file* f, int op, void* a) { return realOf(f)->pMethods->xFileControl(realOf(f), op, a); }
int countingSector(sqlite3_file* f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); }
int countingCharacteristics(sqlite3_file* f) { return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f)); }
int countingShmMap(sqlite3_file* f, int i, int sz, int e, void volatile** p) {
  return realOf(f)->pMethods->xShmMap(realOf(f), i, sz, e, p);
}
int countingShmLock(sqlite3_file* f, int o, int n, int fl) {
  return realOf(f)->pMethods->xShmLock(realOf(f), o, n, fl);
}
void countingShmBarrier(sqlite3_file* f) { realOf(f)->pMethods->xShmBarrier(realOf(f)); }
int countingShmUnmap(sqlite3_file* f, int d) { return realOf(f)->pMethods->xShmUnmap(realOf(f), d); }
int countingFetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
  return realOf(f)->pMethods->xFetch(realOf(f), o, n, p);
}
int countingUnfetch(sqlite3_file* f, sqlite3_int64 o, void* p) {
  return realOf(f)->pMethods->xUnfetch(realOf(f), o, p);
}

const sqlite3_io_methods kCountingMethods = {3,
                                             countingClose,
                                             countingRead,
                                             countingWrite,
                                             countingTruncate,
                                             countingSync,
                                             countingSize,
                                             countingLock,
                                             countingUnlock,
                                             countingCheck,
                                             countingControl,
                                             countingSector,
                                             countingCharacteristics,
                                             countingShmMap,
                                             countingShmLock,
                                             countingShmBarrier,
                                             countingShmUnmap,
                                             countingFetch,
                                             countingUnfetch};

int countingOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  auto* file = reinterpret_cast<CountingFile*>(f);
  file->real = reinterpret_cast<sqlite3_file*>(file + 1);
  file->tempdb = name && std::string(name).find("-tempdb") != std::string::npos;
  const int rc = g_realVfs->xOpen(g_realVfs, name, file->real, flags, outFlags);
  // A file the real system did not open is closed through no methods.
  file->base.pMethods = file->real->pMethods ? &kCountingMethods : nullptr;
  return rc;
}

void countSqliteSyncs() {
  static sqlite3_vfs vfs;
  if (g_realVfs) return;
  g_realVfs = sqlite3_vfs_find(nullptr);
  vfs = *g_realVfs;
  vfs.zName = "ws_sync_counting";
  vfs.szOsFile = static_cast<int>(sizeof(CountingFile)) + g_realVfs->szOsFile;
  vfs.xOpen = countingOpen;
  sqlite3_vfs_register(&vfs, 1);
}

// The transactions the account's database has committed so far
// (pg_stat_database), -1 where the server does not tell. A server counts a
// connection's transactions when it reports them: at least a second after
// its last report, and an idle connection within ten seconds.
long serverCommits(const QString& connectionText) {
  const QByteArray conninfo = db::parsePostgresConnectionString(connectionText).conninfo.toUtf8();
  PGconn* c = PQconnectdb(conninfo.constData());
  long n = -1;
  if (PQstatus(c) == CONNECTION_OK) {
    PGresult* r = PQexec(c, "select xact_commit from pg_stat_database where datname = current_database()");
    if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1) n = std::atol(PQgetvalue(r, 0, 0));
    PQclear(r);
  }
  PQfinish(c);
  return n;
}

// The view the query opens: it shows nothing; the bench runs its first
// explosion and load itself, as the view's window does when it loads.
class QueryBenchView final : public kitwatch::KitResultView {
 public:
  QWidget* Widget() override { return nullptr; }
  void ExitForm(int&, int&) override {}
  void SetCountCaptions(const QString&, const QString&) override {}
  void GETBOMID(const QString&) override {}
};

// The rows one work table holds after the query.
struct LeftRows {
  QString table;
  QStringList columns;
  std::vector<QVariantList> rows;
};

// The tables of `conn` whose names start with `prefix` (lower case).
QStringList tablesNamed(db::Connection& conn, const QString& prefix) {
  db::Recordset rs = db::openText(conn,
                                  QStringLiteral("select TABLE_NAME from INFORMATION_SCHEMA.TABLES where "
                                                 "lower(TABLE_NAME) like ? order by TABLE_NAME"),
                                  db::positional({prefix + QLatin1Char('%')}));
  QStringList tables;
  for (; !rs.Eof(); rs.MoveNext()) tables << values::text(rs.Fields(0).Value());
  return tables;
}

// The rows left in `tables`, each table's copy made empty beside it
// (KitBare_n) for their bare writes.
std::vector<LeftRows> leftRowsOf(db::Connection& conn, const QStringList& tables) {
  std::vector<LeftRows> out;
  for (const QString& table : tables) {
    const benchrows::TableRows t = benchrows::readRows(conn, table, QString(), QStringLiteral("1=1"));
    if (t.rows.empty()) continue;
    const QString copy = QStringLiteral("KitBare_%1").arg(out.size() + 1);
    db::executeText(conn, kitwatch::dropTableSql(copy));
    db::executeText(conn, QStringLiteral("select * into %1 from %2 where 1=2").arg(copy, table));
    out.push_back({copy, t.columns, t.rows});
  }
  return out;
}

long leftCount(const std::vector<LeftRows>& left) {
  long n = 0;
  for (const LeftRows& l : left) n += static_cast<long>(l.rows.size());
  return n;
}

void bindBare(sqlite3_stmt* st, int at, const QVariant& v) {
  if (!v.isValid() || v.isNull()) {
    sqlite3_bind_null(st, at);
    return;
  }
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Bool:
      sqlite3_bind_int64(st, at, v.toLongLong());
      return;
    case QMetaType::Double:
      sqlite3_bind_double(st, at, v.toDouble());
      return;
    case QMetaType::QDateTime:
      sqlite3_bind_text(st, at, v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")).toUtf8().constData(),
                        -1, SQLITE_TRANSIENT);
      return;
    default:
      sqlite3_bind_text(st, at, v.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
  }
}

// sqlite3 alone on the account's file, as the account's connection sets it
// (write-ahead log, the default flush on commit).
void bareOnFile(const QString& connectionText, const std::vector<LeftRows>& left) {
  const db::SqliteOpenOptions options =
      db::parseSqliteConnectionString(connectionText.mid(connectionText.indexOf(u':') + 1));
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(options.path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    sqlite3_close_v2(db);
    throw std::runtime_error("bare writes: cannot open the account");
  }
  sqlite3_busy_timeout(db, 30000);
  const auto fail = [db] {
    const std::string message = sqlite3_errmsg(db);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db);
    throw std::runtime_error("bare writes: " + message);
  };
  if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) fail();
  for (const LeftRows& l : left) {
    QStringList marks, quoted;
    for (const QString& c : l.columns) marks << QStringLiteral("?"), quoted << u'"' + c + u'"';
    const QByteArray sql = QStringLiteral("insert into \"%1\" (%2) values (%3)")
                               .arg(l.table, quoted.join(u','), marks.join(u','))
                               .toUtf8();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK) fail();
    for (const QVariantList& row : l.rows) {
      for (int i = 0; i < row.size(); ++i) bindBare(st, i + 1, row[i]);
      if (sqlite3_step(st) != SQLITE_DONE) {
        sqlite3_finalize(st);
        fail();
      }
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
  }
  if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) fail();
  sqlite3_close_v2(db);
}

// libpq alone: one prepared statement per table, each row sent and
// answered in turn.
void bareOnServer(const QString& connectionText, const std::vector<LeftRows>& left) {
  const QByteArray conninfo = db::parsePostgresConnectionString(connectionText).conninfo.toUtf8();
  PGconn* c = PQconnectdb(conninfo.constData());
  const auto check = [c](PGresult* r, ExecStatusType wanted) {
    const bool ok = PQresultStatus(r) == wanted;
    const std::string message = ok ? std::string() : PQresultErrorMessage(r);
    PQclear(r);
    if (!ok) {
      PQfinish(c);
      throw std::runtime_error("bare writes: " + message);
    }
  };
  if (PQstatus(c) != CONNECTION_OK) {
    PQfinish(c);
    throw std::runtime_error("bare writes: no connection");
  }
  check(PQexec(c, "BEGIN"), PGRES_COMMAND_OK);
  int n = 0;
  for (const LeftRows& l : left) {
    QStringList marks, quoted;
    for (int i = 0; i < l.columns.size(); ++i)
      marks << QStringLiteral("$%1").arg(i + 1), quoted << u'"' + l.columns[i].toLower() + u'"';
    const QByteArray name = "bare" + QByteArray::number(++n);
    const QByteArray sql = QStringLiteral("insert into \"%1\" (%2) values (%3)")
                               .arg(l.table.toLower(), quoted.join(u','), marks.join(u','))
                               .toUtf8();
    check(PQprepare(c, name.constData(), sql.constData(), static_cast<int>(l.columns.size()), nullptr),
          PGRES_COMMAND_OK);
    std::vector<QByteArray> texts(l.columns.size());
    std::vector<const char*> pointers(l.columns.size());
    std::vector<int> lengths(l.columns.size()), formats(l.columns.size());
    for (const QVariantList& row : l.rows) {
      for (int i = 0; i < row.size(); ++i) {
        bool binary = false;
        const bool null = !row[i].isValid() || row[i].isNull();
        texts[i] = null ? QByteArray() : db::pg::parameterText(row[i], binary);
        pointers[i] = null ? nullptr : (texts[i].isNull() ? "" : texts[i].constData());
        lengths[i] = static_cast<int>(texts[i].size());
        formats[i] = binary ? 1 : 0;
      }
      check(PQexecPrepared(c, name.constData(), static_cast<int>(row.size()), pointers.data(), lengths.data(),
                           formats.data(), 0),
            PGRES_COMMAND_OK);
    }
  }
  check(PQexec(c, "COMMIT"), PGRES_COMMAND_OK);
  PQfinish(c);
}

// The bare writes of `left`: into their empty copies, one prepared insert
// per table, every row bound and stepped, one transaction committed;
// sqlite3 on the account's file, libpq on a server. Their wall-clock
// seconds; the copies are emptied after, untimed.
double bareWritesOf(db::Connection& conn, const QString& connectionText, bool onServer,
                    const std::vector<LeftRows>& left) {
  const double t0 = benchsupport::wallSeconds();
  if (onServer)
    bareOnServer(connectionText, left);
  else
    bareOnFile(connectionText, left);
  const double took = benchsupport::wallSeconds() - t0;
  for (const LeftRows& l : left) db::executeText(conn, QStringLiteral("delete from %1").arg(l.table));
  return took;
}

struct QueryFigures {
  double demand = 0, explosion = 0, load = 0;  // wall clock, seconds
  double cpu = 0;
  long accountSyncs = 0, tempdbSyncs = 0, serverCommits = -1;
  int orders = 0, components = 0, results = 0;
  double total() const { return demand + explosion + load; }
};

class ScaleQuery {
 public:
  ScaleQuery(int scale, const QString& server) : scale_(scale) {
    static BenchTexts texts;
    hostapi::setTextServiceProvider([]() -> const hostapi::TextService& { return texts; });
    hostapi::setHostHelperProvider([]() -> hostapi::HostHelper& { return host::hostHelper(); });
    host::kitting::registerKittingProcedures();
    if (server.isEmpty()) countSqliteSyncs();
    account_ = std::make_unique<benchsupport::DemoAccount>(QStringLiteral("kitquery_s%1").arg(scale), scale, server);
    conn_->Open(account_->connectionText());
    account_->gatherStatistics();
    // Every open sales order line of the account, one pick per order and
    // product, by order code.
    db::Recordset rs = db::openText(*conn_, QStringLiteral("select distinct d.cSOCode, d.cInvCode from SO_SODetails d "
                                                           "inner join SO_SOMain m on m.cSOCode = d.cSOCode "
                                                           "order by d.cSOCode, d.cInvCode"));
    QSet<QString> orders;
    for (; !rs.Eof(); rs.MoveNext()) {
      const QString code = values::text(rs.Fields(0).Value());
      orders.insert(code);
      input_.picks.push_back({code, values::text(rs.Fields(1).Value()), QString::number(input_.picks.size() + 1)});
    }
    orders_ = static_cast<int>(orders.size());
    db::Recordset wh = db::openText(*conn_, QStringLiteral("select cWhCode, cWhName from Warehouse order by cWhCode"));
    for (; !wh.Eof(); wh.MoveNext())
      input_.warehouses.push_back({values::text(wh.Fields(0).Value()), values::text(wh.Fields(1).Value()), true});
    input_.draft.orderType = 0;
    input_.draft.orderTypeName = QStringLiteral("SO");
    input_.hasOrderRows = true;
    input_.viewFrom = input_.viewTo = QDate::currentDate().toString(Qt::ISODate);
  }

  bool onServer() const { return account_->engine() != std::string("SQLite"); }
  // On a server, counts the transactions of the first run (some twenty
  // seconds more: see serverCommits).
  void countCommits() { countCommits_ = true; }
  const char* engine() const { return account_->engine(); }
  int scale() const { return scale_; }

  // The query as the clerk runs it: the selection's query, then the view's
  // first explosion and load.
  QueryFigures run() {
    resetKitSession();
    kitwatch::Session& s = kitSession();
    s.resultViewFactory = [this](kitwatch::Session&) { return &view_; };
    s.g_Conn = conn_;
    s.g_sSessionKey = QStringLiteral("KQS");
    s.g_SysLogin = std::make_shared<testsupport::FakeSystem>(*conn_);
    s.g_Account = host::Account::load(*conn_);
    QStringList shown;
    s.messageSink = [&](const QString& m) { shown << m; };
    QueryFigures f;
    f.orders = orders_;
    const long accountBefore = g_syncs.account, tempdbBefore = g_syncs.tempdb;
    // The server's count of commits, on the first run only: it is told them
    // late (see serverCommits).
    const bool countCommits = onServer() && countCommits_ && runs_++ == 0;
    if (countCommits) QThread::msleep(11000);
    const long serverBefore = countCommits ? serverCommits(account_->connectionText()) : -1;
    const double cpu0 = benchsupport::cpuSeconds();
    double t = benchsupport::wallSeconds();
    const auto lap = [&t] {
      const double now = benchsupport::wallSeconds(), took = now - t;
      t = now;
      return took;
    };
    if (!kitwatch::RunQuery(s, input_, {}))
      throw std::runtime_error("the query stopped: " + shown.join(u'\n').toStdString());
    f.demand = lap();
    s.g_bSummary = true;
    QString error;
    if (!kitwatch::clsViZiru(kitSession()).insertDB(error, -1)) throw std::runtime_error(error.toStdString());
    f.explosion = lap();
    QString lp = s.g_sIsoTypeCond;
    const QString filter = s.sInvCodeList.isEmpty()
                               ? QString()
                               : QStringLiteral("( T.cInvCode in (") + s.sInvCodeList + QStringLiteral("))");
    if (!kitwatch::clsViZiru(kitSession())
             .ViZiruQueryLoad(s.g_sWhList, filter, QStringLiteral("1=1"), lp, s.g_sViewDate, error, true,
                              s.sPartIdList))
      throw std::runtime_error(error.toStdString());
    f.load = lap();
    f.cpu = benchsupport::cpuSeconds() - cpu0;
    f.accountSyncs = g_syncs.account - accountBefore;
    f.tempdbSyncs = g_syncs.tempdb - tempdbBefore;
    if (countCommits) {
      QThread::msleep(11000);
      const long after = serverCommits(account_->connectionText());
      f.serverCommits = serverBefore < 0 || after < 0 ? -1 : after - serverBefore;
    }
    f.components =
        benchsupport::scalar(*conn_, QStringLiteral("select count(*) from %1").arg(kitSession().ComponentTable()))
            .toInt();
    f.results =
        benchsupport::scalar(*conn_, QStringLiteral("select count(*) from %1").arg(kitwatch::ResultTable(s))).toInt();
    if (!shown.isEmpty()) throw std::runtime_error("the query said: " + shown.join(u'\n').toStdString());
    return f;
  }

  // The rows the query left in its work tables.
  std::vector<LeftRows> leftRows() { return leftRowsOf(*conn_, tablesNamed(*conn_, QStringLiteral("tempviziru_kqs"))); }
  double bareWrites(const std::vector<LeftRows>& left) {
    return bareWritesOf(*conn_, account_->connectionText(), onServer(), left);
  }

 private:
  int scale_;
  int orders_ = 0;
  int runs_ = 0;
  bool countCommits_ = false;
  std::unique_ptr<benchsupport::DemoAccount> account_;
  std::shared_ptr<db::Connection> conn_ = std::make_shared<db::Connection>();
  kitwatch::QueryInput input_;
  QueryBenchView view_;
};

void printQuery(const ScaleQuery& q, const QueryFigures& f) {
  std::printf("%s scale %d: %d sales orders, %d component rows exploded, %d result rows\n", q.engine(), q.scale(),
              f.orders, f.components, f.results);
  std::printf("  query %.2f s wall (demand %.2f, explosion %.2f, load %.2f), %.2f s CPU\n", f.total(), f.demand,
              f.explosion, f.load, f.cpu);
  if (q.onServer()) {
    if (f.serverCommits >= 0)
      std::printf("  transactions the account's database committed during the query: %ld (reads included)\n",
                  f.serverCommits);
  } else
    std::printf("  disk flushes during the query: %ld of the account's files, %ld of its tempdb\n", f.accountSyncs,
                f.tempdbSyncs);
}

// The query over one scaled account `runs` times, each run followed by the
// bare writes of the rows it left in its work tables, so that a busy moment
// of the machine falls on both alike; the medians of each, the first run
// (which pays what a clerk's first query pays) included. Fails past `limit`
// times in wall clock, or when a run flushed the account's files more than
// eight times.
int queryRatio(int scale, const QString& server, double limit, int runs, bool countCommits) {
  ScaleQuery q(scale, server);
  if (countCommits) q.countCommits();
  std::vector<double> queries, bares;
  std::vector<LeftRows> left;
  QueryFigures first;
  long mostSyncs = 0;
  for (int i = 0; i < runs; ++i) {
    const QueryFigures f = q.run();
    printQuery(q, f);
    if (i == 0) {
      first = f;
      left = q.leftRows();
    }
    mostSyncs = std::max(mostSyncs, f.accountSyncs);
    queries.push_back(f.total());
    bares.push_back(q.bareWrites(left));
    std::printf("  bare writes %.2f s\n", bares.back());
  }
  bool ok = benchsupport::withinTimes("the kitting query (" + std::to_string(first.components) +
                                          " component rows, median of " + std::to_string(runs) + ")",
                                      benchsupport::median(queries),
                                      "the bare writes of the " + std::to_string(leftCount(left)) +
                                          " rows it left in " + std::to_string(left.size()) + " work tables",
                                      benchsupport::median(bares), limit);
  if (first.components == 0 || first.results == 0) {
    std::printf("FAILED: the query exploded %d component rows into %d result rows\n", first.components, first.results);
    ok = false;
  }
  if (!q.onServer() && mostSyncs > 8) {
    std::printf("FAILED: %ld disk flushes of the account's files in a query\n", mostSyncs);
    ok = false;
  }
  return benchsupport::summary(ok ? 1 : 0, ok ? 0 : 1);
}

// The query over two scaled accounts: the larger's time per component row
// exploded within `limit` times the smaller's.
int queryGrowth(int small, int large, const QString& server, double limit) {
  QueryFigures a, b;
  {
    ScaleQuery q(small, server);
    a = q.run();
    printQuery(q, a);
  }
  {
    ScaleQuery q(large, server);
    b = q.run();
    printQuery(q, b);
  }
  if (a.components == 0 || b.components <= a.components) {
    std::printf("FAILED: the accounts exploded %d and %d component rows\n", a.components, b.components);
    return benchsupport::summary(0, 1);
  }
  const double rows = double(b.components) / a.components;
  const bool ok =
      benchsupport::withinTimes("the query of scale " + std::to_string(large) + " per component row (x" +
                                    std::to_string(rows).substr(0, 5) + " rows)",
                                b.total() / rows, "the query of scale " + std::to_string(small), a.total(), limit);
  return benchsupport::summary(ok ? 1 : 0, ok ? 0 : 1);
}
// The load once after an explosion, beside the bare writes of the rows it
// left in its work tables (the supply and demand, the tracked lines, the
// sums, the stock levels and the result); the best of several turns of
// each, in wall clock; fails past `limit` times.
int loadBare(int orders, const QString& server, double limit) {
  ExplosionAccount account(orders, QStringLiteral("KLB"), server);
  if (account.served) account.served->gatherStatistics();
  const int rows = explodeAndLoad(account);  // leaves the session of the load
  QStringList loadTables;
  for (const char* suffix :
       {"_Temp1", "_Temp1_LP", "_Temp1_LPconditon", "_Temp2", "_Temp2_LP", "_Temp3", "_Temp4", "_Temp4_LP"})
    loadTables << kitSession().workTableName(QLatin1String(suffix)).toLower();
  loadTables << kitwatch::ResultTable(kitSession()).toLower();
  QStringList tables;
  for (const QString& table : tablesNamed(*account.conn, QStringLiteral("tempviziru_klb")))
    if (loadTables.contains(table.toLower())) tables << table;
  const std::vector<LeftRows> left = leftRowsOf(*account.conn, tables);
  const QString connectionText = account.served ? account.served->connectionText() : account.conn->ConnectionString();
  double load = 1e9, bare = 1e9;
  const double until = benchsupport::wallSeconds() + 30;
  for (int turn = 0; turn < 12 && (turn < 5 || benchsupport::wallSeconds() < until); ++turn) {
    const double t0 = benchsupport::wallSeconds();
    QString lp, error;
    if (!kitwatch::clsViZiru(kitSession())
             .ViZiruQueryLoad(QString(), QString(), QStringLiteral("1=1"), lp, kitSession().g_sViewDate, error, true,
                              kitSession().sPartIdList))
      throw std::runtime_error(error.toStdString());
    load = std::min(load, benchsupport::wallSeconds() - t0);
    bare = std::min(bare, bareWritesOf(*account.conn, connectionText, account.served != nullptr, left));
  }
  std::printf("%s\n", account.served ? "PostgreSQL" : "SQLite");
  const bool ok = benchsupport::withinTimes(
      "the load of " + std::to_string(orders) + " orders (" + std::to_string(rows) + " result rows)", load,
      "the bare writes of the " + std::to_string(leftCount(left)) + " rows it left in " + std::to_string(left.size()) +
          " work tables",
      bare, limit);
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
  const auto [a, b] =
      benchsupport::bestSeconds([&] { rowsSmall = small.explode(); }, [&] { rowsLarge = large.explode(); }, turns);
  bool ok = benchsupport::withinTimes(
      "exploding " + std::to_string(orders * 2) + " orders (" + std::to_string(rowsLarge) + " component rows)", b,
      "exploding " + std::to_string(orders) + " orders (" + std::to_string(rowsSmall) + " component rows)", a, 2.2);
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
  benchmain::takeRows(argc, argv, 1, args);  // the size is --heads here
  const int heads = std::max(1, benchmain::intOption(args, "--heads=", 200));
  const bool check = benchmain::flagOption(args, "--ratio-check");
  const int orders = std::max(1, benchmain::intOption(args, "--orders=", 100));
  if (benchmain::flagOption(args, "--explosion-growth")) return explosionGrowth(orders);
  const bool queryRun = benchmain::flagOption(args, "--query");
  const bool queryGrowthRun = benchmain::flagOption(args, "--query-growth");
  if (queryRun || queryGrowthRun) {
    const char* pg = benchmain::flagOption(args, "--pg") ? benchmain::postgresServer() : "";
    if (!pg) return benchmain::kSkipped;
    const QString server = QString::fromLocal8Bit(pg);
    const int scale = std::max(1, benchmain::intOption(args, "--scale=", 2));
    if (queryRun)
      return queryRatio(scale, server, benchmain::intOption(args, "--limit=", 5),
                        std::max(1, benchmain::intOption(args, "--runs=", 3)),
                        benchmain::flagOption(args, "--count-commits"));
    return queryGrowth(scale, std::max(scale + 1, benchmain::intOption(args, "--large-scale=", scale * 4)), server,
                       1.5);
  }
  const bool loadGrowthRun = benchmain::flagOption(args, "--load-growth");
  const bool loadBareRun = benchmain::flagOption(args, "--load-bare");
  if (loadGrowthRun || loadBareRun) {
    const char* pg = benchmain::flagOption(args, "--pg") ? benchmain::postgresServer() : "";
    if (!pg) return benchmain::kSkipped;
    const QString server = QString::fromLocal8Bit(pg);
    return loadGrowthRun ? loadGrowth(orders, server)
                         : loadBare(orders, server, benchmain::intOption(args, "--limit=", 5));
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
