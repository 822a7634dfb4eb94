// Confirm issue at scale.
//
// On a demo account (made in a temporary folder; --scale=S, 1 by default)
// with N materials more (--rows=N, 2,000 by default), each kept by a keeper
// of the first warehouse and held there in a batch: N ticked component lines
// of production orders, 10 to an order line, one per material with its
// batch, and that warehouse typed, so that every line looks its item, keeper
// and batch dates up. Beside it, the lookups that the run makes (one
// per key: item, warehouse code, keeper, keeper name, batch dates, and the
// empty result list's columns) run bare, as plain bound statements.
//
// --ratio-check runs both in turns (best of several runs each) and fails
// when confirm issue takes more than --limit=X times (4 by default) as long
// as its lookups alone.

#include "bench_main.h"
#include "bench_support.h"

#include "common/listdoc/listdoc.h"
#include "host/demo/demo_column_sets.h"
#include "host/services/colset/column_set.h"
#include "host/services/refer/refer_object.h"
#include "issuedesk/core/refer_confirm_issue.h"
#include "issuedesk/demo/demo_column_sets.h"
#include "issuedesk/session.h"
#include "platform/db/command.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"

#include <benchmark/benchmark.h>

#include <QSet>
#include <QTemporaryDir>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using listdoc::ListDoc;

// One material to issue and the batch it is held in; lines[i] describes row i of the bodies list.
struct Line {
  QString item, batch;
};

// The account, the lists and the session that the timed functions share. `dir` is declared before
// `conn`, so the connection is destroyed before the folder with its file is removed.
struct Account {
  QTemporaryDir dir;
  db::Connection conn;
  std::shared_ptr<host::refer::ReferObject> refer;
  QString warehouseName, warehouseCode;
  std::vector<Line> lines;
  ListDoc heads, bodies, results;
  issuedesk::Session session;  // the workbench's: its connection and refer object

  Account(int scale, int rows) {
    conn = benchsupport::openDemoAccount(dir, QStringLiteral("confirm.wsa"), scale);
    refer = std::make_shared<host::refer::ReferObject>(0);
    refer->init(std::make_shared<testsupport::FakeSystem>(conn), QStringLiteral("Korvane_bench_ci"));
    // The select list kept here serves both sides of the comparison: context() hands it to the
    // run, and lookupsBare() puts it into its own empty query.
    for (const host::ColumnSet& set : host::columnSetsOf(issuedesk::demoColumnSets()))
      if (set.key == QLatin1String("ST_MOResultOut")) refer->setColSetSqlResult(host::selectList(set));
    session.g_Conn = conn;
    session.g_oRefer = refer;

    // The first warehouse, person and unit by code are read without an Eof check, so the demo
    // account must have at least one of each.
    db::Recordset wh;
    wh.Open(QStringLiteral("select top 1 cWhCode, cWhName from Warehouse order by cWhCode"), conn);
    warehouseCode = wh.Fields(0).Value().toString();
    warehouseName = wh.Fields(1).Value().toString();
    db::Recordset person;
    person.Open(QStringLiteral("select top 1 cPersonCode from Person order by cPersonCode"), conn);
    const QString keeper = person.Fields(0).Value().toString();
    db::Recordset unit;
    unit.Open(QStringLiteral("select top 1 cComUnitCode from ComputationUnit order by cComUnitCode"), conn);
    const QString unitCode = unit.Fields(0).Value().toString();
    // Every line issues a material of its own, kept by a keeper of the
    // warehouse and held in a batch, so that each line looks all its data up.
    conn.BeginTrans();
    // One transaction around three inserts per material: 2,000 rows make 6,000 inserts, which
    // would otherwise each be committed alone.
    for (int i = 0; i < rows; ++i) {
      // i = 7 gives item BI-00007 and batch BB-7. No item or batch repeats, so the once-per-key
      // lookups cannot be saved by an earlier line.
      const Line l{QStringLiteral("BI-%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("BB-%1").arg(i)};
      exec(QStringLiteral("insert into Inventory (cInvCode, cInvName, cComUnitCode, cMassUnit, iMassDate) "
                          "values (?, ?, ?, 2, 12)"),
           {l.item, l.item, unitCode});
      exec(QStringLiteral("insert into WhInvContrapose (cWhCode, cInvCode, cWhPersonCode) values (?, ?, ?)"),
           {warehouseCode, l.item, keeper});
      exec(QStringLiteral("insert into CurrentStock (ItemId, cWhCode, cInvCode, cBatch, dMdate, dVDate) "
                          "values (?, ?, ?, ?, '2024-01-01', '2025-01-01')"),
           {900000 + i, warehouseCode, l.item, l.batch});
      lines.push_back(l);
    }
    conn.CommitTrans();

    QString h =
        benchsupport::listSchema({"selcol", "modid", "mocode", "moseq", "invcode", "invname", "deptname", "mdept"}, 60);
    // Rounds up, so that a last, partly filled order line gets its head too: 2,000 rows need 200
    // heads, 2,001 need 201. Head i has modid 1000 + i, the number that body rows 10i to 10i + 9
    // carry.
    for (int i = 0; i < (rows + 9) / 10; ++i)
      h += QStringLiteral(
               "<z:row selcol='Y' modid='%1' mocode='MO%1' moseq='1' invcode='P' invname='P' deptname='D' "
               "mdept='D'/>")
               .arg(1000 + i);
    heads = ListDoc::fromXml(h + benchsupport::kListEnd);
    // The rows below fill just some of these columns. whname and whcode stay out of them, so the
    // warehouse comes from the text in context().
    QStringList columns = {"selcol", "allocateid", "modid",    "invcode", "cinva_unit", "iinvexchrate",
                           "lotno",  "whname",     "whcode",   "isodid",  "isocode",    "isotype",
                           "isoseq", "qty_cksl",   "qty_ckjs", "opseq",   "deptname",   "dept"};
    for (int i = 1; i <= 10; ++i) columns << QStringLiteral("free%1").arg(i);
    QString b = benchsupport::listSchema(columns, 60);
    for (int i = 0; i < rows; ++i) {
      const Line& l = lines[static_cast<std::size_t>(i)];
      // The optional lotno attribute brings its own trailing space, which is why %4 stands
      // directly against qty_cksl. Quantities cycle from 1 to 7: row 6 gets 7, row 7 gets 1 again.
      b += QStringLiteral(
               "<z:row selcol='Y' allocateid='%1' modid='%2' invcode='%3' iinvexchrate='1' %4qty_cksl='%5' "
               "qty_ckjs='0' opseq='0010'/>")
               .arg(100000 + i)
               .arg(1000 + i / 10)
               .arg(l.item.toHtmlEscaped(),
                    l.batch.isEmpty() ? QString() : QStringLiteral("lotno='%1' ").arg(l.batch.toHtmlEscaped()))
               .arg(i % 7 + 1);
    }
    bodies = ListDoc::fromXml(b + benchsupport::kListEnd);
    // A schema with no rows: the run starts from an empty result list.
    results = ListDoc::fromXml(benchsupport::listSchema({"allocateid"}, 60) + benchsupport::kListEnd);
  }

  // Binds by position: int values as Integer, everything else as text. The integer case is needed
  // for the ItemId of the stock rows.
  void exec(const QString& sql, const QVariantList& values) {
    db::Command command;
    command.setActiveConnection(conn);
    command.setCommandType(db::adCmdText);
    command.setCommandText(sql);
    for (const QVariant& v : values)
      command.Parameters().Append(command.CreateParameter(
          QString(), v.typeId() == QMetaType::Int ? db::DataType::Integer : db::DataType::VarWChar,
          db::ParameterDirection::Input, 0, v));
    command.Execute();
  }

  // The context points at this object's session, so the account must stay in place and outlive the
  // context.
  issuedesk::ConfirmIssueContext context() const {
    issuedesk::ConfirmIssueContext c;
    c.mode = 0;
    c.warehouseText = warehouseName;
    c.conn = conn;
    c.resultSelectList = refer->ColSetSqlResult();
    c.session = &session;
    return c;
  }
};

// The benchmark functions and the lambdas of ratioCheck() capture nothing and reach the account
// through this pointer; main sets it before either runs.
Account* g_account = nullptr;

int confirmIssue() {
  const std::optional<ListDoc> out =
      issuedesk::BuildConfirmIssue(g_account->context(), g_account->heads, g_account->bodies, g_account->results);
  // A stopped run throws, so that it is not timed as a very fast one.
  if (!out) throw std::runtime_error("confirm issue stopped");
  return out->rowCount();
}

// The first value of a bound statement.
QVariant first(const QString& sql, const QVariantList& values) {
  // A new command is built and bound on each call, so that work counts in the bare time. Values
  // are bound as text; no row gives a null QVariant.
  db::Command command;
  command.setActiveConnection(g_account->conn);
  command.setCommandType(db::adCmdText);
  command.setCommandText(sql);
  for (const QVariant& v : values)
    command.Parameters().Append(
        command.CreateParameter(QString(), db::DataType::VarWChar, db::ParameterDirection::Input, 0, v));
  db::Recordset rs = command.Execute();
  return rs.State() == db::adStateOpen && !rs.Eof() ? rs.Fields(0).Value() : QVariant();
}

// The statements the run makes, once per key, without the run.
int lookupsBare() {
  // Returns the number of statements run. With 2,000 lines that is 2 at the start, 2 for each
  // item, 1 for the single keeper they share and 1 for each batch: 2 + 4,000 + 1 + 2,000 = 6,003.
  Account& a = *g_account;
  int statements = 0;
  db::Recordset empty;
  // The condition 1=2 yields no rows, just the columns of the list.
  empty.Open(
      QStringLiteral("select ") + a.refer->ColSetSqlResult() + QStringLiteral(" from MaterialRecordOutList where 1=2 "),
      a.conn);
  ++statements;
  const QString code =
      first(QStringLiteral("select cWhCode as name from Warehouse where cWhName=?"), {a.warehouseName}).toString();
  ++statements;
  QSet<QString> items, batches, persons;
  for (const Line& l : a.lines) {
    if (!items.contains(l.item)) {
      items.insert(l.item);
      first(
          QStringLiteral(
              "select i.cinvname ,i.cMassUnit,i.iMassDate,cComUnitName,b.iexpiratdatecalcu  from Inventory i LEFT JOIN "
              "Inventory_sub b  on i.cinvcode = b.cinvsubcode  left join ComputationUnit on "
              "ComputationUnit.cComunitCode = "
              "i.cComUnitCode   where i.cinvcode = ?"),
          {l.item});
      const QVariant keeper = first(
          QStringLiteral("select cWhPersonCode from WhInvContrapose where cwhcode =? and cinvcode=?"), {code, l.item});
      statements += 2;
      // The name is looked up once per person, and not at all for an item without a keeper.
      if (!keeper.isNull() && !keeper.toString().isEmpty() && !persons.contains(keeper.toString())) {
        persons.insert(keeper.toString());
        first(QStringLiteral("select cPersonName from Person  where cPersonCode =?"), {keeper});
        ++statements;
      }
    }
    // The separator keeps the pair unambiguous: without it, item A with batch BC and item AB with
    // batch C would make the same key.
    if (!l.batch.isEmpty() && !batches.contains(l.item + QChar(0x1f) + l.batch)) {
      batches.insert(l.item + QChar(0x1f) + l.batch);
      first(QStringLiteral("select dVDate,dMdate from CurrentStock where cInvCode = ? and cBatch = ? and cWhCode = ? "
                           "order by AutoID"),
            {l.item, l.batch, code});
      ++statements;
    }
  }
  return statements;
}

void benchConfirmIssue(benchmark::State& state) {
  // DoNotOptimize keeps the compiler from dropping a call whose result nobody uses.
  for (auto _ : state) benchmark::DoNotOptimize(confirmIssue());
}

void benchLookupsBare(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(lookupsBare());
}

int ratioCheck(double limit) {
  // Turns left at its defaults for the rest: one warm run each, and the thread's CPU time. At
  // least 5 turns run, and up to 30 while the 3 seconds last.
  const auto [run, bare] = benchsupport::bestSeconds([] { confirmIssue(); }, [] { lookupsBare(); },
                                                     {.least = 5, .most = 30, .budget = std::chrono::seconds(3)});
  // This further lookupsBare() call comes after the timing and just supplies the count for the
  // message.
  const bool ok = benchsupport::withinTimes("confirm issue of " + std::to_string(g_account->lines.size()) + " lines",
                                            run, "its " + std::to_string(lookupsBare()) + " lookups bare", bare, limit);
  return benchsupport::summary(ok ? 1 : 0, ok ? 0 : 1);
}

}  // namespace

int main(int argc, char** argv) {
  // Made before the account, so the message boxes are already scripted while it is built.
  const benchsupport::FormBench gui(argv);

  std::vector<char*> args;
  // takeRows() fills `args` with the other arguments, the program's name first. The calls after it
  // take this program's own options out, because runBenchmarks() returns 1 for an argument Google
  // Benchmark does not know.
  const int rows = benchmain::takeRows(argc, argv, 2000, args);
  const int scale = benchmain::intOption(args, "--scale=", 1);
  const bool check = benchmain::flagOption(args, "--ratio-check");
  const char* limitText = benchmain::textOption(args, "--limit=");
  const double limit = limitText ? std::atof(limitText) : 4;
  // Static, so that g_account stays valid until the program exits. It is built here because both
  // sizes must be known first.
  static Account account(scale, rows);
  g_account = &account;
  int result = 0;
  if (check) {
    result = ratioCheck(limit);
  } else {
    // --rows=500 names the benchmarks ConfirmIssue/lines:500 and LookupsBare/lines:500.
    const std::string size = "/lines:" + std::to_string(rows);
    benchmark::RegisterBenchmark(("ConfirmIssue" + size).c_str(), benchConfirmIssue)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("LookupsBare" + size).c_str(), benchLookupsBare)->Unit(benchmark::kMillisecond);
    result = benchmain::runBenchmarks(args);
  }
  // Comes last, so that a message shown at any point of the run turns even a passed check into
  // exit code 1.
  result = gui.finish(result);
  return result;
}
