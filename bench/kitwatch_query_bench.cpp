// The kitting selection at scale.
//
// On a demo account (made in a temporary folder, or with --pg on a
// PostgreSQL server) the benchmark adds --orders=N open sales orders (20,000
// by default) of one line each, all of one finished product.
//
// Select all: the order list loads the listing of every open sales order
// (its first fifty rows written) and the clerk selects all, which writes and
// ticks the rest; beside it the listing is read bare, every row stepped
// through and its fields taken. --select-check fails past 3 times, or past
// --limit=X times.
//
// The demand: --picks=P ticked rows (2,000 by default) built into the
// product demand of a run; beside it the same statements, made once
// beforehand, run bare: once each, or with --runs=R the best of R turns
// after one warm run each. --demand-check fails past 2 times, or past
// --limit=X times.
//
// Growth: --growth-check builds the demand on two accounts, one of --orders
// orders and --picks ticked rows, the other of four times both, each made
// anew; it compares the best of --runs builds (after a warm one) of the large
// with the small, and fails past 6 times, or past --limit=X times. A demand
// that grows with its lines and picks takes about 4 times; one that joins
// the lines to the picks pair by pair takes 16.

#include "bench_main.h"
#include "bench_support.h"

#include "host/db/kitting/kitting_procedures.h"
#include "hostapi/services.h"
#include "hostapi/text.h"
#include "kitwatch/query/cls_vi_ziru.h"
#include "kitwatch/query/kit_demand.h"
#include "kitwatch/query/order_list.h"
#include "kitwatch/session.h"
#include "platform/db/command.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/values/quoting.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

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

// Texts are their keys: no message is looked at.
class QueryBenchTexts final : public hostapi::TextService {
 public:
  QString GetResString(const QString& key, const QString&) const override { return key; }
};

struct QueryAccount {
  QTemporaryDir dir;
  std::unique_ptr<benchsupport::DemoAccount> served;
  std::shared_ptr<db::Connection> conn = std::make_shared<db::Connection>();
  QString listingSql;
  std::vector<kitwatch::DemandPick> picks;

  QueryAccount(int orders, int pickCount, const QString& server) {
    static QueryBenchTexts texts;
    hostapi::setTextServiceProvider([]() -> const hostapi::TextService& { return texts; });
    host::kitting::registerKittingProcedures();
    if (server.isEmpty()) {
      *conn = benchsupport::openDemoAccount(dir, QStringLiteral("kitquery.wsa"));
    } else {
      served = std::make_unique<benchsupport::DemoAccount>(QStringLiteral("kitquery"), 1, server);
      conn->Open(served->connectionText());
    }
    const QString product =
        benchsupport::scalar(
            *conn,
            QStringLiteral("select min(p.InvCode) from bas_part p inner join Inventory i on i.cInvCode = p.InvCode "
                           "where p.InvCode like 'FG%' and isnull(p.Free1,'') = '' and isnull(p.Free2,'') = '' and "
                           "isnull(p.Free3,'') = '' "
                           "and isnull(p.Free4,'') = '' and isnull(p.Free5,'') = ''"))
            .toString();
    if (product.isEmpty()) throw std::runtime_error("The demo account has no finished product.");
    conn->BeginTrans();
    db::Command head = benchsupport::command(
        *conn, QStringLiteral("insert into SO_SOMain (ID, cSOCode, dDate) values (?, ?, '2026-06-01')"), 2);
    db::Command line = benchsupport::command(
        *conn,
        QStringLiteral("insert into SO_SODetails (ID, cSOCode, iRowNo, cInvCode, iQuantity, dPreDate) values "
                       "(?, ?, 1, ?, ?, '2026-06-10')"),
        4);
    for (int i = 1; i <= orders; ++i) {
      const QString code = QStringLiteral("KQ%1").arg(i, 6, 10, QLatin1Char('0'));
      head.Parameters().Item(0).setValue(900000 + i);
      head.Parameters().Item(1).setValue(code);
      head.Execute();
      line.Parameters().Item(0).setValue(900000 + i);
      line.Parameters().Item(1).setValue(code);
      line.Parameters().Item(2).setValue(product);
      line.Parameters().Item(3).setValue(1 + i % 9);
      line.Execute();
      if (i <= pickCount) picks.push_back({code, product, QString::number(pickCount - i + 1)});
    }
    conn->CommitTrans();
    if (served) served->gatherStatistics();
    listingSql = kitwatch::orderListingSql(0, QStringLiteral("(SO_SOMain.cSOCode like N'KQ%')"), QString(), 2,
                                           QStringLiteral("Open"), QStringLiteral("Closed"), QStringLiteral("All"))
                     .sql;
    resetKitSession();
    kitSession().g_Conn = conn;
    kitSession().g_sSessionKey = QStringLiteral("KQB");
  }

  // The listing read bare: every row stepped through, its fields taken.
  int readListing() {
    db::Recordset rs = db::openText(*conn, listingSql);
    int n = 0;
    for (; !rs.Eof(); rs.MoveNext(), ++n)
      for (int f = 0; f < 7; ++f) benchmark::DoNotOptimize(rs.Fields(f).Value().toString());
    return n;
  }

  // The order list loaded and every row selected.
  int selectAll() {
    auto rs = std::make_shared<db::Recordset>(db::openText(*conn, listingSql));
    kitwatch::OrderListModel model;
    model.load(
        [rs]() -> std::optional<kitwatch::ListedOrder> {
          if (rs->Eof()) return std::nullopt;
          kitwatch::ListedOrder o{rs->Fields(0).Value().toString(), rs->Fields(3).Value().toString(),
                                  rs->Fields(4).Value().toString(), rs->Fields(6).Value().toString(),
                                  rs->Fields(1).Value().toString(), rs->Fields(5).Value().toString(),
                                  rs->Fields(2).Value().toString()};
          rs->MoveNext();
          return o;
        },
        rs->RecordCount());
    model.selectAll();
    return model.tickedCount();
  }

  kitwatch::DemandRequest request() const {
    kitwatch::DemandRequest r;
    r.orderType = 0;
    r.closeState = kitwatch::CloseState::Open;
    r.date = QStringLiteral("2026-06-01");
    r.picks = picks;
    return r;
  }

  void buildDemand() {
    if (!kitwatch::BuildDemand(kitSession(), request())) throw std::runtime_error("no demand built");
  }

  // The builder's statements, made once.
  struct Statement {
    QString text;
    QVariantList values;
  };
  std::vector<Statement> statements() const {
    const kitwatch::DemandTables t = kitwatch::sessionDemandTables(kitSession());
    std::vector<Statement> s = {
        {kitwatch::dropTableSql(t.demand), {}},    {kitwatch::createDemandTableSql(t.demand), {}},
        {kitwatch::dropTableSql(t.priority), {}},  {kitwatch::createPriorityTableSql(t.priority), {}},
        {kitwatch::dropTableSql(t.stockPool), {}}, {kitwatch::createStockPoolSql(t.stockPool), {}},
        {kitwatch::dropTableSql(t.stockUse), {}},  {kitwatch::createStockUseSql(t.stockUse), {}},
    };
    for (std::size_t from = 0; from < picks.size(); from += 100) {
      QStringList marks;
      QVariantList values;
      for (std::size_t i = from; i < std::min(picks.size(), from + 100); ++i) {
        marks << QStringLiteral("(?,?,?)");
        values << picks[i].soCode << picks[i].invCode << picks[i].priority.toInt();
      }
      s.push_back({QStringLiteral("insert into %1 (csocode,parentinvcode,priority) values %2")
                       .arg(t.priority, marks.join(u',')),
                   values});
    }
    s.push_back({kitwatch::measurePrioritySql(t.priority), {}});
    s.push_back({kitwatch::demandInsertSql(kitSession(), 0, t,
                                           kitwatch::demandOrderCondition(0, kitwatch::CloseState::Open, QString())),
                 {}});
    s.push_back({kitwatch::renumberPrioritySql(t.demand), {}});
    s.push_back(
        {QStringLiteral(" exec proc_cal_Parent N'', %1, %2, %3, 1, N'2026-06-01', 0")
             .arg(values::sqlLiteral(t.stockPool), values::sqlLiteral(t.stockUse), values::sqlLiteral(t.demand)),
         {}});
    return s;
  }

  void runBare(const std::vector<Statement>& statements) {
    for (const Statement& s : statements) db::executeText(*conn, s.text, db::positional(s.values));
  }
};

QueryAccount* g_query = nullptr;

int selectCheck(QueryAccount& a, int orders, double limit) {
  // Both leave the account as they found it: the best of several warm
  // turns over a few seconds, so that a busy stretch of a loaded machine
  // does not decide.
  // On a server its work counts too: the wall clock, not the client's CPU.
  const benchsupport::Turns turns{
      .least = 3, .most = 12, .budget = std::chrono::milliseconds(4000), .warm = true, .cpuTime = !a.served};
  int ticked = 0;
  const auto [read, select] =
      benchsupport::bestSeconds([&] { a.readListing(); }, [&] { ticked = a.selectAll(); }, turns);
  bool ok = benchsupport::withinTimes("select all over " + std::to_string(ticked) + " listed orders", select,
                                      "reading the listing", read, limit);
  if (ticked != orders) {
    std::printf("FAILED: %d of %d orders ticked\n", ticked, orders);
    ok = false;
  }
  return benchsupport::summary(ok ? 1 : 0, ok ? 0 : 1);
}

int demandCheck(QueryAccount& a, double limit, int runs) {
  const auto statements = a.statements();
  const benchsupport::Turns turns{.least = runs, .most = runs, .warm = runs > 1, .cpuTime = !a.served};
  const auto [bare, built] = benchsupport::bestSeconds([&] { a.runBare(statements); }, [&] { a.buildDemand(); }, turns);
  const QString rows =
      benchsupport::scalar(*a.conn, QStringLiteral("select count(*) from %1").arg(kitSession().ProductDemandTable()))
          .toString();
  bool ok = benchsupport::withinTimes(
      "the demand of " + std::to_string(a.picks.size()) + " ticked rows (" + rows.toStdString() + " demand rows)",
      built, "its statements run bare", bare, limit);
  if (rows.toInt() != static_cast<int>(a.picks.size())) {
    std::printf("FAILED: %s demand rows for %zu ticked rows\n", qPrintable(rows), a.picks.size());
    ok = false;
  }
  return benchsupport::summary(ok ? 1 : 0, ok ? 0 : 1);
}

// The best of `runs` builds of the demand on a new account of `orders`
// orders and `picks` ticked rows, after a warm one; the account is gone
// when it returns.
double bestBuild(int orders, int picks, const QString& server, int runs) {
  double best = 0;
  {
    QueryAccount a(orders, picks, server);
    const benchsupport::Turns turns{.least = runs, .most = runs, .warm = true, .cpuTime = !a.served};
    const auto statements = a.statements();
    const auto [bare, built] =
        benchsupport::bestSeconds([&] { a.runBare(statements); }, [&] { a.buildDemand(); }, turns);
    std::printf("%d orders, %d ticked rows: the demand %.2f ms, its statements run bare %.2f ms\n", orders, picks,
                built * 1e3, bare * 1e3);
    best = built;
    resetKitSession();  // lets go of the account's connection
  }
  return best;
}

int growthCheck(int orders, int picks, const QString& server, int runs, double limit) {
  const double small = bestBuild(orders, picks, server, runs);
  const double large = bestBuild(orders * 4, picks * 4, server, runs);
  const bool ok = benchsupport::withinTimes("the demand at four times the orders and picks", large,
                                            "at " + std::to_string(orders) + " orders", small, limit);
  return benchsupport::summary(ok ? 1 : 0, ok ? 0 : 1);
}

void selectAllBench(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(g_query->selectAll());
}
void readListingBench(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(g_query->readListing());
}
void demandBench(benchmark::State& state) {
  for (auto _ : state) g_query->buildDemand();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  std::vector<char*> args;
  benchmain::takeRows(argc, argv, 1, args);
  const int orders = std::max(1, benchmain::intOption(args, "--orders=", 20000));
  const int pickCount = std::min(orders, std::max(1, benchmain::intOption(args, "--picks=", 2000)));
  const bool selectRun = benchmain::flagOption(args, "--select-check");
  const bool demandRun = benchmain::flagOption(args, "--demand-check");
  const bool growthRun = benchmain::flagOption(args, "--growth-check");
  const char* limitText = benchmain::textOption(args, "--limit=");
  const int runs = std::max(1, benchmain::intOption(args, "--runs=", 1));
  const char* pg = benchmain::flagOption(args, "--pg") ? benchmain::postgresServer() : "";
  if (!pg) return benchmain::kSkipped;
  if (growthRun)
    return growthCheck(orders, pickCount, QString::fromLocal8Bit(pg), runs, limitText ? std::atof(limitText) : 6);
  static QueryAccount account(orders, pickCount, QString::fromLocal8Bit(pg));
  g_query = &account;
  if (selectRun) return selectCheck(account, orders, limitText ? std::atof(limitText) : 3);
  if (demandRun) return demandCheck(account, limitText ? std::atof(limitText) : 2, runs);
  const std::string size = "/orders:" + std::to_string(orders);
  benchmark::RegisterBenchmark(("SelectAll" + size).c_str(), selectAllBench)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("ReadListing" + size).c_str(), readListingBench)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("Demand/picks:" + std::to_string(pickCount)).c_str(), demandBench)
      ->Unit(benchmark::kMillisecond);
  return benchmain::runBenchmarks(args);
}
