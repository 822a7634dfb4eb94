// A list document of N rows (100,000 by default): loaded, indexed and looked
// up by key N times through ListDoc, beside a bare pugixml parse of the same
// text, which is the baseline: the parse alone, into pugixml's own tree, of
// the UTF-8 bytes, with no index and no look-up. The size comes from
// --rows=N or the environment variable LISTDOC_BENCH_ROWS, so that CI can
// smoke-run it with a tiny list.
//
// --ratio-check times, in turns, the bare parse and what a caller does (the
// load from the text and from its UTF-8 bytes, each indexed and looked up by
// every key), --runs=R times each (7 by default) after a warm run, by the
// thread's CPU time, and prints each median and its ratio to the parse. It
// fails (exit 1) when either path takes more than 3 times the bare parse
// (--limit=X changes the 3).
//
// Freed memory is kept by the allocator (glibc), so that what is measured is
// the work of each path and not the page faults of memory handed back to
// the system and mapped again, which otherwise dominate and differ between
// the paths.

#include "bench_main.h"
#include "common/listdoc/listdoc.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <stdexcept>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <string>
#include <vector>

namespace {

QByteArray listText(int rows) {
  std::string t;
  t.reserve(static_cast<size_t>(rows) * 260 + 4096);
  t += "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882' "
       "xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'>"
       "<s:Schema id='RowsetSchema'><s:ElementType name='row' content='eltOnly' rs:updatable='true'>";
  const char* columns[][2] = {{"selcol", "string"},    {"allocateid", "int"},  {"modid", "int"},
                              {"cInvCode", "string"},  {"cInvName", "string"}, {"cWhCode", "string"},
                              {"iQuantity", "number"}, {"qty_cksl", "number"}, {"dDate", "dateTime"},
                              {"cBatch", "string"}};
  int number = 1;
  for (const auto& c : columns) {
    t += "<s:AttributeType name='";
    t += c[0];
    t += "' rs:number='" + std::to_string(number++) + "' rs:nullable='true'><s:datatype dt:type='";
    t += c[1];
    t += "' dt:maxLength='20'/></s:AttributeType>";
  }
  t += "<s:extends type='rs:rowbase'/></s:ElementType></s:Schema><rs:data>";
  for (int i = 0; i < rows; ++i) {
    const std::string n = std::to_string(i);
    t += "<z:row selcol='" + std::string(i % 3 == 0 ? "Y" : "") + "' allocateid='" + std::to_string(100000 + i) +
         "' modid='" + std::to_string(i / 4) + "' cInvCode='INV" + n + "' cInvName='\xE6\x9D\x90\xE6\x96\x99" + n +
         " &amp; co' cWhCode='0" + std::to_string(i % 7) + "' iQuantity='" + std::to_string(i % 97) +
         ".5' qty_cksl='1.25' dDate='2024-03-05T00:00:00'";
    if (i % 5 != 0) t += " cBatch='B" + n + "'";
    t += "/>";
  }
  t += "</rs:data></xml>";
  return QByteArray(t.data(), static_cast<qsizetype>(t.size()));
}

struct Fixture {
  QByteArray utf8;
  QString text;
  std::vector<QString> keys;  // looked up in a shuffled order
  explicit Fixture(int rows) : utf8(listText(rows)), text(QString::fromUtf8(utf8)) {
    keys.reserve(static_cast<size_t>(rows));
    for (int i = 0; i < rows; ++i) keys.push_back(QString::number(100000 + (static_cast<long long>(i) * 7919) % rows));
  }
};

void bareParse(benchmark::State& state, const Fixture& f) {
  for (auto _ : state) {
    pugi::xml_document doc;
    const pugi::xml_parse_result r = doc.load_buffer(f.utf8.constData(), static_cast<size_t>(f.utf8.size()));
    if (!r) state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(doc.first_child().internal_object());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * f.utf8.size());
}

void lookUpAll(benchmark::State& state, const listdoc::ListDoc& list, const Fixture& f) {
  for (const QString& key : f.keys) {
    const xml::Node row = list.rowByKey("allocateid", key);
    if (row.isNull()) {
      state.SkipWithError("key not found");
      return;
    }
    benchmark::DoNotOptimize(row);
  }
}

// What a caller does: load the text, index it, look every row up by key.
void loadIndexLookUp(benchmark::State& state, const Fixture& f, bool fromUtf8) {
  for (auto _ : state) {
    xml::DomDocument doc;
    const bool ok = fromUtf8 ? doc.loadUtf8(f.utf8) : doc.loadXML(f.text);
    if (!ok) state.SkipWithError("load failed");
    const listdoc::ListDoc list(doc);
    lookUpAll(state, list, f);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * f.utf8.size());
}

void loadOnly(benchmark::State& state, const Fixture& f) {
  for (auto _ : state) {
    xml::DomDocument doc;
    if (!doc.loadXML(f.text)) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(doc.documentElement());
  }
}

void lookUpsOnly(benchmark::State& state, const Fixture& f) {
  xml::DomDocument doc;
  doc.loadXML(f.text);
  const listdoc::ListDoc list(doc);
  list.rowByKey("allocateid", f.keys.front());  // index built outside the loop
  for (auto _ : state) lookUpAll(state, list, f);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(f.keys.size()));
}

double threadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The ratio check of the head comment.
int ratioCheck(const Fixture& f, int runs, double limit) {
  auto bare = [&f] {
    pugi::xml_document doc;
    if (!doc.load_buffer(f.utf8.constData(), static_cast<size_t>(f.utf8.size()))) throw std::runtime_error("parse");
    benchmark::DoNotOptimize(doc.first_child().internal_object());
  };
  auto caller = [&f](bool fromUtf8) {
    xml::DomDocument doc;
    if (!(fromUtf8 ? doc.loadUtf8(f.utf8) : doc.loadXML(f.text))) throw std::runtime_error("load");
    const listdoc::ListDoc list(doc);
    for (const QString& key : f.keys) {
      const xml::Node row = list.rowByKey("allocateid", key);
      if (row.isNull()) throw std::runtime_error("key not found");
      benchmark::DoNotOptimize(row);
    }
  };
  const std::vector<std::pair<const char*, std::function<void()>>> paths{
      {"bare parse (pugixml, UTF-8 bytes)", bare},
      {"load from the text, index, look up every key", [&] { caller(false); }},
      {"load from UTF-8, index, look up every key", [&] { caller(true); }}};
  std::vector<std::vector<double>> times(paths.size());
  for (const auto& p : paths) p.second();  // warm
  for (int r = 0; r < runs; ++r)
    for (std::size_t i = 0; i < paths.size(); ++i) {
      const double t0 = threadSeconds();
      paths[i].second();
      times[i].push_back(threadSeconds() - t0);
    }
  std::vector<double> medians;
  for (auto& t : times) {
    std::sort(t.begin(), t.end());
    medians.push_back(t.size() % 2 ? t[t.size() / 2] : (t[t.size() / 2 - 1] + t[t.size() / 2]) / 2);
  }
  int passed = 0, failed = 0;
  std::printf("%zu rows, thread CPU, medians of %d:\n", f.keys.size(), runs);
  std::printf("  %-48s %10.2f ms\n", paths[0].first, medians[0] * 1e3);
  for (std::size_t i = 1; i < paths.size(); ++i) {
    const double ratio = medians[i] / medians[0];
    const bool ok = ratio <= limit;
    std::printf("  %-48s %10.2f ms  %.2f times the bare parse (goal %g): %s\n", paths[i].first, medians[i] * 1e3, ratio,
                limit, ok ? "PASS" : "FAIL");
    (ok ? passed : failed)++;
  }
  std::printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
#if defined(__GLIBC__)
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  // Setting a threshold fixes the other at its default (128 KiB for mmap),
  // and glibc refuses an mmap threshold above 32 MiB on 64 bits: asked for
  // more, it would map every larger block afresh, list and table alike.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
#endif
  int rows = 100000;
  if (const char* env = std::getenv("LISTDOC_BENCH_ROWS")) rows = std::atoi(env);
  std::vector<char*> args;
  rows = benchmain::takeRows(argc, argv, rows, args);
  const bool ratio = benchmain::flagOption(args, "--ratio-check");
  const int runs = std::max(1, benchmain::intOption(args, "--runs=", 7));
  const char* limitText = benchmain::textOption(args, "--limit=");
  static const Fixture fixture(rows);
  if (ratio) {
    if (!benchmain::noArgumentLeft(args)) return 2;
    try {
      return ratioCheck(fixture, runs, limitText ? std::atof(limitText) : 3.0);
    } catch (const std::exception& e) {
      std::printf("FAILED: %s\n", e.what());
      return 1;
    }
  }
  const std::string size = "/rows:" + std::to_string(rows);

  benchmark::RegisterBenchmark(("BareParse" + size).c_str(), [](benchmark::State& s) {
    bareParse(s, fixture);
  })->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("LoadIndexLookUp" + size).c_str(), [](benchmark::State& s) {
    loadIndexLookUp(s, fixture, false);
  })->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("LoadUtf8IndexLookUp" + size).c_str(), [](benchmark::State& s) {
    loadIndexLookUp(s, fixture, true);
  })->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("LoadOnly" + size).c_str(), [](benchmark::State& s) {
    loadOnly(s, fixture);
  })->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("LookUpsOnly" + size).c_str(), [](benchmark::State& s) {
    lookUpsOnly(s, fixture);
  })->Unit(benchmark::kMillisecond);

  return benchmain::runBenchmarks(args);
}
