// Two connections of one account: shared tempdb work tables, private #temp
// tables, transactions that take their tables with them, lock time-outs; on
// each engine (SQLite always, PostgreSQL when WARESIDE_PG names a server).

#include "support.h"

#include "platform/db/postgres_connection.h"
#include "platform/tsql/runner_connection.h"

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <cstring>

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
  a.run(
      QStringLiteral("select identity(int,1,1) as keyid, convert(nvarchar(10), 'x') as code into tempdb..[Ko_g_Pool]"));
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

// A name locked with sp_getapplock is held until the transaction ends: on a
// server a second connection locking the same name waits, bounded by its
// lock time-out, while another name does not wait; on SQLite the
// transaction already holds the file, so that a second writer cannot even
// begin. Outside a transaction, and for what is not supported, it fails.
TEST_P(Connections, AnApplicationLockKeepsASecondLockOfTheNameWaiting) {
  Session a(account), b(account);
  const char* begin = a.engine() == Engine::SQLite ? "BEGIN IMMEDIATE" : "BEGIN";
  const auto lock = [](const char* name) {
    return QStringLiteral("exec sp_getapplock @Resource = N'%1', @LockMode = N'Exclusive', @LockOwner = N'Transaction'")
        .arg(QLatin1String(name));
  };
  EXPECT_EQ(a.error(lock("Demand|4|DC-1")).toStdString(),
            "You attempted to acquire a transactional application lock without an active transaction.");
  a.sqlite(begin);
  EXPECT_TRUE(a.error(lock("Demand|4|DC-1")).isEmpty());
  EXPECT_TRUE(a.error(QStringLiteral("declare @r int exec @r = sp_getapplock N'Demand|4|DC-2', N'Exclusive' "
                                     "select @r"))
                  .isEmpty());
  if (a.engine() == Engine::PostgreSQL) {
    b.run(QStringLiteral("set lock_timeout 50"));
    b.sqlite("BEGIN");
    EXPECT_EQ(b.error(lock("Demand|4|DC-1")).toStdString(), "Lock request time out period exceeded.");
    b.sqlite("ROLLBACK");
    b.sqlite("BEGIN");
    EXPECT_TRUE(b.error(lock("Demand|4|DC-3")).isEmpty()) << "another name does not wait";
    EXPECT_TRUE(b.error(lock("demand|4|dc-1")).isEmpty()) << "names are compared as they are written";
    b.sqlite("ROLLBACK");
  }
  a.sqlite("COMMIT");
  b.sqlite(begin);
  EXPECT_TRUE(b.error(lock("Demand|4|DC-1")).isEmpty()) << "the lock ended with its transaction";
  EXPECT_NE(b.error(QStringLiteral("exec sp_getapplock @Resource = N'x', @LockMode = N'Update'"))
                .indexOf(QStringLiteral("@LockMode")),
            -1);
  EXPECT_NE(b.error(QStringLiteral("exec sp_getapplock @Resource = N'x', @LockMode = N'Exclusive', @LockOwner = "
                                   "N'Session'"))
                .indexOf(QStringLiteral("@LockOwner")),
            -1);
  EXPECT_NE(b.error(QStringLiteral("exec sp_getapplock @Resource = N'x', @LockMode = N'Exclusive', @LockTimeout = 0"))
                .indexOf(QStringLiteral("@LockTimeout")),
            -1);
  b.sqlite("COMMIT");
}

// A translation kept from an earlier transaction is not taken on trust: the
// other connection changed the table's columns in between.
TEST_P(Connections, ATextRunAgainFollowsATableAnotherConnectionChanged) {
  Session a(account), b(account);
  b.run(QStringLiteral("create table Pair (x nvarchar(10), y nvarchar(10)) insert into Pair values ('1', '2')"));
  const QString sum = QStringLiteral("select x + y from Pair");
  a.sqlite("BEGIN");
  EXPECT_EQ(a.rows(sum), QStringList{QStringLiteral("12")});
  EXPECT_EQ(a.rows(sum), QStringList{QStringLiteral("12")});
  a.sqlite("COMMIT");
  b.run(QStringLiteral("drop table Pair create table Pair (x int, y int) insert into Pair values (1, 2)"));
  a.sqlite("BEGIN");
  EXPECT_EQ(a.rows(sum), QStringList{QStringLiteral("3")});
  EXPECT_EQ(a.rows(sum), QStringList{QStringLiteral("3")});
  a.sqlite("COMMIT");
}

// Outside a transaction a text runs under the catalog it was translated
// for: when another connection changed the catalog in between, the text is
// translated again and runs once, a write too (never twice, never lost).
TEST_P(Connections, AWriteAfterAnotherConnectionChangedTheCatalogRunsOnce) {
  Session a(account), b(account);
  b.run(QStringLiteral("create table Ledger (id int, note nvarchar(10))"));
  const QString write = QStringLiteral(
      "insert into Ledger (id, note) values (1, 'a') "
      "update Ledger set note = note + 'b' where id = 1");
  a.run(write);
  b.run(QStringLiteral("create table Unrelated (v int)"));
  a.run(write);
  b.run(QStringLiteral("drop table Unrelated"));
  a.run(write);
  EXPECT_EQ(a.rows(QStringLiteral("select id, note from Ledger order by note")),
            (QStringList{QStringLiteral("1|ab"), QStringLiteral("1|abb"), QStringLiteral("1|abbb")}));
}

// A session that counts the statements it sends to the server.
class CountingSession final : public db::PgSession {
 public:
  explicit CountingSession(db::pg::PgConnection& inner) : inner_(inner) {}
  db::PgRows query(const QString& sql, const std::vector<QVariant>& params, const QString& statement,
                   const std::vector<unsigned>& typeOids) override {
    ++sent;
    texts << sql;
    return inner_.query(sql, params, statement, typeOids);
  }
  db::PgRows catalogQuery(const QString& sql, const std::vector<QVariant>& params, const QString& statement) override {
    ++sent;
    texts << sql;
    return inner_.catalogQuery(sql, params, statement);
  }
  std::vector<db::PgRows> exec(const QString& sql, const QString& statement) override {
    ++sent;
    texts << sql;
    return inner_.exec(sql, statement);
  }
  bool inTransaction() const override { return inner_.inTransaction(); }
  void setLockTimeout(long long milliseconds, const QString& statement) override {
    inner_.setLockTimeout(milliseconds, statement);
  }
  QString tempdbSchema() const override { return inner_.tempdbSchema(); }
  unsigned long long lockSpan() const override { return inner_.lockSpan(); }
  int sent = 0;
  QStringList texts;  // what was sent, in order

 private:
  db::pg::PgConnection& inner_;
};

// Inside a transaction, a statement that ran before in it is sent alone: the
// tables it names stay locked as they were, so the schema is not read again.
// Its first run in each transaction, and every run after the connection
// changed the schema, read it first.
// A T-SQL runner on a server connection of its own, whose statements its
// session counts.
struct CountedRunner {
  Account account{Engine::PostgreSQL};
  const std::unique_ptr<db::pg::PgConnection> connection = tsqltest::connectPostgres(account.database());
  CountingSession session{*connection};
  tsql::PgRunner runner;
  CountedRunner() { runner.connectionOpened(session); }
  void run(const QString& text, std::vector<db::ParamValue> params = {}) {
    db::PgRunContext context;
    context.session = &session;
    runner.run(context, text, params);
  }
};

TEST(ServerRoundTrips, AStatementRunAgainInATransactionIsItsOnlyRoundTrip) {
  if (const QString why = tsqltest::skipReason(Engine::PostgreSQL); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
  CountedRunner server;
  CountingSession& session = server.session;
  db::pg::PgConnection* connection = server.connection.get();
  const auto run = [&](const QString& text, std::vector<db::ParamValue> params = {}) { server.run(text, params); };
  const auto insert = [&](int id) {
    run(QStringLiteral("insert into Moves (id, qty) values (?, ?)"),
        {{QString(), db::DataType::Integer, db::ParameterDirection::Input, 0, QVariant(id)},
         {QString(), db::DataType::Double, db::ParameterDirection::Input, 0, QVariant(id * 1.5)}});
  };
  run(QStringLiteral("create table Moves (id int primary key, qty decimal(18,6))"));
  for (int pass = 0; pass < 2; ++pass) {
    connection->command(QStringLiteral("BEGIN"));
    session.sent = 0;
    insert(10 * pass + 1);
    EXPECT_GT(session.sent, 1) << "the first run in a transaction reads the schema's versions";
    session.sent = 0;
    for (int id = 2; id <= 6; ++id) insert(10 * pass + id);
    EXPECT_EQ(session.sent, 5);
    run(QStringLiteral("create table #scratch (a int)"));
    session.sent = 0;
    insert(10 * pass + 7);
    EXPECT_GT(session.sent, 1) << "after the connection changed the schema";
    connection->command(pass == 0 ? QStringLiteral("ROLLBACK") : QStringLiteral("COMMIT"));
  }
  session.sent = 0;
  run(QStringLiteral("select count(*) from Moves"));
  session.sent = 0;
  run(QStringLiteral("select count(*) from Moves"));
  EXPECT_EQ(session.sent, 2) << "outside a transaction, every run reads them";
}

// Inside a transaction, the schema's versions one statement read serve the
// statements after it until the connection changes the schema: a text not
// run before in it is sent alone too. After a definition, and in the next
// transaction, they are read again.
TEST(ServerRoundTrips, ATransactionReadsTheSchemasVersionsOnceUntilItChangesTheSchema) {
  if (const QString why = tsqltest::skipReason(Engine::PostgreSQL); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
  CountedRunner server;
  CountingSession& session = server.session;
  db::pg::PgConnection* connection = server.connection.get();
  const auto run = [&](const QString& text) { server.run(text); };
  const auto versionReads = [&] { return int(session.texts.filter(QStringLiteral("sum(xmin")).size()); };
  run(QStringLiteral("create table Moves (id int primary key, qty decimal(18,6))"));
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    connection->command(QStringLiteral("BEGIN"));
    session.texts.clear();
    run(QStringLiteral("insert into Moves (id, qty) values (%1, 1.5)").arg(10 * pass + 1));
    EXPECT_EQ(versionReads(), 1) << "the first statement of a transaction reads them";
    session.sent = 0;
    run(QStringLiteral("update Moves set qty = qty + %1 where id = %2").arg(pass + 1).arg(10 * pass + 1));
    run(QStringLiteral("select max(id) from Moves where qty > %1").arg(pass));
    EXPECT_EQ(session.sent, 2) << "texts not run before in the transaction, each sent alone";
    EXPECT_EQ(versionReads(), 1);
    run(QStringLiteral("create table #scratch%1 (a int)").arg(pass));
    run(QStringLiteral("select count(*) from Moves where id > %1").arg(pass));
    EXPECT_EQ(versionReads(), 2) << "after the connection changed the schema";
    connection->command(pass == 0 ? QStringLiteral("ROLLBACK") : QStringLiteral("COMMIT"));
  }
}

// The embedded engine's twin: inside a transaction that holds the write lock
// of every database other connections see, a statement that ran before in
// it reads no schema versions, since no other connection can change a
// schema meanwhile. Its first run in each transaction, every run after the
// connection changed a schema (in the same batch too), and every batch
// outside such a transaction read them, and find what another connection
// changed in between.
TEST(SqliteSchemaReads, AStatementRunAgainInAWriteTransactionReadsNoVersions) {
  Account account(Engine::SQLite);
  Session a(account), b(account);
  int reads = 0;
  sqlite3_trace_v2(
      a.handle(), SQLITE_TRACE_STMT,
      [](unsigned, void* counter, void* statement, void*) {
        const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
        if (sql && std::strstr(sql, "schema_version")) ++*static_cast<int*>(counter);
        return 0;
      },
      &reads);
  const auto insert = [&](int id) {
    a.run(QStringLiteral("insert into Moves (id, qty) values (?, ?)"),
          {{QString(), db::DataType::Integer, db::ParameterDirection::Input, 0, QVariant(id)},
           {QString(), db::DataType::Double, db::ParameterDirection::Input, 0, QVariant(id * 1.5)}});
  };
  // The columns of the row a text's last result gives.
  const auto columns = [&](const QString& text) {
    const QStringList rows = a.rows(text);
    return rows.size() == 1 ? int(rows.front().count(QLatin1Char('|'))) + 1 : -1;
  };
  const QString row = QStringLiteral("select * from Moves where id = 100");
  a.run(QStringLiteral("create table Moves (id int primary key, qty decimal(18,6)) insert into Moves values (100, 1)"));
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    a.sqlite("BEGIN IMMEDIATE");
    reads = 0;
    insert(10 * pass + 1);
    EXPECT_GT(reads, 0) << "the first run in a transaction reads the versions";
    reads = 0;
    for (int id = 2; id <= 6; ++id) insert(10 * pass + id);
    EXPECT_EQ(reads, 0);
    EXPECT_EQ(columns(row), 2) << "a rolled-back definition is gone";
    // definitions in the transaction: the statements after them see them,
    // in the next batch and in their own
    a.run(QStringLiteral("alter table Moves add note%1 nvarchar(10)").arg(pass));
    reads = 0;
    EXPECT_EQ(columns(row), 3);
    EXPECT_GT(reads, 0) << "after the connection changed the schema";
    EXPECT_EQ(columns(QStringLiteral("alter table Moves add extra%1 int select * from Moves where id = 100").arg(pass)),
              4);
    EXPECT_EQ(columns(row), 4);
    a.sqlite(pass == 0 ? "ROLLBACK" : "COMMIT");
  }
  // another connection changes the table between two transactions
  b.run(QStringLiteral("alter table Moves add later int"));
  a.sqlite("BEGIN IMMEDIATE");
  reads = 0;
  EXPECT_EQ(columns(row), 5);
  EXPECT_GT(reads, 0);
  a.sqlite("COMMIT");
  reads = 0;
  a.rows(row);
  a.rows(row);
  EXPECT_GE(reads, 2) << "outside a transaction, every batch reads them";
}

// A runner opened again on a handle it served (its connection state made
// anew) still tells one transaction from the next.
TEST(SqliteSchemaReads, ARunnerOpenedAgainTellsTransactionsApart) {
  Account account(Engine::SQLite);
  Session a(account), b(account);
  a.run(QStringLiteral("create table Again (x int) insert into Again values (1)"));
  a.runner().connectionOpened(a.handle(), QString());
  const QString all = QStringLiteral("select * from Again");
  a.sqlite("BEGIN IMMEDIATE");
  EXPECT_EQ(a.rows(all), QStringList{QStringLiteral("1")});
  EXPECT_EQ(a.rows(all), QStringList{QStringLiteral("1")});
  a.sqlite("COMMIT");
  b.run(QStringLiteral("alter table Again add y int"));
  a.sqlite("BEGIN IMMEDIATE");
  EXPECT_EQ(a.rows(all), QStringList{QStringLiteral("1|NULL")});
  a.sqlite("COMMIT");
}

// A statement after a definition sees every table as it is now: a table
// made beside another leaves the other as it was, and a change of the table
// itself (a column added, the table made again with other columns and types,
// a definition rolled back, another connection's change) is seen by the
// next statement, in the same batch too.
TEST_P(Connections, AStatementAfterADefinitionSeesTheTablesAsTheyAreNow) {
  Session a(account), b(account);
  a.run(QStringLiteral("create table Bin (x nvarchar(10), y nvarchar(10)) insert into Bin values ('1', '2')"));
  const QString all = QStringLiteral("select * from Bin");
  const QString sum = QStringLiteral("select x + y from Bin");
  EXPECT_EQ(a.rows(sum), QStringList{QStringLiteral("12")});
  a.run(QStringLiteral("create table #work (n int) create table BinWork (n int)"));
  EXPECT_EQ(a.rows(sum), QStringList{QStringLiteral("12")});
  EXPECT_EQ(a.rows(all), QStringList{QStringLiteral("1|2")});
  a.run(QStringLiteral("alter table Bin add note nvarchar(5)"));
  EXPECT_EQ(a.rows(all), QStringList{QStringLiteral("1|2|NULL")});
  EXPECT_EQ(a.rows(QStringLiteral("alter table Bin add extra int select * from Bin")),
            QStringList{QStringLiteral("1|2|NULL|NULL")});
  // made again with other types, beside work tables dropped and made
  EXPECT_EQ(a.rows(QStringLiteral("drop table #work drop table Bin create table Bin (x int, y int) "
                                  "insert into Bin values (1, 2) create table #work (n int) select x + y from Bin")),
            QStringList{QStringLiteral("3")});
  EXPECT_EQ(a.rows(sum), QStringList{QStringLiteral("3")});
  EXPECT_EQ(a.rows(all), QStringList{QStringLiteral("1|2")});
  // a name not there when first asked after, then made
  EXPECT_THROW(a.rows(QStringLiteral("select v from BinLater")), db::Error);
  a.run(QStringLiteral("create table #other (n int) create table BinLater (v int) insert into BinLater values (7)"));
  EXPECT_EQ(a.rows(QStringLiteral("select v from BinLater")), QStringList{QStringLiteral("7")});
  // a definition rolled back is gone for the statements after it
  a.sqlite(a.engine() == Engine::SQLite ? "BEGIN IMMEDIATE" : "BEGIN");
  a.run(QStringLiteral("alter table Bin add inside int"));
  a.run(QStringLiteral("drop table BinWork"));
  EXPECT_EQ(a.rows(all), QStringList{QStringLiteral("1|2|NULL")});
  a.sqlite("ROLLBACK");
  a.run(QStringLiteral("create table #after (n int)"));
  EXPECT_EQ(a.rows(all), QStringList{QStringLiteral("1|2")});
  EXPECT_EQ(a.rows(QStringLiteral("select count(*) from BinWork")), QStringList{QStringLiteral("0")});
  // another connection's change, between two definitions of this one
  b.run(QStringLiteral("alter table Bin add later nvarchar(5)"));
  a.run(QStringLiteral("drop table #after"));
  EXPECT_EQ(a.rows(all), QStringList{QStringLiteral("1|2|NULL")});
}

// Counts the statements run on `session`'s handle whose SQL holds `needle`
// (a table's description read from the catalog, a schema version) while it
// lives.
struct StatementsHolding {
  StatementsHolding(Session& session, const char* needle_) : needle(needle_) {
    sqlite3_trace_v2(
        session.handle(), SQLITE_TRACE_STMT,
        [](unsigned, void* self, void* statement, void*) {
          auto* d = static_cast<StatementsHolding*>(self);
          const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
          if (sql && std::strstr(sql, d->needle)) ++d->count;
          return 0;
        },
        this);
    handle = session.handle();
  }
  ~StatementsHolding() { sqlite3_trace_v2(handle, 0, nullptr, nullptr); }
  StatementsHolding(const StatementsHolding&) = delete;
  StatementsHolding& operator=(const StatementsHolding&) = delete;
  const char* needle;
  sqlite3* handle = nullptr;
  int count = 0;
};

// A definition's translation looks up no table: run again, in a transaction
// or outside one, it reads no schema versions first; a statement reading a
// table after it still finds the table as the definition left it.
TEST(SqliteSchemaReads, ADefinitionRunAgainReadsNoVersions) {
  Account account(Engine::SQLite);
  Session a(account);
  StatementsHolding versions(a, "schema_version");
  const QString make = QStringLiteral("create table tempdb..Ko_Scratch (n int)");
  const QString drop = QStringLiteral("drop table tempdb..Ko_Scratch");
  a.run(make);
  a.run(drop);
  for (const bool inTransaction : {false, true}) {
    SCOPED_TRACE(inTransaction);
    if (inTransaction) a.sqlite("BEGIN IMMEDIATE");
    versions.count = 0;
    a.run(make);
    a.run(drop);
    a.run(make);
    EXPECT_EQ(versions.count, 0);
    EXPECT_EQ(a.rows(QStringLiteral("select count(*) from tempdb..Ko_Scratch")), QStringList{QStringLiteral("0")});
    EXPECT_GT(versions.count, 0);
    a.run(drop);
    if (inTransaction) a.sqlite("COMMIT");
  }
  EXPECT_FALSE(a.error(QStringLiteral("select count(*) from tempdb..Ko_Scratch")).isEmpty());
}

// On the embedded engine, a table described before a definition of another
// table is not described again after it; the table changed itself is.
TEST(SqliteSchemaReads, ATableIsNotDescribedAgainAfterAnotherIsMade) {
  Account account(Engine::SQLite);
  Session a(account);
  StatementsHolding descriptions(a, "table_info(\"Stock\")");
  int& described = descriptions.count;
  a.run(QStringLiteral("create table Stock (code nvarchar(10), qty int) insert into Stock values ('a', 1)"));
  const QString all = QStringLiteral("select * from Stock");
  EXPECT_EQ(a.rows(all), QStringList{QStringLiteral("a|1")});
  EXPECT_GT(described, 0);
  for (const char* definition :
       {"create table #w (n int)", "create table StockWork (n int)", "select code into StockCopy from Stock",
        "create index IX_StockWork on StockWork (n)", "drop table StockWork", "drop table #w"}) {
    SCOPED_TRACE(definition);
    described = 0;
    a.run(QString::fromLatin1(definition));
    EXPECT_EQ(a.rows(all), QStringList{QStringLiteral("a|1")});
    EXPECT_EQ(described, 0);
  }
  described = 0;
  a.run(QStringLiteral("alter table Stock add note nvarchar(5)"));
  EXPECT_EQ(a.rows(all), QStringList{QStringLiteral("a|1|NULL")});
  EXPECT_GT(described, 0);
}

// On the embedded engine, a work table dropped and made again with the same
// definition is not described again; made again otherwise, it is.
TEST(SqliteSchemaReads, ATableMadeAgainAlikeIsNotDescribedAgain) {
  Account account(Engine::SQLite);
  Session a(account);
  StatementsHolding descriptions(a, "table_info(\"Ko_Pool\")");
  int& described = descriptions.count;
  const QString make = QStringLiteral(
      "create table tempdb..Ko_Pool (code nvarchar(10), qty int) "
      "insert into tempdb..Ko_Pool values ('a', 1)");
  a.run(make);
  const QString all = QStringLiteral("select * from tempdb..Ko_Pool");
  EXPECT_EQ(a.rows(all), QStringList{QStringLiteral("a|1")});
  EXPECT_GT(described, 0);
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    // dropped, then read while it is not there, then made again alike
    a.run(QStringLiteral("drop table tempdb..Ko_Pool"));
    EXPECT_THROW(a.rows(all), db::Error);
    described = 0;
    a.run(make);
    EXPECT_EQ(a.rows(all), QStringList{QStringLiteral("a|1")});
    EXPECT_EQ(described, 0);
  }
  a.run(QStringLiteral("drop table tempdb..Ko_Pool"));
  described = 0;
  a.run(
      QStringLiteral("create table tempdb..Ko_Pool (code nvarchar(10), qty int, note nvarchar(5)) "
                     "insert into tempdb..Ko_Pool values ('b', 2, 'n')"));
  EXPECT_EQ(a.rows(all), QStringList{QStringLiteral("b|2|n")});
  EXPECT_GT(described, 0);
}

// A table's description read on one connection serves every other
// connection of the process to the same database while the catalog stays as
// it was; after a change of the table, the new description serves.
TEST(ServerRoundTrips, ATableDescribedOnOneConnectionIsNotDescribedAgainOnAnother) {
  if (const QString why = tsqltest::skipReason(Engine::PostgreSQL); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
  Account account(Engine::PostgreSQL);
  const std::unique_ptr<db::pg::PgConnection> first = tsqltest::connectPostgres(account.database());
  const std::unique_ptr<db::pg::PgConnection> second = tsqltest::connectPostgres(account.database());
  CountingSession one(*first), two(*second);
  tsql::PgRunner runner;
  runner.connectionOpened(one);
  runner.connectionOpened(two);
  const auto rows = [&](CountingSession& session, const QString& text) {
    db::PgRunContext context;
    context.session = &session;
    std::vector<db::ParamValue> params;
    return runner.run(context, text, params);
  };
  const auto describes = [](const CountingSession& session) {
    return static_cast<int>(session.texts.filter(QStringLiteral("pg_attribute")).size());
  };
  rows(one, QStringLiteral("create table Shelf (code nvarchar(10), qty nvarchar(10))"));
  rows(one, QStringLiteral("insert into Shelf values ('5', '1')"));
  rows(one, QStringLiteral("select code, qty from Shelf"));
  two.texts.clear();
  const db::BatchResult joined = rows(two, QStringLiteral("select code + qty from Shelf"));
  EXPECT_EQ(describes(two), 0) << two.texts.join(QLatin1Char('\n')).toStdString();
  ASSERT_FALSE(joined.resultSets.empty());
  ASSERT_EQ(joined.resultSets.front().rows.size(), 1u);
  EXPECT_EQ(joined.resultSets.front().rows.front().front().toString().toStdString(), "51");

  // the other connection changes the table: the text follows its new columns
  rows(one, QStringLiteral("drop table Shelf create table Shelf (code int, qty int) insert into Shelf values (5, 1)"));
  two.texts.clear();
  const db::BatchResult changed = rows(two, QStringLiteral("select code + qty from Shelf"));
  ASSERT_FALSE(changed.resultSets.empty());
  ASSERT_EQ(changed.resultSets.front().rows.size(), 1u);
  EXPECT_EQ(changed.resultSets.front().rows.front().front().toString().toStdString(), "6")
      << "the text was translated for the new column types";
}

// Work tables made and dropped beside a table move the catalog's stamp, but
// leave the table as it was: its description, asked after in one statement,
// serves on, on the connection that read it and on the others. A table
// changed, or one that comes under a name not found before, is read anew.
TEST(ServerRoundTrips, ADescriptionOutlivesChangesToOtherTables) {
  if (const QString why = tsqltest::skipReason(Engine::PostgreSQL); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
  Account account(Engine::PostgreSQL);
  const std::unique_ptr<db::pg::PgConnection> first = tsqltest::connectPostgres(account.database());
  const std::unique_ptr<db::pg::PgConnection> second = tsqltest::connectPostgres(account.database());
  const std::unique_ptr<db::pg::PgConnection> third = tsqltest::connectPostgres(account.database());
  CountingSession one(*first), two(*second), three(*third);
  tsql::PgRunner runner;
  for (CountingSession* session : {&one, &two, &three}) runner.connectionOpened(*session);
  const auto rows = [&](CountingSession& session, const QString& text) {
    db::PgRunContext context;
    context.session = &session;
    std::vector<db::ParamValue> params;
    const db::BatchResult result = runner.run(context, text, params);
    QStringList out;
    if (!result.resultSets.empty())
      for (const auto& row : result.resultSets.back().rows) {
        QStringList cells;
        for (const QVariant& v : row) cells << v.toString();
        out << cells.join(QLatin1Char('|'));
      }
    return out;
  };
  const auto describes = [](const CountingSession& session) {
    return static_cast<int>(session.texts.filter(QStringLiteral("pg_attribute")).size());
  };
  const QString read = QStringLiteral("select code, qty from Shelf");
  rows(one, QStringLiteral("create table Shelf (code nvarchar(10), qty int) insert into Shelf values ('a', 1)"));
  rows(one, read);
  rows(one, read);

  rows(two, QStringLiteral("create table Unrelated (v int)"));
  rows(one, QStringLiteral("create table #scratch (a int) drop table #scratch"));
  one.texts.clear();
  EXPECT_EQ(rows(one, read), QStringList{QStringLiteral("a|1")});
  EXPECT_EQ(describes(one), 0) << one.texts.join(QLatin1Char('\n')).toStdString();
  rows(two, QStringLiteral("drop table Unrelated"));
  three.texts.clear();
  EXPECT_EQ(rows(three, read), QStringList{QStringLiteral("a|1")});
  EXPECT_EQ(describes(three), 0) << three.texts.join(QLatin1Char('\n')).toStdString();

  // what reads the catalog alone stays prepared through the connection's
  // own change of the schema; a text that reads a table is prepared afresh
  const QString catalogText = QStringLiteral("SELECT count(*) FROM pg_class WHERE relname = $1");
  const QString tableText = QStringLiteral("SELECT count(*) FROM shelf");
  for (int k = 0; k < 2; ++k) {
    first->catalogQuery(catalogText, {QStringLiteral("shelf")}, catalogText);
    first->query(tableText, {}, tableText);
  }
  const auto prepared = [&] {
    QStringList out;
    for (const auto& row :
         first->query(QStringLiteral("SELECT statement FROM pg_prepared_statements"), {}, QString()).rows)
      out << row[0].toString();
    return out;
  };
  ASSERT_TRUE(prepared().contains(tableText)) << prepared().join(QLatin1Char('\n')).toStdString();
  rows(one, QStringLiteral("create table #scratch (a int)"));
  EXPECT_TRUE(prepared().contains(catalogText)) << prepared().join(QLatin1Char('\n')).toStdString();
  EXPECT_FALSE(prepared().contains(tableText)) << prepared().join(QLatin1Char('\n')).toStdString();

  // the table changed by another connection: its new column is read
  rows(two, QStringLiteral("alter table Shelf add note nvarchar(5)"));
  rows(two, QStringLiteral("update Shelf set note = 'n'"));
  EXPECT_EQ(rows(one, QStringLiteral("select * from Shelf")), QStringList{QStringLiteral("a|1|n")});
  // a table not there when first asked after, then made
  EXPECT_THROW(rows(one, QStringLiteral("select v from Later")), db::Error);
  rows(two, QStringLiteral("create table Later (v int) insert into Later values (7)"));
  EXPECT_EQ(rows(one, QStringLiteral("select v from Later")), QStringList{QStringLiteral("7")});
}

// A statement's translation serves after definitions of other tables, and
// after its own table was dropped and made again alike; a change of the
// table itself (a column added, other types) has it translated again.
TEST_P(Connections, AStatementIsTranslatedAgainOnlyWhenATableItReadsChanged) {
  Session a(account);
  a.run(QStringLiteral("create table Shelf (code nvarchar(10), qty int) insert into Shelf values ('a', 1)"));
  const QString all = QStringLiteral("select * from Shelf");
  EXPECT_EQ(a.rows(all), QStringList{QStringLiteral("a|1")});
  struct Step {
    const char* definition;
    const char* row;
  };
  for (const Step& step :
       {Step{"create table #w (n int)", "a|1"}, Step{"create table ShelfWork (n int)", "a|1"},
        Step{"create index IX_ShelfWork on ShelfWork (n)", "a|1"}, Step{"drop table ShelfWork drop table #w", "a|1"},
        Step{"drop table Shelf create table Shelf (code nvarchar(10), qty int) "
             "insert into Shelf values ('b', 2)",
             "b|2"}}) {
    SCOPED_TRACE(step.definition);
    a.run(QString::fromLatin1(step.definition));
    const long long before = tsql::translatedStatementCount();
    EXPECT_EQ(a.rows(all), QStringList{QString::fromLatin1(step.row)});
    EXPECT_EQ(tsql::translatedStatementCount(), before) << "translated again";
  }
  a.run(QStringLiteral("alter table Shelf add note nvarchar(5)"));
  long long before = tsql::translatedStatementCount();
  EXPECT_EQ(a.rows(all), QStringList{QStringLiteral("b|2|NULL")});
  EXPECT_GT(tsql::translatedStatementCount(), before);
  // made again with the same names, other types: the sum adds numbers now
  const QString sum = QStringLiteral("select code + qty from Shelf");
  a.run(
      QStringLiteral("drop table Shelf create table Shelf (code nvarchar(10), qty nvarchar(10)) "
                     "insert into Shelf values ('1', '2')"));
  EXPECT_EQ(a.rows(sum), QStringList{QStringLiteral("12")});
  a.run(QStringLiteral("drop table Shelf create table Shelf (code int, qty int) insert into Shelf values (1, 2)"));
  before = tsql::translatedStatementCount();
  EXPECT_EQ(a.rows(sum), QStringList{QStringLiteral("3")});
  EXPECT_GT(tsql::translatedStatementCount(), before);
}

TEST_P(Connections, SeeTheSystemDatabase) {
  Session a(account), b(account);
  a.run(
      QStringLiteral("create table KoSystem..ua_auth (cauth_id nvarchar(20), cauth_name nvarchar(40)) "
                     "insert into kosystem..ua_auth values ('ST01', N'库存')"));
  EXPECT_EQ(b.rows(QStringLiteral("select cauth_name from kosystem..ua_auth where cauth_id = 'st01'")),
            QStringList{QStringLiteral("库存")});
}

// Columns declared alike read alike, and a column another connection
// declares anew reads as now declared: a decimal's scale decides what an
// insert keeps.
TEST_P(Connections, AnInsertFollowsTheScaleAnotherConnectionDeclared) {
  Session a(account), b(account);
  b.run(QStringLiteral("create table Amount (id int, v decimal(10,2)) create table Rate (id int, v decimal(10,2))"));
  const QString write = QStringLiteral(
      "insert into Amount (id, v) values (1, 1.23456) "
      "insert into Rate (id, v) values (1, 1.23456)");
  const QString read = QStringLiteral("select a.v, r.v from Amount a join Rate r on r.id = a.id");
  a.run(write);
  EXPECT_EQ(a.rows(read), QStringList{QStringLiteral("1.23|1.23")});
  b.run(QStringLiteral("drop table Rate create table Rate (id int, v decimal(10,4))"));
  a.run(QStringLiteral("delete from Amount"));
  a.run(write);
  EXPECT_EQ(a.rows(read), QStringList{QStringLiteral("1.23|1.2346")});
}

}  // namespace
