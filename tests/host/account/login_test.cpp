// Logging in: who may, with what, and what the login object then says.

#include "fixture.h"

#include "host/services/account/account_admin.h"
#include "platform/db/recordset.h"

#include <QFileInfo>

namespace accounttest {
namespace {

// Four users, one for each outcome: wang logs in with a password, li without one, zhao is disabled
// and sun has lost access to the account. The last two have no password either, so an empty one is
// correct for them and the refusal comes from their own state.
class LoginTest : public AccountTest {
 protected:
  void SetUp() override {
    AccountTest::SetUp();
    addUser(QStringLiteral("wang"), QStringLiteral("Wang Fang"), QStringLiteral("Lager#2024"));
    addUser(QStringLiteral("li"), QStringLiteral("Li Lei"));
    addUser(QStringLiteral("zhao"), QStringLiteral("Zhao Min"));
    host::admin::setUserDisabled(conn(), QStringLiteral("zhao"), true);
    addUser(QStringLiteral("sun"), QStringLiteral("Sun Yu"));
    // addUser grants access to the account, so it has to be taken away again afterwards.
    host::admin::revokeAccountAccess(conn(), accountId(), QStringLiteral("sun"));
  }
};

// Runs each faulty login against the same account and compares the text given back, in the
// language asked for.
TEST_F(LoginTest, RefusalsSayWhy) {
  struct Case {
    const char* user;
    const char* password;
    const char* date;
    const char* language;
    // Part of the expected message; the row passes when the error contains it.
    const char* fragment;
  };
  // The rows on dates and on the unknown language use li with an empty password, which is a good
  // login otherwise, so the value under test is the sole reason for refusal. 2023-02-29 has the
  // right form but 2023 is no leap year, while 2024-5-20 is a real day in the wrong form. The row
  // with full-width digits shows that being a digit in Unicode is not enough.
  const Case cases[] = {
      // An unknown user and a wrong password are refused with one text.
      {"nobody", "", "2024-05-20", "en-us", "The user name [nobody] or the password is not correct."},
      {"", "", "2024-05-20", "en-us", "The user name [] or the password is not correct."},
      {"wang", "lager#2024", "2024-05-20", "en-us", "The user name [wang] or the password is not correct."},
      {"wang", "", "2024-05-20", "en-us", "The user name [wang] or the password is not correct."},
      {"li", "something", "2024-05-20", "en-us", "The user name [li] or the password is not correct."},
      {"zhao", "", "2024-05-20", "en-us", "The user [zhao] is disabled."},
      {"sun", "", "2024-05-20", "en-us", "The user [sun] may not log into the account [001]."},
      {"li", "", "2024-13-01", "en-us", "The login date [2024-13-01] is not a date"},
      {"li", "", "20.05.2024", "en-us", "is not a date"},
      // the date is yyyy-MM-dd, a day of the calendar
      {"li", "", "2023-02-29", "en-us", "The login date [2023-02-29] is not a date"},
      {"li", "", "2024-5-20", "en-us", "is not a date"},
      {"li", "", "2024/05/20", "en-us", "is not a date"},
      {"li", "", "20240520", "en-us", "is not a date"},
      {"li", "", "2024-05-20 08:00", "en-us", "is not a date"},
      {"li", "", "２０２４-05-20", "en-us", "is not a date"},
      {"li", "", "2024-05-20", "fr-fr", "[fr-fr]"},
      {"nobody", "", "2024-05-20", "zh-CN", "用户名[nobody]或密码不正确。"},
      {"wang", "x", "2024-05-20", "zh-tw", "用戶名[wang]或密碼不正確。"},
  };
  for (const Case& c : cases) {
    QString error;
    // Calls the login directly, as the fixture's logIn always passes 2024-05-20 and could not try
    // other dates.
    auto login = host::Login::logIn(connectionText(), QString::fromUtf8(c.user), QString::fromUtf8(c.password),
                                    QString::fromUtf8(c.date), QString::fromUtf8(c.language), &error);
    EXPECT_EQ(login, nullptr) << c.user;
    EXPECT_TRUE(error.contains(QString::fromUtf8(c.fragment))) << c.user << ": " << error.toStdString();
  }
  // A refused login must leave no session row behind, whichever check turned it down.
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from KoSystem..Ua_LoginSession")).toInt(), 0);
}

TEST_F(LoginTest, AnAccountThatCannotBeOpenedIsRefused) {
  QString error;
  // Names a file in the test's own temporary folder that was never made, so the failure comes from
  // opening the account and not from the user.
  auto login = host::Login::logIn(QStringLiteral("sqlite:") + dir_.filePath(QStringLiteral("none.wsa")),
                                  QStringLiteral("li"), QString(), QString(), QStringLiteral("en-us"), &error);
  EXPECT_EQ(login, nullptr);
  EXPECT_TRUE(error.startsWith(QStringLiteral("The account cannot be used:"))) << error.toStdString();
  EXPECT_TRUE(error.contains(QStringLiteral("does not exist"))) << error.toStdString();
}

TEST_F(LoginTest, TheLoggedInObjectTellsWhoWhereAndWhen) {
  QString error;
  // The language is given in capitals, and LanguageRegion() below is expected in lower case.
  auto login = logIn(QStringLiteral("wang"), QStringLiteral("Lager#2024"), QStringLiteral("ZH-TW"), &error);
  ASSERT_NE(login, nullptr) << error.toStdString();
  EXPECT_TRUE(login->isLoggedIn());
  EXPECT_FALSE(login->isAdmin());
  EXPECT_EQ(login->cAcc_Id(), QStringLiteral("001"));
  EXPECT_EQ(login->cAccName(), QStringLiteral("Demo works"));
  EXPECT_EQ(login->cUserId(), QStringLiteral("wang"));
  EXPECT_EQ(login->cUserName(), QStringLiteral("Wang Fang"));
  EXPECT_EQ(login->CurDate(), QStringLiteral("2024-05-20"));
  EXPECT_EQ(login->LanguageRegion(), QStringLiteral("zh-tw"));
  const QString text = host::sqliteConnectionText(path_);
  EXPECT_EQ(login->ConnectionString(), text);
  EXPECT_EQ(login->KoDbName(), text);
  EXPECT_EQ(login->KoCurrentDb(), text);
  EXPECT_TRUE(login->GetIstallPath().endsWith(QLatin1Char('/')));
  EXPECT_EQ(login->accountYear(), 2024);

  // cSub_Id() is empty after logging in and is set by a successful Login("ST"). An empty id is
  // refused with BadArgument, and that error number stays until ClearError() sets it back to 0.
  EXPECT_EQ(login->cSub_Id(), QString());
  EXPECT_TRUE(login->Login(QStringLiteral("ST")));
  EXPECT_EQ(login->cSub_Id(), QStringLiteral("ST"));
  EXPECT_FALSE(login->Login(QString()));
  EXPECT_EQ(login->ErrorNumber(), host::Login::BadArgument);
  login->ClearError();
  EXPECT_EQ(login->ErrorNumber(), 0);
  EXPECT_EQ(login->ShareString(), QString());
}

TEST_F(LoginTest, WithoutALanguageTheUsersOwnIsTaken) {
  QString error;
  // The empty language must be passed explicitly, since leaving it out would give the helper's
  // default of en-us. The fixture names no language for li, so zh-cn is what such a user ends up
  // with.
  auto login = logIn(QStringLiteral("li"), QString(), QString(), &error);
  ASSERT_NE(login, nullptr) << error.toStdString();
  EXPECT_EQ(login->LanguageRegion(), QStringLiteral("zh-cn"));
}

TEST_F(LoginTest, PasswordsAreStoredAsSaltedHashesOnly) {
  // Takes the same password as wang, so that only a salt can make the two stored texts differ.
  addUser(QStringLiteral("qian"), QStringLiteral("Qian Hao"), QStringLiteral("Lager#2024"));
  const QString wang =
      scalar(QStringLiteral("select cPassword from KoSystem..Ua_User where cUser_Id = 'wang'")).toString();
  const QString qian =
      scalar(QStringLiteral("select cPassword from KoSystem..Ua_User where cUser_Id = 'qian'")).toString();
  EXPECT_FALSE(wang.contains(QStringLiteral("Lager#2024")));
  EXPECT_FALSE(wang.contains(QStringLiteral("Lager")));
  EXPECT_TRUE(wang.startsWith(QStringLiteral("pbkdf2-sha256$")));
  EXPECT_NE(wang, qian) << "the same password must not give the same stored text";
  // A user without a password has a null here, not a hash of the empty string.
  EXPECT_TRUE(scalar(QStringLiteral("select cPassword from KoSystem..Ua_User where cUser_Id = 'li'")).isNull());

  // Setting a password shuts out the empty one, and setting an empty password lets li in without
  // one again. Both changes count from the very next login.
  host::admin::setPassword(conn(), QStringLiteral("li"), QStringLiteral("neu"));
  EXPECT_EQ(logIn(QStringLiteral("li")), nullptr);
  EXPECT_NE(logIn(QStringLiteral("li"), QStringLiteral("neu")), nullptr);
  host::admin::setPassword(conn(), QStringLiteral("li"), QString());
  EXPECT_NE(logIn(QStringLiteral("li")), nullptr);
}

// Follows the number of session rows: two logins of one user give 2, LogOff() on the first leaves
// 1, and releasing the second leaves 0.
TEST_F(LoginTest, EachLoginIsASessionUntilItEnds) {
  auto a = logIn(QStringLiteral("li"));
  auto b = logIn(QStringLiteral("li"));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a->sessionId(), b->sessionId());
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from KoSystem..Ua_LoginSession")).toInt(), 2);
  a->LogOff();
  EXPECT_FALSE(a->isLoggedIn());
  // Zero stands for no session, so the id cannot be used after LogOff().
  EXPECT_EQ(a->sessionId(), 0);
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from KoSystem..Ua_LoginSession")).toInt(), 1);
  // Releases the test's pointer without calling LogOff(); the session must end with the object all
  // the same.
  b.reset();
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from KoSystem..Ua_LoginSession")).toInt(), 0);
}

TEST_F(LoginTest, ALoginObjectNotLoggedInRefusesWork) {
  // Made directly instead of through logIn, so it has no user, account or session.
  host::Login login;
  EXPECT_FALSE(login.TaskExec(QStringLiteral("ASM0402"), hostapi::TaskCheck));
  EXPECT_EQ(login.ErrorNumber(), host::Login::NotLoggedIn);
  // The same call succeeds on a logged-in object, so it is the missing login that makes it fail.
  EXPECT_FALSE(login.Login(QStringLiteral("ST")));
  // This call reports the missing login by throwing, unlike the two above, which return false.
  EXPECT_THROW(login.GetAuthString(QStringLiteral("warehouse"), QString(), QStringLiteral("R")), std::runtime_error);
  EXPECT_EQ(login.CurDate(), QString());
}

}  // namespace
}  // namespace accounttest
