// Task registration on a PostgreSQL account: whether a session still lives is
// the server's answer (the connection holding its lock), not a process id or
// a heartbeat, so that clients on other computers are told right.

#include "fixture.h"

#include "host/services/account/account_admin.h"
#include "host/services/account/session_liveness.h"
#include "platform/db/db_fixture.h"
#include "platform/sys/system.h"

#include <QUrl>

#include <unistd.h>

namespace accounttest {
namespace {

const QString kEdit = QStringLiteral("ST070202");  // exclusive in every account

class ServerSessionTest : public AccountTest {
 protected:
  void SetUp() override {
    if (!testsupport::onPostgres()) GTEST_SKIP() << "sessions on a server: the binary's PostgreSQL run";
    AccountTest::SetUp();
    for (const char* user : {"wang", "li"}) {
      addUser(QString::fromUtf8(user), QString::fromUtf8(user).toUpper());
      host::admin::grantRight(conn(), accountId(), QString::fromUtf8(user), kEdit);
    }
    wang = logIn(QStringLiteral("wang"));
    li = logIn(QStringLiteral("li"));
    ASSERT_NE(wang, nullptr);
    ASSERT_NE(li, nullptr);
  }

  // Makes the session's row say what, on an embedded account, would decide
  // its life: its station, its process and the age of its heartbeat.
  void describeSession(int sessionId, const QString& station, qint64 pid, int minutesSilent) {
    conn().Execute(QStringLiteral("update KoSystem..Ua_LoginSession set cStation = '%1', iProcessId = %2, "
                                  "dHeartbeat = dateadd(minute, -%3, getutcdate()) where iSessionId = %4")
                       .arg(station)
                       .arg(pid)
                       .arg(minutesSilent)
                       .arg(sessionId));
  }

  // Ends the server connection that holds the session's lock, as a crash or
  // a lost network would; waits until the server has ended it. Only this
  // account's database is looked at: the accounts of other tests on the same
  // server number their sessions alike.
  int endSessionConnection(int sessionId) {
    db::Connection plain;
    plain.Open(dbtest::postgresConnectionString(QUrl(connectionText()).path().mid(1), QStringLiteral("postgres")));
    db::Recordset rs;
    rs.Open(QStringLiteral("SELECT count(*) FROM (SELECT pg_terminate_backend(pid, 10000) FROM pg_locks "
                           "WHERE locktype = 'advisory' AND classid = %1 AND objid = %2 AND objsubid = 2 "
                           "AND database = (SELECT oid FROM pg_database WHERE datname = current_database())) ended")
                .arg(host::liveness::kSessionLockClass)
                .arg(sessionId),
            plain);
    return rs.Fields(0).Value().toInt();
  }

  int sessionRows(int sessionId) {
    return scalar(QStringLiteral("select count(*) from KoSystem..Ua_LoginSession where iSessionId = %1").arg(sessionId))
        .toInt();
  }

  std::shared_ptr<host::Login> wang;
  std::shared_ptr<host::Login> li;
};

TEST_F(ServerSessionTest, ALiveSessionKeepsItsExclusiveTaskWhateverItsRowSays) {
  ASSERT_TRUE(wang->TaskExec(kEdit, hostapi::TaskBegin)) << wang->ShareString().toStdString();
  // another station, a process id nobody has, a heartbeat a day old
  describeSession(wang->sessionId(), QStringLiteral("FAR-AWAY"), 999999999, 24 * 60);
  EXPECT_FALSE(li->TaskExec(kEdit, hostapi::TaskBegin));
  EXPECT_EQ(li->ErrorNumber(), host::Login::TaskInUse);
  EXPECT_TRUE(li->ShareString().contains(QStringLiteral("wang WANG"))) << li->ShareString().toStdString();
  // a third login leaves the live session alone too
  auto third = logIn(QStringLiteral("li"));
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(sessionRows(wang->sessionId()), 1);
  EXPECT_TRUE(wang->TaskExec(kEdit, hostapi::TaskBegin)) << wang->ShareString().toStdString();
}

TEST_F(ServerSessionTest, TheRegistrationOfAClientWhoseConnectionEndedIsCleared) {
  ASSERT_TRUE(wang->TaskExec(kEdit, hostapi::TaskBegin)) << wang->ShareString().toStdString();
  const int gone = wang->sessionId();
  // On an embedded account this row would live: this station, this process,
  // a fresh heartbeat. On the server only the connection counts.
  describeSession(gone, sys::computerName(), qint64(getpid()), 0);
  ASSERT_EQ(endSessionConnection(gone), 1);
  EXPECT_TRUE(li->TaskExec(kEdit, hostapi::TaskBegin)) << li->ShareString().toStdString();
  EXPECT_EQ(sessionRows(gone), 0);
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from KoSystem..Ua_Task where cAuth_Id = '%1'").arg(kEdit)).toInt(),
            1);
  // the client that lost its session is told so, and does not take the task back
  wang->refreshHeartbeat();
  EXPECT_FALSE(wang->TaskExec(kEdit, hostapi::TaskBegin));
  EXPECT_EQ(wang->ErrorNumber(), host::Login::SessionLost);
}

TEST_F(ServerSessionTest, ALoginClearsTheSessionsWhoseConnectionsEndedAndOnlyThose) {
  auto zhou = logIn(QStringLiteral("li"));
  ASSERT_NE(zhou, nullptr);
  const int gone = zhou->sessionId();
  ASSERT_EQ(endSessionConnection(gone), 1);
  auto fresh = logIn(QStringLiteral("wang"));
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(sessionRows(gone), 0);
  EXPECT_EQ(sessionRows(wang->sessionId()), 1);
  EXPECT_EQ(sessionRows(li->sessionId()), 1);
  // a session's lock is its own: a second hold of it is refused
  auto other = host::liveness::ServerSessions::connect(connectionText());
  ASSERT_NE(other, nullptr);
  EXPECT_TRUE(other->isHeld(li->sessionId()));
  EXPECT_FALSE(other->isHeld(gone));
  EXPECT_THROW(other->hold(li->sessionId()), db::Error);
}

TEST_F(ServerSessionTest, TheSameLockKeyInAnotherDatabaseOfTheServerKeepsNoSessionAlive) {
  ASSERT_TRUE(wang->TaskExec(kEdit, hostapi::TaskBegin)) << wang->ShareString().toStdString();
  const int gone = wang->sessionId();
  // Another account of the server (here its maintenance database) holds the
  // lock of a session that bears the same number.
  db::Connection elsewhere;
  elsewhere.Open(dbtest::postgresConnectionString(QStringLiteral("postgres"), QStringLiteral("postgres")));
  db::Recordset taken;
  taken.Open(QStringLiteral("SELECT pg_try_advisory_lock(%1, %2)").arg(host::liveness::kSessionLockClass).arg(gone),
             elsewhere);
  ASSERT_TRUE(taken.Fields(0).Value().toBool());
  auto other = host::liveness::ServerSessions::connect(connectionText());
  ASSERT_NE(other, nullptr);
  EXPECT_TRUE(other->isHeld(gone));
  ASSERT_EQ(endSessionConnection(gone), 1);
  EXPECT_FALSE(other->isHeld(gone));
  // The account's own session is gone: its registration is cleared and the
  // task is free, whatever the other database holds.
  EXPECT_TRUE(li->TaskExec(kEdit, hostapi::TaskBegin)) << li->ShareString().toStdString();
  EXPECT_EQ(sessionRows(gone), 0);
  // while the account's live sessions stay
  EXPECT_EQ(sessionRows(li->sessionId()), 1);
  EXPECT_TRUE(other->isHeld(li->sessionId()));
}

}  // namespace
}  // namespace accounttest
