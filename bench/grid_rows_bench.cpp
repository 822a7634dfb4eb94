// The host list grid at 100,000 rows: removing every other row, writing a
// column, and finding rows by key (a key index for write-backs, and the rows
// of a set of keys), each beside its bare cost, the same work done directly
// on the grid's list document without a grid.
//
// Each operation is one pass over the rows with one notice to the view; the
// bare cost is that pass alone. --ratio-check times each several times
// (best of the turns, the thread's CPU time) and fails when an operation
// takes more than --limit=X times (default 3) its bare cost, or, with
// --limits=R,C,K,W, more than its own limit of those four, in the order of
// the operations above. Without it, the operations run as Google Benchmark
// entries. --rows=N sets the size.

#include "bench_main.h"
#include "bench_support.h"

#include "common/listdoc/listdoc.h"
#include "host/ui/controls/vouch_list_widget.h"
#include "platform/xml/dom.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

int g_rows = 100000;
QString g_text;  // the list document of g_rows rows

QString listText(int rows) {
  QString text = QStringLiteral(
      "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882' "
      "xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'>"
      "<s:Schema id='RowsetSchema'><s:ElementType name='row' content='eltOnly'>"
      "<s:AttributeType name='selcol'><s:datatype dt:type='string' dt:maxLength='1'/></s:AttributeType>"
      "<s:AttributeType name='keyid'><s:datatype dt:type='int' dt:maxLength='4'/></s:AttributeType>"
      "<s:AttributeType name='id'><s:datatype dt:type='int' dt:maxLength='4'/></s:AttributeType>"
      "<s:AttributeType name='cinvcode'><s:datatype dt:type='string' dt:maxLength='20'/></s:AttributeType>"
      "<s:AttributeType name='bcylqty'><s:datatype dt:type='number' dt:maxLength='8'/></s:AttributeType>"
      "<s:extends type='rs:rowbase'/></s:ElementType></s:Schema><rs:data>");
  text.reserve(rows * 80 + text.size() + 32);
  for (int i = 1; i <= rows; ++i)
    text += QStringLiteral("<z:row selcol='' keyid='%1' id='%2' cinvcode='I%3' bcylqty='%4'/>")
                .arg(i)
                .arg(i % 2)
                .arg(i % 997)
                .arg(i % 50);
  return text + QStringLiteral("</rs:data></xml>");
}

const QString kColumnSet = QStringLiteral(
    "<VelaColSet cKey='B01'><Data>"
    "<ColSet cFld='selcol' iColPos='0' cCaption='sel'/>"
    "<ColSet cFld='keyid' iColPos='1' cCaption='key'/>"
    "<ColSet cFld='id' iColPos='2' cCaption='head'/>"
    "<ColSet cFld='cinvcode' iColPos='3' cCaption='item'/>"
    "<ColSet cFld='bcylqty' iColPos='4' cCaption='qty' bNeedSum='True'/>"
    "</Data></VelaColSet>");

// A shown grid loaded with a fresh copy of the list.
std::unique_ptr<host::VouchListWidget> loadedGrid() {
  auto grid = std::make_unique<host::VouchListWidget>();
  grid->InitHead(kColumnSet);
  grid->setSumStyle(2);
  grid->resize(900, 600);
  grid->show();
  grid->SetListDom(listdoc::ListDoc::fromXml(g_text).document());
  QApplication::processEvents();
  return grid;
}

listdoc::ListDoc freshList() { return listdoc::ListDoc::fromXml(g_text); }

// The data rows holding the head id 1 (every other row), as a form unticking
// a head finds its lines.
std::vector<int> everyOtherRow() {
  std::vector<int> rows;
  for (int r = 1; r <= g_rows; r += 2) rows.push_back(r);
  return rows;
}

QStringList halfTheKeys() {
  QStringList keys;
  for (int i = 1; i <= g_rows; i += 2) keys << QString::number(i);
  return keys;
}

// One operation and its bare cost: each prepares its state untimed and
// times only its own work.
struct Pair {
  const char* what;
  const char* bareWhat;
  std::function<double()> operation;  // seconds
  std::function<double()> bare;
};

template <class Prepare, class Work>
double timed(Prepare prepare, Work work) {
  auto state = prepare();
  const double start = benchsupport::cpuSeconds();
  work(state);
  return benchsupport::cpuSeconds() - start;
}

std::vector<Pair> pairs() {
  return {
      {"removing every other row (RemoveRows)", "removing the same rows from the document",
       [] {
         return timed(loadedGrid, [](auto& grid) {
           grid->RemoveRows(everyOtherRow());
           QApplication::processEvents();
           if (grid->rows() != g_rows / 2 + 1) throw std::runtime_error("RemoveRows left the wrong rows");
         });
       },
       [] {
         return timed(freshList, [](listdoc::ListDoc& list) {
           const xml::NodeList rows = list.rows();
           std::vector<xml::Node> kept;
           kept.reserve(static_cast<std::size_t>(rows.length()));
           int i = 0;
           for (const xml::Node& r : rows) {
             if (i++ % 2 == 0)
               r.parentNode().removeChild(r);
             else
               kept.push_back(r);
           }
           benchmark::DoNotOptimize(kept.data());
         });
       }},
      {"writing a column of every row (SetColumnText)", "setting the attribute on every row",
       [] {
         return timed(loadedGrid, [](auto& grid) {
           grid->SetColumnText(QStringLiteral("bcylqty"), QStringLiteral("7"));
           QApplication::processEvents();
         });
       },
       [] {
         return timed(freshList, [](listdoc::ListDoc& list) {
           for (const xml::Node& r : list.rows())
             xml::Node(r).setAttribute(QStringLiteral("bcylqty"), QStringLiteral("7"));
         });
       }},
      {"writing a column of the rows found by key (RowsByKey + SetCellTexts)", "the same on the document by a key hash",
       [] {
         return timed(loadedGrid, [](auto& grid) {
           const QHash<QString, int> byKey = grid->RowsByKey(QStringLiteral("keyid"));
           std::vector<int> rows;
           QStringList texts;
           for (const QString& key : halfTheKeys()) {
             rows.push_back(byKey.value(key));
             texts << QStringLiteral("3");
           }
           grid->SetCellTexts(QStringLiteral("bcylqty"), rows, texts);
           grid->Refresh();
           QApplication::processEvents();
         });
       },
       [] {
         return timed(freshList, [](listdoc::ListDoc& list) {
           QHash<QString, xml::Node> byKey;
           for (const xml::Node& r : list.rows())
             byKey.insert(r.getAttribute(QStringLiteral("keyid")).value_or(QString()), r);
           for (const QString& key : halfTheKeys())
             byKey[key].setAttribute(QStringLiteral("bcylqty"), QStringLiteral("3"));
         });
       }},
      {"finding the rows of a set of keys (RowsWhere)", "one pass over the document's rows",
       [] {
         return timed(loadedGrid, [](auto& grid) {
           const std::vector<int> found = grid->RowsWhere(QStringLiteral("keyid"), halfTheKeys());
           if (static_cast<int>(found.size()) != (g_rows + 1) / 2) throw std::runtime_error("RowsWhere missed rows");
         });
       },
       [] {
         return timed(freshList, [](listdoc::ListDoc& list) {
           const QStringList keys = halfTheKeys();
           const QSet<QString> wanted(keys.cbegin(), keys.cend());
           std::vector<xml::Node> found;
           for (const xml::Node& r : list.rows())
             if (wanted.contains(r.getAttribute(QStringLiteral("keyid")).value_or(QString()))) found.push_back(r);
           benchmark::DoNotOptimize(found.data());
         });
       }},
  };
}

int ratioCheck(const std::vector<double>& limits) {
  int passed = 0;
  int failed = 0;
  const std::vector<Pair> all = pairs();
  for (std::size_t k = 0; k < all.size(); ++k) {
    const Pair& p = all[k];
    const double limit = limits[k];
    // Turn by turn, so that a busy moment of the machine falls on both.
    double op = std::numeric_limits<double>::max();
    double bare = std::numeric_limits<double>::max();
    p.operation();  // warm
    p.bare();
    for (int i = 0; i < 5; ++i) {
      op = std::min(op, p.operation());
      bare = std::min(bare, p.bare());
    }
    const bool ok =
        benchsupport::withinTimes(std::string(p.what) + " of " + std::to_string(g_rows), op, p.bareWhat, bare, limit);
    (ok ? passed : failed)++;
  }
  return benchsupport::summary(passed, failed);
}

void run(benchmark::State& state, const std::function<double()>& operation) {
  for (auto _ : state) state.SetIterationTime(operation());
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  std::vector<char*> args;
  g_rows = benchmain::takeRows(argc, argv, 100000, args);
  const bool check = benchmain::flagOption(args, "--ratio-check");
  const char* limitText = benchmain::textOption(args, "--limit=");
  std::vector<double> limits(pairs().size(), limitText ? std::atof(limitText) : 3);
  if (const char* text = benchmain::textOption(args, "--limits=")) {
    const QStringList given = QString::fromLocal8Bit(text).split(QLatin1Char(','));
    bool ok = given.size() == static_cast<int>(limits.size());
    for (int k = 0; ok && k < given.size(); ++k) limits[std::size_t(k)] = given[k].toDouble(&ok);
    if (!ok || *std::min_element(limits.begin(), limits.end()) <= 0) {
      std::printf("--limits takes %zu numbers of times above 0, separated by commas\n", limits.size());
      return 2;
    }
  }
  g_text = listText(g_rows);
  if (check) return ratioCheck(limits);
  const std::string size = "/rows:" + std::to_string(g_rows);
  for (const Pair& p : pairs()) {
    benchmark::RegisterBenchmark((std::string(p.what) + size).c_str(),
                                 [op = p.operation](benchmark::State& s) { run(s, op); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("bare: ") + p.bareWhat + size).c_str(),
                                 [op = p.bare](benchmark::State& s) { run(s, op); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  }
  return benchmain::runBenchmarks(args);
}
