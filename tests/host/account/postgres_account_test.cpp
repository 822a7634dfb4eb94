// Accounts on a PostgreSQL server: what is not an account, or cannot be
// reached, is refused with a clear message and left unchanged. Runs when
// WARESIDE_PG names a server (scripts/with-postgres), else skips.

#include "platform/db/db_fixture.h"

#include "host/db/account/sql_util.h"
#include "host/services/account/account.h"
#include "platform/db/fault_switch.h"
#include "platform/tsql/pg_catalog.h"
#include "platform/values/quoting.h"
#include "support/account_engine.h"
#include "support/demo_account.h"

#include <functional>

namespace {

using dbtest::Engine;
using dbtest::TempDatabase;

class PostgresAccountTest : public ::testing::Test {
 protected:
  void SetUp() override { DBTEST_SKIP_WITHOUT_SERVER(Engine::Postgres); }

  static QString openError(const QString& text) {
    QString error;
    EXPECT_FALSE(host::openAccount(text, &error).has_value()) << text.toStdString();
    return error;
  }
};

TEST_F(PostgresAccountTest, ADatabaseWithoutTheAccountSchemaIsRefusedUnchanged) {
  TempDatabase database(Engine::Postgres);
  db::Connection plain = database.open();
  plain.Execute(QStringLiteral("CREATE TABLE other_program (id int)"));
  // the account's text, in T-SQL (the default)
  const QString text = database.connectionString().replace(QLatin1String("dialect=postgres"), QString());
  const QString error = openError(text);
  EXPECT_TRUE(error.contains(QLatin1String("is not a Wareside account"))) << error.toStdString();
  EXPECT_TRUE(error.contains(QLatin1String("left unchanged"))) << error.toStdString();
  // nothing was made in it: no tempdb schema, and only its own table
  EXPECT_EQ(
      host::sql::scalar(plain, QStringLiteral("SELECT count(*) FROM pg_namespace WHERE nspname = 'tempdb'")).toInt(),
      0);
  EXPECT_EQ(
      host::sql::scalar(plain, QStringLiteral("SELECT count(*) FROM pg_tables WHERE schemaname = 'public'")).toInt(),
      1);
}

TEST_F(PostgresAccountTest, UnreachableServersAndBadTextsAreClearErrors) {
  struct Case {
    QString text;
    QString fragment;
  };
  const Case cases[] = {
      {QStringLiteral("postgresql://wareside@127.0.0.1:1/account"),
       QStringLiteral("Cannot connect to the PostgreSQL server")},
      {dbtest::postgresConnectionString(QStringLiteral("no_such_account"), QStringLiteral("tsql")),
       QStringLiteral("Cannot connect to the PostgreSQL server")},
      {QStringLiteral("postgresql://wareside:secret@127.0.0.1/account"), QStringLiteral("must not hold a password")},
  };
  for (const Case& c : cases) {
    const QString error = openError(c.text);
    EXPECT_TRUE(error.contains(c.fragment)) << c.text.toStdString() << " -> " << error.toStdString();
    EXPECT_FALSE(error.contains(QLatin1String("secret"))) << error.toStdString();
  }
}

}  // namespace

namespace {

host::AccountOptions serverAccountOptions() {
  host::AccountOptions options;
  options.accountName = QStringLiteral("Server account");
  options.adminUserId = QStringLiteral("admin");
  return options;
}

// The tables and views of the database, "schema.name" in order.
QStringList relations(db::Connection& plain) {
  QStringList out;
  for (const auto& row : host::sql::rows(
           plain, QStringLiteral("SELECT n.nspname || '.' || c.relname FROM pg_class c JOIN pg_namespace n ON "
                                 "n.oid = c.relnamespace WHERE c.relkind IN ('r','v') AND n.nspname NOT IN "
                                 "('pg_catalog','information_schema') AND n.nspname NOT LIKE 'pg\\_%' ORDER BY 1")))
    out << row[0].toString();
  return out;
}

TEST_F(PostgresAccountTest, ANewAccountIsMadeOnlyInAnEmptyDatabase) {
  TempDatabase database(Engine::Postgres);
  db::Connection plain = database.open();
  plain.Execute(QStringLiteral("CREATE TABLE other_program (id int)"));
  const QString text = database.connectionString().replace(QLatin1String("dialect=postgres"), QString());
  QString error;
  EXPECT_FALSE(host::createAccount(text, serverAccountOptions(), &error));
  EXPECT_TRUE(error.contains(QLatin1String("is not empty"))) << error.toStdString();
  EXPECT_EQ(relations(plain), QStringList{QStringLiteral("public.other_program")});
}

TEST_F(PostgresAccountTest, AFailedCreationLeavesTheDatabaseEmpty) {
  // the probe, the schema kosystem, a statement of the scripts
  for (int n : {1, 3, 40}) {
    SCOPED_TRACE(n);
    TempDatabase database(Engine::Postgres);
    db::Connection plain = database.open();
    const QString text = database.connectionString().replace(QLatin1String("dialect=postgres"), QString());
    QString error;
    {
      db::testing::StatementFault fault(n);
      EXPECT_FALSE(host::createAccount(text, serverAccountOptions(), &error));
    }
    EXPECT_TRUE(error.startsWith(QLatin1String("The account was not created"))) << error.toStdString();
    EXPECT_EQ(relations(plain), QStringList());
    EXPECT_EQ(host::sql::scalar(plain, QStringLiteral("SELECT count(*) FROM pg_namespace WHERE nspname IN "
                                                      "('kosystem', 'tempdb')"))
                  .toInt(),
              0);
  }
}

TEST_F(PostgresAccountTest, AnAccountMadeOnTheServerOpensWithItsRecord) {
  TempDatabase database(Engine::Postgres);
  db::Connection plain = database.open();
  const QString text = database.connectionString().replace(QLatin1String("dialect=postgres"), QString());
  QString error;
  ASSERT_TRUE(host::createAccount(text, serverAccountOptions(), &error)) << error.toStdString();
  std::optional<host::OpenedAccount> opened = host::openAccount(text, &error);
  ASSERT_TRUE(opened.has_value()) << error.toStdString();
  EXPECT_EQ(opened->record.accountId, QStringLiteral("001"));
  EXPECT_EQ(opened->record.accountName, QStringLiteral("Server account"));
  EXPECT_EQ(opened->record.year, QDate::currentDate().year());
  EXPECT_TRUE(opened->record.path.isEmpty());
  EXPECT_EQ(host::sql::scalar(opened->connection,
                              QStringLiteral("select count(*) from KoSystem..Ua_User where cUser_Id = N'ADMIN'"))
                .toInt(),
            1)
      << "user ids compare without case, as on SQL Server";
  const QStringList made = relations(plain);
  EXPECT_TRUE(made.contains(QStringLiteral("kosystem.ua_account")) ||
              made.contains(QStringLiteral("kosystem.Ua_Account")))
      << made.join(u' ').toStdString();
}

}  // namespace

namespace {

// Item codes are equal on both engines only when they are equal apart from
// case. The server's case-insensitive collation ignores control characters
// altogether, where SQLite's NOCASE counts them: on the server a text that
// holds one is refused before it is sent, so that "SA001" and a control
// character never find item SA001 there. Runs on both engines.
TEST(ItemCodeLookupTest, ACodeWithAControlCharacterDoesNotFindTheItem) {
  const QString account = testsupport::demoAccount();
  if (account.isEmpty()) GTEST_SKIP() << "no demo account";
  db::Connection c;
  c.Open(account);
  const QString lookup = QStringLiteral("select count(*) from Inventory where cInvCode = ");
  ASSERT_EQ(host::sql::scalar(c, lookup + QStringLiteral("@code"), {{QStringLiteral("@code"), QStringLiteral("sa001")}})
                .toInt(),
            1)
      << "codes compare without case";
  for (const char16_t control : {u'\u0001', u'\u0008', u'\u000B', u'\u001F', u'\u007F', u'\u0085', u'\u009F'}) {
    const QString name = QStringLiteral("U+%1").arg(QString::number(control, 16).toUpper().rightJustified(4, u'0'));
    for (const QString& code :
         {QStringLiteral("SA001") + QChar(control), QStringLiteral("SA") + QChar(control) + QStringLiteral("001")}) {
      const std::function<QVariant()> ways[] = {
          [&] { return host::sql::scalar(c, lookup + values::sqlLiteral(code)); },
          [&] {
            return host::sql::scalar(c, lookup + QStringLiteral("@code"), {{QStringLiteral("@code"), code}});
          },
      };
      for (const auto& way : ways) {
        SCOPED_TRACE(name.toStdString() + " at " + std::to_string(code.indexOf(QChar(control))));
        try {
          EXPECT_EQ(way().toInt(), 0) << "found item SA001";
        } catch (const db::Error& e) {
          EXPECT_TRUE(e.message().contains(name)) << e.message().toStdString();
          EXPECT_TRUE(testsupport::onPostgres()) << e.message().toStdString();
        }
      }
    }
  }
}

}  // namespace

// The helper functions translated statements call are the database's own: a
// program replaces an older version of them, what that version left behind
// (an overload the program no longer makes) included, and leaves a newer one
// as it is, whose statements it could otherwise break. Builds from before
// the version was numbered look for a marker function of their own; they
// find it, and leave the helpers alone too.
TEST_F(PostgresAccountTest, HelperFunctionsReplaceOlderOnesAndLeaveNewerOnes) {
  const QString earlierBody = QStringLiteral("SELECT 0::numeric");
  const struct {
    const char* what;
    QString version;  // the body of ws_helpers_version; empty: there is none
    bool replaced;
  } cases[] = {
      {"helpers of a build before the version was numbered", QString(), true},
      {"an older version", QStringLiteral("SELECT 1"), true},
      {"a newer version", QStringLiteral("SELECT 9999"), false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    TempDatabase database(Engine::Postgres);
    const auto tsqlOnce = [&] {
      db::Connection t;
      t.Open(database.connectionString(QStringLiteral("account.db"), db::SqlDialect::Tsql));
      EXPECT_EQ(host::sql::scalar(t, QStringLiteral("select 1")).toInt(), 1);
      t.Close();
      db::closeIdleConnections();
    };
    tsqlOnce();
    db::Connection plain = database.open();
    const auto scalar = [&](const QString& text) { return host::sql::scalar(plain, text).toString(); };
    for (const char* marker : {"ws_helpers_v1()", "ws_helpers_v2()", "ws_helpers_v3()"})
      EXPECT_EQ(scalar(QStringLiteral("SELECT to_regprocedure('public.%1') IS NOT NULL").arg(QLatin1String(marker))),
                QStringLiteral("true"))
          << marker;

    // the database as the other build left it
    plain.Execute(
        QStringLiteral("CREATE OR REPLACE FUNCTION public.ws_to_decimal(x text, p int, s int) RETURNS numeric "
                       "LANGUAGE sql IMMUTABLE AS '%1'; "
                       "CREATE FUNCTION public.ws_to_decimal(x integer, p int, s int) RETURNS numeric "
                       "LANGUAGE sql IMMUTABLE AS '%1'")
            .arg(earlierBody));
    plain.Execute(k.version.isEmpty()
                      ? QStringLiteral("DROP FUNCTION public.ws_helpers_version()")
                      : QStringLiteral("CREATE OR REPLACE FUNCTION public.ws_helpers_version() RETURNS int "
                                       "LANGUAGE sql IMMUTABLE AS '%1'")
                            .arg(k.version));
    plain.Close();
    db::closeIdleConnections();

    tsqlOnce();
    plain = database.open();
    EXPECT_EQ(scalar(QStringLiteral("SELECT prosrc FROM pg_proc WHERE oid = "
                                    "'public.ws_to_decimal(text,integer,integer)'::regprocedure")) == earlierBody,
              !k.replaced);
    EXPECT_EQ(scalar(QStringLiteral("SELECT to_regprocedure('public.ws_to_decimal(integer,integer,integer)') IS NULL")),
              k.replaced ? QStringLiteral("true") : QStringLiteral("false"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT public.ws_helpers_version()")),
              k.replaced ? QString::number(tsql::pgcatalog::helperScriptVersion()) : k.version.mid(7));
    plain.Close();
  }
}
