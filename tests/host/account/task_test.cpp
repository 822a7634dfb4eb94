// Task registration between login sessions of one account.

#include "fixture.h"

#include "host/account/account_admin.h"
#include "platform/db/recordset.h"
#include "platform/sys/system.h"

#include <QDateTime>
#include <atomic>
#include <ctime>
#include <chrono>
#include <sys/types.h>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>

namespace accounttest {
namespace {

const QString kEdit = QStringLiteral("ST070202");  // exclusive in every account
const QString kIssue = QStringLiteral("ASM0402");  // not exclusive

class TaskTest : public AccountTest {
 protected:
  void SetUp() override {
    AccountTest::SetUp();
    addUser(QStringLiteral("wang"), QStringLiteral("Wang Fang"));
    addUser(QStringLiteral("li"), QStringLiteral("Li Lei"));
    addUser(QStringLiteral("zhou"), QStringLiteral("Zhou Jie"));
    for (const char* user : {"wang", "li"}) {
      for (const QString& right : {kEdit, kIssue}) host::admin::grantRight(conn(), accountId(), QString::fromUtf8(user), right);
    }
    wang = logIn(QStringLiteral("wang"));
    li = logIn(QStringLiteral("li"));
    ASSERT_NE(wang, nullptr);
    ASSERT_NE(li, nullptr);
  }
  int tasks(const QString& code) {
    return scalar(QStringLiteral("select count(*) from KoSystem..Ua_Task where cAuth_Id = '") + code + QLatin1Char('\''))
        .toInt();
  }
  // A session of the account that some other program left behind.
  void addForeignSession(const QString& station, qint64 pid, int minutesSilent) {
    conn().Execute(QStringLiteral("insert into KoSystem..Ua_LoginSession (cSessionKey, cAcc_Id, cUser_Id, cStation, "
                                  "iProcessId, dLogin, dHeartbeat) values ('{F00}', '001', 'zhou', '%1', %2, getutcdate(), "
                                  "dateadd(minute, -%3, getutcdate()))")
                       .arg(station)
                       .arg(pid)
                       .arg(minutesSilent));
    const int id = scalar(QStringLiteral("select iSessionId from KoSystem..Ua_LoginSession where cSessionKey = '{F00}'")).toInt();
    conn().Execute(QStringLiteral("insert into KoSystem..Ua_Task (cAcc_Id, cUser_Id, cAuth_Id, cStation, iSessionId) "
                                  "values ('001', 'zhou', '%1', '%2', %3)")
                       .arg(kEdit, station)
                       .arg(id));
  }

  std::shared_ptr<host::Login> wang;
  std::shared_ptr<host::Login> li;
};

TEST_F(TaskTest, AnExclusiveTaskIsRefusedToTheSecondSessionNamingTheHolder) {
  ASSERT_TRUE(wang->TaskExec(kEdit, hostapi::TaskBegin)) << wang->ShareString().toStdString();
  EXPECT_FALSE(li->TaskExec(kEdit, hostapi::TaskBegin));
  EXPECT_EQ(li->ErrorNumber(), host::Login::TaskInUse);
  const QString refusal = li->ShareString();
  EXPECT_TRUE(refusal.contains(QStringLiteral("wang Wang Fang"))) << refusal.toStdString();
  EXPECT_TRUE(refusal.contains(QStringLiteral("[") + sys::computerName() + QStringLiteral("]"))) << refusal.toStdString();
  EXPECT_TRUE(refusal.contains(QStringLiteral("ST070202"))) << refusal.toStdString();
  // checking the right alone is not refused
  EXPECT_TRUE(li->TaskExec(kEdit, hostapi::TaskCheck));
  // the holder may begin it again
  EXPECT_TRUE(wang->TaskExec(kEdit, hostapi::TaskBegin));
  EXPECT_EQ(tasks(kEdit), 1);

  ASSERT_TRUE(wang->TaskExec(kEdit, hostapi::TaskEnd));
  EXPECT_EQ(tasks(kEdit), 0);
  li->ClearError();
  EXPECT_TRUE(li->TaskExec(kEdit, hostapi::TaskBegin)) << li->ShareString().toStdString();
  EXPECT_FALSE(wang->TaskExec(kEdit, hostapi::TaskBegin));
  EXPECT_TRUE(wang->ShareString().contains(QStringLiteral("li Li Lei"))) << wang->ShareString().toStdString();
}

TEST_F(TaskTest, TheSameUserInTwoSessionsIsRefusedToo) {
  auto again = logIn(QStringLiteral("wang"));
  ASSERT_NE(again, nullptr);
  ASSERT_TRUE(wang->TaskExec(kEdit, hostapi::TaskBegin));
  EXPECT_FALSE(again->TaskExec(kEdit, hostapi::TaskBegin));
}

TEST_F(TaskTest, ASessionThatEndsReleasesItsTasks) {
  ASSERT_TRUE(wang->TaskExec(kEdit, hostapi::TaskBegin));
  ASSERT_TRUE(wang->TaskExec(kIssue, hostapi::TaskBegin));
  wang.reset();  // the login object dies
  EXPECT_EQ(tasks(kEdit), 0);
  EXPECT_EQ(tasks(kIssue), 0);
  EXPECT_TRUE(li->TaskExec(kEdit, hostapi::TaskBegin));

  li->LogOff();
  EXPECT_EQ(tasks(kEdit), 0);
  auto other = logIn(QStringLiteral("wang"));
  ASSERT_NE(other, nullptr);
  EXPECT_TRUE(other->TaskExec(kEdit, hostapi::TaskBegin));
}

TEST_F(TaskTest, CheckOnlyRegistersNothing) {
  ASSERT_TRUE(wang->TaskExec(kEdit, hostapi::TaskCheck));
  EXPECT_EQ(tasks(kEdit), 0);
  EXPECT_TRUE(li->TaskExec(kEdit, hostapi::TaskBegin));
  EXPECT_EQ(tasks(kEdit), 1);
}

TEST_F(TaskTest, ATaskThatIsNotExclusiveMayRunInManySessions) {
  EXPECT_TRUE(wang->TaskExec(kIssue, hostapi::TaskBegin));
  EXPECT_TRUE(li->TaskExec(kIssue, hostapi::TaskBegin));
  EXPECT_EQ(tasks(kIssue), 2);
  EXPECT_TRUE(li->TaskExec(kIssue, hostapi::TaskEnd));
  EXPECT_EQ(tasks(kIssue), 1);
}

TEST_F(TaskTest, AUserWithoutTheRightIsRefusedAndAnAdministratorHoldsEveryRight) {
  auto zhou = logIn(QStringLiteral("zhou"));
  ASSERT_NE(zhou, nullptr);
  for (int mode : {int(hostapi::TaskCheck), int(hostapi::TaskBegin)}) {
    zhou->ClearError();
    EXPECT_FALSE(zhou->TaskExec(kIssue, mode)) << mode;
    EXPECT_EQ(zhou->ErrorNumber(), host::Login::NoRight) << mode;
    EXPECT_TRUE(zhou->ShareString().contains(QStringLiteral("[zhou]"))) << zhou->ShareString().toStdString();
  }
  EXPECT_EQ(tasks(kIssue), 0);
  auto demo = logIn(QStringLiteral("demo"));
  ASSERT_NE(demo, nullptr);
  EXPECT_TRUE(demo->TaskExec(QStringLiteral("ST070201"), hostapi::TaskBegin));
}

TEST_F(TaskTest, AnUnknownModeIsRefused) {
  EXPECT_FALSE(wang->TaskExec(kIssue, 2));
  EXPECT_EQ(wang->ErrorNumber(), host::Login::BadArgument);
  EXPECT_EQ(tasks(kIssue), 0);
}

TEST_F(TaskTest, RowsOfSessionsThatEndedWithoutLoggingOffAreCleared) {
  // a process that has ended, on this station
  const pid_t child = fork();
  if (child == 0) _exit(0);
  ASSERT_GT(child, 0);
  waitpid(child, nullptr, 0);

  struct Case {
    const char* what;
    QString station;
    qint64 pid;
    int minutesSilent;
    bool holderAlive;
  };
  const Case cases[] = {
      {"ended process on this station", sys::computerName(), qint64(child), 0, false},
      {"silent session elsewhere", QStringLiteral("FAR-AWAY"), 4242, 30, false},
      {"live session elsewhere", QStringLiteral("FAR-AWAY"), 4242, 1, true},
      {"this process", sys::computerName(), qint64(getpid()), 0, true},
  };
  for (const Case& c : cases) {
    conn().Execute(QStringLiteral("delete from KoSystem..Ua_Task; delete from KoSystem..Ua_LoginSession where cSessionKey = '{F00}'"));
    addForeignSession(c.station, c.pid, c.minutesSilent);
    li->ClearError();
    EXPECT_EQ(li->TaskExec(kEdit, hostapi::TaskBegin), !c.holderAlive) << c.what;
    if (c.holderAlive) {
      EXPECT_TRUE(li->ShareString().contains(QStringLiteral("zhou Zhou Jie"))) << c.what;
      EXPECT_TRUE(li->ShareString().contains(c.station)) << c.what;
    } else {
      EXPECT_EQ(scalar(QStringLiteral("select count(*) from KoSystem..Ua_LoginSession where cSessionKey = '{F00}'")).toInt(), 0)
          << c.what;
      EXPECT_EQ(tasks(kEdit), 1) << c.what;  // li's own
    }
    li->TaskExec(kEdit, hostapi::TaskEnd);
  }
}

TEST_F(TaskTest, ALoginClearsStaleSessionsOfTheAccount) {
  addForeignSession(QStringLiteral("FAR-AWAY"), 4242, 60);
  EXPECT_EQ(tasks(kEdit), 1);
  auto fresh = logIn(QStringLiteral("li"));
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(tasks(kEdit), 0);
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from KoSystem..Ua_LoginSession")).toInt(), 3);  // wang, li, fresh
}

TEST_F(TaskTest, AHeartbeatKeepsASilentSessionFromBeingTakenForStale) {
  ASSERT_TRUE(wang->TaskExec(kEdit, hostapi::TaskBegin));
  const QString silence =
      QStringLiteral("update KoSystem..Ua_LoginSession set dHeartbeat = dateadd(minute, -30, getutcdate()), "
                     "cStation = 'FAR-AWAY' where iSessionId = %1")
          .arg(wang->sessionId());
  conn().Execute(silence);
  wang->refreshHeartbeat();
  EXPECT_FALSE(li->TaskExec(kEdit, hostapi::TaskBegin));
  EXPECT_EQ(li->ErrorNumber(), host::Login::TaskInUse);
  conn().Execute(silence);  // and without the heartbeat it is taken for stale
  EXPECT_TRUE(li->TaskExec(kEdit, hostapi::TaskBegin)) << li->ShareString().toStdString();
}

TEST_F(TaskTest, ASessionClearedByAnotherClientFailsEveryTaskCallInsteadOfStartingOver) {
  ASSERT_TRUE(wang->TaskExec(kEdit, hostapi::TaskBegin));
  const int cleared = wang->sessionId();
  // Another client took the session for stale: the session and its task are gone.
  conn().Execute(QStringLiteral("delete from KoSystem..Ua_Task where iSessionId = %1; "
                                "delete from KoSystem..Ua_LoginSession where iSessionId = %1")
                     .arg(cleared));
  ASSERT_TRUE(li->TaskExec(kEdit, hostapi::TaskBegin)) << li->ShareString().toStdString();
  const int sessions = scalar(QStringLiteral("select count(*) from KoSystem..Ua_LoginSession")).toInt();

  wang->refreshHeartbeat();  // the timer's beat does not bring it back either
  for (int mode : {int(hostapi::TaskBegin), int(hostapi::TaskCheck), int(hostapi::TaskEnd), int(hostapi::TaskBegin)}) {
    wang->ClearError();
    EXPECT_FALSE(wang->TaskExec(kEdit, mode)) << mode;
    EXPECT_EQ(wang->ErrorNumber(), host::Login::SessionLost) << mode;
    EXPECT_TRUE(wang->ShareString().contains(QStringLiteral("[%1]").arg(cleared))) << wang->ShareString().toStdString();
    EXPECT_TRUE(wang->ShareString().contains(QStringLiteral("log in again"))) << wang->ShareString().toStdString();
  }
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from KoSystem..Ua_LoginSession")).toInt(), sessions);
  EXPECT_EQ(tasks(kEdit), 1);  // li's alone
  // Logging in again gives a working session.
  ASSERT_TRUE(wang->logOn(connectionText(), QStringLiteral("wang"), QString(), QStringLiteral("2024-05-20"),
                          QStringLiteral("en-us")));
  EXPECT_TRUE(wang->TaskExec(kIssue, hostapi::TaskBegin)) << wang->ShareString().toStdString();
}

// The clock of the client that logs in (or of the one that beats) is not the
// clock of the others: neither a skewed clock nor another time zone may make
// a live session stale.
TEST_F(TaskTest, AClockFarAheadDoesNotClearTheLiveSessionsOfThisStation) {
  ASSERT_TRUE(wang->TaskExec(kEdit, hostapi::TaskBegin));
  // Seen from a client whose clock runs fifteen minutes ahead, wang's last
  // heartbeat is fifteen minutes old.
  conn().Execute(QStringLiteral("update KoSystem..Ua_LoginSession set dHeartbeat = dateadd(minute, -15, getutcdate()) "
                                "where iSessionId = %1")
                     .arg(wang->sessionId()));
  auto zhou = logIn(QStringLiteral("zhou"));
  ASSERT_NE(zhou, nullptr);
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from KoSystem..Ua_LoginSession where iSessionId = %1").arg(wang->sessionId()))
                .toInt(),
            1);
  EXPECT_FALSE(li->TaskExec(kEdit, hostapi::TaskBegin));
  EXPECT_EQ(li->ErrorNumber(), host::Login::TaskInUse);
  EXPECT_TRUE(wang->TaskExec(kEdit, hostapi::TaskBegin)) << wang->ShareString().toStdString();
  EXPECT_EQ(tasks(kEdit), 1);
}

// Sets the process's time zone (POSIX TZ) for a scope.
class TimeZone {
 public:
  explicit TimeZone(const char* tz) : had_(qEnvironmentVariableIsSet("TZ")), old_(qgetenv("TZ")) { set(tz); }
  ~TimeZone() {
    if (had_) set(old_.constData());
    else {
      qunsetenv("TZ");
      tzset();
    }
  }

 private:
  static void set(const char* tz) {
    qputenv("TZ", tz);
    tzset();
  }
  bool had_;
  QByteArray old_;
};

TEST_F(TaskTest, AClientInAnotherTimeZoneDoesNotAgeTheSessionsOfOtherStations) {
  TimeZone utc("UTC0");
  ASSERT_TRUE(wang->TaskExec(kEdit, hostapi::TaskBegin));
  // wang works on another computer: only his heartbeat can tell that he is there.
  conn().Execute(QStringLiteral("update KoSystem..Ua_LoginSession set cStation = 'FAR-AWAY' where iSessionId = %1")
                     .arg(wang->sessionId()));
  wang->refreshHeartbeat();
  {
    TimeZone east("WST-2");  // two hours ahead of UTC
    ASSERT_NE(QDateTime::currentDateTime().offsetFromUtc(), 0) << "the time zone could not be changed";
    auto zhou = logIn(QStringLiteral("zhou"));
    ASSERT_NE(zhou, nullptr);
    EXPECT_FALSE(li->TaskExec(kEdit, hostapi::TaskBegin));
    EXPECT_EQ(li->ErrorNumber(), host::Login::TaskInUse);
  }
  EXPECT_TRUE(wang->TaskExec(kEdit, hostapi::TaskBegin)) << wang->ShareString().toStdString();
  EXPECT_EQ(tasks(kEdit), 1);
}

TEST_F(TaskTest, TwoSessionsRacingForAnExclusiveTaskNeverBothHoldIt) {
  std::atomic<int> overlaps{0};
  std::atomic<int> granted{0};
  auto worker = [&](host::Login* login) {
    db::Connection c;
    c.Open(connectionText());
    for (int i = 0; i < 40; ++i) {
      if (!login->TaskExec(kEdit, hostapi::TaskBegin)) {
        login->ClearError();
        continue;
      }
      ++granted;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));  // hold it a moment
      db::Recordset rs;
      rs.Open(QStringLiteral("select count(*) from KoSystem..Ua_Task where cAuth_Id = 'ST070202'"), c);
      if (rs.Fields(0).Value().toInt() != 1) ++overlaps;
      login->TaskExec(kEdit, hostapi::TaskEnd);
    }
  };
  std::thread a(worker, wang.get());
  std::thread b(worker, li.get());
  a.join();
  b.join();
  EXPECT_EQ(overlaps.load(), 0);
  EXPECT_GT(granted.load(), 0);
  EXPECT_EQ(tasks(kEdit), 0);
}

}  // namespace
}  // namespace accounttest
