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
// --load-check loads the lines of the 200 heads (query, check, recompute,
// merge into a list that already holds 5,000 lines of other heads, as the
// form does when the clerk ticks heads) and fails when that takes more than
// 4 times as long as the body query alone (best of several runs each).
//
// --growth-check runs only the last two at 1,000 and 10,000 lines (best of
// several runs each) and fails when either takes more than 20 times as long
// on ten times the lines: work that grows with the square of the lines shows
// as about 100 times, while linear work measures 10 to 11 times on an idle
// machine and up to about 15 on one busy with other tests (the larger lists
// fall out of the caches the other programs share).

#include "bench_main.h"
#include "bench_support.h"

#include "common/listdoc/listdoc.h"
#include "host/services/refer/refer_object.h"
#include "hostapi/vouch_list.h"
#include "issuedesk/core/refer_lists.h"
#include "issuedesk/core/refer_quantities.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "wareside/registration.h"

#include <benchmark/benchmark.h>

#include <QHash>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using issuedesk::QuantityContext;
using listdoc::ListDoc;

// --- Lists generated in the benchmark ------------------------------------

const QStringList kBodyColumns = {"selcol",   "allocateid", "modid",    "invcode", "qty_xy",
                                  "qty_xyjs", "qty_cksl",   "qty_ckjs", "qty_sub", "js_sub"};

// Component lines 0..n-1 (every third unchecked), listed in `reverse` order
// or not, with quantities scaled by `factor`.
ListDoc bodyLines(int n, bool reverse, int factor) {
  QString t = benchsupport::listSchema(kBodyColumns, 40);
  for (int k = 0; k < n; ++k) {
    const int i = reverse ? n - 1 - k : k;
    const QString q = QString::number((i % 50 + 1) * factor);
    t += QStringLiteral(
             "<z:row selcol='%1' allocateid='%2' modid='%3' invcode='I%4' qty_xy='%5' qty_xyjs='0.00' "
             "qty_cksl='%5' qty_ckjs='0.00' qty_sub='%5' js_sub='0.00'/>")
             .arg(i % 3 == 2 ? QString() : QStringLiteral("Y"))
             .arg(100000 + i)
             .arg(i / 25)
             .arg(i % 400)
             .arg(q);
  }
  return ListDoc::fromXml(t + benchsupport::kListEnd);
}

// Result lines for every other component line.
ListDoc resultLines(int n) {
  QString t = benchsupport::listSchema({"selcol", "allocateid", "iquantity"}, 40);
  for (int i = 0; i < n; i += 2) t += QStringLiteral("<z:row allocateid='%1' iquantity='1.5'/>").arg(100000 + i);
  return ListDoc::fromXml(t + benchsupport::kListEnd);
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

struct Account {
  QTemporaryDir dir;
  db::Connection conn;
  std::unique_ptr<host::refer::ReferObject> refer;
  ListDoc heads;
  QString mostLines;     // quoted keys of the heads with the most lines
  QString fiveThousand;  // quoted keys of as many heads as give 5,000 lines
  QString listedOthers;  // the lines of other heads than `mostLines`, 5,000 or more: a list already shown
  int mostLinesHeads = 0, mostLinesCount = 0, fiveThousandHeads = 0, fiveThousandCount = 0, listedCount = 0;

  Account(int scale, int headCount) {
    conn = benchsupport::openDemoAccount(dir, QStringLiteral("scaled.wsa"), scale);
    conn.Execute(
        QStringLiteral("update accinformation set cValue = N'true' where cSysID = N'ST' and cName in "
                       "(N'bBatchMaterialOut', N'bCutMaterialOut')"));
    conn.Execute(QStringLiteral("update Inventory set iDrawBatch = 10, bKCCutMantissa = 1"));
    refer = std::make_unique<host::refer::ReferObject>(0);
    refer->init(std::make_shared<testsupport::FakeSystem>(conn), QStringLiteral("Korvane_bench_1"));
    bool all = true;
    long pageCount = 0, page = 1, records = 0;
    heads = ListDoc(refer->GetDataHead(all, 0, pageCount, page, records));

    // Lines per head, from the whole body list.
    QStringList every;
    for (const xml::Node& row : heads.rows())
      every << quoted(ListDoc::value(row, QStringLiteral("modid")).value_or(QString()));
    refer->setAppendCondition(every.join(QLatin1Char(',')));
    const ListDoc lines(refer->GetDataBody(true));
    QHash<QString, int> perHead;
    for (const xml::Node& row : lines.rows())
      ++perHead[ListDoc::value(row, QStringLiteral("modid")).value_or(QString())];
    std::vector<std::pair<int, QString>> ranked;
    for (auto it = perHead.cbegin(); it != perHead.cend(); ++it) ranked.push_back({it.value(), it.key()});
    std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    QStringList most, five, others;
    for (const auto& [count, key] : ranked) {
      if (mostLinesHeads < headCount) {
        most << quoted(key);
        ++mostLinesHeads;
        mostLinesCount += count;
      } else if (listedCount < 5000) {
        others << quoted(key);
        listedCount += count;
      }
      if (fiveThousandCount < 5000) {
        five << quoted(key);
        ++fiveThousandHeads;
        fiveThousandCount += count;
      }
    }
    mostLines = most.join(QLatin1Char(','));
    fiveThousand = five.join(QLatin1Char(','));
    refer->setAppendCondition(others.join(QLatin1Char(',')));
    ListDoc listed(refer->GetDataBody(true));
    for (const xml::Node& row : listed.rows()) listed.setValue(row, QStringLiteral("selcol"), QStringLiteral("Y"));
    listedOthers = listed.xml();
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

// The lines of the heads fetched, checked and recomputed, then merged into
// a list that already shows `listed` (made before the clock runs: the form
// holds it already).
void loadIntoListed(const QString& keys, ListDoc listed) {
  ListDoc body = bodyQuery(keys);
  checkAndRecompute(body);
  benchmark::DoNotOptimize(issuedesk::MergeBodyList(std::move(listed), body, QStringLiteral("allocateid")).rowCount());
}

// --- Checks -------------------------------------------------------------------

int loadCheck(int scale, int headCount) {
  Account account(scale, headCount);
  g_account = &account;
  std::printf("scale %d: %d heads with %d lines loaded into a list of %d lines\n", scale, account.mostLinesHeads,
              account.mostLinesCount, account.listedCount);
  if (account.listedCount < 5000) {
    std::printf("FAILED: the account has too few lines for the check (use a larger --scale)\n");
    return 1;
  }
  std::vector<ListDoc> lists;
  const auto [query, load] =
      benchsupport::bestSeconds([&] { benchmark::DoNotOptimize(bodyQuery(account.mostLines).rowCount()); },
                                [&] { loadIntoListed(account.mostLines, ListDoc::fromXml(account.listedOthers)); },
                                {.least = 5, .most = 20, .budget = std::chrono::milliseconds(3000)});
  const bool ok = benchsupport::withinTimes("loading the lines of " + std::to_string(account.mostLinesHeads) + " heads",
                                            load, "the body query alone", query, 4.0);
  return benchsupport::summary(ok ? 1 : 0, ok ? 0 : 1);
}

int growthCheck() {
  int failures = 0;
  const struct {
    const char* name;
    void (GridLists::*op)();
  } ops[] = {{"CopyBodyQuantities", &GridLists::copy}, {"setdataBodyUpdate", &GridLists::pending}};
  for (const auto& o : ops) {
    GridLists small(1000), large(10000);
    const auto [a, b] = benchsupport::bestSeconds([&] { (small.*o.op)(); }, [&] { (large.*o.op)(); },
                                                  {.least = 7, .most = 60, .budget = std::chrono::milliseconds(800)});
    if (!benchsupport::withinTimes(std::string(o.name) + " on 10,000 lines", b, "on 1,000 lines", a, 20.0)) ++failures;
  }
  return benchsupport::summary(2 - failures, failures);
}

}  // namespace

int main(int argc, char** argv) {
  const benchsupport::FormBench gui(argv);
  host::registerAll();

  std::vector<char*> args;
  const int rows = benchmain::takeRows(argc, argv, 10000, args);
  const int scale = benchmain::intOption(args, "--scale=", 40);
  const int headCount = benchmain::intOption(args, "--heads=", 200);
  if (benchmain::flagOption(args, "--growth-check")) return growthCheck();
  if (benchmain::flagOption(args, "--load-check")) return loadCheck(scale, headCount);

  static Account account(scale, headCount);
  g_account = &account;
  std::printf("scale %d: %d heads; %d heads with %d lines; %d heads with %d lines\n", scale, account.heads.rowCount(),
              account.mostLinesHeads, account.mostLinesCount, account.fiveThousandHeads, account.fiveThousandCount);
  const std::string most =
      "/heads:" + std::to_string(account.mostLinesHeads) + "/lines:" + std::to_string(account.mostLinesCount);
  const std::string five =
      "/heads:" + std::to_string(account.fiveThousandHeads) + "/lines:" + std::to_string(account.fiveThousandCount);
  benchmark::RegisterBenchmark(("BodyQuery" + most).c_str(), queryAlone, &account.mostLines)
      ->Unit(benchmark::kMillisecond);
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
  return gui.finish(benchmain::runBenchmarks(args));
}
