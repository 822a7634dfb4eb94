// The login dialog: its checks and refusals in the chosen language, a
// successful login, and the dialog run through the modal-dialog service.

#include "support.h"

#include "host/portal/login_dialog.h"
#include "platform/ui/scripted_ui.h"

#include <QLineEdit>

namespace portaltest {
namespace {

host::LoginFields demoFields(const QString& user, const QString& password = QString(),
                             const QString& language = QStringLiteral("en-us")) {
  host::LoginFields f;
  f.connectionText = demoConnectionText();
  f.user = user;
  f.password = password;
  f.date = QDate(2024, 6, 3);
  f.language = language;
  return f;
}

TEST(LoginDialogTest, RefusalsAreShownInTheDialogInItsLanguage) {
  struct Case {
    const char* what;
    host::LoginFields fields;
    QString expectedPart;  // a part of the error shown
  };
  const Case cases[] = {
      {"no user", demoFields(QString()), text(QStringLiteral("Wareside.Host.Login.UserRequired"))},
      {"no user, Chinese", demoFields(QString(), QString(), QStringLiteral("zh-cn")),
       text(QStringLiteral("Wareside.Host.Login.UserRequired"), QStringLiteral("zh-cn"))},
      {"no account", [] {
         auto f = demoFields(QStringLiteral("demo"));
         f.connectionText.clear();
         return f;
       }(),
       text(QStringLiteral("Wareside.Host.Login.AccountRequired"))},
      {"unknown user", demoFields(QStringLiteral("nobody")), QStringLiteral("nobody")},
      {"wrong password", demoFields(QStringLiteral("clerk"), QStringLiteral("wrong")), QStringLiteral("password")},
      {"missing password", demoFields(QStringLiteral("clerk")), QStringLiteral("password")},
      {"account file missing", [] {
         auto f = demoFields(QStringLiteral("demo"));
         f.connectionText = QStringLiteral("sqlite:/nonexistent/folder/none.wsa");
         return f;
       }(),
       QStringLiteral("account")},
  };
  for (const Case& c : cases) {
    host::LoginDialog dialog(c.fields);
    EXPECT_FALSE(dialog.tryLogIn()) << c.what;
    EXPECT_EQ(dialog.login(), nullptr) << c.what;
    EXPECT_NE(dialog.result(), QDialog::Accepted) << c.what;
    EXPECT_TRUE(dialog.errorText().contains(c.expectedPart, Qt::CaseInsensitive))
        << c.what << ": " << dialog.errorText().toStdString();
  }
}

TEST(LoginDialogTest, LogsInWithTheChosenDateAndLanguage) {
  struct Case {
    QString user, password, language;
  };
  const Case cases[] = {
      {QStringLiteral("demo"), QString(), QStringLiteral("zh-tw")},
      {QStringLiteral("clerk"), QStringLiteral("clerk"), QStringLiteral("en-us")},
  };
  for (const Case& c : cases) {
    host::LoginDialog dialog(demoFields(c.user, c.password, c.language));
    ASSERT_TRUE(dialog.tryLogIn()) << c.user.toStdString() << ": " << dialog.errorText().toStdString();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.errorText().isEmpty());
    auto login = dialog.login();
    ASSERT_NE(login, nullptr);
    EXPECT_TRUE(login->isLoggedIn());
    EXPECT_EQ(login->cUserId(), c.user);
    EXPECT_EQ(login->CurDate(), QStringLiteral("2024-06-03"));
    EXPECT_EQ(login->LanguageRegion(), c.language);
  }
}

TEST(LoginDialogTest, FollowsTheLanguageChosenAndMasksThePassword) {
  host::LoginDialog dialog(demoFields(QStringLiteral("demo"), QStringLiteral("secret"), QStringLiteral("zh-cn")));
  EXPECT_EQ(dialog.windowTitle(), text(QStringLiteral("Wareside.Host.Login.Title"), QStringLiteral("zh-cn")));
  auto fields = dialog.fields();
  fields.language = QStringLiteral("en-us");
  dialog.setFields(fields);
  EXPECT_EQ(dialog.language(), QStringLiteral("en-us"));
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Log In"));
  auto* password = dialog.findChild<QLineEdit*>(QStringLiteral("password"));
  ASSERT_NE(password, nullptr);
  EXPECT_EQ(password->echoMode(), QLineEdit::Password);
  EXPECT_EQ(dialog.fields().password, QStringLiteral("secret"));
}

TEST(LoginDialogTest, NormalizesLanguageRegions) {
  const std::pair<const char*, const char*> cases[] = {
      {"zh-CN", "zh-cn"}, {"zh_tw", "zh-tw"}, {" EN-us ", "en-us"}, {"en", ""}, {"fr-fr", ""}, {"", ""},
  };
  for (const auto& [in, out] : cases)
    EXPECT_EQ(host::normalizedLanguage(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
}

TEST(LoginDialogTest, RunsThroughTheDialogService) {
  ui::ScriptedUi script;
  ui::ScopedServices use(script);
  // First the clerk gets the password wrong, then right.
  script.answerDialog(
      [](QDialog& d) {
        auto& dialog = dynamic_cast<host::LoginDialog&>(d);
        EXPECT_EQ(dialog.fields().user, QStringLiteral("clerk"));
        EXPECT_FALSE(dialog.tryLogIn());
        auto fields = dialog.fields();
        fields.password = QStringLiteral("clerk");
        dialog.setFields(fields);
        return dialog.tryLogIn() ? QDialog::Accepted : QDialog::Rejected;
      },
      QStringLiteral("LoginDialog"));
  auto login = host::runLoginDialog(demoFields(QStringLiteral("clerk"), QStringLiteral("wrong")));
  ASSERT_NE(login, nullptr);
  EXPECT_EQ(login->cUserId(), QStringLiteral("clerk"));

  script.answerDialog(QDialog::Rejected, QStringLiteral("LoginDialog"));
  EXPECT_EQ(host::runLoginDialog(demoFields(QStringLiteral("demo"))), nullptr);
  EXPECT_TRUE(script.faults().isEmpty()) << script.faults().join(u'\n').toStdString();
  EXPECT_TRUE(script.unusedAnswers().isEmpty());
}

}  // namespace
}  // namespace portaltest
