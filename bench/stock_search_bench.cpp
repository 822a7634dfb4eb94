// The stock search hand-off at scale.
//
// On a scaled demo account (made in a temporary folder; --scale=S, 12 by
// default): plss for --lines=N checked production component lines (2,000 by
// default), against the statements it causes run bare: the delete of the
// instance's rows, the copies from the source view and one update per line,
// in one transaction, through the same commands with the same bound values.
// Compare the pair in the same run.
//
// --ratio-check runs the pair in turns (best of several runs each) and fails
// when plss takes more than --limit=X times (2 by default) as long as its
// statements.

#include "bench_main.h"
#include "bench_support.h"

#include "common/listdoc/listdoc.h"
#include "issuedesk/core/refer_stock_search.h"
#include "issuedesk/forms/frm_search_stock.h"
#include "platform/db/command.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using listdoc::ListDoc;

const QString kInstance = QStringLiteral("Korvane_bench_search_1");

// A search form that does nothing: the hand-off alone is measured.
class NoSearch final : public issuedesk::frmSearchStock {
 public:
  void Prc(const QString&) override {}
  void PrcWw(const QString&) override {}
  void PrcRight(int) override {}
  void loadHidden() override {}
  void showModal() override {}
  void qtjs() override {}
  QString GetRateFlg(const QString&) override { return QString(); }
};

struct Account {
  QTemporaryDir dir;
  db::Connection conn;
  ListDoc body;
  std::vector<issuedesk::WorkTableLine> lines;

  Account(int scale, int count) {
    conn = benchsupport::openDemoAccount(dir, QStringLiteral("scaled.wsa"), scale);
    db::Recordset keys;
    keys.Open(QStringLiteral("select top %1 AllocateId from v_st_moallocate_fl order by AllocateId").arg(count), conn);
    QString t = benchsupport::listSchema({"selcol", "allocateid", "qty_cksl", "qty_ckjs", "qty_sub", "js_sub"}, 40);
    for (int i = 0; !keys.Eof(); keys.MoveNext(), ++i) {
      const QString q = QString::number(i % 50 + 1);
      t +=
          QStringLiteral("<z:row selcol='Y' allocateid='%1' qty_cksl='%2' qty_ckjs='0.00' qty_sub='%2' js_sub='0.00'/>")
              .arg(keys.Fields(0).Value().toString(), q);
    }
    body = ListDoc::fromXml(t + benchsupport::kListEnd);
    lines = issuedesk::workTableLines(body, QStringLiteral("allocateid"));
  }
};

Account* g_account = nullptr;

issuedesk::StockSearchInput input() {
  issuedesk::StockSearchInput in;
  in.mode = 0;
  in.instanceId = kInstance;
  in.conn = g_account->conn;
  in.checkedBody = g_account->body;
  in.warehouseText = QStringLiteral("01");
  return in;
}

void runPlss() {
  NoSearch search;
  if (!issuedesk::plss(input(), search, true)) throw std::runtime_error("plss did not prepare the work table");
}

db::Command command(const QString& text) {
  db::Command c;
  c.setActiveConnection(g_account->conn);
  c.setCommandType(db::adCmdText);
  c.setCommandText(text);
  return c;
}

void add(db::Command& c, db::DataType type, const QVariant& value = QVariant()) {
  c.Parameters().Append(c.CreateParameter(QString(), type, db::ParameterDirection::Input, 0, value));
}

// The statements plss causes, with their values, and nothing else.
void runStatements() {
  const std::vector<issuedesk::WorkTableLine>& lines = g_account->lines;
  db::Connection& conn = g_account->conn;
  conn.BeginTrans();
  db::Command remove = command(issuedesk::workTableDelete(0));
  add(remove, db::DataType::VarWChar, kInstance);
  remove.Execute();
  const int group = issuedesk::kKeysPerCopy;
  db::Command insert = command(issuedesk::workTableInsert(0, false, group));
  add(insert, db::DataType::VarWChar, kInstance);
  for (int k = 0; k < group; ++k) add(insert, db::DataType::BigInt);
  for (std::size_t first = 0; first < lines.size(); first += static_cast<std::size_t>(group)) {
    for (int k = 0; k < group; ++k)
      insert.Parameters().Item(k + 1).setValue(
          lines[std::min(first + static_cast<std::size_t>(k), lines.size() - 1)].key);
    insert.Execute();
  }
  db::Command update = command(issuedesk::workTableUpdate(0));
  for (int k = 0; k < 4; ++k) add(update, db::DataType::Double);
  add(update, db::DataType::VarWChar, kInstance);
  add(update, db::DataType::BigInt);
  for (const issuedesk::WorkTableLine& line : lines) {
    update.Parameters().Item(0).setValue(line.qty_cksl);
    update.Parameters().Item(1).setValue(line.qty_ckjs);
    update.Parameters().Item(2).setValue(line.qty_sub);
    update.Parameters().Item(3).setValue(line.js_sub);
    update.Parameters().Item(5).setValue(line.key);
    update.Execute();
  }
  conn.CommitTrans();
}

void plssBench(benchmark::State& state) {
  for (auto _ : state) runPlss();
}

void statementsBench(benchmark::State& state) {
  for (auto _ : state) runStatements();
}

int ratioCheck(double limit) {
  const auto [handOff, statements] = benchsupport::bestSeconds(
      runPlss, runStatements, {.least = 5, .most = 30, .budget = std::chrono::milliseconds(1500)});
  const bool ok = benchsupport::withinTimes("plss of " + std::to_string(g_account->lines.size()) + " lines", handOff,
                                            "its statements", statements, limit);
  return benchsupport::summary(ok ? 1 : 0, ok ? 0 : 1);
}

}  // namespace

int main(int argc, char** argv) {
  const benchsupport::FormBench gui(argv);

  std::vector<char*> args(argv, argv + argc);
  const int lines = benchmain::intOption(args, "--lines=", 2000);
  const int scale = benchmain::intOption(args, "--scale=", 12);
  const bool check = benchmain::flagOption(args, "--ratio-check");
  const char* limitText = benchmain::textOption(args, "--limit=");
  const double limit = limitText ? std::atof(limitText) : 2;

  static Account account(scale, lines);
  g_account = &account;
  std::printf("scale %d: %zu component lines\n", scale, account.lines.size());
  if (static_cast<int>(account.lines.size()) < lines) {
    std::printf("the account has fewer than %d component lines: raise --scale\n", lines);
    return 1;
  }
  int result = 0;
  if (check) {
    result = ratioCheck(limit);
  } else {
    const std::string size = "/lines:" + std::to_string(lines);
    benchmark::RegisterBenchmark(("plss" + size).c_str(), plssBench)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Statements" + size).c_str(), statementsBench)->Unit(benchmark::kMillisecond);
    result = benchmain::runBenchmarks(args);
  }
  return gui.finish(result);
}
