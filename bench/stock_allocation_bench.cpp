// The stock search procedures at scale.
//
// On a scaled demo account (made in a temporary folder; --scale=S, 12 by
// default): the search procedures (prcMaterialOutStock, then
// prcMaterialOutRight) for --lines=N production component lines (1,000 by
// default), against the inserts of the demand and stock rows they make, run
// bare in one transaction through prepared commands with the same values.
//
// --ratio-check runs the pair in turns (best of several runs each) and fails
// when the procedures take more than five times as long as their inserts.

#include "bench_main.h"
#include "bench_support.h"

#include "host/stocksearch/stock_search_procedures.h"
#include "platform/db/command.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"

#include <benchmark/benchmark.h>

#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const QString kRun = QStringLiteral("Korvane_bench_allocation_1");

db::Command command(db::Connection& conn, const QString& text, int markers) {
  db::Command c;
  c.setActiveConnection(conn);
  c.setCommandType(db::adCmdText);
  c.setCommandText(text);
  for (int i = 0; i < markers; ++i)
    c.Parameters().Append(c.CreateParameter(QString(), db::DataType::Variant, db::ParameterDirection::Input, 0));
  return c;
}

// The rows of a work table as the procedures left them, to be inserted again.
struct Rows {
  QString table;
  QStringList columns;
  std::vector<std::vector<QVariant>> values;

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
  void insert(db::Connection& conn) const {
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
    db::Command c = command(conn, QStringLiteral("insert into %1 (%2) values (%3)").arg(table, columns.join(u','), marks.join(u',')),
                            int(columns.size()));
    for (const auto& row : values) {
      for (int i = 0; i < int(row.size()); ++i) c.Parameters().Item(i).setValue(row[std::size_t(i)]);
      c.Execute();
    }
  }
};

struct Account {
  QTemporaryDir dir;
  db::Connection conn;
  int lines = 0;
  Rows demands{QStringLiteral("MaterialOut_SubTable_Stock"), {}, {}};
  Rows stock{QStringLiteral("MaterialOut_Current"), {}, {}};

  Account(int scale, int count) {
    conn = benchsupport::openDemoAccount(dir, QStringLiteral("scaled.wsa"), scale);
    host::stocksearch::registerStockSearchProcedures();
    db::Recordset keys;
    keys.Open(QStringLiteral("select top %1 AllocateId, MoDId, InvCode, WhCode from v_st_moallocate_fl order by AllocateId")
                  .arg(count),
              conn);
    db::Command insert = command(conn, QStringLiteral("insert into MaterialOut_SubTable (userid, AllocateId, MoDId, "
                                                      "InvCode, WhCode, qty_cksl, qty_ckjs, qty_sub, js_sub) values (?, "
                                                      "?, ?, ?, ?, 5, 0, 5, 0)"),
                                 5);
    conn.BeginTrans();
    for (; !keys.Eof(); keys.MoveNext(), ++lines) {
      insert.Parameters().Item(0).setValue(kRun);
      for (int i = 0; i < 4; ++i) insert.Parameters().Item(i + 1).setValue(keys.Fields(i).Value());
      insert.Execute();
    }
    conn.CommitTrans();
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

Account* g_account = nullptr;

void proceduresBench(benchmark::State& state) {
  for (auto _ : state) g_account->runProcedures();
}

void insertsBench(benchmark::State& state) {
  for (auto _ : state) g_account->runInserts();
}

int ratioCheck() {
  const auto [procedures, inserts] = benchsupport::bestSeconds(
      [] { g_account->runProcedures(); }, [] { g_account->runInserts(); },
      {.least = 5, .most = 30, .budget = std::chrono::milliseconds(3000)});
  const bool ok = benchsupport::withinTimes("the search procedures for " + std::to_string(g_account->lines) + " lines",
                                            procedures, "their inserts", inserts, 5.0);
  return benchsupport::summary(ok ? 1 : 0, ok ? 0 : 1);
}

}  // namespace

int main(int argc, char** argv) {
  const benchsupport::FormBench gui(argv);

  std::vector<char*> args(argv, argv + argc);
  const int lines = benchmain::intOption(args, "--lines=", 1000);
  const int scale = benchmain::intOption(args, "--scale=", 12);
  const bool check = benchmain::flagOption(args, "--ratio-check");

  static Account account(scale, lines);
  g_account = &account;
  std::printf("scale %d: %d component lines, %zu demand rows, %zu stock rows\n", scale, account.lines,
              account.demands.values.size(), account.stock.values.size());
  if (account.lines < lines) {
    std::printf("the account has fewer than %d component lines: raise --scale\n", lines);
    return 1;
  }
  int result = 0;
  if (check) {
    result = ratioCheck();
  } else {
    const std::string size = "/lines:" + std::to_string(lines);
    benchmark::RegisterBenchmark(("Procedures" + size).c_str(), proceduresBench)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Inserts" + size).c_str(), insertsBench)->Unit(benchmark::kMillisecond);
    result = benchmain::runBenchmarks(args);
  }
  return gui.finish(result);
}
