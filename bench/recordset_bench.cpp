// A recordset of N rows (100,000 by default) opened from a query, filtered,
// sorted, saved as a list document and opened again from it, beside the two
// floors those paths stand on: a bare sqlite3 step loop over the same query
// and a bare pugixml parse of the saved document's text. Compare the paths
// with their floor measured in the same run. The size comes from --rows=N.
//
// Freed memory is kept by the allocator (glibc), as in the list document
// benchmark, so that what is measured is the work of each path and not the
// page faults of memory handed back to the system and mapped again, which
// otherwise dominate, vary from run to run and differ between the paths.

#include "bench_main.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/xml/dom.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <pugixml.hpp>

#include <QByteArray>

#include <cstdint>
#include <cstring>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <string>
#include <vector>

namespace {

int g_rows = 100000;

// The table, in SQL that both the recordset's connection and a bare sqlite3 handle run.
QString tableSql() {
  return QStringLiteral(
             "CREATE TABLE lines (autoid INTEGER PRIMARY KEY, cinvcode nvarchar(60), cwhcode nvarchar(10), "
             "cbatch nvarchar(60), iquantity decimal(28,6), ddate datetime, cmemo nvarchar(100), bflag bit);"
             "WITH RECURSIVE seq(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM seq WHERE i < %1) "
             "INSERT INTO lines SELECT i, 'INV' || (i % 997), printf('%02d', i % 20), 'B' || (i % 31), "
             "(i % 1000) * 1.5, date('2024-01-01', '+' || (i % 365) || ' days') || ' 00:00:00', "
             "CASE WHEN i % 7 = 0 THEN NULL ELSE 'memo ' || i END, i % 2 FROM seq")
      .arg(g_rows);
}

db::Connection& connection() {
  static db::Connection conn = [] {
    // The table is filled with SQLite's own SQL; the recordset is what is measured.
    db::Connection c;
    c.Open(QStringLiteral("sqlite::memory:;dialect=sqlite"));
    c.Execute(tableSql());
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

// The same table in a database of its own, for the bare step loop.
sqlite3* bareDatabase() {
  static sqlite3* db = [] {
    sqlite3* h = nullptr;
    sqlite3_open(":memory:", &h);
    sqlite3_exec(h, tableSql().toUtf8().constData(), nullptr, nullptr, nullptr);
    return h;
  }();
  return db;
}

const QByteArray& savedText() {
  static const QByteArray text = savedDocument().xmlUtf8();
  return text;
}

// The floor of Open from a query: step through the rows and read every value as stored.
void BM_BareStepLoop(benchmark::State& state) {
  sqlite3* db = bareDatabase();
  const QByteArray sql = kQuery.toUtf8();
  for (auto _ : state) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK) {
      state.SkipWithError("prepare failed");
      break;
    }
    const int columns = sqlite3_column_count(stmt);
    std::int64_t rows = 0;
    std::int64_t sum = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      ++rows;
      for (int c = 0; c < columns; ++c) {
        switch (sqlite3_column_type(stmt, c)) {
          case SQLITE_INTEGER:
            sum += sqlite3_column_int64(stmt, c);
            break;
          case SQLITE_FLOAT:
            sum += static_cast<std::int64_t>(sqlite3_column_double(stmt, c));
            break;
          case SQLITE_TEXT:
            benchmark::DoNotOptimize(sqlite3_column_text(stmt, c));
            sum += sqlite3_column_bytes(stmt, c);
            break;
          case SQLITE_BLOB:
            benchmark::DoNotOptimize(sqlite3_column_blob(stmt, c));
            sum += sqlite3_column_bytes(stmt, c);
            break;
          default:
            break;
        }
      }
    }
    sqlite3_finalize(stmt);
    if (rows != g_rows) state.SkipWithError("wrong row count");
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * g_rows);
}

// The floor of Open from a document and of Save: a bare pugixml parse of the saved text.
void BM_BareParse(benchmark::State& state) {
  const QByteArray& text = savedText();
  for (auto _ : state) {
    pugi::xml_document doc;
    if (!doc.load_buffer(text.constData(), static_cast<size_t>(text.size()))) state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(doc.first_child().internal_object());
  }
  state.SetItemsProcessed(state.iterations() * g_rows);
  state.SetBytesProcessed(state.iterations() * text.size());
}

void BM_OpenQuery(benchmark::State& state) {
  connection();  // the table is filled before the clock starts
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
#if defined(__GLIBC__)
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
#endif
  std::vector<char*> args;
  g_rows = benchmain::takeRows(argc, argv, g_rows, args);
  const std::string size = "/rows:" + std::to_string(g_rows);
  benchmark::RegisterBenchmark(("BareStepLoop" + size).c_str(), BM_BareStepLoop)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("OpenQuery" + size).c_str(), BM_OpenQuery)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("Filter" + size).c_str(), BM_Filter)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("Sort" + size).c_str(), BM_Sort)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("BareParse" + size).c_str(), BM_BareParse)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("Save" + size).c_str(), BM_Save)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("OpenDocument" + size).c_str(), BM_OpenDocument)->Unit(benchmark::kMillisecond);
  return benchmain::runBenchmarks(args);
}
