// The run's work tables kept between runs of one workbench: a run again
// empties and fills them instead of making them, leaves the rows and keys a
// first run leaves, translates nothing anew, has each table measured once it
// is filled, and a run that fails leaves the kept tables as the run before
// left them.

#include "run_fixture.h"

#include "earmarklot/mod_public.h"
#include "earmarklot/run/reservation_run.h"
#include "earmarklot/run/work_tables.h"
#include "earmarklot/session.h"
#include "earmarklot/source/data_source_run.h"

#include "host/services/account/account.h"
#include "platform/db/recordset.h"
#include "platform/db/scoped_transaction.h"
#include "platform/tsql/runner_connection.h"
#include "platform/values/quoting.h"
#include "support/account_engine.h"

#include <QDate>

#include <vector>

#include <gtest/gtest.h>

namespace earmarklot {
namespace {

using earmarklottest::resetSession;
using earmarklottest::session;

using earmarklottest::ListsRun;
using earmarklottest::runTables;

QString runDate() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }

void runOnceMore(ListsRun& r, long type = 3) {
  QString message;
  ASSERT_TRUE(r.source->StockResverv(type, runDate(), QString(), message)) << message.toStdString();
}

// SQLite measures nothing: no run leaves a statistics table in its scratch
// database.
void expectNothingMeasuredOnSqlite(db::Connection& native) {
  db::Recordset rs;
  rs.Open(QStringLiteral("select count(*) from tempdb.sqlite_master where name = 'sqlite_stat1'"), native,
          db::adOpenStatic, db::adLockReadOnly);
  EXPECT_EQ(rs.Fields(0).Value().toInt(), 0);
}

TEST(EarmarklotKeptWorkTables, ARunAgainLeavesTheRowsAndKeysOfTheFirst) {
  ListsRun r(3);
  const QStringList first = runTables(*r.source, r.c);
  ASSERT_FALSE(first.join(QString()).contains(QStringLiteral("not there")));
  EXPECT_FALSE(r.source->keptWorkTables().isEmpty());
  runOnceMore(r);
  EXPECT_EQ(runTables(*r.source, r.c), first);
  // Once every text of the run has been seen with the tables kept, a run
  // again defines nothing and so has nothing to translate anew.
  const long long translated = tsql::translatedStatementCount();
  runOnceMore(r);
  EXPECT_EQ(tsql::translatedStatementCount(), translated);
  EXPECT_EQ(runTables(*r.source, r.c), first);
}

// The workbench adds allocation rows after a run: each takes the next key.
TEST(EarmarklotKeptWorkTables, ARowAddedAfterARunAgainTakesAFreshKey) {
  ListsRun r(3);
  runOnceMore(r);
  const double last = r.number(QStringLiteral("select max(keyid) from ") + r.detail);
  const double rows = r.number(QStringLiteral("select count(*) from ") + r.detail);
  ASSERT_GT(last, 0);
  ASSERT_EQ(last, rows);  // numbered from 1 again by the run
  r.c.Execute(QStringLiteral("insert into ") + r.detail +
              QStringLiteral(" (selcol,partid,invkeyid,stockkeyid,bcylqty) values (N'',1,1,1,0)"));
  EXPECT_EQ(r.number(QStringLiteral("select max(keyid) from ") + r.detail), last + 1);
  EXPECT_EQ(r.number(QStringLiteral("select count(distinct keyid) from ") + r.detail), rows + 1);
}

// A run that fails after it emptied and filled some of the kept tables
// leaves every table as the run before left it, and the next run goes on
// from there.
TEST(EarmarklotKeptWorkTables, AFailedRunLeavesTheKeptTablesAsTheyWere) {
  ListsRun r(3);
  runOnceMore(r);
  const QStringList before = runTables(*r.source, r.c);
  {
    RunContext ctx = runContext(*r.source);
    run::RunSteps steps = runStepsOf(ctx);
    const auto lists = steps.reservResult;
    steps.reservResult = [lists](long type, const QString& wh, int level) {
      lists(type, wh, level);
      throw std::runtime_error("the stock list failed");
    };
    QString message;
    EXPECT_FALSE(run::StockResverv(ctx, steps, 3, runDate(), QString(), message, 0, false));
    EXPECT_EQ(message, QStringLiteral("the stock list failed"));
  }
  EXPECT_EQ(runTables(*r.source, r.c), before);
  runOnceMore(r);
  EXPECT_EQ(runTables(*r.source, r.c), before);
}

// A kept table dropped behind the run's back is made again; one dropped
// through its source's DropTable takes the tables made from it along.
TEST(EarmarklotKeptWorkTables, ATableGoneIsMadeAgain) {
  ListsRun r(3);
  const QStringList first = runTables(*r.source, r.c);
  const QString spread = r.source->table(WorkTable::BomSpread);
  r.c.Execute(QStringLiteral("drop table ") + spread);
  runOnceMore(r);
  EXPECT_EQ(runTables(*r.source, r.c), first);
  const QString stockFill = WorkTableKey(r.source->m_sGuid(), r.source->table(WorkTable::StockFill));
  ASSERT_NE(KeptWorkTableOf(r.source->keptWorkTables(), stockFill), nullptr);
  r.source->DropTable(r.c, spread);
  EXPECT_EQ(KeptWorkTableOf(r.source->keptWorkTables(), WorkTableKey(r.source->m_sGuid(), spread)), nullptr);
  EXPECT_EQ(KeptWorkTableOf(r.source->keptWorkTables(), stockFill), nullptr);
  runOnceMore(r);
  EXPECT_EQ(runTables(*r.source, r.c), first);
}

// A kept table is emptied and filled again by every run, and a server plans
// what reads it by what it last measured of it. On a run again over other
// lines (every other line unticked, so every table holds other rows), as each
// step starts the server holds the rows of the tables the steps before it
// filled, as the run's transaction sees them, and after the run those of the
// pairs. On SQLite nothing is measured by hand.
TEST(EarmarklotKeptWorkTables, ARunAgainOverOtherLinesHasEachTableMeasuredBeforeTheNextStepReadsIt) {
  ListsRun r(3);
  const double firstSpread = r.number(QStringLiteral("select count(*) from ") + r.source->table(WorkTable::BomSpread));
  r.c.Execute(QStringLiteral("update ") + r.source->OrderBodyTable() +
              QStringLiteral(" set selcol = case when keyid % 2 = 1 then N'Y' else N'' end"));
  db::Connection native = testsupport::openAccountNative(
      testsupport::onPostgres() ? r.c.ConnectionString() : host::accountPathOf(r.c.ConnectionString()));
  // Each table as "name: its rows, what the server measured of them" (-1:
  // never measured), the rows counted on the run's connection.
  struct Seen {
    QString table;
    double rows = 0, measured = -1;
  };
  std::vector<Seen> seen;
  const auto look = [&](db::Connection& run, const QString& table) {
    Seen s{
        table.mid(table.lastIndexOf(QLatin1Char('.')) + 1).remove(QLatin1Char('[')).remove(QLatin1Char(']')).toLower()};
    db::Recordset rows;
    rows.Open(QStringLiteral("select count(*) from ") + table, run);
    s.rows = rows.Fields(0).Value().toDouble();
    if (testsupport::onPostgres()) {
      db::Recordset rs;
      rs.Open(QStringLiteral("select c.reltuples from pg_class c join pg_namespace n on n.oid = c.relnamespace "
                             "where n.nspname = 'tempdb' and c.relname = ") +
                  values::sqlLiteral(s.table),
              native, db::adOpenStatic, db::adLockReadOnly);
      if (!rs.Eof()) s.measured = rs.Fields(0).Value().toDouble();
    }
    seen.push_back(s);
  };
  {
    RunContext ctx = runContext(*r.source);
    run::RunSteps steps = runStepsOf(ctx);
    const auto pool = steps.buildStockPool;
    steps.buildStockPool = [&, pool](const QString& wh, QString& message, bool nl) {
      look(ctx.conn, ctx.BomSpread);
      return pool(wh, message, nl);
    };
    const auto netting = steps.consumeStockByLevel;
    steps.consumeStockByLevel = [&, netting](long type, QString& message, int level) {
      look(ctx.conn, ctx.Stock);
      return netting(type, message, level);
    };
    const auto inv = steps.reservInv;
    steps.reservInv = [&, inv](long type, const QString& wh, int level) {
      look(ctx.conn, ctx.StockFill);
      inv(type, wh, level);
    };
    const auto result = steps.reservResult;
    steps.reservResult = [&, result](long type, const QString& wh, int level) {
      look(ctx.conn, ctx.ReservInv);
      result(type, wh, level);
    };
    const auto detail = steps.reservDetail;
    steps.reservDetail = [&, detail](long type, const QString& wh, int level) {
      look(ctx.conn, ctx.ReservResult);
      detail(type, wh, level);
    };
    QString message;
    ASSERT_TRUE(run::StockResverv(ctx, steps, 3, runDate(), QString(), message, 0, false)) << message.toStdString();
  }
  look(r.c, r.detail);
  ASSERT_EQ(seen.size(), 6u);
  EXPECT_NE(seen.front().rows, firstSpread);
  QStringList measured, rows;
  for (const Seen& s : seen) {
    EXPECT_GT(s.rows, 0) << s.table.toStdString();
    rows << QStringLiteral("%1: %2").arg(s.table).arg(s.rows);
    measured << QStringLiteral("%1: %2").arg(s.table).arg(s.measured);
  }
  if (testsupport::onPostgres()) {
    EXPECT_EQ(measured, rows);
  } else {
    expectNothingMeasuredOnSqlite(native);
  }
  native.Close();
}

// Every run empties a kept table and fills it again. What a run deleted or
// updated away must not stay in it: a table that grew by a run's rows each
// time would make every later run, and every read of its rows, walk all the
// runs before it. A table of ten thousand rows, filled and updated by four
// runs of their own, each of which first gives the table back the room the
// run before it left: after the fourth it takes no more pages than it took
// after the second, and it holds the rows a first fill makes. On SQLite,
// which reuses the pages of deleted rows itself, the statement that gives
// the room back is taken as well and changes nothing.
TEST(EarmarklotKeptWorkTables, RunsAgainLeaveAKeptTableNoLarger) {
  ListsRun r(3);
  const QString digits = QStringLiteral("tempdb..") + r.source->m_sGuid() + QStringLiteral("_digits");
  const QString table = QStringLiteral("tempdb..") + r.source->m_sGuid() + QStringLiteral("_refilled");
  r.c.Execute(QStringLiteral("create table ") + digits + QStringLiteral(" (d int)"));
  for (int d = 0; d < 10; ++d)
    r.c.Execute(QStringLiteral("insert into ") + digits + QStringLiteral(" (d) values (%1)").arg(d));
  const run::WorkTableFill fill{
      table,
      QLatin1String(run::kNumberedKeyid) +
          QStringLiteral(",a.d*1000+b.d*100+c.d*10+e.d as n,convert(nvarchar(200),replicate(N'x',150)) as pad"),
      QStringLiteral(" from ") + digits + QStringLiteral(" a cross join ") + digits + QStringLiteral(" b cross join ") +
          digits + QStringLiteral(" c cross join ") + digits + QStringLiteral(" e order by n"),
      {run::workTableIndex(r.source->m_sGuid(), "_refilled_keyid", table, "keyid")}};
  db::Connection native = testsupport::openAccountNative(
      testsupport::onPostgres() ? r.c.ConnectionString() : host::accountPathOf(r.c.ConnectionString()));
  const auto pages = [&] {
    db::Recordset rs;
    rs.Open(QStringLiteral("select pg_relation_size(c.oid) from pg_class c join pg_namespace n on n.oid = "
                           "c.relnamespace where n.nspname = 'tempdb' and c.relname = ") +
                values::sqlLiteral(table.mid(table.lastIndexOf(QLatin1Char('.')) + 1).toLower()),
            native, db::adOpenStatic, db::adLockReadOnly);
    return rs.Eof() ? -1.0 : rs.Fields(0).Value().toDouble();
  };
  // The table's pages as the run after the second and the one after the
  // fourth find them once they gave the room back.
  double second = 0, fourth = 0;
  for (int k = 1; k <= 5; ++k) {
    RunContext ctx = runContext(*r.source);
    run::reclaimKeptWorkTables(ctx, {table});
    if (testsupport::onPostgres() && k == 3) second = pages();
    if (testsupport::onPostgres() && k == 5) fourth = pages();
    if (k == 5) break;
    db::ScopedTransaction transaction(ctx.conn);
    transaction.begin();
    run::fillWorkTable(ctx, fill);
    ctx.conn.Execute(QStringLiteral("update ") + table + QStringLiteral(" set n = n + 1"));
    transaction.commit();
    run::keepRunWorkTables(ctx);
  }
  if (testsupport::onPostgres()) {
    EXPECT_GT(second, 0);
    EXPECT_LE(fourth, second);
  } else {
    EXPECT_NO_THROW(r.c.Execute(QStringLiteral("alter table ") + table + QStringLiteral(" rebuild")));
  }
  EXPECT_EQ(r.rows(QStringLiteral("select count(*), min(keyid), max(keyid), min(n), max(n) from ") + table),
            QStringList{QStringLiteral("10000|1|10000|1|10000")});
  native.Close();
}

// The order lines are filled when the workbench opens and ticked by the
// clerk since; no step fills them, and the run reads them first. After a run
// over every other line the server holds their rows as they are. On SQLite
// nothing is measured by hand.
TEST(EarmarklotKeptWorkTables, ARunHasTheOrderLinesItReadsMeasured) {
  ListsRun r(3);
  const QString lines = r.source->OrderBodyTable();
  r.c.Execute(QStringLiteral("update ") + lines +
              QStringLiteral(" set selcol = case when keyid % 2 = 1 then N'Y' else N'' end"));
  runOnceMore(r);
  db::Connection native = testsupport::openAccountNative(
      testsupport::onPostgres() ? r.c.ConnectionString() : host::accountPathOf(r.c.ConnectionString()));
  const QString name =
      lines.mid(lines.lastIndexOf(QLatin1Char('.')) + 1).remove(QLatin1Char('[')).remove(QLatin1Char(']')).toLower();
  if (testsupport::onPostgres()) {
    db::Recordset rs;
    rs.Open(QStringLiteral("select c.reltuples, (select count(*) from pg_stats s where s.schemaname = 'tempdb' and "
                           "s.tablename = c.relname and s.attname = 'selcol') from pg_class c join pg_namespace n on "
                           "n.oid = c.relnamespace where n.nspname = 'tempdb' and c.relname = ") +
                values::sqlLiteral(name),
            native, db::adOpenStatic, db::adLockReadOnly);
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.Fields(0).Value().toDouble(), r.number(QStringLiteral("select count(*) from ") + lines));
    EXPECT_EQ(rs.Fields(1).Value().toInt(), 1);  // the ticks' spread among them
  } else {
    expectNothingMeasuredOnSqlite(native);
  }
  native.Close();
}

// A run inside its caller's transaction keeps nothing new: the caller may
// still roll it back.
TEST(EarmarklotKeptWorkTables, ARunInItsCallersTransactionKeepsNothingNew) {
  ListsRun r(3);
  r.source->keptWorkTables().clear();
  r.c.BeginTrans();
  runOnceMore(r);
  r.c.RollbackTrans();
  EXPECT_TRUE(r.source->keptWorkTables().isEmpty());
}

}  // namespace
}  // namespace earmarklot
