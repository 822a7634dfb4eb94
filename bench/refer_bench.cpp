// The refer form's component lines at scale.
//
// On a scaled demo account (made in a temporary folder; --scale=S, 40 by
// default, with the batch and round-up options switched on so that items are
// looked up): the body query of the refer object alone for the 200 heads with
// the most component lines (--heads=H), and the same query followed by
// checking every line and recomputing its issue quantities; then the same two
// for as many heads as give 5,000 lines. Compare each pair in the same run.
//
// On generated lists of N and N/10 lines (--rows=N, 10,000 by default) held
// by the host's grids: copying recomputed quantities into the body list, and
// bringing the pending quantities in line with N/2 result lines.
//
// --growth-check runs only the last two at 1,000 and 10,000 lines (best of
// several runs each) and fails when either takes more than 12 times as long
// on ten times the lines: work that grows with the square of the lines shows
// as about 100 times.

#include "bench_main.h"

#include "common/listdoc/listdoc.h"
#include "host/account/account.h"
#include "host/controls/register_controls.h"
#include "host/demo/demo_data.h"
#include "host/refer/refer_object.h"
#include "hostapi/login.h"
#include "hostapi/vouch_list.h"
#include "issuedesk/refer_quantities.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/ui/scripted_ui.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHash>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using issuedesk::QuantityContext;
using listdoc::ListDoc;

// --- Lists generated in the benchmark ------------------------------------

QString schemaOf(const QStringList& columns) {
  QString t = QStringLiteral(
      "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882' "
      "xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'><s:Schema id='RowsetSchema'>"
      "<s:ElementType name='row' content='eltOnly' rs:updatable='true'>");
  int n = 1;
  for (const QString& c : columns)
    t += QStringLiteral("<s:AttributeType name='%1' rs:number='%2' rs:nullable='true'><s:datatype dt:type='string' "
                        "dt:maxLength='40'/></s:AttributeType>")
             .arg(c)
             .arg(n++);
  return t + QStringLiteral("<s:extends type='rs:rowbase'/></s:ElementType></s:Schema><rs:data>");
}

const QStringList kBodyColumns = {"selcol",   "allocateid", "modid",    "invcode", "qty_xy",
                                  "qty_xyjs", "qty_cksl",   "qty_ckjs", "qty_sub", "js_sub"};

// Component lines 0..n-1 (every third unchecked), listed in `reverse` order
// or not, with quantities scaled by `factor`.
ListDoc bodyLines(int n, bool reverse, int factor) {
  QString t = schemaOf(kBodyColumns);
  for (int k = 0; k < n; ++k) {
    const int i = reverse ? n - 1 - k : k;
    const QString q = QString::number((i % 50 + 1) * factor);
    t += QStringLiteral("<z:row selcol='%1' allocateid='%2' modid='%3' invcode='I%4' qty_xy='%5' qty_xyjs='0.00' "
                        "qty_cksl='%5' qty_ckjs='0.00' qty_sub='%5' js_sub='0.00'/>")
             .arg(i % 3 == 2 ? QString() : QStringLiteral("Y"))
             .arg(100000 + i)
             .arg(i / 25)
             .arg(i % 400)
             .arg(q);
  }
  return ListDoc::fromXml(t + QStringLiteral("</rs:data></xml>"));
}

// Result lines for every other component line.
ListDoc resultLines(int n) {
  QString t = schemaOf({"selcol", "allocateid", "iquantity"});
  for (int i = 0; i < n; i += 2) t += QStringLiteral("<z:row allocateid='%1' iquantity='1.5'/>").arg(100000 + i);
  return ListDoc::fromXml(t + QStringLiteral("</rs:data></xml>"));
}

QString columnSetOf(const QStringList& columns) {
  QString set = QStringLiteral("<VelaColSet cKey='B' cName='B'><Data>");
  int pos = 0;
  for (const QString& c : columns)
    set += QStringLiteral("<ColSet cFld='%1' iColPos='%2' cCaption='%1' iWidth='60' bVisible='True' bNeedSum='%3'/>")
               .arg(c)
               .arg(pos++)
               .arg(c.startsWith(QLatin1String("qty")) ? QStringLiteral("True") : QStringLiteral("False"));
  return set + QStringLiteral("</Data></VelaColSet>");
}

// The body and result grids of a refer form holding n lines, and the
// recomputed quantities of those lines in another order.
struct GridLists {
  std::unique_ptr<hostapi::VouchList> head, body, result;
  issuedesk::ReferLists lists;
  ListDoc computed;

  explicit GridLists(int n) : computed(bodyLines(n, true, 2)) {
    head.reset(hostapi::createVouchList());
    body.reset(hostapi::createVouchList());
    result.reset(hostapi::createVouchList());
    body->InitHead(columnSetOf(kBodyColumns));
    body->setSumStyle(2);
    body->SetListDom(bodyLines(n, false, 1).document());
    result->InitHead(columnSetOf({"selcol", "allocateid", "iquantity"}));
    result->SetListDom(resultLines(n).document());
    lists = {head.get(), body.get(), result.get(), [this] { body->CalcSum(); }};
  }
  void copy() { issuedesk::CopyBodyQuantities(lists, QStringLiteral("allocateid"), computed); }
  void pending() { issuedesk::setdataBodyUpdate(lists, 0); }
};

void copyBodyQuantities(benchmark::State& state, int n) {
  GridLists g(n);
  for (auto _ : state) g.copy();
}

void setdataBodyUpdate(benchmark::State& state, int n) {
  GridLists g(n);
  for (auto _ : state) g.pending();
}

// --- The scaled account ----------------------------------------------------

class System final : public hostapi::QsLogin {
 public:
  explicit System(db::Connection c) : c_(std::move(c)) {}
  bool Load(std::shared_ptr<hostapi::VelaLogin>) override { return true; }
  std::shared_ptr<hostapi::VelaLogin> OldLogin() const override { return nullptr; }
  std::shared_ptr<hostapi::Account> GetAccount() const override { return nullptr; }
  db::Connection AccountConnection() const override { return c_; }
  QString SubSystem() const override { return QStringLiteral("ST"); }
  QString cSub_Id() const override { return QStringLiteral("ST"); }
  QString cUserId() const override { return QStringLiteral("demo"); }
  QString cAcc_Id() const override { return QStringLiteral("001"); }
  QString GetAuthString(const QString&, const QString&, const QString&) const override { return {}; }
  QString GetAuthStringEX(const QString&, const QString&, const QString&) const override { return {}; }
  QString GetWHAuthWithFactory(const QString&, const QString&) const override { return {}; }

 private:
  db::Connection c_;
};

struct Account {
  QTemporaryDir dir;
  db::Connection conn;
  std::unique_ptr<host::refer::ReferObject> refer;
  ListDoc heads;
  QString mostLines;      // quoted keys of the heads with the most lines
  QString fiveThousand;   // quoted keys of as many heads as give 5,000 lines
  int mostLinesHeads = 0, mostLinesCount = 0, fiveThousandHeads = 0, fiveThousandCount = 0;

  Account(int scale, int headCount) {
    const QString path = dir.filePath(QStringLiteral("scaled.wsa"));
    QString error;
    host::DemoOptions options;
    options.scale = scale;
    if (!host::createDemoAccount(path, options, &error)) throw std::runtime_error(error.toStdString());
    conn.Open(host::sqliteConnectionText(path));
    conn.Execute(QStringLiteral("update accinformation set cValue = N'true' where cSysID = N'ST' and cName in "
                                "(N'bBatchMaterialOut', N'bCutMaterialOut')"));
    conn.Execute(QStringLiteral("update Inventory set iDrawBatch = 10, bKCCutMantissa = 1"));
    refer = std::make_unique<host::refer::ReferObject>(0);
    refer->init(std::make_shared<System>(conn), QStringLiteral("Korvane_bench_1"));
    bool all = true;
    long pageCount = 0, page = 1, records = 0;
    heads = ListDoc(refer->GetDataHead(all, 0, pageCount, page, records));

    // Lines per head, from the whole body list.
    QStringList every;
    for (const xml::Node& row : heads.rows()) every << quoted(ListDoc::value(row, QStringLiteral("modid")).value_or(QString()));
    refer->setAppendCondition(every.join(QLatin1Char(',')));
    const ListDoc lines(refer->GetDataBody(true));
    QHash<QString, int> perHead;
    for (const xml::Node& row : lines.rows()) ++perHead[ListDoc::value(row, QStringLiteral("modid")).value_or(QString())];
    std::vector<std::pair<int, QString>> ranked;
    for (auto it = perHead.cbegin(); it != perHead.cend(); ++it) ranked.push_back({it.value(), it.key()});
    std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    QStringList most, five;
    for (const auto& [count, key] : ranked) {
      if (mostLinesHeads < headCount) {
        most << quoted(key);
        ++mostLinesHeads;
        mostLinesCount += count;
      }
      if (fiveThousandCount < 5000) {
        five << quoted(key);
        ++fiveThousandHeads;
        fiveThousandCount += count;
      }
    }
    mostLines = most.join(QLatin1Char(','));
    fiveThousand = five.join(QLatin1Char(','));
  }
  static QString quoted(const QString& key) { return QLatin1Char('\'') + key + QLatin1Char('\''); }
};

Account* g_account = nullptr;

ListDoc bodyQuery(const QString& keys) {
  g_account->refer->setAppendCondition(keys);
  return ListDoc(g_account->refer->GetDataBody(true));
}

// What loading the lines of checked heads does besides the merge: check
// every line and recompute it, with the account's item rules and a fresh
// item-kind cache (the worst case: every item looked up once).
void checkAndRecompute(ListDoc& body) {
  for (const xml::Node& row : body.rows()) body.setValue(row, QStringLiteral("selcol"), QStringLiteral("Y"));
  QuantityContext context;
  context.mode = 0;
  context.options = issuedesk::ReadQuantityOptions(g_account->conn, 0);
  context.itemRules = issuedesk::InventoryRuleLookup(g_account->conn);
  issuedesk::GroupTypeCache kinds(issuedesk::GroupTypeLookup(g_account->conn));
  context.groupTypes = &kinds;
  if (!issuedesk::RefreshSczj(context, g_account->heads, body)) throw std::runtime_error("the recomputation failed");
}

void queryAlone(benchmark::State& state, const QString* keys) {
  for (auto _ : state) benchmark::DoNotOptimize(bodyQuery(*keys).rowCount());
}

void queryAndRecompute(benchmark::State& state, const QString* keys) {
  for (auto _ : state) {
    ListDoc body = bodyQuery(*keys);
    checkAndRecompute(body);
  }
}

// The check and recomputation alone, on a copy of the fetched lines.
void recomputeAlone(benchmark::State& state, const QString* keys) {
  const QString text = bodyQuery(*keys).xml();
  for (auto _ : state) {
    state.PauseTiming();
    ListDoc body = ListDoc::fromXml(text);
    state.ResumeTiming();
    checkAndRecompute(body);
  }
}

// --- Growth check -----------------------------------------------------------

// The thread's CPU time: time the thread waits for a core while other
// programs run does not count.
double cpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The best times of two operations, run in turns so that a busy moment of
// the machine falls on both alike.
std::pair<double, double> bestSeconds(const std::function<void()>& a, const std::function<void()>& b) {
  a();   // warm
  b();
  double bestA = 1e9, bestB = 1e9;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(800);
  for (int run = 0; run < 7 || (run < 60 && std::chrono::steady_clock::now() < end); ++run) {
    double t0 = cpuSeconds();
    a();
    bestA = std::min(bestA, cpuSeconds() - t0);
    t0 = cpuSeconds();
    b();
    bestB = std::min(bestB, cpuSeconds() - t0);
  }
  return {bestA, bestB};
}

int growthCheck() {
  int failures = 0;
  const struct {
    const char* name;
    void (GridLists::*op)();
  } ops[] = {{"CopyBodyQuantities", &GridLists::copy}, {"setdataBodyUpdate", &GridLists::pending}};
  for (const auto& o : ops) {
    GridLists small(1000), large(10000);
    const auto [a, b] = bestSeconds([&] { (small.*o.op)(); }, [&] { (large.*o.op)(); });
    const double ratio = b / a;
    const bool ok = ratio <= 12.0;
    std::printf("%s: 1,000 lines %.3f ms, 10,000 lines %.3f ms, %.1f times: %s\n", o.name, a * 1e3, b * 1e3, ratio,
                ok ? "linear" : "FAILED (more than 12 times)");
    if (!ok) ++failures;
  }
  std::printf("%d passed, %d failed\n", 2 - failures, failures);
  return failures == 0 ? 0 : 1;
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
  host::registerControls();
  // Any message box would be an error the benchmark has to see.
  ui::ScriptedUi script;
  ui::ScopedServices use(script);

  std::vector<char*> args;
  const int rows = benchmain::takeRows(argc, argv, 10000, args);
  const int scale = intOption(args, "--scale=", 40);
  const int headCount = intOption(args, "--heads=", 200);
  if (flagOption(args, "--growth-check")) return growthCheck();

  static Account account(scale, headCount);
  g_account = &account;
  std::printf("scale %d: %d heads; %d heads with %d lines; %d heads with %d lines\n", scale, account.heads.rowCount(),
              account.mostLinesHeads, account.mostLinesCount, account.fiveThousandHeads, account.fiveThousandCount);
  const std::string most = "/heads:" + std::to_string(account.mostLinesHeads) + "/lines:" +
                           std::to_string(account.mostLinesCount);
  const std::string five = "/heads:" + std::to_string(account.fiveThousandHeads) + "/lines:" +
                           std::to_string(account.fiveThousandCount);
  benchmark::RegisterBenchmark(("BodyQuery" + most).c_str(), queryAlone, &account.mostLines)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("BodyQueryCheckRecompute" + most).c_str(), queryAndRecompute, &account.mostLines)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("CheckRecompute" + most).c_str(), recomputeAlone, &account.mostLines)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("BodyQuery" + five).c_str(), queryAlone, &account.fiveThousand)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("BodyQueryCheckRecompute" + five).c_str(), queryAndRecompute, &account.fiveThousand)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("CheckRecompute" + five).c_str(), recomputeAlone, &account.fiveThousand)
      ->Unit(benchmark::kMillisecond);
  for (const int n : {std::max(1, rows / 10), rows}) {
    const std::string size = "/lines:" + std::to_string(n);
    benchmark::RegisterBenchmark(("CopyBodyQuantities" + size).c_str(), copyBodyQuantities, n)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("setdataBodyUpdate" + size).c_str(), setdataBodyUpdate, n)
        ->Unit(benchmark::kMillisecond);
  }
  const int result = benchmain::runBenchmarks(args);
  if (!script.calls().empty()) {
    std::printf("a message was shown: %s\n", script.calls().front().prompt.toStdString().c_str());
    return 1;
  }
  return result;
}
