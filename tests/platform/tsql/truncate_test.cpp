// TRUNCATE TABLE: the rows gone and the identity back to its seed, as a
// statement on the table's data only: the table's definition stays as it
// was, so that what the engine prepared or planned on the table still serves,
// and a rollback brings back rows and numbering alike.

#include "support.h"

#include <gtest/gtest.h>

namespace {

using tsqltest::Account;
using tsqltest::Engine;
using tsqltest::Session;

class TruncateOn : public ::testing::TestWithParam<Engine> {
 protected:
  TruncateOn() : account(tsqltest::usable(GetParam())) {}
  void SetUp() override {
    if (const QString why = tsqltest::skipReason(GetParam()); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
  }
  std::string rows(const QString& text) { return s.rows(text).join(QLatin1Char(',')).toStdString(); }
  // What tells the table's definition and storage apart on the engine: the
  // schema's version on SQLite; the table's catalog row version and storage
  // file on PostgreSQL (TRUNCATE gives a table a new one).
  QStringList definitionStamp(const char* table) {
    if (s.engine() == Engine::SQLite) return s.plainRows(QStringLiteral("PRAGMA tempdb.schema_version"));
    return s.plainRows(QStringLiteral("SELECT xmin::text, relfilenode::text FROM pg_class WHERE relname = '%1'")
                           .arg(QLatin1String(table)));
  }
  Account account;
  Session s{account};
};
INSTANTIATE_TEST_SUITE_P(Engines, TruncateOn, tsqltest::bothEngines(), tsqltest::engineTestName);

TEST_P(TruncateOn, EmptiesTheTableAndPutsItsIdentityBackToTheSeed) {
  s.run(
      QStringLiteral("create table tempdb..tr (keyid int identity(1,1), a int) "
                     "insert into tempdb..tr (a) values (10) insert into tempdb..tr (a) values (11) "
                     "insert into tempdb..tr (a) values (12)"));
  ASSERT_EQ(rows(QStringLiteral("select max(keyid) from tempdb..tr")), "3");
  s.run(QStringLiteral("truncate table tempdb..tr"));
  EXPECT_EQ(rows(QStringLiteral("select count(*) from tempdb..tr")), "0");
  s.run(QStringLiteral("insert into tempdb..tr (a) values (20) insert into tempdb..tr (a) values (21)"));
  EXPECT_EQ(rows(QStringLiteral("select keyid, a from tempdb..tr order by keyid")), "1|20,2|21");
}

// A table numbered by SELECT ... INTO, emptied and filled again in order,
// numbers its rows as the first fill did.
TEST_P(TruncateOn, RefillNumbersRowsAsTheFirstFill) {
  s.run(QStringLiteral(
      "create table src (code nvarchar(10), n int) "
      "insert into src values ('c', 3) insert into src values ('a', 1) insert into src values ('b', 2)"));
  s.run(QStringLiteral("select identity(int,1,1) as keyid, code, n into #num from src order by code"));
  const std::string first = rows(QStringLiteral("select keyid, code from #num order by keyid"));
  ASSERT_EQ(first, "1|a,2|b,3|c");
  s.run(QStringLiteral("truncate table #num insert into #num (code, n) select code, n from src order by code"));
  EXPECT_EQ(rows(QStringLiteral("select keyid, code from #num order by keyid")), first);
}

TEST_P(TruncateOn, OfATableWithoutIdentityEmptiesIt) {
  s.run(QStringLiteral("create table tempdb..plain (a int) insert into tempdb..plain values (1)"));
  s.run(QStringLiteral("truncate table tempdb..plain"));
  EXPECT_EQ(rows(QStringLiteral("select count(*) from tempdb..plain")), "0");
}

TEST_P(TruncateOn, LeavesTheTableDefinitionAsItWas) {
  s.run(
      QStringLiteral("create table tempdb..kept (keyid int identity(1,1), a int) "
                     "create index ix_kept_a on tempdb..kept (a) insert into tempdb..kept (a) values (1)"));
  // a statement run often enough to be kept prepared by the connection
  const QString read = QStringLiteral("select count(*) from tempdb..kept where a > 0");
  for (int k = 0; k < 3; ++k) s.run(read);
  QStringList prepared;
  for (const QString& sql : s.preparedStatements())
    if (sql.contains(QLatin1String("kept"), Qt::CaseInsensitive) && sql.contains(QLatin1String("count(")))
      prepared << sql;
  ASSERT_FALSE(prepared.isEmpty());
  const QStringList before = definitionStamp("kept");
  ASSERT_FALSE(before.isEmpty());
  s.run(QStringLiteral("truncate table tempdb..kept"));
  EXPECT_EQ(definitionStamp("kept"), before);
  // what the connection prepared on the table is still there
  const QStringList after = s.preparedStatements();
  for (const QString& sql : prepared) EXPECT_TRUE(after.contains(sql)) << sql.toStdString();
  s.run(QStringLiteral("insert into tempdb..kept (a) values (2)"));
  EXPECT_EQ(rows(QStringLiteral("select keyid, a from tempdb..kept")), "1|2");
}

TEST_P(TruncateOn, RollbackBringsBackRowsAndNumbering) {
  s.run(
      QStringLiteral("create table tempdb..rb (keyid int identity(1,1), a int) "
                     "insert into tempdb..rb (a) values (1) insert into tempdb..rb (a) values (2)"));
  s.sqlite("BEGIN");
  s.run(QStringLiteral("truncate table tempdb..rb insert into tempdb..rb (a) values (9)"));
  EXPECT_EQ(rows(QStringLiteral("select keyid, a from tempdb..rb")), "1|9");
  s.sqlite("ROLLBACK");
  EXPECT_EQ(rows(QStringLiteral("select keyid, a from tempdb..rb order by keyid")), "1|1,2|2");
  s.run(QStringLiteral("insert into tempdb..rb (a) values (3)"));
  EXPECT_EQ(rows(QStringLiteral("select max(keyid) from tempdb..rb")), "3");
}

// A kept table emptied and filled again inside a transaction is measured as
// the transaction sees it: the server plans the statements after it by the
// rows the table holds now, not by those it held when last measured (or by
// none). SQLite plans without measurements taken by hand and is left as it is.
TEST_P(TruncateOn, UpdateStatisticsMeasuresTheRefilledTableInTheTransaction) {
  s.run(
      QStringLiteral("create table tempdb..src (a int) create table tempdb..measured (keyid int identity(1,1), a int) "
                     "create index ix_measured_a on tempdb..measured (a) "
                     "insert into tempdb..measured (a) values (1) insert into tempdb..measured (a) values (2)"));
  for (int k = 0; k < 20; ++k) s.run(QStringLiteral("insert into tempdb..src (a) values (%1)").arg(k));
  s.sqlite("BEGIN");
  s.run(
      QStringLiteral("truncate table tempdb..measured insert into tempdb..measured (a) select x.a * 20 + y.a from "
                     "tempdb..src x cross join tempdb..src y update statistics tempdb..measured"));
  EXPECT_EQ(rows(QStringLiteral("select count(*), max(keyid) from tempdb..measured")), "400|400");
  if (s.engine() == Engine::PostgreSQL) {
    EXPECT_EQ(s.plainRows(QStringLiteral("SELECT reltuples::bigint FROM pg_class WHERE relname = 'measured'")),
              QStringList{QStringLiteral("400")});
    EXPECT_EQ(s.plainRows(QStringLiteral("SELECT n_distinct::text FROM pg_stats WHERE tablename = 'measured' AND "
                                         "attname = 'a'")),
              QStringList{QStringLiteral("-1")});
  } else {
    EXPECT_TRUE(
        s.plainRows(QStringLiteral("SELECT name FROM tempdb.sqlite_master WHERE name = 'sqlite_stat1'")).isEmpty());
  }
  s.sqlite("COMMIT");
  EXPECT_EQ(rows(QStringLiteral("select count(*) from tempdb..measured where a between 0 and 399")), "400");
}

// A seed other than 1 is where the numbering starts again.
TEST_P(TruncateOn, RestartsAtASeedOtherThanOne) {
  if (s.engine() == Engine::SQLite) GTEST_SKIP() << "SQLite keeps no seed of its own for a table";
  s.run(
      QStringLiteral("create table tempdb..seeded (keyid int identity(100,1), a int) "
                     "insert into tempdb..seeded (a) values (1) insert into tempdb..seeded (a) values (2)"));
  s.run(QStringLiteral("truncate table tempdb..seeded insert into tempdb..seeded (a) values (3)"));
  EXPECT_EQ(rows(QStringLiteral("select keyid, a from tempdb..seeded")), "100|3");
}

}  // namespace
