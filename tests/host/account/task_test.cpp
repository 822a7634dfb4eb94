// Task registration between login sessions of one account.

#include "fixture.h"

#include "host/services/account/account_admin.h"
#include "host/services/account/login_rights.h"
#include "host/services/account/session_liveness.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/sys/system.h"

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QDateTime>
#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

namespace accounttest {
namespace {

const QString kEdit = QStringLiteral("ST070202");  // exclusive in every account
const QString kIssue = QStringLiteral("ASM0402");  // not exclusive
constexpr int kStale = host::Login::kStaleSessionSeconds;

// The clock by which this program watches the heartbeats of other stations'
// sessions, moved on by the test instead of waited for.
class WatchClock {
 public:
  WatchClock() {
    host::liveness::setWatchClock([this] { return start_ + elapsed_; });
  }
  ~WatchClock() { host::liveness::setWatchClock({}); }
  WatchClock(const WatchClock&) = delete;
  WatchClock& operator=(const WatchClock&) = delete;
  void advance(int seconds) { elapsed_ += std::chrono::seconds(seconds); }

 private:
  const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::chrono::steady_clock::duration elapsed_{};
};

class TaskTest : public AccountTest {
 protected:
  void SetUp() override {
    AccountTest::SetUp();
    addUser(QStringLiteral("wang"), QStringLiteral("Wang Fang"));
    addUser(QStringLiteral("li"), QStringLiteral("Li Lei"));
    addUser(QStringLiteral("zhou"), QStringLiteral("Zhou Jie"));
    for (const char* user : {"wang", "li"}) {
      for (const QString& right : {kEdit, kIssue})
        host::admin::grantRight(conn(), accountId(), QString::fromUtf8(user), right);
    }
    wang = logIn(QStringLiteral("wang"));
    li = logIn(QStringLiteral("li"));
    ASSERT_NE(wang, nullptr);
    ASSERT_NE(li, nullptr);
  }
  int tasks(const QString& code) {
    return scalar(QStringLiteral("select count(*) from KoSystem..Ua_Task where cAuth_Id = '") + code +
                  QLatin1Char('\''))
        .toInt();
  }
  int sessionRows(int sessionId) {
    return scalar(QStringLiteral("select count(*) from KoSystem..Ua_LoginSession where iSessionId = %1").arg(sessionId))
        .toInt();
  }
  // A session of the account that some other program registered, holding
  // kEdit; its last heartbeat reads `minutesSilent` old by this clock. Its id.
  int addForeignSession(const QString& station, qint64 pid, int minutesSilent) {
    const QString key = sys::newGuidText();
    conn().Execute(
        QStringLiteral("insert into KoSystem..Ua_LoginSession (cSessionKey, cAcc_Id, cUser_Id, cStation, "
                       "iProcessId, dLogin, dHeartbeat) values ('%1', '001', 'zhou', '%2', %3, getutcdate(), "
                       "dateadd(minute, -%4, getutcdate()))")
            .arg(key, station)
            .arg(pid)
            .arg(minutesSilent));
    const int id =
        scalar(QStringLiteral("select iSessionId from KoSystem..Ua_LoginSession where cSessionKey = '%1'").arg(key))
            .toInt();
    conn().Execute(QStringLiteral("insert into KoSystem..Ua_Task (cAcc_Id, cUser_Id, cAuth_Id, cStation, iSessionId) "
                                  "values ('001', 'zhou', '%1', '%2', %3)")
                       .arg(kEdit, station)
                       .arg(id));
    return id;
  }
  // What the client of a session on another station does every minute: it
  // marks the session's row with its own clock, a minute on from its last mark.
  void beatElsewhere(int sessionId) {
    conn().Execute(QStringLiteral("update KoSystem..Ua_LoginSession set dHeartbeat = dateadd(second, 60, dHeartbeat) "
                                  "where iSessionId = %1")
                       .arg(sessionId));
  }

  WatchClock clock;

  std::shared_ptr<host::Login> wang;
  std::shared_ptr<host::Login> li;
};

TEST_F(TaskTest, AnExclusiveTaskIsRefusedToTheSecondSessionNamingTheHolder) {
  ASSERT_TRUE(wang->TaskExec(kEdit, hostapi::TaskBegin)) << wang->ShareString().toStdString();
  EXPECT_FALSE(li->TaskExec(kEdit, hostapi::TaskBegin));
  EXPECT_EQ(li->ErrorNumber(), host::Login::TaskInUse);
  const QString refusal = li->ShareString();
  EXPECT_TRUE(refusal.contains(QStringLiteral("wang Wang Fang"))) << refusal.toStdString();
  EXPECT_TRUE(refusal.contains(QStringLiteral("[") + sys::computerName() + QStringLiteral("]")))
      << refusal.toStdString();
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

// A refusal names the right in the clerk's language: every right of the
// catalogue has its name in each language (English without a Chinese
// character); one an administrator added goes by its catalogue name.
TEST_F(TaskTest, ARightIsNamedInTheLanguageOfTheLogin) {
  host::admin::addRight(conn(), QStringLiteral("ZZ0001"), QStringLiteral("自定义"), QStringLiteral("ST"), false,
                        QString());
  QStringList ids;
  for (db::Recordset rs =
           db::openText(conn(), QStringLiteral("select cAuth_Id from KoSystem..ua_auth order by cAuth_Id"));
       !rs.Eof(); rs.MoveNext())
    ids << rs.Fields(0).Value().toString();
  ASSERT_TRUE(ids.contains(QStringLiteral("SA990102")));
  for (const QString& id : ids)
    for (const char* language : {"zh-cn", "zh-tw", "en-us"}) {
      const QString name = host::LoginRights::functionName(conn(), id, QLatin1String(language));
      SCOPED_TRACE(name.toStdString());
      if (id == QLatin1String("ZZ0001")) {
        EXPECT_EQ(name, QStringLiteral("ZZ0001 自定义"));
        continue;
      }
      ASSERT_TRUE(name.startsWith(id + QLatin1Char(' ')));
      EXPECT_GT(name.size(), id.size() + 1);
      bool chinese = false;
      for (const QChar c : name) chinese = chinese || c.unicode() >= 0x3000;
      EXPECT_EQ(chinese, QLatin1String(language) != QLatin1String("en-us"));
    }
  EXPECT_EQ(host::LoginRights::functionName(conn(), QStringLiteral("SA990102"), QStringLiteral("en-us")),
            QStringLiteral("SA990102 Workflow approval"));
}

TEST_F(TaskTest, AnUnknownModeIsRefused) {
  EXPECT_FALSE(wang->TaskExec(kIssue, 2));
  EXPECT_EQ(wang->ErrorNumber(), host::Login::BadArgument);
  EXPECT_EQ(tasks(kIssue), 0);
}

// A session of this station lives while its process runs; one of another
// station while its heartbeat moves, as this program sees it: a first look
// never finds it stale, however old its heartbeat reads by this clock, and
// the task comes free once its heartbeat stood still for the stale period
// under this program's eyes.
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
    int secondsWatched;  // after the first look, before the last
    bool beating;        // while watched
    bool holderAlive;
  };
  const QString here = sys::computerName();
  const QString far = QStringLiteral("FAR-AWAY");
  const Case cases[] = {
      {"ended process on this station, at the first look", here, qint64(child), 0, false, false},
      {"silent session elsewhere, at the first look", far, 4242, 0, false, true},
      {"silent session elsewhere, watched a moment short of the stale period", far, 4242, kStale - 1, false, true},
      {"silent session elsewhere, watched for the stale period", far, 4242, kStale, false, false},
      {"beating session elsewhere, watched for three stale periods", far, 4242, 3 * kStale, true, true},
      {"this process, watched for three stale periods", here, qint64(getpid()), 3 * kStale, false, true},
  };
  for (const Case& c : cases) {
    conn().Execute(
        QStringLiteral("delete from KoSystem..Ua_Task; delete from KoSystem..Ua_LoginSession where cUser_Id = 'zhou'"));
    const int id = addForeignSession(c.station, c.pid, 30);
    li->ClearError();
    bool taken = li->TaskExec(kEdit, hostapi::TaskBegin);
    if (c.secondsWatched > 0) {
      EXPECT_FALSE(taken) << c.what;
      for (int watched = 0; watched < c.secondsWatched; watched += 60) {
        clock.advance(std::min(60, c.secondsWatched - watched));
        if (c.beating) beatElsewhere(id);
      }
      li->ClearError();
      taken = li->TaskExec(kEdit, hostapi::TaskBegin);
    }
    EXPECT_EQ(taken, !c.holderAlive) << c.what;
    if (c.holderAlive) {
      EXPECT_EQ(li->ErrorNumber(), host::Login::TaskInUse) << c.what;
      EXPECT_TRUE(li->ShareString().contains(QStringLiteral("zhou Zhou Jie"))) << c.what;
      EXPECT_TRUE(li->ShareString().contains(c.station)) << c.what;
      EXPECT_EQ(sessionRows(id), 1) << c.what;
    } else {
      EXPECT_EQ(sessionRows(id), 0) << c.what;
      EXPECT_EQ(tasks(kEdit), 1) << c.what;  // li's own
    }
    li->TaskExec(kEdit, hostapi::TaskEnd);
  }
}

TEST_F(TaskTest, ALoginClearsStaleSessionsOfTheAccount) {
  const int gone = addForeignSession(QStringLiteral("FAR-AWAY"), 4242, 60);
  EXPECT_EQ(tasks(kEdit), 1);
  // On a server nobody holds the session's lock: the first login clears it.
  // On an embedded account the first login's look starts the watch of its
  // heartbeat, and a login once the heartbeat stood still that long clears it.
  auto first = logIn(QStringLiteral("li"));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(sessionRows(gone), testsupport::onPostgres() ? 0 : 1);
  clock.advance(kStale);
  auto fresh = logIn(QStringLiteral("li"));
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(sessionRows(gone), 0);
  EXPECT_EQ(tasks(kEdit), 0);
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from KoSystem..Ua_LoginSession")).toInt(),
            4);  // wang, li, first, fresh
}

TEST_F(TaskTest, AHeartbeatKeepsASilentSessionFromBeingTakenForStale) {
  ASSERT_TRUE(wang->TaskExec(kEdit, hostapi::TaskBegin));
  // wang works on another computer; his last heartbeat reads half an hour old.
  conn().Execute(QStringLiteral("update KoSystem..Ua_LoginSession set dHeartbeat = dateadd(minute, -30, getutcdate()), "
                                "cStation = 'FAR-AWAY' where iSessionId = %1")
                     .arg(wang->sessionId()));
  EXPECT_FALSE(li->TaskExec(kEdit, hostapi::TaskBegin));  // the first look
  clock.advance(kStale);
  wang->refreshHeartbeat();  // the timer's beat, just in time
  EXPECT_FALSE(li->TaskExec(kEdit, hostapi::TaskBegin));
  EXPECT_EQ(li->ErrorNumber(), host::Login::TaskInUse);
  clock.advance(kStale);  // and without a beat for that long it is taken for stale
  li->ClearError();
  EXPECT_TRUE(li->TaskExec(kEdit, hostapi::TaskBegin)) << li->ShareString().toStdString();
  EXPECT_FALSE(wang->TaskExec(kEdit, hostapi::TaskBegin));
  EXPECT_EQ(wang->ErrorNumber(), host::Login::SessionLost);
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
  EXPECT_EQ(
      scalar(
          QStringLiteral("select count(*) from KoSystem..Ua_LoginSession where iSessionId = %1").arg(wang->sessionId()))
          .toInt(),
      1);
  EXPECT_FALSE(li->TaskExec(kEdit, hostapi::TaskBegin));
  EXPECT_EQ(li->ErrorNumber(), host::Login::TaskInUse);
  EXPECT_TRUE(wang->TaskExec(kEdit, hostapi::TaskBegin)) << wang->ShareString().toStdString();
  EXPECT_EQ(tasks(kEdit), 1);
}

// Two stations whose clocks disagree: a heartbeat written with one clock and
// read with the other looks as old (or as young) as the difference, so no
// station may take another's session for stale by its heartbeat's age.
TEST_F(TaskTest, AStationWhoseClockRunsAheadNeitherClearsNorTakesTheLiveSessionOfAnother) {
  ASSERT_TRUE(wang->TaskExec(kEdit, hostapi::TaskBegin)) << wang->ShareString().toStdString();
  const int held = wang->sessionId();
  conn().Execute(QStringLiteral("update KoSystem..Ua_LoginSession set cStation = 'STATION-A' where iSessionId = %1; "
                                "update KoSystem..Ua_Task set cStation = 'STATION-A' where iSessionId = %1")
                     .arg(held));
  // wang works on STATION-A, whose clock runs a quarter of an hour behind
  // this station's: every beat marks his row with his own time.
  const QDateTime aStarts = QDateTime::currentDateTimeUtc().addSecs(-15 * 60);
  int beats = 0;
  auto beatOnA = [&] {
    wang->refreshHeartbeat();
    conn().Execute(QStringLiteral("update KoSystem..Ua_LoginSession set dHeartbeat = '%1' where iSessionId = %2")
                       .arg(aStarts.addSecs(60 * beats++).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")))
                       .arg(held));
  };
  beatOnA();
  // This station begins wang's exclusive task, and logs in, while wang beats
  // every minute for two stale periods.
  for (int minute = 0; minute <= 2 * kStale / 60; ++minute) {
    SCOPED_TRACE(minute);
    li->ClearError();
    EXPECT_FALSE(li->TaskExec(kEdit, hostapi::TaskBegin));
    EXPECT_EQ(li->ErrorNumber(), host::Login::TaskInUse);
    EXPECT_TRUE(li->ShareString().contains(QStringLiteral("STATION-A"))) << li->ShareString().toStdString();
    if (minute % 5 == 0) {
      auto zhou = logIn(QStringLiteral("zhou"));
      ASSERT_NE(zhou, nullptr);
    }
    EXPECT_EQ(sessionRows(held), 1);
    clock.advance(60);
    beatOnA();
  }
  EXPECT_TRUE(wang->TaskExec(kEdit, hostapi::TaskBegin)) << wang->ShareString().toStdString();
  EXPECT_EQ(tasks(kEdit), 1);
}

// Sets the process's time zone (POSIX TZ) for a scope.
class TimeZone {
 public:
  explicit TimeZone(const char* tz) : had_(qEnvironmentVariableIsSet("TZ")), old_(qgetenv("TZ")) { set(tz); }
  ~TimeZone() {
    if (had_)
      set(old_.constData());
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
