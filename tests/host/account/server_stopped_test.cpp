// A PostgreSQL server stopped in the middle of a clerk's run, as a shutdown
// or a crash of the server machine would stop it: the clerk gets a clear
// error, whether the run waited between statements or was inside one; the
// run's transaction is never reported as saved; and once the server is back,
// nothing of the run is there and the clerk can work again.
//
// The test stops the whole server, so it runs on a server of its own:
// scripts/with-postgres gives it WARESIDE_PG and the command that stops and
// starts that server (WARESIDE_PG_CTL). Its ctest entry starts one for it.

#include "host/db/account/sql_util.h"
#include "platform/db/connection.h"
#include "platform/db/db_fixture.h"
#include "platform/db/recordset.h"
#include "support/account_engine.h"
#include "support/demo_account.h"
#include "support/print_qstring.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QUrl>

#include <chrono>
#include <future>
#include <string>
#include <thread>

namespace {

using host::sql::scalar;

const QString kLost = QStringLiteral("connection to the PostgreSQL server was lost");

struct Case {
  const char* stopMode;  // pg_ctl's: fast (a shutdown) or immediate (a crash)
  bool inFlight;         // the run is inside a statement when the server stops
};

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
  return std::string(info.param.stopMode[0] == 'f' ? "Shutdown" : "Crash") +
         (info.param.inFlight ? "InsideAStatement" : "BetweenStatements");
}

class ServerStopped : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    control_ = qEnvironmentVariable("WARESIDE_PG_CTL");
    if (!testsupport::onPostgres() || control_.isEmpty())
      GTEST_SKIP() << "stops the server: run on a server of its own (scripts/with-postgres, WARESIDE_PG_CTL)";
    account_ = testsupport::demoAccount();
    ASSERT_FALSE(account_.isEmpty());
  }
  void TearDown() override {
    if (stopped_) server(QStringLiteral("start"));
  }

  void server(const QString& what, const QString& mode = QString()) {
    QStringList args{what};
    if (!mode.isEmpty()) args << mode;
    QProcess p;
    p.start(control_, args);
    ASSERT_TRUE(p.waitForFinished(120000)) << what.toStdString();
    ASSERT_EQ(p.exitCode(), 0) << what.toStdString() << ": " << p.readAllStandardError().toStdString();
    stopped_ = what == QLatin1String("stop");
  }

  // What the run would change, as it stands.
  struct Snapshot {
    double stock = 0;
    long long vouchers = 0, lost = 0;
    bool operator==(const Snapshot&) const = default;
  };
  Snapshot snapshot(db::Connection& c) {
    return {scalar(c, QStringLiteral("select sum(iQuantity) from CurrentStock")).toDouble(),
            scalar(c, QStringLiteral("select count(*) from rdrecord11")).toLongLong(),
            scalar(c, QStringLiteral("select count(*) from rdrecord11 where cCode = N'STOP0001'")).toLongLong()};
  }

  // Whether a connection of the account waits for a lock (`watcher` speaks
  // PostgreSQL's own SQL).
  static bool someoneWaits(db::Connection& watcher) {
    return scalar(watcher, QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                                          "AND wait_event_type = 'Lock'"))
               .toLongLong() > 0;
  }

  QString control_;
  QString account_;
  bool stopped_ = false;
};

TEST_P(ServerStopped, TheClerkIsToldTheRunIsRolledBackAndNothingIsHalfWritten) {
  const Case c = GetParam();
  db::Connection run, other;
  run.Open(account_);
  other.Open(account_);
  const Snapshot before = snapshot(other);

  run.BeginTrans();
  run.Execute(QStringLiteral("update CurrentStock set iQuantity = iQuantity - 1 where cWhCode = N'03'"));
  run.Execute(
      QStringLiteral("insert into rdrecord11 (cCode, cVouchType, cWhCode, dDate) "
                     "values (N'STOP0001', N'11', N'03', '2030-03-15')"));

  const QString next = QStringLiteral("update CurrentStock set iQuantity = iQuantity - 1 where cWhCode = N'01'");
  auto attempt = [&run, next]() -> QString {
    try {
      run.Execute(next);
      return QString();
    } catch (const std::exception& e) {
      return QString::fromUtf8(e.what());
    }
  };

  QString error;
  if (c.inFlight) {
    // Another clerk holds the rows the run's next statement changes: the run
    // waits inside that statement when the server goes.
    other.BeginTrans();
    other.Execute(QStringLiteral("update CurrentStock set iQuantity = iQuantity + 0 where cWhCode = N'01'"));
    db::Connection watcher;
    watcher.Open(dbtest::postgresConnectionString(QUrl(account_).path().mid(1), QStringLiteral("postgres")));
    std::future<QString> waiting = std::async(std::launch::async, attempt);
    QElapsedTimer clock;
    clock.start();
    while (!someoneWaits(watcher) && clock.elapsed() < 20000)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(someoneWaits(watcher)) << "the run's statement did not wait for the other clerk";
    server(QStringLiteral("stop"), QString::fromLatin1(c.stopMode));
    ASSERT_EQ(waiting.wait_for(std::chrono::seconds(60)), std::future_status::ready)
        << "the statement in flight did not end with the server";
    error = waiting.get();
  } else {
    server(QStringLiteral("stop"), QString::fromLatin1(c.stopMode));
    error = attempt();
  }
  // A shutdown ends the other clerk's session too and may free the rows the
  // run waits for just before it ends the run's own: the statement then
  // finishes, and the loss shows at the commit below.
  if (!c.inFlight || !error.isEmpty()) {
    EXPECT_TRUE(error.contains(kLost, Qt::CaseInsensitive)) << error.toStdString();
  }

  // Nothing of the run may be reported as saved, and closing is quiet.
  EXPECT_THROW(run.CommitTrans(), std::exception);
  EXPECT_NO_THROW(run.RollbackTrans());
  EXPECT_NO_THROW(run.Close());
  // The other clerk, who had not yet asked the server anything, may learn
  // of the loss only from the rollback: told so, or nothing to say.
  try {
    other.RollbackTrans();
  } catch (const std::exception& e) {
    EXPECT_TRUE(QString::fromUtf8(e.what()).contains(kLost, Qt::CaseInsensitive)) << e.what();
  }
  EXPECT_NO_THROW(other.Close());

  server(QStringLiteral("start"));
  db::Connection check;
  check.Open(account_);
  EXPECT_EQ(snapshot(check), before) << "stock, vouchers and the run's voucher as before the run";

  // The clerk works again on a new connection, and the run's rows can be written whole.
  run.Open(account_);
  run.BeginTrans();
  run.Execute(
      QStringLiteral("insert into rdrecord11 (cCode, cVouchType, cWhCode, dDate) "
                     "values (N'STOP0001', N'11', N'03', '2030-03-15')"));
  run.RollbackTrans();
  EXPECT_EQ(snapshot(check), before);
}

INSTANTIATE_TEST_SUITE_P(Stops, ServerStopped,
                         ::testing::Values(Case{"fast", false}, Case{"immediate", false}, Case{"fast", true},
                                           Case{"immediate", true}),
                         caseName);

}  // namespace
