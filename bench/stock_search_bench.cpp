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
// when plss takes more than twice as long as its statements.

#include "bench_main.h"

#include "common/listdoc/listdoc.h"
#include "host/account/account.h"
#include "host/demo/demo_data.h"
#include "issuedesk/frm_search_stock.h"
#include "issuedesk/refer_stock_search.h"
#include "platform/db/command.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/ui/scripted_ui.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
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
    const QString path = dir.filePath(QStringLiteral("scaled.wsa"));
    QString error;
    host::DemoOptions options;
    options.scale = scale;
    if (!host::createDemoAccount(path, options, &error)) throw std::runtime_error(error.toStdString());
    conn.Open(host::sqliteConnectionText(path));
    db::Recordset keys;
    keys.Open(QStringLiteral("select top %1 AllocateId from v_st_moallocate_fl order by AllocateId").arg(count), conn);
    QString t = QStringLiteral(
        "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882' "
        "xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'><s:Schema id='RowsetSchema'>"
        "<s:ElementType name='row' content='eltOnly' rs:updatable='true'>");
    int n = 1;
    for (const char* c : {"selcol", "allocateid", "qty_cksl", "qty_ckjs", "qty_sub", "js_sub"})
      t += QStringLiteral("<s:AttributeType name='%1' rs:number='%2' rs:nullable='true'><s:datatype dt:type='string' "
                          "dt:maxLength='40'/></s:AttributeType>")
               .arg(QLatin1String(c))
               .arg(n++);
    t += QStringLiteral("<s:extends type='rs:rowbase'/></s:ElementType></s:Schema><rs:data>");
    for (int i = 0; !keys.Eof(); keys.MoveNext(), ++i) {
      const QString q = QString::number(i % 50 + 1);
      t += QStringLiteral("<z:row selcol='Y' allocateid='%1' qty_cksl='%2' qty_ckjs='0.00' qty_sub='%2' js_sub='0.00'/>")
               .arg(keys.Fields(0).Value().toString(), q);
    }
    body = ListDoc::fromXml(t + QStringLiteral("</rs:data></xml>"));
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
      insert.Parameters().Item(k + 1).setValue(lines[std::min(first + static_cast<std::size_t>(k), lines.size() - 1)].key);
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

// The thread's CPU time: time the thread waits for a core does not count.
double cpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

int ratioCheck() {
  runPlss();   // warm: statements translated, pages cached
  runStatements();
  double bestPlss = 1e9, bestRaw = 1e9;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
  for (int run = 0; run < 5 || (run < 30 && std::chrono::steady_clock::now() < end); ++run) {
    double t0 = cpuSeconds();
    runPlss();
    bestPlss = std::min(bestPlss, cpuSeconds() - t0);
    t0 = cpuSeconds();
    runStatements();
    bestRaw = std::min(bestRaw, cpuSeconds() - t0);
  }
  const double ratio = bestPlss / bestRaw;
  const bool ok = ratio <= 2.0;
  std::printf("plss of %zu lines: %.2f ms, its statements: %.2f ms, %.2f times: %s\n", g_account->lines.size(),
              bestPlss * 1e3, bestRaw * 1e3, ratio, ok ? "passed" : "FAILED (more than 2 times)");
  return ok ? 0 : 1;
}

int intOption(std::vector<char*>& args, const char* name, int fallback) {
  const std::size_t length = std::strlen(name);
  int value = fallback;
  for (auto it = args.begin(); it != args.end();) {
    if (std::strncmp(*it, name, length) == 0) {
      value = std::atoi(*it + length);
      it = args.erase(it);
    } else {
      ++it;
    }
  }
  return value;
}

bool flagOption(std::vector<char*>& args, const char* name) {
  const auto it = std::find_if(args.begin(), args.end(), [&](char* a) { return std::strcmp(a, name) == 0; });
  if (it == args.end()) return false;
  args.erase(it);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  // Any message box would be an error the benchmark has to see.
  ui::ScriptedUi script;
  ui::ScopedServices use(script);

  std::vector<char*> args;
  const int lines = intOption(args = std::vector<char*>(argv, argv + argc), "--lines=", 2000);
  const int scale = intOption(args, "--scale=", 12);
  const bool check = flagOption(args, "--ratio-check");

  static Account account(scale, lines);
  g_account = &account;
  std::printf("scale %d: %zu component lines\n", scale, account.lines.size());
  if (static_cast<int>(account.lines.size()) < lines) {
    std::printf("the account has fewer than %d component lines: raise --scale\n", lines);
    return 1;
  }
  int result = 0;
  if (check) {
    result = ratioCheck();
  } else {
    const std::string size = "/lines:" + std::to_string(lines);
    benchmark::RegisterBenchmark(("plss" + size).c_str(), plssBench)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Statements" + size).c_str(), statementsBench)->Unit(benchmark::kMillisecond);
    result = benchmain::runBenchmarks(args);
  }
  if (!script.calls().empty()) {
    std::printf("a message was shown: %s\n", script.calls().front().prompt.toStdString().c_str());
    return 1;
  }
  return result;
}
