// The PostgreSQL driver: connection strings and passwords, plain statements,
// result columns described as on SQLite, transactions and the server's errors.
// Runs when WARESIDE_PG names a server (scripts/with-postgres), else skips.

#include "db_fixture.h"

#include "platform/db/command.h"
#include "platform/db/errors.h"
#include "platform/db/postgres_connection.h"
#include "platform/db/postgres_options.h"
#include "platform/db/procedures.h"
#include "platform/db/text_command.h"
#include "platform/dbcore/types.h"
#include "platform/sqlite/sqlite_statement.h"
#include "platform/values/quoting.h"
#include "platform/xml/dom.h"

#include <QUrl>
#include <QUrlQuery>

namespace {

using dbtest::Engine;
using dbtest::TempDatabase;

class PostgresTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DBTEST_SKIP_WITHOUT_SERVER(Engine::Postgres);
    database_ = std::make_unique<TempDatabase>(Engine::Postgres);
    connection_ = database_->open();
  }

  std::unique_ptr<TempDatabase> database_;
  db::Connection connection_;
};

// Installs a password prompt for the scope and counts its calls.
class PromptScope {
 public:
  explicit PromptScope(std::optional<QString> answer)
      : previous_(db::setPasswordPrompt([this, answer](const QString& target) {
          ++calls;
          lastTarget = target;
          return answer;
        })) {}
  ~PromptScope() { db::setPasswordPrompt(previous_); }
  int calls = 0;
  QString lastTarget;

 private:
  db::PasswordPrompt previous_;
};

TEST(PostgresOptionsTest, ReadsBothFormsAndTakesTheDialectOut) {
  struct Case {
    const char* text;
    const char* conninfo;
    db::PgDialect dialect;
  };
  const Case cases[] = {
      {"postgresql://u@h:5432/db", "postgresql://u@h:5432/db", db::PgDialect::Tsql},
      {"postgresql://u@h/db?dialect=postgres", "postgresql://u@h/db", db::PgDialect::Postgres},
      {"postgres://u@h/db?sslmode=disable&dialect=tsql", "postgres://u@h/db?sslmode=disable", db::PgDialect::Tsql},
      {"host=h dbname=db", "host=h dbname=db", db::PgDialect::Tsql},
      {"host=h dialect=postgres dbname='a b'", "host=h  dbname='a b'", db::PgDialect::Postgres},
      {"dialect = postgres host=h", "host=h", db::PgDialect::Postgres},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_TRUE(db::isPostgresConnectionString(QString::fromUtf8(c.text)));
    const db::PgOpenOptions options = db::parsePostgresConnectionString(QString::fromUtf8(c.text));
    EXPECT_EQ(options.conninfo, QString::fromUtf8(c.conninfo));
    EXPECT_EQ(options.dialect, c.dialect);
  }
  EXPECT_FALSE(db::isPostgresConnectionString(QStringLiteral("sqlite:/tmp/a.db")));
  EXPECT_FALSE(db::isPostgresConnectionString(QStringLiteral("Provider=SQLOLEDB;Data Source=x")));
}

TEST(PostgresOptionsTest, RefusesPasswordsAndMalformedStrings) {
  const char* bad[] = {
      "postgresql://u:secret@h/db", "host=h password=secret", "postgresql://u@h/db?password=secret",
      "host=h dialect=oracle",      "host=h nosuchkey=1",     "host='h",
  };
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    try {
      db::Connection connection;
      connection.Open(QString::fromUtf8(text));
      ADD_FAILURE() << "opened";
    } catch (const db::Error& e) {
      EXPECT_FALSE(e.message().contains(QLatin1String("secret"))) << e.message().toStdString();
    }
  }
}

TEST_F(PostgresTest, OpensByUriAndKeywordsAndCloses) {
  EXPECT_EQ(connection_.State(), db::adStateOpen);
  db::Recordset rs;
  connection_.Execute(QStringLiteral("SELECT current_database()"), rs);
  const QString name = rs.Fields(0).Value().toString();
  EXPECT_TRUE(name.startsWith(QLatin1String("wstest_"))) << name.toStdString();
  connection_.Close();
  EXPECT_EQ(connection_.State(), db::adStateClosed);

  const QUrl url(dbtest::postgresServer());
  db::Connection keywords;
  keywords.Open(QStringLiteral("host=%1 port=%2 user=%3 dbname=%4 dialect=postgres")
                    .arg(url.host())
                    .arg(url.port(5432))
                    .arg(url.userName(), name));
  db::Recordset same;
  keywords.Execute(QStringLiteral("SELECT current_database()"), same);
  EXPECT_EQ(same.Fields(0).Value().toString(), name);
}

TEST_F(PostgresTest, RunsStatementsAndCountsTheRowsTheyChange) {
  EXPECT_EQ(connection_.Execute(QStringLiteral("CREATE TABLE t (id int PRIMARY KEY, name varchar(10))")), -1);
  EXPECT_EQ(connection_.Execute(QStringLiteral("INSERT INTO t VALUES (1, 'a'), (2, 'b'), (3, 'c')")), 3);
  EXPECT_EQ(connection_.Execute(QStringLiteral("UPDATE t SET name = 'x' WHERE id > 1")), 2);
  EXPECT_EQ(connection_.Execute(QStringLiteral("DELETE FROM t WHERE id = 9")), 0);
  EXPECT_EQ(connection_.Execute(QStringLiteral("UPDATE t SET name = 'y' WHERE id = 1; DELETE FROM t WHERE id = 3")), 2);
  db::Recordset rs;
  connection_.Execute(QStringLiteral("SELECT id, name FROM t ORDER BY id"), rs);
  ASSERT_EQ(rs.RecordCount(), 2);
  EXPECT_EQ(rs.Fields(QStringLiteral("name")).Value().toString(), QStringLiteral("y"));
}

// Each server type reads as the T-SQL type it stands for reads on SQLite.
TEST_F(PostgresTest, DescribesColumnsAsSqliteDoes) {
  struct Case {
    const char* postgres;
    const char* tsql;
  };
  const Case cases[] = {
      {"varchar(20)", "nvarchar(20)"},
      {"text", "nvarchar(max)"},
      {"char(3)", "nchar(3)"},
      {"integer", "int"},
      {"smallint", "smallint"},
      {"bigint", "bigint"},
      {"boolean", "bit"},
      {"numeric(18,4)", "decimal(18,4)"},
      {"numeric(28,6)", "decimal(28,6)"},
      {"double precision", "float"},
      {"timestamp(3)", "datetime"},
      {"date", "date"},
      {"uuid", "uniqueidentifier"},
      {"bytea", "varbinary(max)"},
  };
  QStringList pgColumns;
  QStringList tsqlColumns;
  int n = 0;
  for (const Case& c : cases) {
    pgColumns << QStringLiteral("c%1 %2").arg(n).arg(QString::fromUtf8(c.postgres));
    tsqlColumns << QStringLiteral("c%1 %2").arg(n).arg(QString::fromUtf8(c.tsql));
    ++n;
  }
  connection_.Execute(QStringLiteral("CREATE TABLE typed (%1)").arg(pgColumns.join(u',')));
  TempDatabase sqlite;
  db::Connection embedded = sqlite.open(QStringLiteral("account.db"), db::SqlDialect::Tsql);
  embedded.Execute(QStringLiteral("CREATE TABLE typed (%1)").arg(tsqlColumns.join(u',')));

  db::Recordset onServer;
  db::Recordset onFile;
  connection_.Execute(QStringLiteral("SELECT * FROM typed"), onServer);
  embedded.Execute(QStringLiteral("SELECT * FROM typed"), onFile);
  ASSERT_NO_FATAL_FAILURE(dbtest::expectSameColumns(onServer, onFile));
  for (int k = 0; k < onServer.Fields().Count(); ++k)
    EXPECT_EQ(onServer.Fields(k).Info().baseTable, QStringLiteral("typed"));
}

TEST_F(PostgresTest, ReadsValuesAsSqliteDoes) {
  db::Recordset rs;
  connection_.Execute(
      QStringLiteral("SELECT 7::int AS i, 2.5::numeric(10,2) AS d, true AS b, 'x'::varchar(5) AS s, "
                     "timestamp '2024-03-05 08:30:00.250' AS t, NULL::int AS n, '\\x0102ff'::bytea AS bin, "
                     "'6f9619ff-8b86-d011-b42d-00c04fc964ff'::uuid AS g"),
      rs);
  EXPECT_EQ(rs.Fields(QStringLiteral("i")).Value(), QVariant(qlonglong(7)));
  EXPECT_EQ(rs.Fields(QStringLiteral("d")).Value(), QVariant(2.5));
  EXPECT_EQ(rs.Fields(QStringLiteral("b")).Value(), QVariant(true));
  EXPECT_EQ(rs.Fields(QStringLiteral("s")).Value(), QVariant(QStringLiteral("x")));
  EXPECT_EQ(rs.Fields(QStringLiteral("t")).Value().toDateTime(), QDateTime(QDate(2024, 3, 5), QTime(8, 30, 0, 250)));
  EXPECT_TRUE(rs.Fields(QStringLiteral("n")).Value().isNull());
  EXPECT_EQ(rs.Fields(QStringLiteral("bin")).Value().toByteArray(), QByteArray("\x01\x02\xff", 3));
  EXPECT_EQ(rs.Fields(QStringLiteral("g")).Value().toString(),
            QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}"));
}

TEST_F(PostgresTest, TransactionsCommitAndRollBack) {
  connection_.Execute(QStringLiteral("CREATE TABLE t (id int PRIMARY KEY)"));
  EXPECT_FALSE(connection_.InTransaction());
  EXPECT_EQ(connection_.BeginTrans(), 1);
  EXPECT_TRUE(connection_.InTransaction());
  try {
    connection_.BeginTrans();
    ADD_FAILURE() << "a second transaction began";
  } catch (const db::Error& e) {
    EXPECT_EQ(e.number(), db::errors::kTransactionExists);
  }
  connection_.Execute(QStringLiteral("INSERT INTO t VALUES (1)"));
  connection_.RollbackTrans();
  connection_.BeginTrans();
  connection_.Execute(QStringLiteral("INSERT INTO t VALUES (2)"));
  {
    // under a guard a failed statement leaves the transaction as it was, as on SQLite
    db::StatementGuard guard(connection_);
    EXPECT_THROW(connection_.Execute(QStringLiteral("INSERT INTO t VALUES (2)")), db::Error);
    connection_.Execute(QStringLiteral("INSERT INTO t VALUES (3)"));
  }
  connection_.CommitTrans();
  EXPECT_FALSE(connection_.InTransaction());
  EXPECT_THROW(connection_.CommitTrans(), db::Error);
  connection_.RollbackTrans();
  db::Recordset rs;
  connection_.Execute(QStringLiteral("SELECT string_agg(id::text, ',' ORDER BY id) FROM t"), rs);
  EXPECT_EQ(rs.Fields(0).Value().toString(), QStringLiteral("2,3"));
}

TEST_F(PostgresTest, WithoutAGuardAFailedStatementSpoilsTheTransactionAndItsCommitIsRefused) {
  connection_.Execute(QStringLiteral("CREATE TABLE t (id int PRIMARY KEY)"));
  connection_.BeginTrans();
  connection_.Execute(QStringLiteral("INSERT INTO t VALUES (1)"));
  EXPECT_THROW(connection_.Execute(QStringLiteral("INSERT INTO t VALUES (1)")), db::Error);
  EXPECT_THROW(connection_.Execute(QStringLiteral("INSERT INTO t VALUES (2)")), db::Error);
  try {
    connection_.CommitTrans();
    ADD_FAILURE() << "a spoilt transaction was committed";
  } catch (const db::Error& e) {
    EXPECT_TRUE(e.message().contains(QLatin1String("rolled back"))) << e.message().toStdString();
  }
  EXPECT_FALSE(connection_.InTransaction());
  db::Recordset rs;
  connection_.Execute(QStringLiteral("SELECT count(*) FROM t"), rs);
  EXPECT_EQ(rs.Fields(0).Value().toInt(), 0);
}

TEST_F(PostgresTest, AGuardHeldOverAReopenAppliesToTheNewSessionAndEndsWithIt) {
  connection_.Execute(QStringLiteral("CREATE TABLE t (id int PRIMARY KEY)"));
  const QString text = connection_.ConnectionString();
  {
    db::StatementGuard guard(connection_);
    connection_.Close();
    connection_.Open(text);
    connection_.BeginTrans();
    connection_.Execute(QStringLiteral("INSERT INTO t VALUES (1)"));
    EXPECT_THROW(connection_.Execute(QStringLiteral("INSERT INTO t VALUES (1)")), db::Error);
    connection_.Execute(QStringLiteral("INSERT INTO t VALUES (2)"));
    connection_.CommitTrans();
  }
  connection_.BeginTrans();
  EXPECT_THROW(connection_.Execute(QStringLiteral("INSERT INTO t VALUES (2)")), db::Error);
  EXPECT_THROW(connection_.CommitTrans(), db::Error);
  db::Recordset rs;
  connection_.Execute(QStringLiteral("SELECT count(*) FROM t"), rs);
  EXPECT_EQ(rs.Fields(0).Value().toInt(), 2);
}

TEST_F(PostgresTest, GivesTheServersMessage) {
  try {
    connection_.Execute(QStringLiteral("SELECT * FROM no_such_table"));
    ADD_FAILURE() << "no error";
  } catch (const db::Error& e) {
    EXPECT_TRUE(e.message().contains(QLatin1String("no_such_table"))) << e.message().toStdString();
    EXPECT_EQ(e.statement(), QStringLiteral("SELECT * FROM no_such_table"));
  }
}

TEST_F(PostgresTest, ALockWaitOverItsTimeOutGivesTheLockTimeOutError) {
  connection_.Execute(QStringLiteral("CREATE TABLE t (id int PRIMARY KEY, n int); INSERT INTO t VALUES (1, 0)"));
  db::Connection other;
  other.Open(connection_.ConnectionString());
  other.BeginTrans();
  other.Execute(QStringLiteral("UPDATE t SET n = 1 WHERE id = 1"));
  connection_.Execute(QStringLiteral("SET lock_timeout = 200"));
  connection_.BeginTrans();
  try {
    connection_.Execute(QStringLiteral("UPDATE t SET n = 2 WHERE id = 1"));
    ADD_FAILURE() << "no lock time-out";
  } catch (const db::Error& e) {
    EXPECT_EQ(e.message(), db::lockTimeoutMessage());
  }
  EXPECT_TRUE(connection_.InTransaction());
  connection_.RollbackTrans();
  other.RollbackTrans();
}

TEST_F(PostgresTest, UnreachableServerAndMissingDatabaseAreClearErrors) {
  const QStringList bad = {
      QStringLiteral("postgresql://wareside@127.0.0.1:1/x?dialect=postgres"),
      dbtest::postgresConnectionString(QStringLiteral("no_such_database"), QStringLiteral("postgres"))};
  for (const QString& text : bad) {
    db::Connection connection;
    try {
      connection.Open(text);
      ADD_FAILURE() << "opened " << text.toStdString();
    } catch (const db::Error& e) {
      EXPECT_TRUE(e.message().startsWith(QLatin1String("Cannot connect to the PostgreSQL server")))
          << e.message().toStdString();
    }
    EXPECT_EQ(connection.State(), db::adStateClosed);
  }
}

TEST_F(PostgresTest, AskedPasswordComesFromThePromptAndIsNeverShown) {
  const QString role = QStringLiteral("wstest_pw_%1").arg(QCoreApplication::applicationPid());
  dbtest::onServer(QStringLiteral("DROP ROLE IF EXISTS %1").arg(role));
  dbtest::onServer(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'right-one' IN ROLE password_login").arg(role));
  QUrl url(connection_.ConnectionString());
  url.setUserName(role);
  const QString text = url.toString();
  {
    PromptScope prompt(QStringLiteral("wrong-one"));
    db::Connection connection;
    try {
      connection.Open(text);
      ADD_FAILURE() << "opened with a wrong password";
    } catch (const db::Error& e) {
      EXPECT_TRUE(e.message().contains(QLatin1String("password authentication failed"))) << e.message().toStdString();
      EXPECT_FALSE(e.message().contains(QLatin1String("wrong-one")));
    }
    EXPECT_EQ(prompt.calls, 1);
    EXPECT_TRUE(prompt.lastTarget.startsWith(role + u'@')) << prompt.lastTarget.toStdString();
  }
  {
    PromptScope prompt(std::nullopt);  // the clerk cancels
    db::Connection connection;
    EXPECT_THROW(connection.Open(text), db::Error);
    EXPECT_EQ(prompt.calls, 1);
  }
  {
    PromptScope prompt(QStringLiteral("right-one"));
    db::Connection connection;
    connection.Open(text);
    EXPECT_EQ(prompt.calls, 1);
  }
  dbtest::onServer(QStringLiteral("DROP ROLE %1").arg(role));
}

TEST_F(PostgresTest, AConnectionLostInATransactionWritesNothing) {
  connection_.Execute(QStringLiteral("CREATE TABLE t (id int PRIMARY KEY)"));
  db::Recordset pid;
  connection_.Execute(QStringLiteral("SELECT pg_backend_pid()"), pid);
  const qlonglong backend = pid.Fields(0).Value().toLongLong();
  connection_.BeginTrans();
  connection_.Execute(QStringLiteral("INSERT INTO t VALUES (1)"));
  dbtest::onServer(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(backend));
  try {
    connection_.Execute(QStringLiteral("INSERT INTO t VALUES (2)"));
    ADD_FAILURE() << "the lost connection ran a statement";
  } catch (const db::Error& e) {
    EXPECT_FALSE(e.message().isEmpty());
  }
  connection_.RollbackTrans();
  connection_.Close();
  db::Connection again;
  again.Open(connection_.ConnectionString());
  db::Recordset rs;
  again.Execute(QStringLiteral("SELECT count(*) FROM t"), rs);
  EXPECT_EQ(rs.Fields(0).Value().toLongLong(), 0);
}

}  // namespace

namespace {

TEST_F(PostgresTest, TempdbIsOneSchemaOfTheAccountSharedByItsConnections) {
  db::Connection tsql;
  tsql.Open(database_->connectionString(QStringLiteral("account.db"), db::SqlDialect::Tsql));
  connection_.Execute(
      QStringLiteral("CREATE TABLE tempdb.work (instance int, n int); INSERT INTO tempdb.work VALUES (1, 2)"));
  db::Connection other = database_->open();
  db::Recordset rs;
  other.Execute(QStringLiteral("SELECT n FROM tempdb.work WHERE instance = 1"), rs);
  ASSERT_EQ(rs.RecordCount(), 1);
  EXPECT_EQ(rs.Fields(0).Value().toInt(), 2);
  // a second T-SQL connection finds it made
  db::Connection again;
  again.Open(database_->connectionString(QStringLiteral("account.db"), db::SqlDialect::Tsql));
}

}  // namespace

namespace {

// Prepared statements of the connection whose text begins with `part`.
long long preparedHolding(db::Connection& connection, const QString& part) {
  db::Recordset rs;
  connection.Execute(QStringLiteral("SELECT count(*) FROM pg_prepared_statements WHERE statement LIKE '%1%'").arg(part),
                     rs);
  return rs.Fields(0).Value().toLongLong();
}

TEST_F(PostgresTest, ATextThatComesAgainIsPreparedOnceAndBound) {
  connection_.Execute(QStringLiteral("CREATE TABLE t (id int PRIMARY KEY, name varchar(10))"));
  db::Command insert;
  insert.setActiveConnection(connection_);
  insert.setCommandText(QStringLiteral("INSERT INTO t (id, name) VALUES (?, @name)"));
  insert.Parameters().Append(
      insert.CreateParameter(QString(), db::DataType::Integer, db::ParameterDirection::Input, 0, 1));
  insert.Parameters().Append(insert.CreateParameter(QStringLiteral("@name"), db::DataType::VarWChar,
                                                    db::ParameterDirection::Input, 10, QStringLiteral("it's")));
  insert.Execute();
  EXPECT_EQ(preparedHolding(connection_, QStringLiteral("INSERT INTO t")), 0) << "a text seen once is not prepared";
  for (int id = 2; id <= 4; ++id) {
    insert.Parameters()[0].setValue(id);
    insert.Execute();
  }
  EXPECT_EQ(preparedHolding(connection_, QStringLiteral("INSERT INTO t")), 1);
  db::Recordset rs;
  connection_.Execute(QStringLiteral("SELECT count(*), min(name), max(name) FROM t"), rs);
  EXPECT_EQ(rs.Fields(0).Value().toLongLong(), 4);
  EXPECT_EQ(rs.Fields(1).Value().toString(), QStringLiteral("it's"));
  // After the connection changed the schema, texts are prepared afresh.
  connection_.Execute(QStringLiteral("ALTER TABLE t ADD COLUMN extra int"));
  EXPECT_EQ(preparedHolding(connection_, QStringLiteral("INSERT INTO t")), 0);
  insert.Parameters()[0].setValue(5);
  insert.Execute();
  insert.Parameters()[0].setValue(6);
  insert.Execute();
  EXPECT_EQ(preparedHolding(connection_, QStringLiteral("INSERT INTO t")), 1);
}

// A prepared text is planned once, not again for each run's values: the
// server's plans for given values cost more to make than they save.
TEST_F(PostgresTest, APreparedTextIsPlannedOnceForAllItsValues) {
  connection_.Execute(QStringLiteral("CREATE TABLE t (id int PRIMARY KEY, name varchar(10))"));
  db::Command insert;
  insert.setActiveConnection(connection_);
  insert.setCommandText(QStringLiteral("INSERT INTO t (id, name) VALUES (?, upper(?))"));
  insert.Parameters().Append(
      insert.CreateParameter(QString(), db::DataType::Integer, db::ParameterDirection::Input, 0, 0));
  insert.Parameters().Append(insert.CreateParameter(QString(), db::DataType::VarWChar, db::ParameterDirection::Input,
                                                    10, QStringLiteral("a")));
  for (int id = 1; id <= 8; ++id) {
    insert.Parameters()[0].setValue(id);
    insert.Execute();
  }
  db::Recordset rs;
  connection_.Execute(QStringLiteral("SELECT generic_plans, custom_plans FROM pg_prepared_statements "
                                     "WHERE statement LIKE 'INSERT INTO t%'"),
                      rs);
  ASSERT_EQ(rs.RecordCount(), 1);
  EXPECT_EQ(rs.Fields(0).Value().toLongLong(), 7) << "every run after the first, prepared";
  EXPECT_EQ(rs.Fields(1).Value().toLongLong(), 0);
}

// A query changes no schema: what the connection prepared stays prepared. A
// SELECT that makes a table (tagged as a query is) changes it.
TEST_F(PostgresTest, AQueryKeepsThePreparedTextsAndASelectIntoDropsThem) {
  connection_.Execute(QStringLiteral("CREATE TABLE t (id int PRIMARY KEY)"));
  db::Command insert;
  insert.setActiveConnection(connection_);
  insert.setCommandText(QStringLiteral("INSERT INTO t (id) VALUES (?)"));
  insert.Parameters().Append(
      insert.CreateParameter(QString(), db::DataType::Integer, db::ParameterDirection::Input, 0, 1));
  for (int id = 1; id <= 3; ++id) {
    insert.Parameters()[0].setValue(id);
    insert.Execute();
  }
  db::Recordset rs;
  connection_.Execute(QStringLiteral("SELECT id FROM t ORDER BY id"), rs);
  EXPECT_EQ(rs.RecordCount(), 3);
  EXPECT_EQ(preparedHolding(connection_, QStringLiteral("INSERT INTO t")), 1);
  EXPECT_EQ(preparedHolding(connection_, QStringLiteral("INSERT INTO t")), 1) << "after a query of the catalog";
  connection_.Execute(QStringLiteral("SELECT id INTO t2 FROM t"));
  EXPECT_EQ(preparedHolding(connection_, QStringLiteral("INSERT INTO t")), 0);
}

// How often the session read a table's columns from the catalog.
long long columnReads(db::Connection& connection) {
  db::Recordset rs;
  connection.Execute(QStringLiteral("SELECT coalesce(sum(generic_plans + custom_plans), 0) FROM pg_prepared_statements "
                                    "WHERE name = 'ws_columns'"),
                     rs);
  return rs.Fields(0).Value().toLongLong();
}

// The base columns of what a query gives, as the catalog names them, each
// marked with a star where it is its table's key.
QStringList columnsOf(db::Connection& connection, const QString& sql) {
  db::Recordset rs;
  connection.Execute(sql, rs);
  QStringList out;
  for (int i = 0; i < rs.Fields().Count(); ++i) {
    const db::ColumnInfo& info = rs.Fields(i).Info();
    out << info.baseColumn + (info.keyColumn ? QStringLiteral("*") : QString());
  }
  return out;
}

// A table, a copy or an index made, or a comment changed, leaves the columns
// of every table there was as they were: the session does not read them
// again. A change of a table's own columns makes it read them anew.
TEST_F(PostgresTest, ATableMadeLeavesTheColumnsReadOfTheOthers) {
  connection_.Execute(QStringLiteral("CREATE TABLE kept (id int PRIMARY KEY, v int)"));
  const QString all = QStringLiteral("SELECT * FROM kept");
  EXPECT_EQ(columnsOf(connection_, all), QStringList({"id*", "v"}));
  const long long first = columnReads(connection_);
  EXPECT_GE(first, 1);
  connection_.Execute(QStringLiteral("CREATE TABLE other (n int)"));
  connection_.Execute(QStringLiteral("CREATE INDEX ix_kept_v ON kept (v)"));
  connection_.Execute(QStringLiteral("COMMENT ON TABLE other IS 'Other'"));
  connection_.Execute(QStringLiteral("CREATE TABLE copied AS SELECT * FROM kept"));
  EXPECT_EQ(columnsOf(connection_, all), QStringList({"id*", "v"}));
  EXPECT_EQ(columnReads(connection_), first);
  EXPECT_EQ(columnsOf(connection_, QStringLiteral("SELECT * FROM copied")), QStringList({"id", "v"}));
  EXPECT_EQ(columnReads(connection_), first + 1) << "a table made is read once";

  connection_.Execute(QStringLiteral("ALTER TABLE kept ADD COLUMN w int"));
  EXPECT_EQ(columnsOf(connection_, all), QStringList({"id*", "v", "w"}));
  EXPECT_GT(columnReads(connection_), first + 1);
  connection_.Execute(QStringLiteral("ALTER TABLE kept RENAME COLUMN v TO renamed"));
  EXPECT_EQ(columnsOf(connection_, all), QStringList({"id*", "renamed", "w"}));
}

// The clients' server sessions connected to the database besides `watcher`'s
// own. The server's own workers (an autovacuum of a table the test just
// filled) are not clients.
QList<long long> otherSessions(db::Connection& watcher) {
  db::Recordset rs;
  watcher.Execute(QStringLiteral("SELECT pid FROM pg_stat_activity WHERE datname = current_database() "
                                 "AND backend_type = 'client backend' AND pid <> pg_backend_pid() ORDER BY pid"),
                  rs);
  QList<long long> pids;
  for (; !rs.Eof(); rs.MoveNext()) pids << rs.Fields(0).Value().toLongLong();
  return pids;
}

// A closed account connection's server session serves the next open of the
// same connection string as a new session would: nothing it set, made or
// left open comes with it. One the server ended meanwhile is not taken.
TEST_F(PostgresTest, AClosedAccountConnectionServesTheNextOpenAsANewOne) {
  connection_.Execute(QStringLiteral("CREATE TABLE t (id int PRIMARY KEY)"));
  const QString text = database_->connectionString(QStringLiteral("account.db"), db::SqlDialect::Tsql);
  db::Connection first;
  first.Open(text);
  const QList<long long> session = otherSessions(connection_);
  ASSERT_EQ(session.size(), 1);
  dbtest::leaveSessionState(first);
  first.Close();

  db::Connection second;
  second.Open(text);
  EXPECT_EQ(otherSessions(connection_), session) << "the same server session";
  dbtest::expectNoSessionStateLeft(second);
  second.Close();
  db::Recordset rs;

  connection_.Execute(QStringLiteral("SELECT pg_terminate_backend(%1, 10000)").arg(session.front()));
  db::Connection third;
  third.Open(text);
  third.Execute(QStringLiteral("select count(*) from t"), rs);
  EXPECT_EQ(rs.Fields(0).Value().toLongLong(), 1);
  const QList<long long> now = otherSessions(connection_);
  ASSERT_EQ(now.size(), 1);
  EXPECT_NE(now.front(), session.front());
}

TEST_F(PostgresTest, ProceduresRunOnTheCallersConnectionInsideItsTransaction) {
  connection_.Execute(QStringLiteral("CREATE TABLE t (id int PRIMARY KEY)"));
  long long procedureBackend = 0;
  db::registerProcedure(
      QStringLiteral("prcPgProbe"), {QStringLiteral("@id")}, [&](db::Connection& conn, db::ProcedureArgs& args) {
        db::Recordset pid;
        conn.Execute(QStringLiteral("SELECT pg_backend_pid()"), pid);
        procedureBackend = pid.Fields(0).Value().toLongLong();
        db::Command insert;
        insert.setActiveConnection(conn);
        insert.setCommandText(QStringLiteral("INSERT INTO t VALUES (?)"));
        insert.Parameters().Append(insert.CreateParameter(
            QString(), db::DataType::Integer, db::ParameterDirection::Input, 0, args.value(QStringLiteral("@id"))));
        insert.Execute();
        return QVariant(0);
      });
  db::Recordset pid;
  connection_.Execute(QStringLiteral("SELECT pg_backend_pid()"), pid);
  connection_.BeginTrans();
  db::Command call;
  call.setActiveConnection(connection_);
  call.setCommandType(db::adCmdStoredProc);
  call.setCommandText(QStringLiteral("prcPgProbe"));
  call.Parameters().Append(
      call.CreateParameter(QStringLiteral("@id"), db::DataType::Integer, db::ParameterDirection::Input, 0, 7));
  call.Execute();
  db::unregisterProcedure(QStringLiteral("prcPgProbe"));
  EXPECT_EQ(procedureBackend, pid.Fields(0).Value().toLongLong());
  connection_.RollbackTrans();
  db::Recordset rs;
  connection_.Execute(QStringLiteral("SELECT count(*) FROM t"), rs);
  EXPECT_EQ(rs.Fields(0).Value().toLongLong(), 0);
}

}  // namespace

namespace {

// The item table read on the server describes and holds what it does on
// SQLite, and saves as the same list document (but for the database the
// base table lives in): every recordset feature after the read is shared.
TEST_F(PostgresTest, ItemsReadAndSaveAsOnSqlite) {
  dbtest::createItems(connection_, Engine::Postgres);
  TempDatabase sqlite;
  db::Connection embedded = sqlite.open();
  dbtest::createItems(embedded);
  db::Recordset onServer;
  db::Recordset onFile;
  const QString select = QStringLiteral("SELECT * FROM items ORDER BY id");
  onServer.Open(select, connection_, db::adOpenStatic, db::adLockBatchOptimistic);
  onFile.Open(select, embedded, db::adOpenStatic, db::adLockBatchOptimistic);
  ASSERT_NO_FATAL_FAILURE(dbtest::expectSameColumns(onServer, onFile));
  ASSERT_EQ(onServer.RecordCount(), onFile.RecordCount());
  for (onServer.MoveFirst(), onFile.MoveFirst(); !onFile.Eof(); onServer.MoveNext(), onFile.MoveNext()) {
    for (int k = 0; k < onFile.Fields().Count(); ++k) {
      SCOPED_TRACE(onFile.Fields(k).Name().toStdString());
      EXPECT_EQ(onServer.Fields(k).Value(), onFile.Fields(k).Value());
    }
  }
  xml::DomDocument serverDocument;
  xml::DomDocument fileDocument;
  onServer.Save(serverDocument);
  onFile.Save(fileDocument);
  QString serverText = serverDocument.xml();
  QString fileText = fileDocument.xml();
  serverText.replace(QLatin1String("rs:basecatalog=\"public\""), QLatin1String("rs:basecatalog=\"main\""));
  // the same but for the key's nullability (above): compared from the second column on
  const QString second = QStringLiteral("<s:AttributeType name=\"code\"");
  ASSERT_GT(serverText.indexOf(second), 0);
  EXPECT_EQ(serverText.mid(serverText.indexOf(second)).toStdString(),
            fileText.mid(fileText.indexOf(second)).toStdString());
}

}  // namespace

namespace {

TEST_F(PostgresTest, AnEmptyTextParameterIsNotNull) {
  connection_.Execute(QStringLiteral("CREATE TABLE t (id int PRIMARY KEY, s varchar(10) NOT NULL, n varchar(10))"));
  db::Command insert;
  insert.setActiveConnection(connection_);
  insert.setCommandText(QStringLiteral("INSERT INTO t VALUES (?, ?, ?)"));
  for (const QVariant& value : {QVariant(1), QVariant(QString()), QVariant()})
    insert.Parameters().Append(
        insert.CreateParameter(QString(), db::DataType::Variant, db::ParameterDirection::Input, 0, value));
  insert.Execute();
  db::Recordset rs;
  connection_.Execute(QStringLiteral("SELECT s IS NULL, s = '', n IS NULL FROM t"), rs);
  EXPECT_EQ(rs.Fields(0).Value(), QVariant(false));
  EXPECT_EQ(rs.Fields(1).Value(), QVariant(true));
  EXPECT_EQ(rs.Fields(2).Value(), QVariant(true));
}

}  // namespace

namespace {

// A text value bound to a command of `connection`, run for its first field.
QVariant boundScalar(db::Connection& connection, const QString& text, const QString& value) {
  db::Command command;
  command.setActiveConnection(connection);
  command.setCommandText(text);
  command.Parameters().Append(
      command.CreateParameter(QString(), db::DataType::VarWChar, db::ParameterDirection::Input, 60, value));
  db::Recordset rs = command.Execute();
  return rs.Fields(0).Value();
}

// The message of the db::Error that `run` throws, or empty (a failure added) when it throws none.
template <class Run>
QString errorOf(Run&& run) {
  try {
    run();
  } catch (const db::Error& e) {
    return e.message();
  }
  ADD_FAILURE() << "no error";
  return QString();
}

// Literals double their quotes and nothing else, which holds only while the
// server reads strings as standard: with standard_conforming_strings off a
// backslash would escape the quote after it, and a filter text could end its
// literal early. Every connection sets it on, whatever the database says.
TEST_F(PostgresTest, LiteralsStayLiteralWhereTheDatabaseTurnsStandardStringsOff) {
  {
    db::Connection tsql = database_->open(QStringLiteral("account.db"), db::SqlDialect::Tsql);
    tsql.Execute(
        QStringLiteral("create table items (code nvarchar(60) not null)\n"
                       "insert into items (code) values (N'A01')\n"
                       "insert into items (code) values (N'B01')"));
  }
  const QString name =
      boundScalar(connection_, QStringLiteral("SELECT current_database() WHERE $1 <> ''"), QStringLiteral("x"))
          .toString();
  connection_.Close();
  dbtest::onServer(QStringLiteral("ALTER DATABASE \"%1\" SET standard_conforming_strings = off").arg(name));
  db::Connection plain = database_->open();
  db::Connection tsql = database_->open(QStringLiteral("account.db"), db::SqlDialect::Tsql);
  db::Recordset setting;
  plain.Execute(QStringLiteral("SHOW standard_conforming_strings"), setting);
  EXPECT_EQ(setting.Fields(0).Value().toString(), QStringLiteral("on"));
  const QString filters[] = {
      QStringLiteral("\\' AS TEXT))) OR ((1=1)) --"),
      QStringLiteral("\\' OR 1=1 --"),
      QStringLiteral("\\'); delete from items; --"),
      QStringLiteral("A01\\"),
  };
  const QString conditions[] = {
      QStringLiteral("code = %1"),
      QStringLiteral("(((code = cast(%1 as nvarchar(60)))))"),
      QStringLiteral("code like N'%' + %1 + N'%'"),
      QStringLiteral("cast(code as nvarchar(60)) in (%1, N'Z')"),
  };
  for (const QString& filter : filters) {
    SCOPED_TRACE(filter.toStdString());
    const QString literal = values::sqlLiteral(filter);
    for (const QString& condition : conditions) {
      const QString select = QStringLiteral("select count(*) from items where ") + condition.arg(literal);
      SCOPED_TRACE(select.toStdString());
      db::Recordset rs;
      EXPECT_NO_THROW(tsql.Execute(select, rs));
      if (rs.State() == db::adStateOpen) {
        EXPECT_EQ(rs.Fields(0).Value().toInt(), 0);
      }
    }
    db::Recordset echo;
    EXPECT_NO_THROW(tsql.Execute(QStringLiteral("select ") + literal, echo));
    if (echo.State() == db::adStateOpen) {
      EXPECT_EQ(echo.Fields(0).Value().toString(), filter);
    }
  }
  db::Recordset count;
  tsql.Execute(QStringLiteral("select count(*) from items"), count);
  EXPECT_EQ(count.Fields(0).Value().toInt(), 2);
}

// A NUL cannot be held in the server's text: a literal or a bound value
// holding one is refused before the statement is sent, with a message that
// says so (the server would say "unterminated quoted string", and libpq would
// cut a bound text at the NUL without a word).
TEST_F(PostgresTest, ATextWithANulIsRefusedBeforeItReachesTheServer) {
  db::Connection tsql = database_->open(QStringLiteral("account.db"), db::SqlDialect::Tsql);
  tsql.Execute(
      QStringLiteral("create table items (code nvarchar(60) not null)\ninsert into items (code) values (N'A01')"));
  const QString withNul = QStringLiteral("A01") + QChar(0) + QStringLiteral("x");
  const QString messages[] = {
      errorOf([&] {
        tsql.Execute(QStringLiteral("select count(*) from items where code = ") + values::sqlLiteral(withNul));
      }),
      errorOf([&] {
        tsql.Execute(QStringLiteral("insert into items (code) values (") + values::sqlLiteral(withNul) + u')');
      }),
      errorOf([&] { boundScalar(tsql, QStringLiteral("select count(*) from items where code = ?"), withNul); }),
      errorOf([&] { boundScalar(connection_, QStringLiteral("SELECT $1::text"), withNul); }),
  };
  for (const QString& message : messages)
    EXPECT_TRUE(message.contains(QLatin1String("NUL character"))) << message.toStdString();
  db::Recordset count;
  tsql.Execute(QStringLiteral("select count(*) from items"), count);
  EXPECT_EQ(count.Fields(0).Value().toInt(), 1);
}

// What the session shows of a server setting.
QString shown(db::pg::PgConnection& session, const QString& setting) {
  return session.query(QStringLiteral("SHOW ") + setting, {}, QString()).rows.at(0).at(0).toString();
}

// The settings a session needs come with the request for it, as its
// defaults: a connection string's own server options stay, and a kept
// session that is reset for its next use has them again, whatever it set.
TEST_F(PostgresTest, ASessionStartsWithItsSettingsAndAResetPutsThemBack) {
  QUrl url(connection_.ConnectionString());
  QUrlQuery query(url);
  query.addQueryItem(QStringLiteral("options"), QStringLiteral("-c work_mem=5MB"));
  url.setQuery(query);
  db::pg::PgConnection session(db::parsePostgresConnectionString(url.toString(QUrl::FullyEncoded)));
  const struct {
    const char* setting;
    const char* value;
  } expected[] = {
      {"DateStyle", "ISO, YMD"},
      {"lock_timeout", "30s"},
      {"plan_cache_mode", "force_generic_plan"},
      {"standard_conforming_strings", "on"},
      {"jit", "off"},
      {"work_mem", "5MB"},
  };
  for (const char* when : {"at the start", "after a reset"}) {
    SCOPED_TRACE(when);
    for (const auto& e : expected) EXPECT_EQ(shown(session, QString::fromLatin1(e.setting)), QLatin1String(e.value));
    session.command(QStringLiteral("SET datestyle = German, DMY"));
    session.command(QStringLiteral("SET work_mem = '8MB'"));
    session.setLockTimeout(5, QString());
    ASSERT_TRUE(session.resetSession());
  }
}

// A rollback undoes what the transaction set; the lock time-out the session
// set (T-SQL's set lock_timeout) stays for the session all the same.
TEST_F(PostgresTest, ALockTimeOutSetForTheSessionOutlivesRollbacks) {
  const QString text = connection_.ConnectionString();
  const struct {
    const char* name;
    QStringList before;  // run before the time-out is set
    QStringList after;   // run after it
  } cases[] = {
      {"set in a transaction rolled back", {"BEGIN"}, {"ROLLBACK"}},
      {"set in a transaction committed", {"BEGIN"}, {"COMMIT"}},
      {"set before a transaction rolled back", {}, {"BEGIN", "ROLLBACK"}},
      {"set after a savepoint rolled back to", {"BEGIN", "SAVEPOINT s"}, {"ROLLBACK TO SAVEPOINT s", "ROLLBACK"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    db::pg::PgConnection session(db::parsePostgresConnectionString(text));
    for (const QString& sql : c.before) session.command(sql);
    session.setLockTimeout(200, QString());
    for (const QString& sql : c.after) {
      session.command(sql);
      EXPECT_EQ(shown(session, QStringLiteral("lock_timeout")), QLatin1String("200ms")) << sql.toStdString();
    }
  }
}

}  // namespace

namespace {

// What one statement of a T-SQL connection gives: its columns' names, then
// its first row's values.
QStringList firstRow(db::Connection& connection, const QString& text) {
  db::Recordset rs;
  connection.Execute(text, rs);
  QStringList out;
  for (int i = 0; i < rs.Fields().Count(); ++i) out << rs.Fields(i).Name().toLower();
  if (!rs.Eof()) {
    for (int i = 0; i < rs.Fields().Count(); ++i) out << rs.Fields(i).Value().toString();
  }
  return out;
}

// A column dropped or renamed by another program changes no table's catalog
// row: the T-SQL connection that read the table before finds it as it is
// now, and so does a second connection that shares its descriptions. In a
// transaction whose statements are guarded, the statement (prepared by now,
// so that it fails as the server prepares it) is run again; in
// an unguarded one the server's failure spoils it, and the statements after
// its rollback see the table anew.
TEST_F(PostgresTest, AColumnDroppedOrRenamedElsewhereIsSeenAsItIsNow) {
  connection_.Execute(
      QStringLiteral("CREATE TABLE t (id int PRIMARY KEY, a int, b varchar(10)); INSERT INTO t VALUES (1, 7, 'x')"));
  const QString text = database_->connectionString(QStringLiteral("account.db"), db::SqlDialect::Tsql);
  db::Connection first;
  first.Open(text);
  db::Connection second;
  second.Open(text);
  const QString all = QStringLiteral("SELECT * FROM t WHERE id = 1");
  EXPECT_EQ(firstRow(first, all), QStringList({"id", "a", "b", "1", "7", "x"}));
  EXPECT_EQ(firstRow(second, all), QStringList({"id", "a", "b", "1", "7", "x"}));

  connection_.Execute(QStringLiteral("ALTER TABLE t DROP COLUMN a"));
  EXPECT_EQ(firstRow(first, all), QStringList({"id", "b", "1", "x"}));
  EXPECT_EQ(firstRow(second, all), QStringList({"id", "b", "1", "x"}));

  connection_.Execute(QStringLiteral("ALTER TABLE t RENAME COLUMN b TO c"));
  first.BeginTrans();
  EXPECT_THROW(firstRow(first, all), db::Error);
  first.RollbackTrans();
  EXPECT_EQ(firstRow(first, all), QStringList({"id", "c", "1", "x"}));

  connection_.Execute(QStringLiteral("ALTER TABLE t RENAME COLUMN c TO d"));
  {
    db::StatementGuard guard(first);
    first.BeginTrans();
    first.Execute(QStringLiteral("UPDATE t SET d = 'y' WHERE id = 1"));
    EXPECT_EQ(firstRow(first, all), QStringList({"id", "d", "1", "y"}));
    first.CommitTrans();
  }
  EXPECT_EQ(firstRow(second, QStringLiteral("SELECT d FROM t WHERE id = 1")), QStringList({"d", "y"}));

  // A name that is not there is still refused as such.
  try {
    firstRow(first, QStringLiteral("SELECT b FROM t"));
    ADD_FAILURE() << "a dropped column was read";
  } catch (const db::Error& e) {
    EXPECT_EQ(e.message(), QStringLiteral("Invalid column name 'b'."));
  }
}

// Deferred writes: a T-SQL connection in a transaction, a write run often
// enough to be prepared, then run under a DeferredWrites.
class DeferredWritesTest : public PostgresTest {
 protected:
  void SetUp() override {
    PostgresTest::SetUp();
    if (IsSkipped()) return;
    connection_.Execute(QStringLiteral("CREATE TABLE t (id int PRIMARY KEY, v int)"));
    tsql_.Open(database_->connectionString(QStringLiteral("account.db"), db::SqlDialect::Tsql));
    tsql_.BeginTrans();
    for (int id = 1; id <= 3; ++id) insert(id, id * 10);
  }
  long long insert(int id, int v) {
    return db::executeText(tsql_, QStringLiteral("insert into t (id, v) values (?, ?)"), db::positional({id, v}));
  }
  QString count() { return firstRow(tsql_, QStringLiteral("select count(*) from t")).last(); }
  QString committed() {
    db::Recordset rs;
    connection_.Execute(QStringLiteral("SELECT coalesce(string_agg(id::text, ',' ORDER BY id), '') FROM t"), rs);
    return rs.Fields(0).Value().toString();
  }
  db::Connection tsql_;
};

// The writes wait (their count of rows unknown) and go, in order, with the
// read after them, which sees them.
TEST_F(DeferredWritesTest, WritesGoWithTheNextReadInOrder) {
  {
    db::DeferredWrites deferred(tsql_);
    EXPECT_NE(insert(4, 40), 1) << "the write was sent at once";
    db::executeText(tsql_, QStringLiteral("update t set v = v + 1 where id = ?"), db::positional({4}));
    db::executeText(tsql_, QStringLiteral("update t set v = v + 1 where id = ?"), db::positional({4}));
    db::executeText(tsql_, QStringLiteral("update t set v = v + 1 where id = ?"), db::positional({4}));
    EXPECT_EQ(firstRow(tsql_, QStringLiteral("select v from t where id = 4")).last(), QStringLiteral("43"));
  }
  // after the scope a write goes at once again
  EXPECT_EQ(insert(5, 50), 1);
  tsql_.CommitTrans();
  EXPECT_EQ(committed(), QStringLiteral("1,2,3,4,5"));
}

// A failing write fails the read it went with, with its own error, and the
// transaction with it: its commit is refused and nothing of it stays.
TEST_F(DeferredWritesTest, AFailingWriteFailsTheStatementItWentWithAndTheTransaction) {
  db::DeferredWrites deferred(tsql_);
  EXPECT_NO_THROW(insert(4, 40));
  EXPECT_NO_THROW(insert(2, 99));  // the key is taken
  try {
    count();
    ADD_FAILURE() << "the read went through";
  } catch (const db::Error& e) {
    EXPECT_TRUE(e.message().contains(QLatin1String("duplicate key"))) << e.message().toStdString();
    EXPECT_TRUE(e.statement().contains(QLatin1String("insert into t"), Qt::CaseInsensitive))
        << e.statement().toStdString();
  }
  EXPECT_THROW(tsql_.CommitTrans(), db::Error);
  EXPECT_FALSE(tsql_.InTransaction());
  EXPECT_EQ(committed(), QString());
}

// send() raises the failure; a commit sends what waits first, and refuses
// when it fails.
TEST_F(DeferredWritesTest, SendAndCommitRaiseAWaitingFailure) {
  {
    db::DeferredWrites deferred(tsql_);
    insert(4, 40);
    EXPECT_NO_THROW(deferred.send());
    insert(4, 41);
    EXPECT_THROW(deferred.send(), db::Error);
  }
  tsql_.RollbackTrans();
  tsql_.BeginTrans();
  for (int id = 1; id <= 3; ++id) insert(id, id * 10);
  {
    db::DeferredWrites deferred(tsql_);
    insert(4, 40);
    insert(1, 11);
  }
  EXPECT_THROW(tsql_.CommitTrans(), db::Error);
  tsql_.RollbackTrans();
  EXPECT_EQ(committed(), QString());
  tsql_.BeginTrans();
  for (int id = 1; id <= 3; ++id) insert(id, id * 10);
  {
    db::DeferredWrites deferred(tsql_);
    insert(4, 40);
  }
  tsql_.CommitTrans();
  EXPECT_EQ(committed(), QStringLiteral("1,2,3,4"));
}

// A rollback drops what waits, failure or not: the connection goes on.
TEST_F(DeferredWritesTest, ARollbackDropsWhatWaits) {
  {
    db::DeferredWrites deferred(tsql_);
    insert(4, 40);
    insert(1, 11);  // would fail
    tsql_.RollbackTrans();
  }
  EXPECT_EQ(committed(), QString());
  EXPECT_EQ(firstRow(tsql_, QStringLiteral("select count(*) from t")).last(), QStringLiteral("0"));
}

// Under a statement guard a write goes at once, and its failure leaves the
// transaction usable.
TEST_F(DeferredWritesTest, UnderAGuardWritesGoAtOnce) {
  db::DeferredWrites deferred(tsql_);
  db::StatementGuard guard(tsql_);
  EXPECT_EQ(insert(4, 40), 1);
  EXPECT_THROW(insert(1, 11), db::Error);
  tsql_.CommitTrans();
  EXPECT_EQ(committed(), QStringLiteral("1,2,3,4"));
}

}  // namespace
