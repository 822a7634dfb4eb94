// The run's work tables kept between runs of one workbench: a run again
// empties and fills them instead of making them, leaves the rows and keys a
// first run leaves, translates nothing anew, and a run that fails leaves the
// kept tables as the run before left them.

#include "run_fixture.h"

#include "earmarklot/mod_public.h"
#include "earmarklot/run/reservation_run.h"
#include "earmarklot/session.h"
#include "earmarklot/source/data_source_run.h"

#include "host/services/account/account.h"
#include "platform/db/recordset.h"
#include "platform/tsql/runner_connection.h"
#include "platform/values/quoting.h"
#include "support/account_engine.h"

#include <QDate>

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

// The empty pairs' inserts each search the pairs already there by both keys.
// On a run again the kept pairs table was emptied by deletes, and a server
// planning that search by what it measured of the table before (or by
// nothing) walked the pairs by one key alone: the table is measured before
// each insert, so after the run the server holds the rows the last insert
// searched (every pair but the ones it wrote, which are the PE item's). On
// SQLite nothing is measured by hand.
TEST(EarmarklotKeptWorkTables, ARunAgainMeasuresThePairsItsLastInsertSearches) {
  ListsRun r(2);
  runOnceMore(r, 2);
  const double searched = r.number(QStringLiteral("select count(*) from ") + r.detail +
                                   QStringLiteral(" where isnull(csrpolicy,'') <> N'pe'"));
  const double written = r.number(QStringLiteral("select count(*) from ") + r.detail +
                                  QStringLiteral(" where isnull(csrpolicy,'') = N'pe'"));
  ASSERT_GT(searched, 0);
  ASSERT_GT(written, 0);
  db::Connection native = testsupport::openAccountNative(
      testsupport::onPostgres() ? r.c.ConnectionString() : host::accountPathOf(r.c.ConnectionString()));
  const QString table = r.detail.mid(r.detail.lastIndexOf(QLatin1Char('.')) + 1)
                            .remove(QLatin1Char('['))
                            .remove(QLatin1Char(']'))
                            .toLower();
  if (testsupport::onPostgres()) {
    db::Recordset rs;
    rs.Open(QStringLiteral("select c.reltuples::bigint from pg_class c join pg_namespace n on n.oid = c.relnamespace "
                           "where n.nspname = 'tempdb' and c.relname = ") +
                values::sqlLiteral(table),
            native, db::adOpenStatic, db::adLockReadOnly);
    ASSERT_FALSE(rs.Eof()) << table.toStdString();
    EXPECT_EQ(rs.Fields(0).Value().toDouble(), searched);
  } else {
    db::Recordset rs;
    rs.Open(QStringLiteral("select count(*) from tempdb.sqlite_master where name = 'sqlite_stat1'"), native,
            db::adOpenStatic, db::adLockReadOnly);
    EXPECT_EQ(rs.Fields(0).Value().toInt(), 0);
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
