// A recordset of N rows (100,000 by default) opened from a query, filtered,
// sorted, saved as a list document and opened again from it. The size comes
// from --rows=N.

#include "bench_main.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/xml/dom.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

int g_rows = 100000;

db::Connection& connection() {
  static db::Connection conn = [] {
    // The table is filled with SQLite's own SQL; the recordset is what is measured.
    db::Connection c;
    c.Open(QStringLiteral("sqlite::memory:;dialect=sqlite"));
    c.Execute(QStringLiteral(
        "CREATE TABLE lines (autoid INTEGER PRIMARY KEY, cinvcode nvarchar(60), cwhcode nvarchar(10), "
        "cbatch nvarchar(60), iquantity decimal(28,6), ddate datetime, cmemo nvarchar(100), bflag bit);"
        "WITH RECURSIVE seq(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM seq WHERE i < %1) "
        "INSERT INTO lines SELECT i, 'INV' || (i % 997), printf('%02d', i % 20), 'B' || (i % 31), (i % 1000) * 1.5, "
        "date('2024-01-01', '+' || (i % 365) || ' days') || ' 00:00:00', "
        "CASE WHEN i % 7 = 0 THEN NULL ELSE 'memo ' || i END, i % 2 FROM seq")
                  .arg(g_rows));
    return c;
  }();
  return conn;
}

const QString kQuery = QStringLiteral("SELECT * FROM lines");

void openQuery(db::Recordset& rs) { rs.Open(kQuery, connection(), db::adOpenStatic, db::adLockBatchOptimistic); }

const xml::DomDocument& savedDocument() {
  static const xml::DomDocument doc = [] {
    xml::DomDocument d;
    db::Recordset rs;
    openQuery(rs);
    rs.Save(d);
    return d;
  }();
  return doc;
}

void BM_OpenQuery(benchmark::State& state) {
  for (auto _ : state) {
    db::Recordset rs;
    openQuery(rs);
    benchmark::DoNotOptimize(rs.RecordCount());
  }
  state.SetItemsProcessed(state.iterations() * g_rows);
}

void BM_Filter(benchmark::State& state) {
  db::Recordset rs;
  openQuery(rs);
  for (auto _ : state) {
    rs.setFilter(QStringLiteral("(cwhcode = '05' OR cinvcode LIKE 'inv9*') AND iquantity > 100 AND cmemo <> Null"));
    benchmark::DoNotOptimize(rs.RecordCount());
    rs.setFilter(QString());
  }
  state.SetItemsProcessed(state.iterations() * g_rows);
}

void BM_Sort(benchmark::State& state) {
  db::Recordset rs;
  openQuery(rs);
  for (auto _ : state) {
    rs.setSort(QStringLiteral("cwhcode, cinvcode, iquantity DESC"));
    benchmark::DoNotOptimize(rs.RecordCount());
    rs.setSort(QString());
  }
  state.SetItemsProcessed(state.iterations() * g_rows);
}

void BM_Save(benchmark::State& state) {
  db::Recordset rs;
  openQuery(rs);
  for (auto _ : state) {
    xml::DomDocument doc;
    rs.Save(doc);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * g_rows);
}

void BM_OpenDocument(benchmark::State& state) {
  const xml::DomDocument& doc = savedDocument();
  for (auto _ : state) {
    db::Recordset rs;
    rs.Open(doc);
    benchmark::DoNotOptimize(rs.RecordCount());
  }
  state.SetItemsProcessed(state.iterations() * g_rows);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args;
  g_rows = benchmain::takeRows(argc, argv, g_rows, args);
  const std::string size = "/rows:" + std::to_string(g_rows);
  benchmark::RegisterBenchmark(("OpenQuery" + size).c_str(), BM_OpenQuery)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("Filter" + size).c_str(), BM_Filter)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("Sort" + size).c_str(), BM_Sort)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("Save" + size).c_str(), BM_Save)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("OpenDocument" + size).c_str(), BM_OpenDocument)->Unit(benchmark::kMillisecond);
  return benchmain::runBenchmarks(args);
}
