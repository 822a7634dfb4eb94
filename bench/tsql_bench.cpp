// T-SQL on the embedded account: translating a typical 30-line work-table
// query (uncached: parse and translate; cached: what a repeated text costs),
// and running it through the T-SQL runner against the same query written by
// hand for SQLite, on a stock work table of N rows (2,000 by default; set
// with --rows=N).
//
// With --pg (the PostgreSQL server of WARESIDE_PG; --pg=<connection text>
// names another) the same tables are made in a database of its own on the
// server, and the query runs there too: through the T-SQL runner for
// PostgreSQL, beside the same query written by hand for PostgreSQL, run on
// the same connection, prepared alike, and beside the SQL the query
// translates to sent through libpq directly (prepared once, every value of
// every row read as the server sent it, on the same session): the wire's
// own limit. --pg-check
// times the translated query against the hand-written one in turns (best of
// several, wall clock: the server's time counts) and fails past
// --limit-percent=P percent (110); then against the same SQL through libpq
// (median of five) and fails past --libpq-limit-percent=P percent (120);
// --show-pg prints what the query translates to.

#include "bench_main.h"
#include "bench_support.h"
#include "server_database.h"

#include "platform/db/postgres_connection.h"
#include "platform/db/postgres_options.h"
#include "platform/dbcore/types.h"
#include "platform/sqlite/sqlite_columns.h"
#include "platform/sqlite/sqlite_runner.h"
#include "platform/tsql/pg_runner.h"
#include "platform/tsql/tsql_runner.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

int g_rows = 2000;

const char* const kQuery = R"sql(
select a.keyid, a.selcol, a.cwhcode, w.cwhname, a.cinvcode, i.cinvname, i.cinvstd,
       isnull(a.cbatch,'') as cbatch, a.dvdate, a.dmdate,
       convert(decimal(38,6), isnull(a.iquantity,0)) as iquantity,
       isnull(a.iquantity,0) - isnull(r.yfpqty,0) as favaqty,
       case when isnull(i.csrpolicy,'') = N'pe' then 1 else 0 end as bpe,
       isnull(a.cfree1,'') as cfree1,
       isnull(a.cfree2,'') as cfree2
from tempdb..[Ko_bench_Stock] a with (nolock)
     inner join Inventory i with (nolock)
             on i.cinvcode = a.cinvcode
     inner join Warehouse w with (nolock)
             on w.cwhcode = a.cwhcode
     left join (select stockkeyid,
                       sum(isnull(bcylqty,0)) as yfpqty
                  from tempdb..[Ko_bench_Detail] with (nolock)
                 group by stockkeyid) r
             on r.stockkeyid = a.keyid
where isnull(a.isotype,0) = 0
  and isnull(a.isodid,N'') = N''
  and convert(decimal(38,4), isnull(a.iquantity,0)) > 0
  and (a.cwhcode in (N'01', N'02')
       or isnull(w.bproxywh,0) = 1)
  and a.cinvcode like N'I%'
  and isnull(a.selcol,'') <> N'X'
order by a.cinvcode,
         a.keyid
)sql";

// The same query as one would write it for SQLite.
const char* const kHandWritten = R"sql(
select a.keyid, a.selcol, a.cwhcode, w.cwhname, a.cinvcode, i.cinvname, i.cinvstd,
       ifnull(a.cbatch,'') as cbatch, a.dvdate, a.dmdate,
       ifnull(a.iquantity,0) as iquantity,
       ifnull(a.iquantity,0) - ifnull(r.yfpqty,0) as favaqty,
       case when ifnull(i.csrpolicy,'') = 'pe' collate nocase then 1 else 0 end as bpe,
       ifnull(a.cfree1,'') as cfree1,
       ifnull(a.cfree2,'') as cfree2
from tempdb.Ko_bench_Stock a
     join main.Inventory i on i.cinvcode = a.cinvcode
     join main.Warehouse w on w.cwhcode = a.cwhcode
     left join (select stockkeyid, sum(ifnull(bcylqty,0)) as yfpqty
                  from tempdb.Ko_bench_Detail group by stockkeyid) r
            on r.stockkeyid = a.keyid
where ifnull(a.isotype,0) = 0
  and ifnull(a.isodid,'') = ''
  and ifnull(a.iquantity,0) >= 0.00005
  and (a.cwhcode in ('01', '02') or ifnull(w.bproxywh,0) = 1)
  and a.cinvcode like 'I%'
  and ifnull(a.selcol,'') <> 'X'
order by a.cinvcode, a.keyid
)sql";

// The same query as one would write it for PostgreSQL, on the tables as the
// T-SQL runner made them: text columns compare without regard to case
// through their collation, which LIKE does not take, so the pattern is
// matched with ILIKE under "C".
const char* const kHandWrittenPg = R"sql(
select a.keyid, a.selcol, a.cwhcode, w.cwhname, a.cinvcode, i.cinvname, i.cinvstd,
       coalesce(a.cbatch, '') as cbatch, a.dvdate, a.dmdate,
       coalesce(a.iquantity, 0) as iquantity,
       coalesce(a.iquantity, 0) - coalesce(r.yfpqty, 0) as favaqty,
       case when coalesce(i.csrpolicy, '') = 'pe' then 1 else 0 end as bpe,
       coalesce(a.cfree1, '') as cfree1,
       coalesce(a.cfree2, '') as cfree2
from tempdb.ko_bench_stock a
     join inventory i on i.cinvcode = a.cinvcode
     join warehouse w on w.cwhcode = a.cwhcode
     left join (select stockkeyid, sum(coalesce(bcylqty, 0)) as yfpqty
                  from tempdb.ko_bench_detail group by stockkeyid) r
            on r.stockkeyid = a.keyid
where coalesce(a.isotype, 0) = 0
  and coalesce(a.isodid, '') = ''
  and coalesce(a.iquantity, 0)::numeric(38,4) > 0
  and (a.cwhcode in ('01', '02') or coalesce(w.bproxywh, 0) = 1)
  and a.cinvcode collate "C" ilike 'I%'
  and coalesce(a.selcol, '') <> 'X'
order by a.cinvcode, a.keyid
)sql";

// The tables and rows of the benchmark, made through `run` (a T-SQL runner)
// with `begin` and `commit` around the rows.
void makeTables(const std::function<void(const QString&)>& run, const std::function<void()>& begin,
                const std::function<void()>& commit) {
  run(QStringLiteral(
      "create table Inventory (cinvcode nvarchar(60) primary key, cinvname nvarchar(255), cinvstd nvarchar(255), "
      "csrpolicy nvarchar(2)) "
      "create table Warehouse (cwhcode nvarchar(10) primary key, cwhname nvarchar(50), bproxywh bit) "
      "insert into Warehouse values ('01', N'原料库', 0), ('02', N'成品库', 0), ('03', N'代管库', 1), ('04', 'Spare', "
      "0) "
      "select identity(int,1,1) as keyid, convert(nvarchar(2), '') as selcol, convert(nvarchar(10), '') as cwhcode, "
      "convert(nvarchar(60), '') as cinvcode, convert(nvarchar(60), '') as cbatch, convert(datetime, null) as dvdate, "
      "convert(datetime, null) as dmdate, convert(decimal(28,6), 0) as iquantity, convert(smallint, 0) as isotype, "
      "convert(nvarchar(40), '') as isodid, convert(nvarchar(20), '') as cfree1, convert(nvarchar(20), '') as cfree2 "
      "into tempdb..[Ko_bench_Stock] where 1=2 "
      "create table tempdb..[Ko_bench_Detail] (keyid int identity(1,1), stockkeyid int, bcylqty decimal(38,6)) "
      "create index ix_Ko_bench_Detail on tempdb..[Ko_bench_Detail] (stockkeyid)"));
  begin();
  for (int k = 0; k < g_rows / 4 + 1; ++k)
    run(QStringLiteral("insert into Inventory values ('I%1', N'物料%1', 'S%1', '%2')")
            .arg(k, 5, 10, QLatin1Char('0'))
            .arg(k % 2 ? QStringLiteral("PE") : QStringLiteral("lp")));
  for (int k = 0; k < g_rows; ++k) {
    run(QStringLiteral("insert into tempdb..[Ko_bench_Stock] (selcol, cwhcode, cinvcode, cbatch, dvdate, dmdate, "
                       "iquantity, isotype, isodid, cfree1, cfree2) values ('', '0%1', 'I%2', %3, '2025-01-01', "
                       "'2024-01-01', %4, %5, '', 'red', null)")
            .arg(k % 4 + 1)
            .arg(k / 4, 5, 10, QLatin1Char('0'))
            .arg(k % 3 ? QStringLiteral("'B1'") : QStringLiteral("null"))
            .arg(k % 7 ? QString::number(k % 50 + 0.5) : QStringLiteral("0.00001"))
            .arg(k % 5 ? 0 : 1));
    if (k % 2)
      run(QStringLiteral("insert into tempdb..[Ko_bench_Detail] (stockkeyid, bcylqty) values (%1, 0.25)").arg(k + 1));
  }
  commit();
}

struct Account {
  QTemporaryDir dir;
  sqlite3* db = nullptr;
  tsql::TsqlRunner runner;

  Account() {
    const QByteArray path = dir.filePath(QStringLiteral("bench.db")).toUtf8();
    sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    runner.connectionOpened(db, QString::fromUtf8(path));
    makeTables([this](const QString& text) { run(text); },
               [this] { sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr); },
               [this] { sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr); });
  }

  ~Account() { sqlite3_close_v2(db); }

  db::BatchResult run(const QString& text) {
    db::RunContext ctx;
    ctx.db = db;
    std::vector<db::ParamValue> params;
    return runner.run(ctx, text, params);
  }
};

Account& account() {
  static Account a;
  return a;
}

void BM_TranslateUncached(benchmark::State& state) {
  Account& a = account();
  const QString text = QString::fromUtf8(kQuery);
  for (auto _ : state) benchmark::DoNotOptimize(a.runner.translate(a.db, text, true));
}
BENCHMARK(BM_TranslateUncached);

void BM_TranslateCached(benchmark::State& state) {
  Account& a = account();
  const QString text = QString::fromUtf8(kQuery);
  a.runner.translate(a.db, text);
  for (auto _ : state) benchmark::DoNotOptimize(a.runner.translate(a.db, text));
}
BENCHMARK(BM_TranslateCached);

void BM_QueryTranslated(benchmark::State& state) {
  Account& a = account();
  const QString text = QString::fromUtf8(kQuery);
  size_t rows = 0;
  for (auto _ : state) {
    const db::BatchResult r = a.run(text);
    rows = r.resultSets[0].rows.size();
    benchmark::DoNotOptimize(rows);
  }
  state.counters["rows"] = double(rows);
  state.SetItemsProcessed(state.iterations() * g_rows);
}
BENCHMARK(BM_QueryTranslated);

// The first row's value of a column, for columns SQLite declares no type for.
QVariant sample(sqlite3_stmt* st, int k) {
  switch (sqlite3_column_type(st, k)) {
    case SQLITE_INTEGER:
      return QVariant(qlonglong(sqlite3_column_int64(st, k)));
    case SQLITE_FLOAT:
      return QVariant(sqlite3_column_double(st, k));
    case SQLITE_TEXT:
      return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, k))));
    default:
      return QVariant();
  }
}

// Prepared once and reused, rows read the way the runner reads them.
void BM_QueryHandWritten(benchmark::State& state) {
  Account& a = account();
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v3(a.db, kHandWritten, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK) {
    state.SkipWithError(sqlite3_errmsg(a.db));
    return;
  }
  size_t rows = 0;
  for (auto _ : state) {
    db::ResultSet rs;
    int rc = sqlite3_step(st);
    const int n = sqlite3_column_count(st);
    for (int k = 0; k < n; ++k) rs.columns.push_back(db::describeSqliteColumn(st, k, sample(st, k)));
    rs.rows = db::Rows(size_t(n));
    while (rc == SQLITE_ROW) {
      db::detail::Cell* row = rs.rows.appendRow();
      for (int k = 0; k < n; ++k) row[k] = db::readSqliteCell(st, k, rs.columns[size_t(k)], rs.rows.values());
      rc = sqlite3_step(st);
    }
    sqlite3_reset(st);
    rows = rs.rows.size();
    benchmark::DoNotOptimize(rows);
  }
  sqlite3_finalize(st);
  state.counters["rows"] = double(rows);
  state.SetItemsProcessed(state.iterations() * g_rows);
}
BENCHMARK(BM_QueryHandWritten);

// The same tables in a database of their own on a PostgreSQL server, with
// the driver's session and the T-SQL runner for PostgreSQL over it.
struct ServerAccount {
  benchserver::ServerDatabase database;
  db::pg::PgConnection session;
  tsql::PgRunner runner;

  explicit ServerAccount(const QString& server)
      : database(server, QStringLiteral("tsql")),
        session(db::parsePostgresConnectionString(database.connectionText(QStringLiteral("postgres")))) {
    session.command(QStringLiteral("CREATE SCHEMA IF NOT EXISTS tempdb"));
    runner.connectionOpened(session);
    makeTables([this](const QString& text) { run(text); }, [this] { session.command(QStringLiteral("BEGIN")); },
               [this] { session.command(QStringLiteral("COMMIT")); });
    session.exec(QStringLiteral("ANALYZE"), QStringLiteral("ANALYZE"));
  }

  db::BatchResult run(const QString& text) {
    db::PgRunContext ctx;
    ctx.session = &session;
    std::vector<db::ParamValue> params;
    return runner.run(ctx, text, params);
  }

  db::Rows translated() { return std::move(run(QString::fromUtf8(kQuery)).resultSets.at(0).rows); }
  db::Rows handWritten() {
    static const QString text = QString::fromUtf8(kHandWrittenPg);
    return session.query(text, {}, text).rows;
  }
};

// The SQL the query translates to, prepared once on the session's own libpq
// connection and run with nothing of the project between: what the server
// and the wire take for it.
class LibpqQuery {
 public:
  LibpqQuery(PGconn* conn, const QString& sql) : conn_(conn) {
    PGresult* made = PQprepare(conn_, kName, sql.toUtf8().constData(), 0, nullptr);
    if (PQresultStatus(made) != PGRES_COMMAND_OK) fail("prepare", made);
    PQclear(made);
  }
  ~LibpqQuery() { PQclear(PQexec(conn_, (std::string("DEALLOCATE ") + kName).c_str())); }
  LibpqQuery(const LibpqQuery&) = delete;
  LibpqQuery& operator=(const LibpqQuery&) = delete;

  // The rows it gave; every value is read, as a caller of libpq would.
  size_t run() {
    PGresult* result = PQexecPrepared(conn_, kName, 0, nullptr, nullptr, nullptr, 0);
    if (PQresultStatus(result) != PGRES_TUPLES_OK) fail("run", result);
    const int rows = PQntuples(result), columns = PQnfields(result);
    size_t bytes = 0;
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c)
        if (!PQgetisnull(result, r, c)) bytes += size_t(PQgetlength(result, r, c)) + (PQgetvalue(result, r, c)[0] != 0);
    benchmark::DoNotOptimize(bytes);
    PQclear(result);
    return size_t(rows);
  }

 private:
  static constexpr const char* kName = "bench_libpq_query";

  [[noreturn]] void fail(const char* what, PGresult* result) {
    const std::string message = result ? PQresultErrorMessage(result) : PQerrorMessage(conn_);
    PQclear(result);
    throw std::runtime_error(std::string("libpq query, ") + what + ": " + message);
  }

  PGconn* conn_;
};

QString g_server;
std::unique_ptr<ServerAccount> g_serverAccount;
std::unique_ptr<LibpqQuery> g_libpqQuery;

ServerAccount& serverAccount() {
  if (!g_serverAccount) g_serverAccount = std::make_unique<ServerAccount>(g_server);
  return *g_serverAccount;
}

LibpqQuery& libpqQuery() {
  if (!g_libpqQuery) {
    ServerAccount& a = serverAccount();
    const QStringList sql = a.runner.translate(a.session, QString::fromUtf8(kQuery));
    if (sql.size() != 1) throw std::runtime_error("the query does not translate to one statement");
    g_libpqQuery = std::make_unique<LibpqQuery>(a.session.handle(), sql.front());
  }
  return *g_libpqQuery;
}

void BM_PgTranslateCached(benchmark::State& state) {
  ServerAccount& a = serverAccount();
  const QString text = QString::fromUtf8(kQuery);
  a.runner.translate(a.session, text);
  for (auto _ : state) benchmark::DoNotOptimize(a.runner.translate(a.session, text));
}

void BM_PgQueryTranslated(benchmark::State& state) {
  ServerAccount& a = serverAccount();
  size_t rows = 0;
  for (auto _ : state) benchmark::DoNotOptimize(rows = a.translated().size());
  state.counters["rows"] = double(rows);
  state.SetItemsProcessed(state.iterations() * g_rows);
}

void BM_PgQueryHandWritten(benchmark::State& state) {
  ServerAccount& a = serverAccount();
  size_t rows = 0;
  for (auto _ : state) benchmark::DoNotOptimize(rows = a.handWritten().size());
  state.counters["rows"] = double(rows);
  state.SetItemsProcessed(state.iterations() * g_rows);
}

void BM_PgQueryLibpq(benchmark::State& state) {
  LibpqQuery& q = libpqQuery();
  size_t rows = 0;
  for (auto _ : state) benchmark::DoNotOptimize(rows = q.run());
  state.counters["rows"] = double(rows);
  state.SetItemsProcessed(state.iterations() * g_rows);
}

void registerServerBenchmarks() {
  benchmark::RegisterBenchmark("BM_PgTranslateCached", BM_PgTranslateCached);
  benchmark::RegisterBenchmark("BM_PgQueryTranslated", BM_PgQueryTranslated)->UseRealTime();
  benchmark::RegisterBenchmark("BM_PgQueryHandWritten", BM_PgQueryHandWritten)->UseRealTime();
  benchmark::RegisterBenchmark("BM_PgQueryLibpq", BM_PgQueryLibpq)->UseRealTime();
}

// The keys of `rows` in order.
QStringList keysOf(const db::Rows& rows) {
  QStringList keys;
  for (const db::Rows::Row row : rows) keys << row.at(0).toString();
  return keys;
}

// The translated query beside the hand-written one, timed in turns; both
// must give the same rows in the same order. Then the translated query, its
// translation cached, beside the same SQL through libpq.
int serverCheck(double limit, double libpqLimit) {
  ServerAccount& a = serverAccount();
  const QStringList translatedKeys = keysOf(a.translated()), handKeys = keysOf(a.handWritten());
  int passed = 0, failed = 0;
  if (translatedKeys != handKeys || translatedKeys.isEmpty()) {
    std::printf("FAILED: the translated query gives %lld rows, the hand-written one %lld, not the same\n",
                static_cast<long long>(translatedKeys.size()), static_cast<long long>(handKeys.size()));
    ++failed;
  } else {
    ++passed;
  }
  const auto [translated, hand] =
      benchsupport::bestSeconds([&] { a.translated(); }, [&] { a.handWritten(); },
                                {.least = 10, .most = 200, .budget = std::chrono::seconds(5), .cpuTime = false});
  const std::string what = std::to_string(g_rows) + " stock rows on PostgreSQL";
  ++(benchsupport::withinTimes("translated query over " + what, translated, "hand-written query", hand, limit)
         ? passed
         : failed);
  LibpqQuery& libpq = libpqQuery();
  if (libpq.run() != size_t(translatedKeys.size())) {
    std::printf("FAILED: the translated SQL through libpq gives another number of rows\n");
    ++failed;
  }
  const std::vector<double> medians =
      benchsupport::medianSeconds({[&] { a.translated(); }, [&] { libpq.run(); }}, 5, false);
  ++(benchsupport::withinTimes("translated query over " + what + " (median of 5)", medians[0],
                               "the same SQL through libpq", medians[1], libpqLimit)
         ? passed
         : failed);
  return benchsupport::summary(passed, failed);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args;
  g_rows = benchmain::takeRows(argc, argv, g_rows, args);
  bool onServer = false;
  g_server = benchserver::serverOption(args, &onServer);
  const bool check = benchmain::flagOption(args, "--pg-check");
  const bool show = benchmain::flagOption(args, "--show-pg");
  const double limit = benchmain::intOption(args, "--limit-percent=", 110) / 100.0;
  const double libpqLimit = benchmain::intOption(args, "--libpq-limit-percent=", 120) / 100.0;
  if ((onServer || check || show) && g_server.isEmpty()) {
    std::printf("skipped: no PostgreSQL server (--pg, WARESIDE_PG)\n");
    return benchmain::kSkipped;
  }
  // The server's database goes before the program ends.
  struct DropServerAccount {
    ~DropServerAccount() {
      g_libpqQuery.reset();
      g_serverAccount.reset();
    }
  } drop;
  try {
    if (show) {
      for (const QString& statement :
           serverAccount().runner.translate(serverAccount().session, QString::fromUtf8(kQuery)))
        std::printf("%s\n", qPrintable(statement));
      return 0;
    }
    if (check) return serverCheck(limit, libpqLimit);
    account();  // build the data before timing
    if (!g_server.isEmpty()) {
      registerServerBenchmarks();
      serverAccount();
    }
    return benchmain::runBenchmarks(args);
  } catch (const std::exception& e) {
    std::printf("FAILED: %s\n", e.what());
    return 1;
  }
}
