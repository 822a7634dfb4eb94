// Two connections of one account: shared tempdb work tables, private #temp
// tables, transactions that take their tables with them, lock time-outs; on
// each engine (SQLite always, PostgreSQL when WARESIDE_PG names a server).

#include "support.h"

#include <gtest/gtest.h>

namespace {

using tsqltest::Account;
using tsqltest::Engine;
using tsqltest::Session;

class Connections : public ::testing::TestWithParam<Engine> {
 protected:
  void SetUp() override {
    if (const QString why = tsqltest::skipReason(GetParam()); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
  }
  Account account{tsqltest::usable(GetParam())};
};
INSTANTIATE_TEST_SUITE_P(Engines, Connections, tsqltest::bothEngines(), tsqltest::engineTestName);

TEST_P(Connections, ShareTempdbWorkTables) {
  Session a(account), b(account);
  a.run(QStringLiteral("select identity(int,1,1) as keyid, convert(nvarchar(10), 'x') as code into tempdb..[Ko_g_Pool]"));
  b.run(QStringLiteral("insert into tempdb..[Ko_g_Pool] (code) values ('y')"));
  EXPECT_EQ(a.rows(QStringLiteral("select keyid, code from tempdb..Ko_g_Pool order by keyid")),
            (QStringList{QStringLiteral("1|x"), QStringLiteral("2|y")}));
  b.run(QStringLiteral("drop table tempdb..[Ko_g_Pool]"));
  EXPECT_EQ(a.rows(QStringLiteral("select count(*) from tempdb..sysobjects where name = 'Ko_g_Pool'")),
            QStringList{QStringLiteral("0")});
}

TEST_P(Connections, KeepTheirOwnTempTables) {
  Session a(account), b(account);
  a.run(QStringLiteral("create table #t (v nvarchar(10)) insert into #t values ('a')"));
  EXPECT_EQ(b.error(QStringLiteral("select v from #t")).toStdString(), "Invalid object name '#t'.");
  b.run(QStringLiteral("create table #t (v nvarchar(10)) insert into #t values ('b')"));
  EXPECT_EQ(a.rows(QStringLiteral("select v from #t")), QStringList{QStringLiteral("a")});
  EXPECT_EQ(b.rows(QStringLiteral("select v from #t")), QStringList{QStringLiteral("b")});
}

TEST_P(Connections, RollbackRemovesTablesMadeInTheTransaction) {
  Session a(account);
  a.sqlite("BEGIN");
  a.run(QStringLiteral("create table Kept (a int) select 1 as a into tempdb..[w_tx] create table #tx (a int)"));
  a.sqlite("ROLLBACK");
  EXPECT_EQ(a.rows(QStringLiteral("select case when object_id('Kept') is null then 1 else 0 end, "
                                  "case when object_id('tempdb..w_tx') is null then 1 else 0 end, "
                                  "case when object_id('tempdb..#tx') is null then 1 else 0 end")),
            QStringList{QStringLiteral("1|1|1")});
}

// The first writer holds the row (on SQLite the whole file) until it commits.
TEST_P(Connections, WriterThatCannotLockGetsTheLockTimeOutError) {
  Session a(account), b(account);
  a.run(QStringLiteral("create table Locked (a int) insert into Locked values (1)"));
  a.sqlite(a.engine() == Engine::SQLite ? "BEGIN IMMEDIATE" : "BEGIN");
  a.run(QStringLiteral("update Locked set a = 2 where a = 1"));
  try {
    b.run(QStringLiteral("set lock_timeout 50 update Locked set a = 3 where a = 1"));
    ADD_FAILURE() << "the second writer was not refused";
  } catch (const db::Error& e) {
    EXPECT_EQ(e.message().toStdString(), "Lock request time out period exceeded.");
  }
  a.sqlite("COMMIT");
  b.run(QStringLiteral("update Locked set a = 3 where a = 2"));
  EXPECT_EQ(a.rows(QStringLiteral("select a from Locked")), QStringList{QStringLiteral("3")});
}

TEST_P(Connections, SeeTheSystemDatabase) {
  Session a(account), b(account);
  a.run(QStringLiteral("create table KoSystem..ua_auth (cauth_id nvarchar(20), cauth_name nvarchar(40)) "
                       "insert into kosystem..ua_auth values ('ST01', N'库存')"));
  EXPECT_EQ(b.rows(QStringLiteral("select cauth_name from kosystem..ua_auth where cauth_id = 'st01'")),
            QStringList{QStringLiteral("库存")});
}

}  // namespace
