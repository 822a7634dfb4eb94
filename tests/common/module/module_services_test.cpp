// The common module services: texts by key and the component context, the
// message box, task registration with a login and the task rules, the error
// log, GUID texts, the instance id, archive names and registry texts.

#include "common/module/module_services.h"

#include "platform/values/quoting.h"
#include "support/demo_environment.h"
#include "wareside/registration.h"

#include "host/services/account/account_admin.h"
#include "host/services/account/login.h"
#include "hostapi/system_services.h"
#include "platform/com/object.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/sys/files.h"
#include "platform/ui/scripted_ui.h"
#include "support/stub_login.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <map>

namespace {

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new testsupport::DemoEnvironment("test_common_module", &host::registerAll));

const QString kTitle = QStringLiteral("Title");

// Logs a user in to the demo account on a fixed date, in simplified Chinese. A failure is reported
// with EXPECT because gtest's ASSERT macros cannot return out of a function that yields a value;
// the null login still comes back, so callers check it before dereferencing.
std::shared_ptr<host::ClientLogin> logIn(const QString& user) {
  QString error;
  auto login = host::ClientLogin::logIn(testsupport::DemoEnvironment::connectionText(), user, QString(),
                                        QStringLiteral("2024-06-03"), QStringLiteral("zh-cn"), &error);
  EXPECT_NE(login, nullptr) << error.toStdString();
  return login;
}

// Counts the rows of a task in the system table over a connection of its own, independent of the
// login under test. The code is joined into the statement as text, so callers pass plain codes
// such as ASM0402.
int registeredTasks(const QString& taskCode) {
  db::Connection conn;
  conn.Open(testsupport::DemoEnvironment::connectionText());
  db::Recordset rs;
  rs.Open(
      QStringLiteral("select count(*) as n from KoSystem..Ua_Task where cAuth_Id = '") + taskCode + QLatin1Char('\''),
      conn);
  // A count gives one row even when nothing matches, so no end-of-data check is needed before
  // reading it.
  return rs.Fields(QStringLiteral("n")).Value().toInt();
}

TEST(MessageBoxTest, StyleTitleAndAnswerPassThroughAndNoBoxAnswersNoAnswer) {
  ui::ScriptedUi script;
  ui::ScopedServices use(script);
  // One answer is queued, so the first box below takes it and the second finds none.
  script.answerMsgBox(ui::No);
  EXPECT_EQ(modsvc::showMessage(QStringLiteral("Go on?"), ui::YesNo + ui::Information, kTitle), ui::No);
  ASSERT_EQ(script.calls().size(), 1u);
  EXPECT_EQ(script.calls()[0].style, ui::YesNo + ui::Information);
  EXPECT_EQ(script.calls()[0].title, kTitle);
  // No answer scripted: the service fails, and the box answers NoAnswer
  // instead of throwing into the caller's handler.
  EXPECT_EQ(modsvc::showMessage(QStringLiteral("Unscripted"), ui::OkCancel, kTitle), ui::NoAnswer);
  // The unanswered box is recorded as a fault by the script itself; here that one fault is
  // expected, where other tests demand an empty list.
  EXPECT_EQ(script.faults().size(), 1);
}

// A question gives leave only by the button that gives it (Yes; OK in a box
// of OK and Cancel). Whatever else comes back, or a screen service that
// fails, is a refusal, and a failure is written to the log.
TEST(QuestionTest, OnlyTheButtonThatGivesLeaveGoesOn) {
  // How the screen behaves in a case. Unchecked hands back an answer that the box's buttons do not
  // offer, such as Ok to a Yes/No box.
  enum How { Answer, Unchecked, Fails, ThrowsAnything };
  // One box and its outcome: leave is what askYes must return. In the two failing kinds there is
  // no answer to give, so the 0 in that column is not used.
  struct Case {
    const char* name;
    int style;
    How how;
    int answer;
    bool leave;
  };
  // The style is a sum of buttons, icon and default button, so the buttons must be picked out of
  // it before judging: Yes to YesNo + Information + DefaultButton2 gives leave just as plain YesNo
  // does. Ok gives leave for OkCancel but not for OkOnly, which offers no choice.
  const Case cases[] = {
      {"yes", ui::YesNo + ui::Question, Answer, ui::Yes, true},
      {"no", ui::YesNo + ui::Question, Answer, ui::No, false},
      {"yes, default button no", ui::YesNo + ui::Information + ui::DefaultButton2, Answer, ui::Yes, true},
      {"yes of three", ui::YesNoCancel, Answer, ui::Yes, true},
      {"no of three", ui::YesNoCancel, Answer, ui::No, false},
      {"cancel of three", ui::YesNoCancel, Answer, ui::Cancel, false},
      {"ok", ui::OkCancel, Answer, ui::Ok, true},
      {"cancel", ui::OkCancel, Answer, ui::Cancel, false},
      {"ok of a box that asks nothing", ui::OkOnly + ui::Information, Answer, ui::Ok, false},
      {"retry", ui::RetryCancel, Answer, ui::Retry, false},
      {"no box shown", ui::YesNo + ui::Question, Unchecked, ui::NoAnswer, false},
      {"an answer of no button", ui::YesNo + ui::Question, Unchecked, 99, false},
      {"ok to yes and no", ui::YesNo + ui::Question, Unchecked, ui::Ok, false},
      {"yes to ok and cancel", ui::OkCancel, Unchecked, ui::Yes, false},
      {"cancel to yes and no", ui::YesNo, Unchecked, ui::Cancel, false},
      {"the service fails", ui::YesNo + ui::Question, Fails, 0, false},
      {"the service fails at ok and cancel", ui::OkCancel, Fails, 0, false},
      {"the service throws what is no error", ui::YesNo + ui::Question, ThrowsAnything, 0, false},
  };
  // A screen service that throws something that is not even an exception.
  struct ThrowsAnythingUi : ui::ScriptedUi {
    // An int does not derive from std::exception, so a handler for that type alone would let this
    // one through to the caller.
    int msgBox(const QString&, int, const QString&) override { throw 42; }
  };
  // Static because a Qt message handler is a plain function pointer: the lambda below may not
  // capture, and can reach a local list only if it has static storage. The list outlives a case,
  // hence the clearing before each call.
  static QStringList logged;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::ScriptedUi scripted;
    // Both doubles are built for each case and the reference picks one. They are declared before
    // the scope object that uses them, so they are destroyed after it.
    ThrowsAnythingUi throwing;
    ui::ScriptedUi& script = c.how == ThrowsAnything ? throwing : scripted;
    ui::ScopedServices use(script);
    // The prompt given with the answer is the one askYes is called with below. For ThrowsAnything
    // nothing is queued, since its msgBox ignores the script.
    if (c.how == Answer) script.answerMsgBox(c.answer, QStringLiteral("Go on?"));
    if (c.how == Unchecked) script.answerMsgBoxUnchecked(c.answer, QStringLiteral("Go on?"));
    if (c.how == Fails) script.failMsgBox(ui::BoxFailure::Throws, QStringLiteral("Go on?"));
    logged.clear();
    // Captures Qt's log output around the one call under test. The previous handler goes back
    // before the checks, so later messages do not land in the list.
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& m) {
          // The category is put in front of the text so that the check below can tell which logger
          // wrote the line.
          logged << QLatin1String(context.category) + QStringLiteral(": ") + m;
        });
    EXPECT_EQ(modsvc::askYes(QStringLiteral("Go on?"), c.style, kTitle), c.leave);
    qInstallMessageHandler(previous);
    // A failing service leaves exactly one line. A refusal by button leaves none, so the log tells
    // a user's No from a broken screen service.
    EXPECT_EQ(logged.size(), c.how == Fails || c.how == ThrowsAnything ? 1 : 0)
        << logged.join(QLatin1Char('\n')).toStdString();
    for (const QString& line : logged)
      EXPECT_TRUE(line.startsWith(QStringLiteral("wareside.module.messagebox"))) << line.toStdString();
    // An answer had through a component's own box is judged alike.
    if (c.how == Answer || c.how == Unchecked) {
      // Judges an answer already in hand, without showing a box: Ok with YesNo + Question is
      // refused, Ok with OkCancel is leave. The failing cases are left out because they produce no
      // answer to judge.
      EXPECT_EQ(modsvc::givesLeave(c.answer, c.style), c.leave);
    }
    // Together these two checks show that the box was asked for as scripted and that nothing
    // queued was left over, so a refusal cannot come from a box that was skipped.
    EXPECT_TRUE(script.faults().isEmpty()) << script.faults().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(script.unusedAnswers().isEmpty());
  }
}

// Asks the same question twice through a component context: the first gets Yes, the second meets a
// failing service and must come back as a refusal.
TEST(QuestionTest, AComponentsQuestionIsTitledWithItsCaption) {
  ui::ScriptedUi script;
  ui::ScopedServices use(script);
  modsvc::ComponentContext context;
  // Only the caption key is set; the context's other fields keep their defaults, and the title is
  // looked up from this key.
  context.captionKey = QLatin1String(modsvc::kMessageTitleKey);
  script.answerMsgBox(ui::Yes, QStringLiteral("Go on?"));
  script.failMsgBox(ui::BoxFailure::Throws, QStringLiteral("Go on?"));
  EXPECT_TRUE(context.askYes(QStringLiteral("Go on?"), ui::YesNo));
  EXPECT_FALSE(context.askYes(QStringLiteral("Go on?"), ui::YesNo));
  ASSERT_EQ(script.calls().size(), 2u);
  // Without this, two empty texts would satisfy the title comparison that follows.
  EXPECT_FALSE(context.caption().isEmpty());
  EXPECT_EQ(script.calls()[0].title, context.caption());
  EXPECT_TRUE(script.unusedAnswers().isEmpty());
}

// The spellings the components had: an empty language, the default one and
// no login all give the simplified Chinese text; a login's language gives its
// own; parameters fill "%1".
TEST(ClerkTextTest, EmptyLanguageAndNoLoginFallBackToTheDefaultLanguage) {
  const char* caption = "Vela.ST.QsKCGLSQL.modmain.03048";
  // Checked once against the literal text, then used as the yardstick for the fallbacks, so their
  // equality means more than two lookups failing alike.
  const QString chinese = modsvc::text(caption, QStringLiteral("zh-cn"));
  EXPECT_EQ(chinese, QString::fromUtf8("库存管理"));
  EXPECT_EQ(modsvc::text(caption, QString()), chinese);
  EXPECT_EQ(modsvc::text(caption, QStringLiteral("en-us")), QStringLiteral("Inventory"));
  EXPECT_EQ(modsvc::loginLanguage(nullptr), QStringLiteral("zh-cn"));

  // The stub's language is changed between calls: empty falls back to zh-cn, en-us is passed on as
  // it is.
  testsupport::StubVelaLogin login;
  login.language = QString();
  EXPECT_EQ(modsvc::loginLanguage(&login), QStringLiteral("zh-cn"));
  login.language = QStringLiteral("en-us");
  // The context takes user and language from the login, while caption key and program name come
  // from the component.
  const modsvc::ComponentContext english = modsvc::ComponentContext::of(&login, caption, "probe");
  EXPECT_EQ(english.userId, QStringLiteral("demo"));
  EXPECT_EQ(english.programName, QStringLiteral("probe"));
  EXPECT_EQ(english.caption(), QStringLiteral("Inventory"));
  EXPECT_EQ(english.text("Wareside.Weighout.NoHelp", {QStringLiteral("x.chm")}),
            QStringLiteral("The help book \"x.chm\" cannot be found."));
  // A null login is allowed: the context then speaks the default language, and the caption equals
  // the Chinese text read above.
  const modsvc::ComponentContext none = modsvc::ComponentContext::of(nullptr, caption, "probe");
  EXPECT_EQ(none.language, QStringLiteral("zh-cn"));
  EXPECT_EQ(none.caption(), chinese);

  ui::ScriptedUi script;
  ui::ScopedServices use(script);
  script.answerMsgBox(ui::Yes);
  // The context's message returns the button itself, not a judgement as askYes does, and titles
  // the box with the caption in the login's language.
  EXPECT_EQ(english.message(QStringLiteral("Go on?"), ui::YesNo | ui::Question), ui::Yes);
  ASSERT_EQ(script.calls().size(), 1u);
  EXPECT_EQ(script.calls()[0].title, QStringLiteral("Inventory"));
}

// The keeper builds a context once per login object and keeps it while it is
// asked for that login: the language is read once, however many texts follow.
// Another login, none, or a login in the place of one that has gone each get
// their own; a login without a language, and none, speak the default one.
TEST(ContextKeeperTest, BuiltOncePerLoginAndAfreshForAnotherOrNone) {
  // Follows one keeper through a change of login, no login, a return to the first and a run of
  // short-lived ones. The logins count how often their language is read, and that count shows when
  // a context was built.
  const char* caption = "Vela.ST.QsKCGLSQL.modmain.03048";
  modsvc::ContextKeeper keeper(caption, "probe");
  auto english = std::make_shared<testsupport::LanguageCountingLogin>(QStringLiteral("en-us"));
  // Three captions are read from one build, so the language count stays at 1 afterwards.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(keeper.of(english).caption(), QStringLiteral("Inventory"));
  EXPECT_EQ(english->asked, 1);
  EXPECT_EQ(keeper.of(english).programName, QStringLiteral("probe"));
  EXPECT_EQ(keeper.of(english).userId, QStringLiteral("demo"));

  auto traditional = std::make_shared<testsupport::LanguageCountingLogin>(QStringLiteral("zh-tw"));
  EXPECT_EQ(keeper.of(traditional).language, QStringLiteral("zh-tw"));
  EXPECT_EQ(keeper.of(traditional).caption(), modsvc::text(caption, QStringLiteral("zh-tw")));
  EXPECT_EQ(traditional->asked, 1);

  // No login replaces the kept context too; the user id must be empty rather than left over from
  // the login before.
  EXPECT_EQ(keeper.of(nullptr).language, modsvc::defaultLanguage());
  EXPECT_TRUE(keeper.of(nullptr).userId.isEmpty());
  EXPECT_EQ(keeper.of(english).language, QStringLiteral("en-us"));
  // One read came from the first build and one from this call, which makes 2: a single context is
  // kept, not one per login seen.
  EXPECT_EQ(english->asked, 2) << "another login came between: built afresh";

  auto unnamed = std::make_shared<testsupport::LanguageCountingLogin>(QString());
  EXPECT_EQ(keeper.of(unnamed).language, modsvc::defaultLanguage());

  // The login it was built for goes; whatever address the next one gets
  // (often the same), it is asked for its own language.
  for (const char* language : {"zh-tw", "en-us", "zh-cn", "en-us"}) {
    // Neighbouring entries differ in language, so a context left from the previous pass would show
    // at once as the wrong one. The count of 1 confirms that the new login was really asked.
    auto again = std::make_shared<testsupport::LanguageCountingLogin>(QString::fromLatin1(language));
    EXPECT_EQ(keeper.of(again).language, QString::fromLatin1(language));
    EXPECT_EQ(again->asked, 1);
  }
}

// A login that answers the task registration as a case says and records its
// calls, the clearing of its error among them.
class TaskLogin final : public testsupport::StubVelaLogin {
 public:
  // Notes the mode as a number, so the table below can spell a call as "exec -1". A refusal sets
  // both text and number, which stay until ClearError, as the order of reading and clearing is
  // what the test observes.
  bool TaskExec(const QString&, int mode, int) override {
    calls << QStringLiteral("exec %1").arg(mode);
    if (!granted) share = QStringLiteral("in use"), error = refusal;
    return granted;
  }
  QString ShareString() const override { return share; }
  long ErrorNumber() const override { return error; }
  // Wipes the text along with the number, so a caller that clears first and reads afterwards finds
  // nothing to show.
  void ClearError() override {
    calls << QStringLiteral("clear");
    share.clear();
    error = 0;
  }
  bool granted = true;
  // The number a refusal will set, held apart from the current error: a rule that clears before
  // asking would otherwise wipe the case's number before TaskExec could report it.
  long refusal = 0;
  long error = 0;
  QString share;
  QStringList calls;
};

// The rules the components asked their logins by: the plain one, the one
// that leaves the login's error for its caller, the one that clears it
// first, and the one where error 22 (registered already) is granted.
TEST(TaskRuleTest, EachRuleAnswersAndClearsAsItsComponentDid) {
  // The fields granted and error say how the login behaves, answer what runTask must make of it,
  // and calls the exact sequence, joined by commas.
  struct Case {
    const char* name;
    modsvc::TaskRule rule;
    hostapi::TaskMode mode;
    bool granted;
    long error;
    bool answer;
    const char* calls;
  };
  // Fields a rule does not name keep their defaults, which clear after a refusal and do not grant
  // 22. For "22 granted" the login refuses with 22, the rule turns that into true, and the
  // clearing still follows: "exec -1,clear". A plain grant clears nothing.
  const Case cases[] = {
      {"granted", {}, hostapi::TaskBegin, true, 0, true, "exec -1"},
      {"refused, cleared after", {}, hostapi::TaskBegin, false, 7, false, "exec -1,clear"},
      {"22 refused by default", {}, hostapi::TaskCheck, false, 22, false, "exec 1,clear"},
      {"error kept", {.clearAfter = false}, hostapi::TaskBegin, false, 7, false, "exec -1"},
      {"cleared first", {.clearBefore = true}, hostapi::TaskBegin, false, 7, false, "clear,exec -1,clear"},
      {"22 granted", {.error22Granted = true}, hostapi::TaskBegin, false, 22, true, "exec -1,clear"},
      {"22 rule, other error", {.error22Granted = true}, hostapi::TaskEnd, false, 5, false, "exec 0,clear"},
  };
  for (const Case& c : cases) {
    TaskLogin login;
    login.granted = c.granted;
    login.refusal = c.error;
    const modsvc::TaskAnswer answer = modsvc::runTask(login, QStringLiteral("T1"), c.mode, c.rule);
    EXPECT_EQ(answer.granted, c.answer) << c.name;
    EXPECT_EQ(login.calls.join(QLatin1Char(',')), QString::fromLatin1(c.calls)) << c.name;
    EXPECT_EQ(answer.hostText, c.granted ? QString() : QStringLiteral("in use")) << c.name << ": read before clearing";
    // The login's number is reported even where the rule overrides the refusal: with
    // error22Granted the answer is true and errorNumber still 22.
    EXPECT_EQ(answer.errorNumber, c.granted ? 0 : c.error) << c.name;
  }
}

// The GUID texts and names the components made each their own way.
TEST(GuidTextTest, RegistryFormStrippedAndPlain) {
  // The default form is upper case with braces and hyphens, 38 characters long.
  const QRegularExpression registry(
      QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
  EXPECT_TRUE(registry.match(modsvc::newGuidText()).hasMatch()) << modsvc::newGuidText().toStdString();
  // With the second argument true only the 32 hex digits remain, without braces or hyphens.
  EXPECT_TRUE(
      QRegularExpression(QStringLiteral("^[0-9A-F]{32}$")).match(modsvc::newGuidText(QString(), true)).hasMatch());
  // The argument is a set of characters to drop, not a piece of text to find: "{}" takes out both
  // braces, and 38 less 2 leaves 36.
  const QString stripped = modsvc::newGuidText(QStringLiteral("{}"));
  EXPECT_EQ(stripped.size(), 36);
  EXPECT_FALSE(stripped.contains(QLatin1Char('{')));
  EXPECT_NE(modsvc::newGuidText(), modsvc::newGuidText());
  // Hyphens become underscores because an SQL name cannot hold a hyphen unless it is quoted.
  // Machine names such as PC-1 bring them in.
  EXPECT_EQ(modsvc::workTableName(QStringLiteral("TempViZiru_"), QStringLiteral("PC-1_2_Temp7")),
            QStringLiteral("TempViZiru_PC_1_2_Temp7"));
  // Each single quote is doubled so the text can sit inside an SQL literal; the two quotes within
  // O''K therefore become four.
  EXPECT_EQ(values::doubledQuotes(QStringLiteral("cwhcode in ('a','O''K')")),
            QStringLiteral("cwhcode in (''a'',''O''''K'')"));
}

// Takes one task through check, begin and end for a user who may run it, then through a refusal
// for one who may not. The table is counted after the steps, so the answers are compared with what
// was really registered.
TEST(TaskRegistrationTest, BeginRegistersEndReleasesARefusalShowsTheHostText) {
  const QString task = QStringLiteral("ASM0402");
  ui::ScriptedUi script;
  ui::ScopedServices use(script);
  auto login = logIn(QStringLiteral("demo"));
  ASSERT_NE(login, nullptr);
  // The counts below are absolute, so the task must start out with no rows.
  ASSERT_EQ(registeredTasks(task), 0);

  EXPECT_TRUE(modsvc::hasTaskRight(*login, task));
  EXPECT_EQ(registeredTasks(task), 0) << "a check leaves nothing registered";
  // The flag chooses the direction: false begins the task, true ends it.
  EXPECT_TRUE(modsvc::beginEndTask(*login, task, false, kTitle));
  EXPECT_EQ(registeredTasks(task), 1);
  EXPECT_TRUE(modsvc::beginEndTask(*login, task, true, kTitle));
  EXPECT_EQ(registeredTasks(task), 0);
  EXPECT_TRUE(script.calls().empty());

  {
    // A new user with nothing but an id set is added before the second login. The block closes
    // this connection before that login starts.
    db::Connection conn;
    conn.Open(testsupport::DemoEnvironment::connectionText());
    host::admin::UserSpec clerk;
    clerk.id = QStringLiteral("norights");
    host::admin::addUser(conn, clerk, QStringLiteral("001"));
  }
  auto clerk = logIn(QStringLiteral("norights"));
  ASSERT_NE(clerk, nullptr);
  EXPECT_FALSE(modsvc::hasTaskRight(*clerk, task));
  // Queued after the right was checked, so that check must show no box; the single recorded call
  // belongs to beginEndTask.
  script.answerMsgBox(ui::Ok);
  EXPECT_FALSE(modsvc::beginEndTask(*clerk, task, false, kTitle));
  ASSERT_EQ(script.calls().size(), 1u);
  EXPECT_EQ(script.calls()[0].style, ui::Exclamation);
  EXPECT_EQ(script.calls()[0].title, kTitle);
  // The wording comes from the host, so the test asks just that there is some.
  EXPECT_FALSE(script.calls()[0].prompt.isEmpty());
  EXPECT_EQ(clerk->ShareString(), QString()) << "the refusal is cleared once shown";
  EXPECT_EQ(registeredTasks(task), 0);
}

TEST(ErrorLogTest, RecordNamesTheProgramAndIsCappedAtTwoMebibytes) {
  const QString path = sys::programFile(QStringLiteral("error.log"));
  // Starts from no file, so that what is read back is a single record.
  QFile::remove(path);
  const modsvc::ErrorInfo error{QStringLiteral("Pickgrid.Grid"), 5, QStringLiteral("Invalid procedure call")};
  modsvc::writeErrorLog(QStringLiteral("Pickgrid"), QStringLiteral("SelectAll"), error);
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
  f.close();
  // Ten pieces come from nine line ends; the fixed positions below rely on that layout.
  ASSERT_EQ(lines.size(), 10);
  EXPECT_TRUE(lines[1].contains(
      QRegularExpression(QStringLiteral("^Time             : \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"))));
  EXPECT_EQ(lines[3], QStringLiteral("  Name           : Pickgrid"));
  EXPECT_EQ(lines[4], QStringLiteral("  Function       : SelectAll"));
  EXPECT_EQ(lines[6], QStringLiteral("  Source         : Pickgrid.Grid"));
  EXPECT_EQ(lines[7], QStringLiteral("  Number         : 5"));
  EXPECT_EQ(lines[8], QStringLiteral("  Description    : Invalid procedure call"));
  // The size of one record serves as the measure later. The second record has the same length, as
  // its texts are the same and the time has a fixed width.
  const qint64 record = QFileInfo(path).size();
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // Makes the log one byte larger than the cap, the smallest size that must trigger the limit.
  ASSERT_TRUE(f.resize(sys::LogCapBytes + 1));
  f.close();
  modsvc::writeErrorLog(QStringLiteral("Pickgrid"), QStringLiteral("SelectAll"), error);
  // The oversized log is replaced, not appended to: appending would have left the cap plus one
  // byte plus the record.
  EXPECT_EQ(QFileInfo(path).size(), record);
}

// Gives a fixed session id, so the expected instance id does not depend on the machine the test
// runs on.
class FixedTerminal : public hostapi::TerminalService {
 public:
  QString GetSessionID() const override { return QStringLiteral("3"); }
};

TEST(InstanceIdTest, PrefixGuidWithUnderscoresAndTheTerminalSession) {
  const QString terminal = QString::fromUtf16(hostapi::kTerminalClassName);
  const QString guid = QStringLiteral("1b4e28ba-2fa1-11d2-883f-0016d3cca427");
  {
    // Puts the fixed service behind the class name for this block only.
    const com::ScopedClass fixed(terminal, [] { return std::make_shared<FixedTerminal>(); });
    EXPECT_EQ(modsvc::terminalSessionId(), QStringLiteral("3"));
    // Prefix, GUID with its hyphens as underscores, one more underscore, then the session:
    // "Korvane_" and session 3 give "Korvane_1b4e28ba_..._3".
    EXPECT_EQ(modsvc::instanceId(QStringLiteral("Korvane_"), guid),
              QStringLiteral("Korvane_1b4e28ba_2fa1_11d2_883f_0016d3cca427_3"));
  }
  {
    // Here the class name has no factory. The id is still made, with an empty session after the
    // last underscore.
    const com::ScopedClass none(terminal);
    EXPECT_EQ(modsvc::instanceId(QStringLiteral("P_"), guid),
              QStringLiteral("P_1b4e28ba_2fa1_11d2_883f_0016d3cca427_"));
  }
  // The caller owns the storage: an empty string is filled with a new GUID, a filled one is
  // returned unchanged.
  QString kept;
  const QString made = modsvc::sessionGuid(kept);
  EXPECT_FALSE(made.isEmpty());
  EXPECT_EQ(kept, made);
  EXPECT_EQ(modsvc::sessionGuid(kept), made) << "made once, then kept";
}

TEST(ArchiveNameTest, ReadOnTheConnectionGivenKindsExactAnErrorIsEmpty) {
  db::Connection conn;
  conn.Open(testsupport::DemoEnvironment::connectionText());
  db::Recordset rs;
  // Takes a real item from the demo data, so the expected name is read rather than written into
  // the test.
  rs.Open(QStringLiteral("select top 1 cInvCode, cInvName from Inventory order by cInvCode"), conn);
  ASSERT_FALSE(rs.Eof());
  const QString code = rs.Fields(QStringLiteral("cInvCode")).Value().toString();
  const QString name = rs.Fields(QStringLiteral("cInvName")).Value().toString().trimmed();
  struct Case {
    QString code;
    const char* kind;
    QString expected;
  };
  // The kind must match in case, and an unknown kind or code gives an empty name. The last code
  // holds quotes and must be compared as one value; as part of the statement it would match other
  // rows.
  const Case cases[] = {
      {code, "INVENTORY", name},
      {code, "inventory", QString()},
      {code, "NOSUCHKIND", QString()},
      {QStringLiteral("no such code"), "INVENTORY", QString()},
      {QStringLiteral("x' or '1'='1"), "INVENTORY", QString()},
  };
  for (const Case& c : cases)
    EXPECT_EQ(modsvc::archiveName(conn, c.code, QString::fromLatin1(c.kind)), c.expected) << c.kind;
  // Closing the connection forces the next read to fail, and the failure must come back as an
  // empty name, not as an exception.
  conn.Close();
  EXPECT_EQ(modsvc::archiveName(conn, code, QStringLiteral("INVENTORY")), QString()) << "a failed read is empty";
}

// An option's value as stored, its Null, an empty one and a missing row are
// told apart; the text and the default forms read the same rows.
TEST(AccountOptionTest, AValueItsNullAndAMissingRowAreToldApart) {
  db::Connection conn;
  conn.Open(testsupport::DemoEnvironment::connectionText());
  // The rows live only in this connection's open transaction, so the reads must use the same
  // connection, and the rollback at the end removes them.
  conn.BeginTrans();
  conn.Execute(
      QStringLiteral("insert into accinformation (cSysID, cID, cName, cValue, cDefault) values "
                     "(N'zz', 1, N'wsSet', N'false', N'd'), (N'zz', 2, N'wsNull', null, N'd'), "
                     "(N'zz', 3, N'wsEmpty', N'', N'd')"));
  const QString zz = QStringLiteral("zz");
  // An absent value means no row, a null variant means a row holding Null. The text form gives an
  // empty string for Null, empty and missing alike; the default form gives "d" for the first two
  // and no value for a missing row.
  const struct {
    const char* name;
    std::optional<QVariant> value;
    QString text;
    std::optional<QString> orDefault;
  } cases[] = {
      {"wsSet", QVariant(QStringLiteral("false")), QStringLiteral("false"), QStringLiteral("false")},
      {"wsNull", QVariant(), QString(), QStringLiteral("d")},
      {"wsEmpty", QVariant(QString()), QString(), QStringLiteral("d")},
      {"wsMissing", std::nullopt, QString(), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString name = QString::fromLatin1(c.name);
    const std::optional<QVariant> value = modsvc::accountOptionValue(conn, zz, name);
    // Stops the test on a mismatch, since the lines below dereference both values.
    ASSERT_EQ(value.has_value(), c.value.has_value());
    if (value) {
      EXPECT_EQ(value->isNull(), c.value->isNull());
      EXPECT_EQ(value->toString(), c.value->toString());
    }
    EXPECT_EQ(modsvc::accountOption(conn, zz, name), c.text);
    EXPECT_EQ(modsvc::accountOptionOrDefault(conn, zz, name), c.orDefault);
  }
  conn.RollbackTrans();
}

// Options of a test system "zz": a value, a Null one, an empty one, one with
// neither value nor default; and an option of the same name in another
// system, which no reader of "zz" sees.
class AccountOptionsTest : public ::testing::Test {
 protected:
  // Opens the transaction before inserting, so the rows are never committed. The ids run from 1 to
  // 4 in "zz", which leaves 5 free as a missing one.
  void SetUp() override {
    conn.Open(testsupport::DemoEnvironment::connectionText());
    conn.BeginTrans();
    conn.Execute(QStringLiteral(
        "insert into accinformation (cSysID, cID, cName, cCaption, cValue, cDefault) values "
        "(N'zz', 1, N'wsSet', N'Set caption', N'false', N'd'), (N'zz', 2, N'wsNull', N'Null caption', null, N'd'), "
        "(N'zz', 3, N'wsEmpty', null, N'', N'd'), (N'zz', 4, N'wsBare', null, null, null), "
        "(N'zy', 1, N'wsSet', N'Set caption', N'other', N'o')"));
  }
  void TearDown() override { conn.RollbackTrans(); }

  // The rows by name, each name once.
  static std::map<QString, modsvc::AccountOptionRow> byName(const modsvc::AccountOptionRows& rows) {
    std::map<QString, modsvc::AccountOptionRow> named;
    for (const modsvc::AccountOptionRow& row : rows)
      EXPECT_TRUE(named.emplace(row.name, row).second) << row.name.toStdString();
    return named;
  }

  // Tests must read through this connection, since the inserted rows belong to its uncommitted
  // transaction.
  db::Connection conn;
};

// A system's every option is read with its name as stored, its value with
// its Null and the default standing in for a Null or empty value; the
// system's case does not count.
TEST_F(AccountOptionsTest, ASystemsOptionsKeepNullAndTakeTheDefaultForNullOrEmpty) {
  for (const char* system : {"zz", "ZZ"}) {
    SCOPED_TRACE(system);
    const auto named = byName(modsvc::accountOptions(conn, QString::fromLatin1(system)));
    // Four rows, not five: the wsSet of "zy" must stay out.
    ASSERT_EQ(named.size(), 4U);
    const modsvc::AccountOptionRow& set = named.at(QStringLiteral("wsSet"));
    EXPECT_EQ(set.value.toString(), QStringLiteral("false"));
    EXPECT_EQ(set.valueOrDefault.toString(), QStringLiteral("false"));
    const modsvc::AccountOptionRow& null = named.at(QStringLiteral("wsNull"));
    EXPECT_TRUE(null.value.isNull());
    EXPECT_EQ(null.valueOrDefault.toString(), QStringLiteral("d"));
    const modsvc::AccountOptionRow& empty = named.at(QStringLiteral("wsEmpty"));
    EXPECT_FALSE(empty.value.isNull());
    EXPECT_EQ(empty.value.toString(), QString());
    EXPECT_EQ(empty.valueOrDefault.toString(), QStringLiteral("d"));
    // With neither value nor default there is nothing to fall back on, so the result stays Null
    // instead of becoming an empty text.
    const modsvc::AccountOptionRow& bare = named.at(QStringLiteral("wsBare"));
    EXPECT_TRUE(bare.value.isNull());
    EXPECT_TRUE(bare.valueOrDefault.isNull());
  }
  EXPECT_TRUE(modsvc::accountOptions(conn, QStringLiteral("zx")).empty());
}

// Named options are matched without case, a name asked twice gives its row
// once, a missing name gives nothing and no names read nothing.
TEST_F(AccountOptionsTest, NamedOptionsMatchWithoutCaseAndKeepTheStoredName) {
  const QString zz = QStringLiteral("zz");
  // Four names asked for, two rows expected: WSSET and wsset meet in one row and wsMissing has
  // none. The lookups below use the stored spelling, wsSet.
  const auto named = byName(modsvc::accountOptions(
      conn, zz,
      {QStringLiteral("WSSET"), QStringLiteral("wsset"), QStringLiteral("wsNull"), QStringLiteral("wsMissing")}));
  ASSERT_EQ(named.size(), 2U);
  EXPECT_EQ(named.at(QStringLiteral("wsSet")).value.toString(), QStringLiteral("false"));
  EXPECT_TRUE(named.at(QStringLiteral("wsNull")).value.isNull());
  EXPECT_EQ(named.at(QStringLiteral("wsNull")).valueOrDefault.toString(), QStringLiteral("d"));
  EXPECT_TRUE(modsvc::accountOptions(conn, zz, {QStringLiteral("wsMissing")}).empty());
  // An empty list means no options, unlike the call without a list, which reads the whole system.
  EXPECT_TRUE(modsvc::accountOptions(conn, zz, QStringList()).empty());
  // The name must be compared as one value; joined into the statement, its quotes would make the
  // condition true for other rows.
  EXPECT_TRUE(modsvc::accountOptions(conn, zz, {QStringLiteral("x' or '1'='1")}).empty());
  const auto other = modsvc::accountOptions(conn, QStringLiteral("zy"), {QStringLiteral("wsSet")});
  ASSERT_EQ(other.size(), 1U);
  EXPECT_EQ(other.front().value.toString(), QStringLiteral("other"));
}

// The first row of a name wins, and its case counts.
TEST(FirstAccountOptionTest, TheFirstRowOfTheExactNameWins) {
  const modsvc::AccountOptionRows rows{{QStringLiteral("bOn"), QStringLiteral("first"), QStringLiteral("first")},
                                       {QStringLiteral("BON"), QStringLiteral("upper"), QStringLiteral("upper")},
                                       {QStringLiteral("bOn"), QStringLiteral("second"), QStringLiteral("second")}};
  const modsvc::AccountOptionRow* on = modsvc::firstAccountOption(rows, QStringLiteral("bOn"));
  ASSERT_NE(on, nullptr);
  // The result points into the caller's rows, so it is valid only as long as they are. Comparing
  // addresses also rules out the second bOn.
  EXPECT_EQ(on, &rows[0]);
  const modsvc::AccountOptionRow* upper = modsvc::firstAccountOption(rows, QStringLiteral("BON"));
  ASSERT_NE(upper, nullptr);
  EXPECT_EQ(upper->value.toString(), QStringLiteral("upper"));
  // Unlike the database reads by name, this lookup compares case exactly, so "bon" finds neither
  // bOn nor BON.
  EXPECT_EQ(modsvc::firstAccountOption(rows, QStringLiteral("bon")), nullptr);
  EXPECT_EQ(modsvc::firstAccountOption({}, QStringLiteral("bOn")), nullptr);
}

// By id and by caption a value, its Null and a missing option are told apart;
// the caption's case does not count.
TEST_F(AccountOptionsTest, ByIdAndByCaptionNullAndMissingAreToldApart) {
  const QString zz = QStringLiteral("zz");
  const std::optional<QVariant> set = modsvc::accountOptionValueById(conn, zz, 1);
  ASSERT_TRUE(set.has_value());
  EXPECT_EQ(set->toString(), QStringLiteral("false"));
  // Reads with "ZZ" where the rows hold "zz", so the system's case does not count here either.
  const std::optional<QVariant> null = modsvc::accountOptionValueById(conn, QStringLiteral("ZZ"), 2);
  ASSERT_TRUE(null.has_value());
  EXPECT_TRUE(null->isNull());
  const std::optional<QVariant> empty = modsvc::accountOptionValueById(conn, zz, 3);
  ASSERT_TRUE(empty.has_value());
  EXPECT_FALSE(empty->isNull());
  EXPECT_EQ(empty->toString(), QString());
  EXPECT_FALSE(modsvc::accountOptionValueById(conn, zz, 5).has_value());
  // Id 1 exists in both systems, so the system must take part in the match.
  EXPECT_EQ(modsvc::accountOptionValueById(conn, QStringLiteral("zy"), 1)->toString(), QStringLiteral("other"));

  // The row in "zy" has the same caption with the value "other"; getting "false" shows that the
  // search stays within "zz".
  const std::optional<QVariant> byCaption =
      modsvc::accountOptionValueByCaption(conn, zz, QStringLiteral("SET CAPTION"));
  ASSERT_TRUE(byCaption.has_value());
  EXPECT_EQ(byCaption->toString(), QStringLiteral("false"));
  const std::optional<QVariant> nullByCaption =
      modsvc::accountOptionValueByCaption(conn, zz, QStringLiteral("Null caption"));
  ASSERT_TRUE(nullByCaption.has_value());
  EXPECT_TRUE(nullByCaption->isNull());
  EXPECT_FALSE(modsvc::accountOptionValueByCaption(conn, zz, QStringLiteral("No caption")).has_value());
  EXPECT_FALSE(modsvc::accountOptionValueByCaption(conn, zz, QStringLiteral("x' or '1'='1")).has_value());
}

// The condition holds while the option's value, Null as empty, is the one
// asked for (its case does not count), never for a missing option; its
// markers follow the statement's own.
TEST_F(AccountOptionsTest, TheConditionHoldsForTheValueNullAsEmpty) {
  // Two pairs mark the edges. For wsNull, "" holds and "d" does not, so the default is not
  // consulted. For wsMissing even "" fails, so a missing row is not taken for an empty one.
  const struct {
    const char* name;
    const char* value;
    bool holds;
  } cases[] = {
      {"wsSet", "false", true}, {"wsSet", "FALSE", true}, {"wsSet", "true", false}, {"wsSet", "", false},
      {"wsNull", "", true},     {"wsNull", "d", false},   {"wsEmpty", "", true},    {"wsEmpty", "d", false},
      {"wsMissing", "", false}, {"WSSET", "false", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " is '" + c.value + "'");
    const modsvc::SqlCondition holds =
        modsvc::accountOptionIs(QStringLiteral("zz"), QString::fromLatin1(c.name), QString::fromLatin1(c.value));
    // Values are bound by position. The statement's own marker comes first in the text, so its
    // value goes first and the condition's values follow in their order.
    db::BoundValues bound = db::positional({QStringLiteral("zz")});
    bound.insert(bound.end(), holds.values.begin(), holds.values.end());
    db::Recordset rs = db::openText(
        conn, QStringLiteral("select count(*) from accinformation where cSysID = ? and ") + holds.sql, bound);
    ASSERT_FALSE(rs.Eof());
    // The condition does not depend on the row being counted, so it lets through the four rows of
    // "zz" or none of them.
    EXPECT_EQ(rs.Fields(0).Value().toInt(), c.holds ? 4 : 0);
  }
}

TEST(RegistryTextTest, ValuesUpTo128BytesWithTheirNulAreRead) {
  auto registry = com::create<hostapi::RegistryService>(QString::fromUtf16(hostapi::kRegistryClassName));
  const QString key = QStringLiteral("SOFTWARE\\KoSoft\\Lq\\V8.700\\Common");
  // 127 characters and the closing NUL make exactly 128 bytes, the longest value that is read.
  registry->SetRegString(key, QStringLiteral("fits"), QString(127, QLatin1Char('7')));
  // One character more makes 129 bytes with the NUL. The result is then empty, not cut short, and
  // so looks the same to the caller as a missing value.
  registry->SetRegString(key, QStringLiteral("toolong"), QString(128, QLatin1Char('8')));
  EXPECT_EQ(modsvc::regString(key, QStringLiteral("fits")), QString(127, QLatin1Char('7')));
  EXPECT_EQ(modsvc::regString(key, QStringLiteral("toolong")), QString());
  EXPECT_EQ(modsvc::regString(key, QStringLiteral("missing")), QString());
}

}  // namespace
