// Refused logins: one text and the same work for an unknown user as for a
// wrong password, growing waits, a log line per refusal; password hashes of
// older iteration counts are raised at the next login.

#include "fixture.h"

#include "host/services/account/account_admin.h"
#include "host/services/account/password.h"

#include <QElapsedTimer>
#include <QStringList>
#include <algorithm>
#include <mutex>

namespace accounttest {
namespace {

using std::chrono::milliseconds;

class LoginSecurityTest : public AccountTest {
 protected:
  void SetUp() override {
    AccountTest::SetUp();
    addUser(QStringLiteral("wang"), QStringLiteral("Wang Fang"), QStringLiteral("Lager#2024"));
    addUser(QStringLiteral("li"), QStringLiteral("Li Lei"), QStringLiteral("Li-2024"));
  }
  bool refused(const QString& user, const QString& password, QString* error = nullptr) {
    return logIn(user, password, QStringLiteral("en-us"), error) == nullptr;
  }
  QString storedHash(const QString& user) {
    return scalar(QStringLiteral("select cPassword from KoSystem..Ua_User where cUser_Id = '%1'").arg(user)).toString();
  }
};

// Messages of the login's category, while it lives.
class LoginLog {
 public:
  LoginLog() {
    std::lock_guard<std::mutex> lock(mutex());
    lines().clear();
    previous_ = qInstallMessageHandler(&LoginLog::handle);
  }
  ~LoginLog() { qInstallMessageHandler(previous_); }
  QStringList taken() {
    std::lock_guard<std::mutex> lock(mutex());
    return lines();
  }

 private:
  static void handle(QtMsgType, const QMessageLogContext& context, const QString& text) {
    if (!context.category || QByteArray(context.category) != "wareside.host.login") return;
    std::lock_guard<std::mutex> lock(mutex());
    lines() << text;
  }
  static std::mutex& mutex() {
    static std::mutex m;
    return m;
  }
  static QStringList& lines() {
    static QStringList l;
    return l;
  }
  QtMessageHandler previous_ = nullptr;
};

TEST(LoginFailureDelay, NoneForTheFirstThenDoublingToFourSeconds) {
  const struct {
    int failures;
    long long ms;
  } cases[] = {{0, 0}, {1, 0}, {2, 500}, {3, 1000}, {4, 2000}, {5, 4000}, {6, 4000}, {100, 4000}};
  for (const auto& c : cases) EXPECT_EQ(host::Login::failureDelay(c.failures).count(), c.ms) << c.failures;
}

TEST_F(LoginSecurityTest, RepeatedFailuresOfAUserWaitLongerEachTimeUntilALoginSucceeds) {
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(refused(QStringLiteral("wang"), QStringLiteral("guess %1").arg(i)));
  EXPECT_EQ(waits_, (std::vector<milliseconds>{milliseconds(500), milliseconds(1000), milliseconds(2000),
                                               milliseconds(4000), milliseconds(4000)}));
  // Another user's count is his own; an unknown id counts as well.
  waits_.clear();
  EXPECT_TRUE(refused(QStringLiteral("li"), QStringLiteral("guess")));
  EXPECT_TRUE(waits_.empty());
  EXPECT_TRUE(refused(QStringLiteral("ghost"), QStringLiteral("guess")));
  EXPECT_TRUE(refused(QStringLiteral("ghost"), QStringLiteral("guess")));
  EXPECT_EQ(waits_, (std::vector<milliseconds>{milliseconds(500)}));
  // Other programs see the count: it is kept with the account.
  EXPECT_EQ(scalar(QStringLiteral("select iFailures from KoSystem..Ua_LoginFailure where cUser_Id = 'wang'")).toInt(),
            6);

  // A successful login starts the count afresh.
  waits_.clear();
  EXPECT_FALSE(refused(QStringLiteral("wang"), QStringLiteral("Lager#2024")));
  EXPECT_TRUE(refused(QStringLiteral("wang"), QStringLiteral("guess")));
  EXPECT_TRUE(waits_.empty());
  EXPECT_TRUE(refused(QStringLiteral("wang"), QStringLiteral("guess")));
  EXPECT_EQ(waits_, (std::vector<milliseconds>{milliseconds(500)}));

  // So does a quiet spell; and the counts it ended are dropped.
  waits_.clear();
  conn().Execute(
      QStringLiteral("update KoSystem..Ua_LoginFailure set dLastFailure = dateadd(minute, -20, getutcdate())"));
  EXPECT_TRUE(refused(QStringLiteral("wang"), QStringLiteral("guess")));
  EXPECT_TRUE(waits_.empty());
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from KoSystem..Ua_LoginFailure")).toInt(), 1);
}

TEST_F(LoginSecurityTest, AnAccountWithoutTheFailureTableCountsFailuresInTheProgram) {
  // An account made by an earlier version.
  conn().Execute(QStringLiteral("drop table KoSystem..Ua_LoginFailure"));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(refused(QStringLiteral("wang"), QStringLiteral("guess")));
  EXPECT_EQ(waits_, (std::vector<milliseconds>{milliseconds(500), milliseconds(1000)}));
  waits_.clear();
  EXPECT_FALSE(refused(QStringLiteral("wang"), QStringLiteral("Lager#2024")));
  EXPECT_TRUE(refused(QStringLiteral("wang"), QStringLiteral("guess")));
  EXPECT_TRUE(waits_.empty());
}

TEST_F(LoginSecurityTest, EveryRefusalIsLoggedWithoutThePassword) {
  LoginLog log;
  const struct {
    const char* user;
    const char* password;
    const char* reason;
  } cases[] = {
      {"wang", "Sekret-Eins!", "wrong password"},
      {"ghost", "Sekret-Zwei!", "unknown user"},
      {"wang", "Sekret-Drei!", "wrong password"},
  };
  for (const auto& c : cases) EXPECT_TRUE(refused(QString::fromUtf8(c.user), QString::fromUtf8(c.password)));
  const QStringList lines = log.taken();
  QStringList refusals;
  for (const QString& line : lines) {
    if (line.contains(QStringLiteral("login refused"))) refusals << line;
    EXPECT_FALSE(line.contains(QStringLiteral("Sekret"))) << line.toStdString();
  }
  ASSERT_EQ(refusals.size(), 3) << lines.join(QLatin1Char('\n')).toStdString();
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(refusals[i].contains(QStringLiteral("\"%1\"").arg(QString::fromUtf8(cases[i].user))))
        << refusals[i].toStdString();
    EXPECT_TRUE(refusals[i].contains(QString::fromUtf8(cases[i].reason))) << refusals[i].toStdString();
  }
  EXPECT_TRUE(refusals[2].contains(QStringLiteral("failure 2 in a row"))) << refusals[2].toStdString();

  // A typed line break does not start a line of its own.
  EXPECT_TRUE(refused(QStringLiteral("ghost\nlogin refused: forged"), QStringLiteral("x")));
  const QString last = log.taken().last();
  EXPECT_FALSE(last.contains(QLatin1Char('\n'))) << last.toStdString();
  EXPECT_TRUE(last.contains(QStringLiteral("\"ghost?login refused: forged\""))) << last.toStdString();
}

TEST_F(LoginSecurityTest, AnUnknownUserTakesAboutAsLongAsAWrongPassword) {
  // A user with a hash of the default count, as every real user has.
  addUser(QStringLiteral("zhou"), QStringLiteral("Zhou Jie"), QStringLiteral("Zhou-2024"), false,
          host::password::kDefaultIterations);
  auto refusedIn = [&](const QString& user) {
    QElapsedTimer timer;
    timer.start();
    QString error;
    EXPECT_TRUE(refused(user, QStringLiteral("wrong"), &error));
    const qint64 took = timer.elapsed();
    EXPECT_EQ(error, QStringLiteral("The user name [%1] or the password is not correct.").arg(user));
    return took;
  };
  // The best of each over rounds of one try each: a loaded machine stretches
  // single tries. Two rounds at least; more, up to five, only while the two
  // are not yet alike. An unknown user who is answered at once (or slowly)
  // stays so in every round.
  qint64 wrongPassword = std::numeric_limits<qint64>::max();
  qint64 unknownUser = std::numeric_limits<qint64>::max();
  auto alike = [&] { return unknownUser * 2 > wrongPassword && unknownUser < wrongPassword * 2; };
  for (int round = 0; round < 5 && (round < 2 || !alike()); ++round) {
    wrongPassword = std::min(wrongPassword, refusedIn(QStringLiteral("zhou")));
    unknownUser = std::min(unknownUser, refusedIn(QStringLiteral("nobody-here")));
  }
  EXPECT_GT(wrongPassword, 0);
  EXPECT_TRUE(alike()) << unknownUser << " ms vs " << wrongPassword << " ms";
}

TEST_F(LoginSecurityTest, AnOlderHashIsRaisedToTheDefaultCountAtTheNextSuccessfulLogin) {
  const QString before = storedHash(QStringLiteral("wang"));
  ASSERT_EQ(host::password::iterationsOf(before), kTestIterations);

  EXPECT_TRUE(refused(QStringLiteral("wang"), QStringLiteral("lager#2024")));
  EXPECT_EQ(storedHash(QStringLiteral("wang")), before);  // a failure changes nothing

  QString error;
  ASSERT_FALSE(refused(QStringLiteral("wang"), QStringLiteral("Lager#2024"), &error)) << error.toStdString();
  const QString after = storedHash(QStringLiteral("wang"));
  EXPECT_NE(after, before);
  EXPECT_EQ(host::password::iterationsOf(after), host::password::kDefaultIterations);
  EXPECT_TRUE(host::password::verify(QStringLiteral("Lager#2024"), after));
  EXPECT_FALSE(after.contains(QStringLiteral("Lager")));

  // Logging in again neither fails nor hashes anew.
  ASSERT_FALSE(refused(QStringLiteral("wang"), QStringLiteral("Lager#2024"), &error)) << error.toStdString();
  EXPECT_EQ(storedHash(QStringLiteral("wang")), after);
}

}  // namespace
}  // namespace accounttest
