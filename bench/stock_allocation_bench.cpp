// The stock search procedures at scale.
//
// On a scaled demo account (made in a temporary folder; --scale=S, 12 by
// default): the search procedures (prcMaterialOutStock, then
// prcMaterialOutRight) for --lines=N production component lines (1,000 by
// default), against the inserts of the demand and stock rows they make, run
// bare in one transaction through prepared commands with the same values.
//
// Select-all on the stock search form (--select-all-check): 2,000 stock rows
// of 400 demand rows ticked by the form, against the UPDATEs those ticks
// cause run bare in one transaction (best of --turns=T turns each, 5 by
// default, by the thread's CPU time, the lists and tables reset between
// turns, untimed).
//
// --ratio-check runs the procedures and their inserts in turns (best of
// several runs each) and fails when the procedures take more than --limit=X
// times (5 by default) as long as their inserts; --select-all-check fails
// when select-all takes more than --limit=X times as long as its UPDATEs.

#include "bench_main.h"
#include "bench_support.h"

#include "host/db/stocksearch/stock_search_procedures.h"
#include "host/services/account/account.h"
#include "host/services/account/login.h"
#include "hostapi/refer.h"
#include "issuedesk/cls_product_facade.h"
#include "issuedesk/forms/frm_main.h"
#include "issuedesk/forms/frm_refer.h"
#include "issuedesk/forms/frm_refer_stock_search.h"
#include "issuedesk/forms/frm_search_stock.h"
#include "issuedesk/session.h"
#include "platform/com/object.h"
#include "platform/db/command.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "wareside/registration.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <memory>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Sets two pieces of stock search work against the bare SQL writes they come down to. An Account
// inserts component lines, runs the search procedures over them and reads back the rows they
// leave; those rows are the payload of the bare inserts. Select-all drives the workbench's form on
// the same account, with rows of its own, against a loop of UPDATEs. main makes the account first,
// then takes one path: select-all, the ratio check or the registered benchmarks. kRun is the
// userid that ties the Account's rows to the procedure calls and to the deletes between runs.
const QString kRun = QStringLiteral("Korvane_bench_allocation_1");

using benchsupport::command;

// The rows of a work table as the procedures left them, to be inserted again.
struct Rows {
  QString table;
  QStringList columns;
  std::vector<std::vector<QVariant>> values;

  // Must run before insert(), which builds its statement from the column names found here. The
  // names come from the result's fields, so they are known even when no row matches.
  void read(db::Connection& conn) {
    db::Command c = command(conn, QStringLiteral("select * from %1 where userid = ?").arg(table), 1);
    c.Parameters().Item(0).setValue(kRun);
    db::Recordset rs = c.Execute();
    columns.clear();
    values.clear();
    for (int i = 0; i < rs.Fields().Count(); ++i) columns << rs.Fields(i).Name();
    for (; !rs.Eof(); rs.MoveNext()) {
      std::vector<QVariant> row;
      for (int i = 0; i < rs.Fields().Count(); ++i) row.push_back(rs.Fields(i).Value());
      values.push_back(std::move(row));
    }
  }
  // Puts the rows back through one command that is built once and only gets new values per row. It
  // opens no transaction and deletes nothing: runInserts() does both around it.
  void insert(db::Connection& conn) const {
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
    db::Command c = command(
        conn, QStringLiteral("insert into %1 (%2) values (%3)").arg(table, columns.join(u','), marks.join(u',')),
        int(columns.size()));
    for (const auto& row : values) {
      for (int i = 0; i < int(row.size()); ++i) c.Parameters().Item(i).setValue(row[std::size_t(i)]);
      c.Execute();
    }
  }
};

// The account with its component lines and a copy of what the procedures wrote for them. The copy
// is taken once, in the constructor, and stays the same for all later runs of runInserts().
struct Account {
  // Declared before conn so that it is destroyed after it: the connection is gone before the
  // folder with the account's file is removed.
  QTemporaryDir dir;
  db::Connection conn;
  // The lines really inserted, which can be fewer than asked for when the account has too few;
  // main compares the two.
  int lines = 0;
  Rows demands{QStringLiteral("MaterialOut_SubTable_Stock"), {}, {}};
  Rows stock{QStringLiteral("MaterialOut_Current"), {}, {}};

  Account(int scale, int count) {
    conn = benchsupport::openDemoAccount(dir, QStringLiteral("scaled.wsa"), scale);
    db::Recordset keys;
    keys.Open(
        QStringLiteral("select top %1 AllocateId, MoDId, InvCode, WhCode from v_st_moallocate_fl order by AllocateId")
            .arg(count),
        conn);
    db::Command insert = command(conn,
                                 QStringLiteral("insert into MaterialOut_SubTable (userid, AllocateId, MoDId, "
                                                "InvCode, WhCode, qty_cksl, qty_ckjs, qty_sub, js_sub) values (?, "
                                                "?, ?, ?, ?, 5, 0, 5, 0)"),
                                 5);
    conn.BeginTrans();
    for (; !keys.Eof(); keys.MoveNext(), ++lines) {
      insert.Parameters().Item(0).setValue(kRun);
      // Parameter 0 is the userid, so the four key fields go one place further on: field 0
      // (AllocateId) to parameter 1, field 3 (WhCode) to parameter 4.
      for (int i = 0; i < 4; ++i) insert.Parameters().Item(i + 1).setValue(keys.Fields(i).Value());
      insert.Execute();
    }
    conn.CommitTrans();
    // The procedures have to run before the two reads, since the tables hold their rows for kRun
    // only afterwards.
    runProcedures();
    demands.read(conn);
    stock.read(conn);
  }

  void runProcedures() {
    host::stocksearch::prcMaterialOutStock(conn, QStringLiteral("0"), kRun, false);
    host::stocksearch::prcMaterialOutRight(conn, QString(), kRun, 0);
  }
  // What the procedures write, and nothing else.
  void runInserts() {
    // One transaction spans the deletes and the inserts. The deletes clear what the last run left
    // under kRun, so the rows do not pile up from run to run; their cost counts in the baseline.
    conn.BeginTrans();
    for (const Rows* rows : {&stock, &demands}) {
      db::Command remove = command(conn, QStringLiteral("delete from %1 where userid = ?").arg(rows->table), 1);
      remove.Parameters().Item(0).setValue(kRun);
      remove.Execute();
    }
    demands.insert(conn);
    stock.insert(conn);
    conn.CommitTrans();
  }
};

// Not owned. The benchmark functions take only their State and the lambdas of ratioCheck capture
// nothing, so they reach the account through this pointer; main sets it before any of them runs.
Account* g_account = nullptr;

void proceduresBench(benchmark::State& state) {
  for (auto _ : state) g_account->runProcedures();
}

void insertsBench(benchmark::State& state) {
  for (auto _ : state) g_account->runInserts();
}

// Compares the best time of each side. With a limit of 5 and inserts that take 20 ms at best, the
// procedures may take 100 ms.
int ratioCheck(double limit) {
  const auto [procedures, inserts] =
      benchsupport::bestSeconds([] { g_account->runProcedures(); }, [] { g_account->runInserts(); },
                                {.least = 5, .most = 30, .budget = std::chrono::milliseconds(3000)});
  const bool ok = benchsupport::withinTimes("the search procedures for " + std::to_string(g_account->lines) + " lines",
                                            procedures, "their inserts", inserts, limit);
  return benchsupport::summary(ok ? 1 : 0, ok ? 0 : 1);
}

// ------------------------------------------------------------ select-all

constexpr int kDemandRows = 400;
// Also shapes the keys: updates() divides by it to find a row's demand, and the autoid formula
// uses it. Being odd, it pairs ids 1 and 2, 3 and 4, 5 and 6 on one autoid each; an even number
// would shift the pairs and leave id 1 alone.
constexpr int kStockPerDemand = 5;

// The form is opened by a menu command that hands no pointer back, so it is looked up among the
// top-level widgets. Forms already unloaded are passed over; null when none is left.
issuedesk::frmRefer* openReferForm() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* form = dynamic_cast<issuedesk::frmRefer*>(w); form && !form->isUnloaded()) return form;
  return nullptr;
}

// A logged-in workbench with its stock search form and the rows select-all works on. Members are
// destroyed in reverse order, so search goes before the facade and the login it was built from.
struct SelectAll {
  std::shared_ptr<host::ClientLogin> login;
  std::shared_ptr<issuedesk::clsProductFacade> facade;
  std::unique_ptr<issuedesk::ReferStockSearch> search;
  // Points at the form reached through search, and is not to be used once search is reset.
  issuedesk::SearchStockForm* form = nullptr;
  db::Connection conn;
  QString run;

  // Logs in, opens the refer form by its menu command, fills the work tables and only then creates
  // and loads the search form. A login that fails or a form that is missing throws
  // std::runtime_error.
  explicit SelectAll(const QString& connectionText) {
    QString error;
    login = host::ClientLogin::logIn(connectionText, QStringLiteral("demo"), QString(), QStringLiteral("2024-06-03"),
                                     QStringLiteral("zh-cn"), &error);
    if (!login) throw std::runtime_error(error.toStdString());
    facade = com::create<issuedesk::clsProductFacade>(QString::fromUtf16(issuedesk::kEntryClassName));
    if (!facade->Login(login)) throw std::runtime_error("the workbench did not log in");
    facade->CallFunction(QString::fromLatin1(issuedesk::findModeCommand(0)->menuId), QString(), QString(), QString());
    issuedesk::frmRefer* refer = openReferForm();
    if (!refer) throw std::runtime_error("the refer form did not open");
    facade->session().g_oRefer->setAppendCondition(QStringLiteral("N'1'"));
    // The session's own connection and instance id are used from here on. The rows carry this id
    // as userid instead of kRun, and reset() and updates() filter by it.
    conn = facade->session().g_oRefer->conn();
    run = facade->session().g_sInstanceId;
    // The group goes in before the item that names it by its code BSA; the demand and stock rows
    // below then name the item BSA-I.
    exec(
        QStringLiteral("insert into ComputationGroup (cGroupCode, cGroupName, igrouptype) values ('BSA', 'bench', 0)"));
    exec(
        QStringLiteral("insert into Inventory (cInvCode, cInvName, cGroupCode, igrouptype) values ('BSA-I', 'bench', "
                       "'BSA', 0)"));
    conn.BeginTrans();
    db::Command demand = command(conn,
                                 QStringLiteral("insert into MaterialOut_SubTable_Stock (userid, id, cinvcode, "
                                                "qty_cksl, qty_ckjs, qty_sub, js_sub) values (?, ?, 'BSA-I', 10, "
                                                "0, 10, 0)"),
                                 2);
    db::Command stock = command(conn,
                                QStringLiteral("insert into MaterialOut_Current (userid, id, leftid, autoid, "
                                               "dsource, cinvcode, favaquantity, qty_kyjs, qty_yzsl, qty_yzjs, "
                                               "qty_cksl, qty_ckjs, cwhcode) values (?, ?, ?, ?, 'currentstock', "
                                               "'BSA-I', 4, 0, 0, 0, 0, 0, '01')"),
                                4);
    // Counts on across the demand rows: demand 1 gets ids 1 to 5, demand 2 gets 6 to 10, and the
    // last id is 2000. updates() relies on this to work out leftid without a query.
    int id = 0;
    for (int d = 1; d <= kDemandRows; ++d) {
      demand.Parameters().Item(0).setValue(run);
      demand.Parameters().Item(1).setValue(d);
      demand.Execute();
      for (int k = 0; k < kStockPerDemand; ++k) {
        ++id;
        stock.Parameters().Item(0).setValue(run);
        stock.Parameters().Item(1).setValue(id);
        stock.Parameters().Item(2).setValue(d);
        // Each stock line is listed under two neighbouring demand rows.
        stock.Parameters().Item(3).setValue((id + kStockPerDemand) / 2);
        stock.Execute();
      }
    }
    conn.CommitTrans();
    search = std::make_unique<issuedesk::ReferStockSearch>(refer->state());
    // The cast gives null for another kind of form, which is reported below; InitData() and
    // btnSelClick() are called on the concrete type.
    form = dynamic_cast<issuedesk::SearchStockForm*>(&search->form());
    if (!form) throw std::runtime_error("the refer form has no stock search form");
    form->loadHidden();
  }

  void exec(const QString& text) {
    db::Command c = command(conn, text, 0);
    c.Execute();
  }
  // Nothing allocated, both lists loaded again.
  void reset() {
    // The zeros here and the 10 and 0 below are the values the constructor inserted, so they must
    // change together. The tables are put back before InitData(), or the lists would load the last
    // turn's amounts.
    exec(QStringLiteral("update MaterialOut_Current set qty_cksl = 0, qty_ckjs = 0, qty_yzsl = 0, qty_yzjs = 0 where "
                        "userid = '") +
         run + QStringLiteral("'"));
    exec(QStringLiteral("update MaterialOut_SubTable_Stock set qty_sub = 10, js_sub = 0 where userid = '") + run +
         QStringLiteral("'"));
    form->InitData();
  }
  // Calls the button's handler directly, so the measured time is that of the handler and holds no
  // wait for a click event.
  void selectAll() { form->btnSelClick(); }
  // The UPDATEs select-all causes: three per ticked row, the same texts.
  void updates() {
    // One transaction holds all 6,000 UPDATEs, three for each of 2,000 ids. The three commands are
    // built inside the timed part too.
    conn.BeginTrans();
    db::Command allocation = command(conn,
                                     QStringLiteral("update MaterialOut_Current set qty_cksl = ?, qty_ckjs = ? "
                                                    "where id = ? and userid = ?"),
                                     4);
    db::Command occupation = command(conn,
                                     QStringLiteral("update MaterialOut_Current set qty_yzsl = ?, qty_yzjs = ? "
                                                    "where autoid = ? and dsource = ? and userid = ?"),
                                     5);
    db::Command open = command(conn,
                               QStringLiteral("update MaterialOut_SubTable_Stock set qty_sub = ?, js_sub = ? "
                                              "where id = ? and userid = ?"),
                               4);
    for (int id = 1; id <= kDemandRows * kStockPerDemand; ++id) {
      // Integer division gives back the demand row: id 5 gives 4 / 5 + 1 = 1, id 6 gives 5 / 5 + 1
      // = 2, id 2000 gives 400.
      const int leftid = (id - 1) / kStockPerDemand + 1;
      // Steps through the parameters in the order of the list, which must match the question marks
      // of the statement; it starts again at 0 for each of the three.
      int i = 0;
      for (const QVariant& v : {QVariant(2.0), QVariant(0.0), QVariant(id), QVariant(run)})
        allocation.Parameters().Item(i++).setValue(v);
      allocation.Execute();
      i = 0;
      // The autoid repeats the constructor's formula, so that the statement finds rows: ids 5 and
      // 6 both give 5, and each run of it therefore updates two stock rows.
      for (const QVariant& v : {QVariant(4.0), QVariant(0.0), QVariant((id + kStockPerDemand) / 2),
                                QVariant(QStringLiteral("currentstock")), QVariant(run)})
        occupation.Parameters().Item(i++).setValue(v);
      occupation.Execute();
      i = 0;
      // The amounts are fixed and do not work out an allocation; a demand row is written five
      // times, once for each of its stock rows.
      for (const QVariant& v : {QVariant(6.0), QVariant(0.0), QVariant(leftid), QVariant(run)})
        open.Parameters().Item(i++).setValue(v);
      open.Execute();
    }
    conn.CommitTrans();
  }
};

// The best of `turns` turns of each, select-all reset before each turn. The
// thread's CPU time: both run on this thread against an embedded account,
// and time spent waiting for a core while other programs run does not count.
int selectAllCheck(const QString& connectionText, double limit, int turns) {
  SelectAll bench(connectionText);
  // Seconds, far above any real turn, so the first turn replaces both values.
  double bestSelect = 1e9;
  double bestUpdates = 1e9;
  for (int turn = 0; turn < turns; ++turn) {
    bench.reset();
    double start = benchsupport::cpuSeconds();
    bench.selectAll();
    bestSelect = std::min(bestSelect, benchsupport::cpuSeconds() - start);
    // Asked after the first select-all has been timed, so the query counts in neither measurement.
    // With no row allocated the check fails at once, before any times are compared.
    if (turn == 0) {
      // The ticks did allocate: the measured select-all is not an empty loop.
      db::Recordset allocated;
      allocated.Open(QStringLiteral("select count(*) from MaterialOut_Current where qty_cksl > 0 and userid = '") +
                         bench.run + QStringLiteral("'"),
                     bench.conn);
      std::printf("%d stock rows allocated\n", allocated.Fields(0).Value().toInt());
      if (allocated.Fields(0).Value().toInt() == 0) return benchsupport::summary(0, 1);
    }
    start = benchsupport::cpuSeconds();
    // Runs over the rows as select-all left them; the reset at the top of the next turn clears
    // both.
    bench.updates();
    bestUpdates = std::min(bestUpdates, benchsupport::cpuSeconds() - start);
  }
  const bool ok = benchsupport::withinTimes("select-all over " + std::to_string(kDemandRows * kStockPerDemand) +
                                                " stock rows of " + std::to_string(kDemandRows) + " demand rows",
                                            bestSelect, "its UPDATEs", bestUpdates, limit);
  bench.search.reset();
  return benchsupport::summary(ok ? 1 : 0, ok ? 0 : 1);
}

}  // namespace

int main(int argc, char** argv) {
  const benchsupport::FormBench gui(argv);

  std::vector<char*> args(argv, argv + argc);
  const int lines = benchmain::intOption(args, "--lines=", 1000);
  const int scale = benchmain::intOption(args, "--scale=", 12);
  const bool check = benchmain::flagOption(args, "--ratio-check");
  const bool selectAll = benchmain::flagOption(args, "--select-all-check");
  const char* limitText = benchmain::textOption(args, "--limit=");
  // Without a number in the text atof gives 0, a limit that any measured time exceeds.
  const double limit = limitText ? std::atof(limitText) : 5;
  // At least one turn: with none, both bests would stay at 1e9, their ratio would be 1 and the
  // check would pass with nothing measured.
  const int turns = std::max(1, benchmain::intOption(args, "--turns=", 5));
  // Comes before the account is opened and before SelectAll creates its facade by class name.
  host::registerAll();

  // Static, so the account outlives the calls made through g_account.
  static Account account(scale, lines);
  g_account = &account;
  std::printf("scale %d: %d component lines, %zu demand rows, %zu stock rows\n", scale, account.lines,
              account.demands.values.size(), account.stock.values.size());
  // Stops here because the timings would otherwise be labelled with more lines than they cover.
  if (account.lines < lines) {
    std::printf("the account has fewer than %d component lines: raise --scale\n", lines);
    return 1;
  }
  int result = 0;
  // Wins over --ratio-check when both are given.
  if (selectAll) {
    result = selectAllCheck(account.conn.ConnectionString(), limit, turns);
  } else if (check) {
    result = ratioCheck(limit);
  } else {
    // Becomes part of the benchmark names, for example Procedures/lines:1000.
    const std::string size = "/lines:" + std::to_string(lines);
    benchmark::RegisterBenchmark(("Procedures" + size).c_str(), proceduresBench)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Inserts" + size).c_str(), insertsBench)->Unit(benchmark::kMillisecond);
    result = benchmain::runBenchmarks(args);
  }
  return gui.finish(result);
}
