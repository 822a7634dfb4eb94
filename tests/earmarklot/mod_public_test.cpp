// Earmarklot's module procedures on the host's services and the demo account.
#include "earmarklot/mod_public.h"
#include "common/module/texts.h"
#include "earmarklot/session.h"
#include "support.h"

#include "support/demo_environment.h"
#include "support/fake_system.h"
#include "support/print_qstring.h"
#include "support/stub_login.h"
#include "wareside/registration.h"

#include "host/services/account/account_admin.h"
#include "host/services/account/login.h"
#include "hostapi/host_helper.h"
#include "hostapi/services.h"
#include "platform/db/connection.h"
#include "platform/db/fault_switch.h"
#include "platform/ui/scripted_ui.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace earmarklot {
namespace {

using earmarklottest::resetSession;
using earmarklottest::session;

// The binary's demo account and application are made once, in support.cpp.

std::shared_ptr<host::ClientLogin> logIn(const QString& user) {
  QString error;
  // The password is empty and the date and language are fixed, so tests differ only by user. A
  // refused login is recorded as a non-fatal failure and comes back null, which is why callers
  // assert on the pointer before they dereference it.
  auto login = host::ClientLogin::logIn(testsupport::DemoEnvironment::connectionText(), user, QString(),
                                        QStringLiteral("2024-06-03"), QStringLiteral("zh-cn"), &error);
  EXPECT_NE(login, nullptr) << error.toStdString();
  return login;
}

TEST(ModPublic, SqlStrByTypeANullTruthValueReadsZero) {
  using T = db::DataType;
  struct Case {
    T type;
    QVariant value;
    QVariant expected;
  };
  // A null reads differently by type: 0.0 for the number types, empty text for VarWChar and
  // DBTimeStamp, 0 for Boolean and the bare word NULL for GUID. Only the GUID and Binary rows
  // expect a finished SQL literal: it's becomes N'it''s' with its quote doubled, while the
  // VarWChar O'Neil comes back as it went in.
  const Case cases[] = {
      {T::Decimal, QVariant(), QVariant(0.0)},
      {T::Integer, QVariant(7), QVariant(7.0)},
      {T::Numeric, QVariant(QStringLiteral("2.5")), QVariant(2.5)},
      {T::VarWChar, QVariant(), QVariant(QString())},
      {T::VarWChar, QVariant(QStringLiteral("O'Neil")), QVariant(QStringLiteral("O'Neil"))},
      {T::DBTimeStamp, QVariant(), QVariant(QString())},
      {T::Boolean, QVariant(true), QVariant(1)},
      {T::Boolean, QVariant(false), QVariant(0)},
      {T::Boolean, QVariant(), QVariant(0)},
      {T::GUID, QVariant(), QVariant(QStringLiteral("NULL"))},
      {T::GUID, QVariant(QStringLiteral("{A-B}")), QVariant(QStringLiteral("N'{A-B}'"))},
      {T::Binary, QVariant(QStringLiteral("it's")), QVariant(QStringLiteral("N'it''s'"))},
  };
  for (const Case& c : cases) {
    const QVariant got = SqlStr(c.type, c.value);
    EXPECT_EQ(got, c.expected) << static_cast<int>(c.type) << " " << c.value.toString().toStdString();
  }
}

TEST(ModPublic, TaskBeginEndByModeText) {
  const QString task = QStringLiteral("ST03080101");
  ui::ScriptedUi script;
  // The script must be in place before the first call that may show a message. It is declared
  // ahead of the scope that installs it, so it also outlives that scope.
  ui::ScopedServices use(script);
  auto login = logIn(QStringLiteral("demo"));
  ASSERT_NE(login, nullptr);
  EXPECT_TRUE(TaskBeginEnd(*login, task, QStringLiteral("-1")));
  EXPECT_TRUE(TaskBeginEnd(*login, task, QStringLiteral("1")));
  EXPECT_TRUE(TaskBeginEnd(*login, task, QStringLiteral("0")));
  // The mode is compared as exact text, without trimming or number conversion: " 0" and "-1 " are
  // as unknown as "2" and answer false.
  for (const char* mode : {"2", "", " 0", "-1 "})
    EXPECT_FALSE(TaskBeginEnd(*login, task, QString::fromUtf8(mode))) << mode;
  // Neither the three accepted modes nor the four unknown ones may show a message; an unknown mode
  // fails silently.
  EXPECT_TRUE(script.calls().empty());

  {
    db::Connection conn;
    conn.Open(testsupport::DemoEnvironment::connectionText());
    host::admin::UserSpec clerk;
    // Only the id is set: the clerk gets no rights here, which is what makes the task refuse him
    // later, and no password, which fits the empty one logIn passes.
    clerk.id = QStringLiteral("norights7");
    host::admin::addUser(conn, clerk, QStringLiteral("001"));
  }
  auto clerk = logIn(QStringLiteral("norights7"));
  ASSERT_NE(clerk, nullptr);
  EXPECT_TRUE(TaskBeginEnd(*clerk, task, QStringLiteral("0"))) << "ending answers true even when refused";
  // The answer has to be queued before the call that shows the message. The refusal then shows
  // exactly one, counted below.
  script.answerMsgBox(ui::Ok);
  EXPECT_FALSE(TaskBeginEnd(*clerk, task, QStringLiteral("-1")));
  ASSERT_EQ(script.calls().size(), 1u);
  EXPECT_EQ(script.calls()[0].style, 64);
  EXPECT_EQ(script.calls()[0].title, hostapi::hostHelper().GetString(QString::fromLatin1(kMessageCaptionKey)));
  EXPECT_FALSE(TaskBeginEnd(*clerk, task, QStringLiteral("1")));
}

TEST(ModPublic, MessageCaptionIsAlwaysTheComponentsAndTheAnswerComesBack) {
  ui::ScriptedUi script;
  ui::ScopedServices use(script);
  // No is scripted so that the value returned can be traced to the answer given in the box.
  script.answerMsgBox(ui::No);
  EXPECT_EQ(ShowMessage(QStringLiteral("Go on?"), 36, QStringLiteral("ignored title")), ui::No);
  ASSERT_EQ(script.calls().size(), 1u);
  EXPECT_EQ(script.calls()[0].title, hostapi::hostHelper().GetString(QString::fromLatin1(kMessageCaptionKey)));
  // If GetString merely echoed a key it has no text for, the comparison above would still hold;
  // this one rules that out.
  EXPECT_NE(script.calls()[0].title, QString::fromLatin1(kMessageCaptionKey)) << "the key has a text";
  EXPECT_EQ(script.calls()[0].style, 36);
}

// A text speaks the language of the clerk behind the login handed over,
// read once while the same login is handed over and again for another; a
// login without a clerk, none, or a clerk who names no language give the
// default language. A new session builds its context afresh.
TEST(ModPublic, UserTextReadsTheClerksLanguageOncePerLogin) {
  Session session;
  // The lambda hides the function of the same name, hence the qualified call inside. It holds the
  // session by reference, so it also sees the new one assigned further down.
  const auto UserText = [&session](const std::shared_ptr<hostapi::QsLogin>& login, const char* key) {
    return earmarklot::UserText(session.context, login, key);
  };
  const char* key = kNothingPositiveKey;
  const auto in = [key](const char* language) { return modsvc::text(key, QString::fromLatin1(language)); };
  auto english = std::make_shared<testsupport::LanguageCountingLogin>(QStringLiteral("en-us"));
  const auto login = std::make_shared<testsupport::FakeSystem>(db::Connection(), english);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(UserText(login, key), in("en-us"));
  // Three texts for the same login cost one question about the language.
  EXPECT_EQ(english->asked, 1);
  // Were both texts equal, the comparisons here could not tell which language was used.
  EXPECT_NE(in("en-us"), in("zh-cn")) << "the languages differ";

  auto traditional = std::make_shared<testsupport::LanguageCountingLogin>(QStringLiteral("zh-tw"));
  EXPECT_EQ(UserText(std::make_shared<testsupport::FakeSystem>(db::Connection(), traditional), key), in("zh-tw"));
  // Only the latest login is remembered: the traditional one displaced this one, so coming back
  // asks a second time.
  EXPECT_EQ(UserText(login, key), in("en-us"));
  EXPECT_EQ(english->asked, 2);

  // The three roads to the default language follow in turn: no login, a login without a clerk, and
  // a clerk whose language is empty.
  EXPECT_EQ(UserText(nullptr, key), in("zh-cn"));
  EXPECT_EQ(UserText(std::make_shared<testsupport::FakeSystem>(db::Connection()), key), in("zh-cn"));
  auto unnamed = std::make_shared<testsupport::LanguageCountingLogin>(QString());
  EXPECT_EQ(UserText(std::make_shared<testsupport::FakeSystem>(db::Connection(), unnamed), key), in("zh-cn"));

  // The logins in between displaced this one, so this is the third question; the fresh session
  // below causes the fourth.
  EXPECT_EQ(UserText(login, key), in("en-us"));
  session = Session{};
  EXPECT_EQ(UserText(login, key), in("en-us"));
  EXPECT_EQ(english->asked, 4);
}

// A text of wide characters is written whole and reads back whole; a missing
// value reads empty.
TEST(ModPublic, RegistryTextsReadBackWhole) {
  // The milliseconds in the path give each run a key of its own, so the first read finds no value
  // left by an earlier run.
  const QString path = QString::fromLatin1(kLayoutKeyPath) + QStringLiteral("\\Test") +
                       QString::number(QDateTime::currentMSecsSinceEpoch());
  EXPECT_EQ(GetRegString(path, QStringLiteral("none")), QString());
  // All three values go to the same name, so each write must replace the one before; the empty one
  // comes last and must not leave "1200,800" behind.
  for (const QString& value : {QStringLiteral("仓库一,仓库二"), QStringLiteral("1200,800"), QString()}) {
    SaveRegString(path, QStringLiteral("mvLayout"), value);
    EXPECT_EQ(GetRegString(path, QStringLiteral("mvLayout")), value);
  }
}

TEST(ModPublic, GuidTextsAndWorkTablePrefixesAreNewEachTime) {
  const QRegularExpression hex(QStringLiteral("^[0-9A-F]{32}$"));
  const QString a = NewGuidString();
  EXPECT_TRUE(hex.match(a).hasMatch()) << a.toStdString();
  EXPECT_NE(a, NewGuidString());
  // The text passed in is one that the result must not contain.
  EXPECT_FALSE(NewGuidString(QStringLiteral("A")).contains(QLatin1Char('A')));
  const QRegularExpression prefix(QStringLiteral("^Ko_[0-9A-Za-z_]+_[0-9]+$"));
  QSet<QString> seen;
  for (int i = 0; i < 5; ++i) {
    const QString p = NewTempTablePrefix();
    EXPECT_TRUE(prefix.match(p).hasMatch()) << p.toStdString();
    // The start and the session ending are shared by all five prefixes, so the part between them
    // has to make each one different.
    EXPECT_TRUE(p.endsWith(QLatin1Char('_') + hostapi::hostHelper().WorkTableSessionText()));
    seen.insert(p);
  }
  EXPECT_EQ(seen.size(), 5);
}

// An option reads as the account holds it, and one the account lacks reads
// as unset; a read the database fails is no unset option: it reaches the
// caller, whose run then ends with it instead of taking another road.
TEST(ModPublic, AnOptionReadTheDatabaseFailsIsNoUnsetOption) {
  db::Connection conn;
  conn.Open(testsupport::DemoEnvironment::connectionText());
  // A stored "false" comes back as that text, so a caller can tell it from the empty string of an
  // option the account lacks.
  EXPECT_EQ(GetAccOption(conn, QStringLiteral("ST"), QStringLiteral("bSpreadBomByNewFun")), QStringLiteral("false"));
  EXPECT_EQ(GetAccOption(conn, QStringLiteral("ST"), QStringLiteral("NoSuchOption")), QString());
  {
    // The fault applies to statements naming Accinformation and lasts until the closing brace.
    db::testing::StatementFault fault(QStringLiteral("Accinformation"));
    EXPECT_THROW(GetAccOption(conn, QStringLiteral("ST"), QStringLiteral("bSpreadBomByNewFun")), db::Error);
    // The same option was read just before, so this also shows that the read went to the database
    // again and was not answered from memory.
    EXPECT_TRUE(fault.fired());
  }
  // The failed read must leave nothing behind: the same connection answers as before once the
  // fault is lifted.
  EXPECT_EQ(GetAccOption(conn, QStringLiteral("ST"), QStringLiteral("bSpreadBomByNewFun")), QStringLiteral("false"));
  conn.Close();
}

}  // namespace
}  // namespace earmarklot
