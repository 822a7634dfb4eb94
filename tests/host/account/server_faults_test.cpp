// A PostgreSQL account whose server goes away, or refuses the clerk: a clear
// error, the transaction rolled back, nothing half-written.

#include "host/db/account/sql_util.h"
#include "host/services/account/account.h"
#include "host/services/account/login.h"
#include "host/services/account/register.h"
#include "hostapi/voucher_co.h"
#include "platform/com/object.h"
#include "platform/db/db_fixture.h"
#include "support/account_engine.h"
#include "support/demo_account.h"
#include "support/print_qstring.h"

#include <QUrl>

namespace {

using host::sql::scalar;

// Gives the tests the text that opens the demo account, and admin_, a second connection to the
// server's postgres database. Because admin_ stays outside the account's database, ending that
// database's connections cannot end admin_ itself. The tests open the account on their own, have
// the server cut or refuse them, and check what the caller is told.
class ServerFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testsupport::onPostgres()) GTEST_SKIP() << "a server's faults: the binary's PostgreSQL run";
    account_ = testsupport::demoAccount();
    ASSERT_FALSE(account_.isEmpty());
    admin_.Open(dbtest::postgresConnectionString(QStringLiteral("postgres"), QStringLiteral("postgres")));
  }
  QString account_;
  db::Connection admin_;
};

// Ends the connections of the account's database that wait inside a
// transaction, as a server restart or a lost network would; waits until the
// server has ended them.
int endBackendsHolding(db::Connection& admin, const QString& database) {
  // The pattern takes connections idle in a transaction, an aborted one included, and leaves those
  // merely idle or running a statement. 10000 is the longest wait in milliseconds for a connection
  // to end; without a wait the caller's next statement could still find it alive.
  db::Recordset rs;
  rs.Open(QStringLiteral("SELECT count(*) FROM (SELECT pg_terminate_backend(pid, 10000) FROM pg_stat_activity "
                         "WHERE datname = '%1' AND state LIKE 'idle in transaction%%') ended")
              .arg(database),
          admin);
  return rs.Fields(0).Value().toInt();
}

// The account's text is a URL, so a path of /acc gives acc.
QString databaseOf(const QString& text) { return QUrl(text).path().mid(1); }

TEST_F(ServerFaults, AConnectionLostInTheMiddleOfARunIsAClearErrorAndWritesNothing) {
  host::registerAccountClasses();
  db::Connection run;
  run.Open(account_);
  // Read before the transaction starts, so both figures are the committed state to compare with at
  // the end.
  const double before = scalar(run, QStringLiteral("select sum(iQuantity) from CurrentStock")).toDouble();
  const long long vouchers = scalar(run, QStringLiteral("select count(*) from rdrecord11")).toLongLong();
  run.BeginTrans();
  run.Execute(QStringLiteral("update CurrentStock set iQuantity = iQuantity - 1 where cWhCode = N'03'"));
  run.Execute(
      QStringLiteral("insert into rdrecord11 (cCode, cVouchType, cWhCode, dDate) "
                     "values (N'LOST0001', N'11', N'03', '2030-03-15')"));
  // Exactly one: run, which has two uncommitted changes and now waits between statements.
  ASSERT_EQ(endBackendsHolding(admin_, databaseOf(account_)), 1);

  QString error;
  try {
    run.Execute(QStringLiteral("update CurrentStock set iQuantity = iQuantity - 1 where cWhCode = N'01'"));
  } catch (const std::exception& e) {
    error = QString::fromUtf8(e.what());
  }
  EXPECT_TRUE(error.contains(QLatin1String("connection to the PostgreSQL server was lost"))) << error.toStdString();
  // Cleaning up after the loss must not raise a second error that would hide the first.
  EXPECT_NO_THROW(run.RollbackTrans());
  EXPECT_NO_THROW(run.Close());

  db::Connection check;
  check.Open(account_);
  EXPECT_DOUBLE_EQ(scalar(check, QStringLiteral("select sum(iQuantity) from CurrentStock")).toDouble(), before);
  EXPECT_EQ(scalar(check, QStringLiteral("select count(*) from rdrecord11")).toLongLong(), vouchers);
  EXPECT_EQ(scalar(check, QStringLiteral("select count(*) from rdrecord11 where cCode = N'LOST0001'")).toLongLong(), 0);
}

TEST_F(ServerFaults, AWrongPasswordIsAClearErrorThatNeverShowsThePassword) {
  // Roles belong to the whole server, not to one database, so the process id keeps simultaneous
  // runs apart.
  const QString role = QStringLiteral("wsclerk_%1").arg(QCoreApplication::applicationPid());
  admin_.Execute(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'right-one' IN ROLE password_login").arg(role));
  QUrl url(account_);
  url.setUserName(role);
  // PGPASSWORD holds for the whole process, so the old value goes back straight after the attempt,
  // before a later connection can pick up the wrong one.
  const QByteArray had = qgetenv("PGPASSWORD");
  qputenv("PGPASSWORD", "wrong-one");
  QString error;
  const bool opened = host::openAccount(url.toString(), &error).has_value();
  if (had.isEmpty())
    qunsetenv("PGPASSWORD");
  else
    qputenv("PGPASSWORD", had);
  admin_.Execute(QStringLiteral("DROP ROLE %1").arg(role));
  EXPECT_FALSE(opened);
  EXPECT_TRUE(error.contains(QLatin1String("Cannot connect to the PostgreSQL server"))) << error.toStdString();
  EXPECT_TRUE(error.contains(QLatin1String("password"))) << error.toStdString();
  EXPECT_FALSE(error.contains(QLatin1String("wrong-one"))) << error.toStdString();
}

}  // namespace
