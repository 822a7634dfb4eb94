// The login dialog: its checks and refusals in the chosen language, a
// successful login, and the dialog run through the modal-dialog service.

#include "support.h"

#include "host/ui/portal/login_dialog.h"
#include "platform/ui/scripted_ui.h"

#include "host/db/account/account_upgrade.h"
#include "host/db/account/sql_util.h"
#include "host/services/account/account.h"
#include "host/ui/portal/account_choice.h"
#include "platform/sys/registry.h"
#include "support/account_engine.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>

namespace portaltest {
namespace {

// Drives host::LoginDialog directly: demoFields fills in a LoginFields for the demo account, a
// dialog is built from it, and tryLogIn() is called on it without an event loop. What happened is
// read back through login(), result(), errorText() and fields(). Where another dialog or
// runLoginDialog is involved, a ScriptedUi is put in place with ScopedServices, and the answer is
// queued under the dialog's object name before the call that opens it. The list of remembered
// accounts lives in the registry, so it outlasts a dialog, and tests that look at it start with
// forgetAccounts(). The tests on schema steps make account files of their own and change
// WS_SchemaStep before trying to log in.
host::LoginFields demoFields(const QString& user, const QString& password = QString(),
                             const QString& language = QStringLiteral("en-us")) {
  host::LoginFields f;
  f.connectionText = demoConnectionText();
  f.user = user;
  f.password = password;
  // Fixed, so that the login's CurDate() can be compared with the literal "2024-06-03".
  f.date = QDate(2024, 6, 3);
  f.language = language;
  return f;
}

// Each case spoils one thing in fields that are otherwise usable, so the error shown can be put
// down to that one thing.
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
      {"no account",
       [] {
         // demoFields always fills in the connection text, so a case that needs another one
         // changes it in a lambda that is called on the spot.
         auto f = demoFields(QStringLiteral("demo"));
         f.connectionText.clear();
         return f;
       }(),
       text(QStringLiteral("Wareside.Host.Login.AccountRequired"))},
      {"unknown user", demoFields(QStringLiteral("nobody")), QStringLiteral("nobody")},
      {"wrong password", demoFields(QStringLiteral("clerk"), QStringLiteral("wrong")), QStringLiteral("password")},
      {"missing password", demoFields(QStringLiteral("clerk")), QStringLiteral("password")},
      {"account file missing",
       [] {
         // The user demo gets in without a password, so the absent file is the one reason left for
         // a refusal.
         auto f = demoFields(QStringLiteral("demo"));
         f.connectionText = QStringLiteral("sqlite:/nonexistent/folder/none.wsa");
         return f;
       }(),
       QStringLiteral("account")},
  };
  // A new dialog for each case keeps the error text of one case from satisfying the check of the
  // next.
  for (const Case& c : cases) {
    host::LoginDialog dialog(c.fields);
    EXPECT_FALSE(dialog.tryLogIn()) << c.what;
    // A refusal must show in the return value, the login and the dialog's result alike, since a
    // caller may look at just one of them.
    EXPECT_EQ(dialog.login(), nullptr) << c.what;
    EXPECT_NE(dialog.result(), QDialog::Accepted) << c.what;
    // Case is ignored because the expected part may be a single word such as "account", which can
    // also stand at the start of a sentence.
    EXPECT_TRUE(dialog.errorText().contains(c.expectedPart, Qt::CaseInsensitive))
        << c.what << ": " << dialog.errorText().toStdString();
  }
}

// One user without a password and one with, each in another language: a login that fell back to a
// default language would fail one of the two cases.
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
    // Fatal on failure, since the login taken from the dialog is dereferenced below.
    ASSERT_TRUE(dialog.tryLogIn()) << c.user.toStdString() << ": " << dialog.errorText().toStdString();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.errorText().isEmpty());
    auto login = dialog.login();
    ASSERT_NE(login, nullptr);
    EXPECT_TRUE(login->isLoggedIn());
    EXPECT_EQ(login->cUserId(), c.user);
    // The QDate(2024, 6, 3) put in by demoFields comes back from the login as ISO text.
    EXPECT_EQ(login->CurDate(), QStringLiteral("2024-06-03"));
    EXPECT_EQ(login->LanguageRegion(), c.language);
  }
}

// The masking concerns the display alone: fields() must still return the password in plain text,
// because the dialog's contents are read and written back through it.
TEST(LoginDialogTest, FollowsTheLanguageChosenAndMasksThePassword) {
  host::LoginDialog dialog(demoFields(QStringLiteral("demo"), QStringLiteral("secret"), QStringLiteral("zh-cn")));
  EXPECT_EQ(dialog.windowTitle(), text(QStringLiteral("Wareside.Host.Login.Title"), QStringLiteral("zh-cn")));
  // Reads all fields, changes one and writes them back, the way a caller switches the language.
  // User and password have to survive the round trip, which the last check confirms for the
  // password.
  auto fields = dialog.fields();
  fields.language = QStringLiteral("en-us");
  dialog.setFields(fields);
  EXPECT_EQ(dialog.language(), QStringLiteral("en-us"));
  // Compared with a literal rather than with a second lookup of the same key, so a key that has no
  // text cannot pass here.
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Log In"));
  // The input is found by its object name, so renaming it in the dialog breaks this test.
  auto* password = dialog.findChild<QLineEdit*>(QStringLiteral("password"));
  ASSERT_NE(password, nullptr);
  EXPECT_EQ(password->echoMode(), QLineEdit::Password);
  EXPECT_EQ(dialog.fields().password, QStringLiteral("secret"));
}

// Blanks around the text are dropped, letters are lowered and an underscore becomes a hyphen: "
// EN-us " gives "en-us" and "zh_tw" gives "zh-tw". A language without a region ("en") or one that
// is not offered ("fr-fr") gives an empty string, not a default.
TEST(LoginDialogTest, NormalizesLanguageRegions) {
  const std::pair<const char*, const char*> cases[] = {
      {"zh-CN", "zh-cn"}, {"zh_tw", "zh-tw"}, {" EN-us ", "en-us"}, {"en", ""}, {"fr-fr", ""}, {"", ""},
  };
  for (const auto& [in, out] : cases)
    EXPECT_EQ(host::normalizedLanguage(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
}

TEST(LoginDialogTest, RunsThroughTheDialogService) {
  // Declared ahead of the scope object that refers to it, and therefore destroyed after it.
  ui::ScriptedUi script;
  ui::ScopedServices use(script);
  // First the clerk gets the password wrong, then right.
  script.answerDialog(
      [](QDialog& d) {
        // The cast to a reference throws std::bad_cast if some other dialog turns up, so the
        // script cannot go on with the wrong one.
        auto& dialog = dynamic_cast<host::LoginDialog&>(d);
        EXPECT_EQ(dialog.fields().user, QStringLiteral("clerk"));
        // This try uses the password "wrong" handed to runLoginDialog below. The refusal must
        // leave the dialog usable, because the second try is made on the same object.
        EXPECT_FALSE(dialog.tryLogIn());
        auto fields = dialog.fields();
        fields.password = QStringLiteral("clerk");
        dialog.setFields(fields);
        // The value returned here becomes the result of the dialog, so runLoginDialog sees
        // acceptance only after the second try has worked.
        return dialog.tryLogIn() ? QDialog::Accepted : QDialog::Rejected;
      },
      QStringLiteral("LoginDialog"));
  // The answer has to be queued before this call, which opens the dialog and comes back with the
  // login once it is answered.
  auto login = host::runLoginDialog(demoFields(QStringLiteral("clerk"), QStringLiteral("wrong")));
  ASSERT_NE(login, nullptr);
  EXPECT_EQ(login->cUserId(), QStringLiteral("clerk"));

  // The fields passed next would log in if tried, so the null result comes from the rejection and
  // not from a bad user or password.
  script.answerDialog(QDialog::Rejected, QStringLiteral("LoginDialog"));
  EXPECT_EQ(host::runLoginDialog(demoFields(QStringLiteral("demo"))), nullptr);
  EXPECT_TRUE(script.faults().isEmpty()) << script.faults().join(u'\n').toStdString();
  // No answer left over means that both queued answers were taken by a dialog named LoginDialog.
  EXPECT_TRUE(script.unusedAnswers().isEmpty());
}

// The remembered accounts start from nothing in each test that looks at them.
void forgetAccounts() {
  // The value is overwritten with an empty text, not deleted; the tests count on that being read
  // as a list without entries.
  sys::registrySetString(QStringLiteral("HKEY_CURRENT_USER"), QString::fromLatin1(host::kKnownAccountsKey),
                         QStringLiteral("Accounts"), QString());
}

// Three dialogs follow one another: the first logs in to the second account, the next to the demo
// account, the last opens with the second account selected. Each must build its list from what the
// earlier logins stored.
TEST(LoginDialogTest, OffersTheDemoAccountFirstAndTheAccountsUsedBeforeByName) {
  forgetAccounts();
  // A second account, used before the demo one.
  const QString otherPath = scratchFolder() + QStringLiteral("/other.wsa");
  // The file is created only once, so the test can run again over a scratch folder that still
  // holds it.
  if (!QFile::exists(otherPath)) {
    host::AccountOptions options;
    options.accountId = QStringLiteral("002");
    options.accountName = QStringLiteral("Second works");
    // The administrator named here is the user who logs in below, with the empty password that
    // demoFields supplies.
    options.adminUserId = QStringLiteral("boss");
    QString error;
    ASSERT_TRUE(host::createAccount(otherPath, options, &error)) << error.toStdString();
  }
  const QString other = host::sqliteConnectionText(otherPath);
  {
    // The block ends this dialog before the next is built, so the next can know the account only
    // from what was stored.
    auto fields = demoFields(QStringLiteral("boss"));
    fields.connectionText = other;
    host::LoginDialog dialog(fields);
    // This successful login is what enters the second account among the remembered ones.
    ASSERT_TRUE(dialog.tryLogIn()) << dialog.errorText().toStdString();
  }
  {
    auto fields = demoFields(QStringLiteral("demo"));
    fields.demoConnectionText = demoConnectionText();
    host::LoginDialog dialog(fields);
    // No field takes a connection string: the account is chosen from a list.
    EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("account")), nullptr);
    auto* box = dialog.findChild<QComboBox*>(QStringLiteral("account"));
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isEditable());
    // The demo account leads although only the other one has been logged in to so far.
    EXPECT_EQ(dialog.accountChoices(), (QStringList{demoConnectionText(), other}));
    EXPECT_EQ(box->currentIndex(), 0);
    // An entry reads "[id] name", here put together from the accountId 002 and the accountName
    // given above.
    EXPECT_EQ(box->itemText(1), QStringLiteral("[002] Second works"));
    // Logging in here makes the demo account a remembered one as well, and the next dialog must
    // still list it just once.
    ASSERT_TRUE(dialog.tryLogIn()) << dialog.errorText().toStdString();
  }
  // The demo account, now used too, keeps its place and shows its name; the
  // list comes back in the next dialog.
  auto fields = demoFields(QStringLiteral("demo"));
  // The selection follows connectionText while demoConnectionText fixes the first entry, so index
  // 1 is expected below although the demo account stays at 0.
  fields.connectionText = other;
  fields.demoConnectionText = demoConnectionText();
  host::LoginDialog dialog(fields);
  auto* box = dialog.findChild<QComboBox*>(QStringLiteral("account"));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(dialog.accountChoices(), (QStringList{demoConnectionText(), other}));
  EXPECT_EQ(box->currentIndex(), 1);
  EXPECT_TRUE(box->itemText(0).contains(QStringLiteral("[001]"))) << box->itemText(0).toStdString();
  EXPECT_EQ(dialog.fields().connectionText, other);

  // An account whose file is gone is offered no more.
  host::rememberAccount({host::sqliteConnectionText(scratchFolder() + QStringLiteral("/gone.wsa")),
                         QStringLiteral("009"), QStringLiteral("Gone")});
  // The account was remembered a moment ago and is still left out, so the presence of the file is
  // looked at when a dialog builds its list, not when the account is stored.
  EXPECT_EQ(host::LoginDialog(fields).accountChoices(), (QStringList{demoConnectionText(), other}));
}

TEST(LoginDialogTest, AnAccountFileIsChosenThroughTheFileChooser) {
  forgetAccounts();
  // The file exists and can be read but holds 4096 equal bytes, so it can be refused only for its
  // contents, not for being absent.
  const QString damaged = scratchFolder() + QStringLiteral("/damaged.wsa");
  {
    // Leaving this block destroys the QFile, which flushes and closes it before the dialog reads
    // the file.
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
  }
  ui::ScriptedUi script;
  ui::ScopedServices use(script);
  // Only queues an answer; nothing opens until chooseAccountFile() is called, so each choose()
  // must come before its call. The path is captured by value because the inner lambda runs after
  // choose() has returned.
  auto choose = [&script](const QString& path) {
    script.answerDialog(
        [path](QDialog& d) {
          auto& chooser = dynamic_cast<QFileDialog&>(d);
          EXPECT_EQ(chooser.fileMode(), QFileDialog::ExistingFile);
          chooser.selectFile(path);
          return int(QDialog::Accepted);
        },
        QStringLiteral("AccountFileDialog"));
  };
  auto fields = demoFields(QStringLiteral("demo"), QString(), QStringLiteral("zh-cn"));
  // With no connection text and nothing remembered the list starts empty, so whatever appears in
  // it later came through the chooser.
  fields.connectionText.clear();
  host::LoginDialog dialog(fields);
  EXPECT_TRUE(dialog.accountChoices().isEmpty());

  // A file that is no account is refused in the dialog's language.
  choose(damaged);
  EXPECT_FALSE(dialog.chooseAccountFile());
  EXPECT_TRUE(dialog.accountChoices().isEmpty());
  EXPECT_EQ(dialog.errorText(),
            text(QStringLiteral("Wareside.Host.Portal.Account.Unusable"), QStringLiteral("zh-cn")).arg(damaged));

  choose(demoPath());
  // A good choice also has to clear the refusal left in the dialog by the damaged file.
  ASSERT_TRUE(dialog.chooseAccountFile());
  EXPECT_TRUE(dialog.errorText().isEmpty());
  EXPECT_EQ(dialog.fields().connectionText, demoConnectionText());
  auto* box = dialog.findChild<QComboBox*>(QStringLiteral("account"));
  EXPECT_TRUE(box->currentText().startsWith(QStringLiteral("[001] "))) << box->currentText().toStdString();
  ASSERT_TRUE(dialog.tryLogIn()) << dialog.errorText().toStdString();

  script.answerDialog(QDialog::Rejected, QStringLiteral("AccountFileDialog"));
  // A cancelled chooser returns false just as a refused file does, so the return value alone does
  // not tell the two apart.
  EXPECT_FALSE(dialog.chooseAccountFile());
  EXPECT_TRUE(script.faults().isEmpty()) << script.faults().join(u'\n').toStdString();
}

TEST(LoginDialogTest, LongTextsNeitherGoIntoTheUserFieldNorWidenTheDialog) {
  // Longer than the field admits: the check below expects the first kMaxUserIdLength characters to
  // be kept and the rest cut off.
  const QString longId(300, u'x');
  host::LoginDialog dialog(demoFields(longId));
  // Taken before an error text is set, as the measure for the comparison that follows.
  const int width = dialog.sizeHint().width();
  EXPECT_LT(width, 800);
  EXPECT_EQ(dialog.fields().user, QString(host::kMaxUserIdLength, u'x'));

  // The run of 400 letters offers no place to break a line, so a label that asked for its full
  // text width would push the dialog wider.
  dialog.setErrorText(QStringLiteral("sqlite:/") + QString(400, u'd') + QStringLiteral("/none.wsa"));
  EXPECT_EQ(dialog.sizeHint().width(), width);
  EXPECT_EQ(dialog.errorText(), QStringLiteral("sqlite:/") + QString(400, u'd') + QStringLiteral("/none.wsa"))
      << "the text itself is kept as given";
}

// The whole text is compared, not a part, so the right message and the argument filled into it are
// both checked, in each language.
TEST(LoginDialogTest, AccountFaultsAreToldInTheChosenLanguage) {
  struct Case {
    const char* what;
    QString connectionText;
    const char* key;
    // What the message names: the text itself when it is no connection string, but the bare file
    // path when the file is missing.
    QString argument;
  };
  const QString missing = scratchFolder() + QStringLiteral("/none.wsa");
  const Case cases[] = {
      {"not a connection string", QStringLiteral("server=x"), "Wareside.Host.Portal.Account.NotConnection",
       QStringLiteral("server=x")},
      {"missing file", host::sqliteConnectionText(missing), "Wareside.Host.Portal.Account.Missing", missing},
  };
  for (const QString& language : {QStringLiteral("zh-cn"), QStringLiteral("en-us")}) {
    for (const Case& c : cases) {
      auto fields = demoFields(QStringLiteral("demo"), QString(), language);
      fields.connectionText = c.connectionText;
      host::LoginDialog dialog(fields);
      EXPECT_FALSE(dialog.tryLogIn()) << c.what;
      EXPECT_EQ(dialog.errorText(), text(QString::fromLatin1(c.key), language).arg(c.argument)) << c.what;
    }
  }
}

TEST(LoginDialogTest, AnAccountOfALaterVersionIsRefusedInTheChosenLanguage) {
  QString error;
  // The callback creates the account at the place newAccount chooses. An empty result means
  // failure, with the reason in error, so it is checked before the target is used.
  const QString target = testsupport::newAccount(
      scratchFolder(), QStringLiteral("newer.wsa"), QStringLiteral("newer"),
      [](const QString& where, QString* why) { return host::createAccount(where, host::AccountOptions(), why); },
      &error);
  ASSERT_FALSE(target.isEmpty()) << error.toStdString();
  const QString connectionText = testsupport::accountConnectionText(target);
  // One above what the program knows is the smallest number that must be refused: if the program
  // knew step 7, the row inserted below would say 8.
  const int newer = host::programSchemaVersion() + 1;
  {
    db::Connection c;
    c.Open(connectionText);
    // Only a row is added and no table changes, so the refusal has to come from the recorded
    // number and not from a failing query.
    host::sql::exec(c, QStringLiteral("insert into WS_SchemaStep (iVersion, cName) values (@v, N'later')"),
                    {{QStringLiteral("@v"), newer}});
    // Closed before the check and the login open the account on their own.
    c.Close();
  }
  for (const QString& language : {QStringLiteral("zh-cn"), QStringLiteral("zh-tw"), QStringLiteral("en-us")}) {
    SCOPED_TRACE(language.toStdString());
    // Each arg() fills the lowest-numbered place still open, so the account's number goes in first
    // and the program's second.
    const QString expected =
        text(QStringLiteral("Wareside.Host.Login.AccountNewer"), language).arg(newer).arg(host::programSchemaVersion());
    // The check used without a dialog and the dialog itself must give the same words.
    EXPECT_EQ(host::accountProblem(connectionText, language), expected);
    auto fields = demoFields(QStringLiteral("demo"), QString(), language);
    fields.connectionText = connectionText;
    host::LoginDialog dialog(fields);
    EXPECT_FALSE(dialog.tryLogIn());
    EXPECT_EQ(dialog.errorText(), expected);
  }
}

// An account whose upgrade fails is refused with the reason, on both
// engines, and left as it was: here the step that makes the translator's
// table is taken again over the table.
TEST(LoginDialogTest, AnAccountWhoseUpgradeFailsIsRefusedWithTheReason) {
  QString error;
  const QString target = testsupport::newAccount(
      scratchFolder(), QStringLiteral("failing.wsa"), QStringLiteral("failing upgrade"),
      [](const QString& where, QString* why) { return host::createAccount(where, host::AccountOptions(), why); },
      &error);
  ASSERT_FALSE(target.isEmpty()) << error.toStdString();
  const QString connectionText = testsupport::accountConnectionText(target);
  // The leading % allows for whatever stands before the script's name in cName. An underscore in
  // LIKE matches any character too, so the count of 1 below also confirms that the pattern hits a
  // single row.
  const QString forgotten =
      QStringLiteral("select count(*) from WS_SchemaStep where cName like N'%translator_version.sql'");
  {
    db::Connection c;
    c.Open(connectionText);
    ASSERT_EQ(host::sql::scalar(c, forgotten).toInt(), 1);
    // Without its row the step counts as not yet taken, so the next opening runs its script again,
    // against a table that is already there.
    host::sql::exec(c, QStringLiteral("delete from WS_SchemaStep where cName like N'%translator_version.sql'"));
    c.Close();
  }
  for (const QString& language : {QStringLiteral("zh-cn"), QStringLiteral("en-us")}) {
    SCOPED_TRACE(language.toStdString());
    const QString problem = host::accountProblem(connectionText, language);
    // Only the script's name is looked for, since the rest of the reason may be worded by the
    // database engine.
    EXPECT_TRUE(problem.contains(QLatin1String("translator_version.sql"))) << problem.toStdString();
    auto fields = demoFields(QStringLiteral("demo"), QString(), language);
    fields.connectionText = connectionText;
    host::LoginDialog dialog(fields);
    EXPECT_FALSE(dialog.tryLogIn());
    // By now the upgrade has been tried again; the same text shows that the earlier failure left
    // nothing behind that changes the outcome.
    EXPECT_EQ(dialog.errorText(), problem);
  }
  db::Connection c;
  c.Open(connectionText);
  // A failed step must not be recorded. Were its row written all the same, later openings would
  // skip a script that never ran through.
  EXPECT_EQ(host::sql::scalar(c, forgotten).toInt(), 0);
  c.Close();
}

}  // namespace
}  // namespace portaltest
