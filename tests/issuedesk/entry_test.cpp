// The entry class driven as the portal drives it: log in, the four menu
// commands, an unknown id, a second refer form, LogOff and a new command.

#include "support.h"

#include "host/services/account/account_admin.h"
#include "host/ui/portal/portal_window.h"
#include "hostapi/host_helper.h"
#include "hostapi/login.h"
#include "hostapi/services.h"
#include "hostapi/voucher_co.h"
#include "issuedesk/cls_product_facade.h"
#include "issuedesk/forms/frm_main.h"
#include "issuedesk/mod_main.h"
#include "issuedesk/session.h"
#include "platform/db/connection.h"
#include "platform/sys/files.h"
#include "platform/ui/scripted_ui.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QWidget>
#include <memory>

namespace issuedesktest {
namespace {

using issuedesk::clsProductFacade;

const QString kTitle = QString::fromUtf16(issuedesk::kMessageTitle);

// Pairs a menu id with the code of the task its command must register; both are plain Latin-1
// literals that the tests turn into QString where they are used.
struct Command {
  const char* menuId;
  const char* taskCode;
};
// The order is part of the test: a command's position is the mode its refer form must show, so
// ST02110301 is mode 0 and ST02110304 is mode 3. The first two share one task code and the last
// two another, so a task code alone does not tell which command ran.
constexpr Command kCommands[] = {
    {"ST02110301", "ASM0402"}, {"ST02110302", "ASM0402"}, {"ST02110303", "ST010102"}, {"ST02110304", "ST010102"}};

// Each test gets a fresh scripted UI and login. Whoever creates the entry class by name, test or
// portal, goes through recorder_, so facade_ and session() refer to the object created last. A
// test that creates two entries must keep its own pointers to reach the first.
class EntryTest : public ::testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so the bodies may use login_ without
  // checking it; TearDown still runs.
  void SetUp() override {
    script_.setAcknowledgeOkOnly(true);
    login_ = logIn();
    ASSERT_NE(login_, nullptr);
  }
  // The form is closed while the entry object is still held, then the fixture's reference is
  // dropped. The script's faults are read last, so that those noted during the closing fail the
  // test too.
  void TearDown() override {
    closeReferForm();
    facade_.reset();
    EXPECT_TRUE(script_.faults().isEmpty()) << script_.faults().join(QLatin1Char('\n')).toStdString();
  }
  // A facade logged in through ILoginable with the portal's business object.
  std::shared_ptr<clsProductFacade> loggedInFacade(host::PortalWindow& portal) {
    // Creation by class name runs the factory in recorder_, so the returned object is also the one
    // in facade_. The business object must be set before Login: without it Login still answers
    // true but logs nobody in, and the check below would not notice.
    auto facade = com::create<clsProductFacade>(kEntry);
    facade->setBusiness(portal.business());
    // The cast picks the interface's Login without arguments; the class also has a Login that
    // takes a login object, which LoginRules covers.
    EXPECT_TRUE(static_cast<hostapi::ILoginable&>(*facade).Login());
    return facade;
  }

  // The session of the entry object made last (by the test or the portal).
  issuedesk::Session& session() { return facade_->session(); }

  ui::ScriptedUi script_;
  // Declared after script_ because it is built from a reference to it; members are destroyed in
  // reverse order, so it goes before the script does.
  ui::ScopedServices use_{script_};
  std::shared_ptr<host::ClientLogin> login_;
  // The entry object made last by class name (by the test or by the
  // portal), kept until the test ends.
  std::shared_ptr<clsProductFacade> facade_;
  // The factory captures this and writes facade_, so it has to stay declared below that member: it
  // is then destroyed first and cannot run against a pointer that is already gone.
  com::ScopedClass recorder_{kEntry, [this] {
                               facade_ = std::make_shared<clsProductFacade>();
                               return facade_;
                             }};
};

TEST_F(EntryTest, PortalEnablesTheFourCommandsAndEachOpensTheReferFormHoldingItsTaskUntilItCloses) {
  {
    host::PortalWindow portal(login_);
    for (const auto& e : portal.menuEntries())
      if (e.menuId.startsWith(QLatin1String("ST021103"))) {
        EXPECT_TRUE(e.enabled) << e.menuId.toStdString();
      }
    // Counts up in step with kCommands, giving the expected modes 0, 1, 2 and 3.
    int mode = 0;
    for (const Command& c : kCommands) {
      SCOPED_TRACE(c.menuId);
      ASSERT_TRUE(portal.runFunction(QString::fromLatin1(c.menuId)));
      EXPECT_TRUE(script_.calls().empty()) << script_.messages().join(QLatin1Char('\n')).toStdString();
      EXPECT_TRUE(session().g_bEnvReady);
      EXPECT_TRUE(session().g_bLoggedIn);
      ASSERT_NE(session().g_frmMain, nullptr);
      EXPECT_EQ(session().g_frmMain->taskCode(), QString::fromLatin1(c.taskCode));
      EXPECT_FALSE(session().g_frmMain->isVisible()) << "the main window stays hidden";
      issuedesk::frmRefer* form = openReferForm();
      ASSERT_NE(form, nullptr);
      EXPECT_EQ(form->state().iMode, mode++);
      EXPECT_TRUE(form->isVisible()) << "the refer form opens without waiting";
      EXPECT_FALSE(form->isModal());
      EXPECT_TRUE(issuedesk::isReferFormLoaded());
      EXPECT_EQ(registeredTasks(QString::fromLatin1(c.taskCode)), 1) << "the open form holds its task";
      // The form must be closed before the next round, since a command that finds one open is
      // refused. The task count falling from 1 to 0 also shows that rounds sharing a task code do
      // not add up.
      closeReferForm();
      EXPECT_FALSE(issuedesk::isReferFormLoaded());
      EXPECT_EQ(registeredTasks(QString::fromLatin1(c.taskCode)), 0) << "its unload ends the task";
    }
    ASSERT_NE(session().g_oSys, nullptr);
    EXPECT_EQ(session().g_oSys->cUserId(), QStringLiteral("demo"));
    EXPECT_EQ(session().g_Conn.State(), db::adStateOpen);
    EXPECT_TRUE(session().helpFile.endsWith(QStringLiteral("/Help/ST_zh-cn.chm"))) << session().helpFile.toStdString();
    EXPECT_FALSE(session().helpFile.contains(QLatin1Char('\\'))) << session().helpFile.toStdString();
    EXPECT_TRUE(portal.endSession());
  }
  // The portal has left its scope here, but facade_ still holds the entry object, so its session
  // can be read after the log-off.
  EXPECT_FALSE(session().g_bLoggedIn) << "the portal's end logs the entry off";
  EXPECT_EQ(session().g_frmMain, nullptr);
}

TEST_F(EntryTest, OtherIdsPrepareTheEnvironmentAndDispatchNothing) {
  host::PortalWindow portal(login_);
  auto facade = loggedInFacade(portal);
  // Near misses of a valid id: the first command in lower case, a number past the fourth command,
  // no id, and an id one digit short. The facade therefore compares ids with their case, while the
  // main window upper-cases what it gets.
  for (const char* id : {"st02110301", "ST02110305", "", "ST0211030"}) {
    SCOPED_TRACE(id);
    facade->CallFunction(QString::fromLatin1(id), QString(), QString(), QString());
    EXPECT_TRUE(session().g_bEnvReady);
    EXPECT_TRUE(script_.calls().empty());
    EXPECT_EQ(registeredTasks(QStringLiteral("ASM0402")), 0);
  }
  // An unknown id reaching the main window directly registers no task either.
  QString id = QStringLiteral("xx01"), name, auth, cmd;
  // The handler takes its texts by reference, hence the named variables. It writes the upper-cased
  // id back, so "xx01" returns as "XX01" even though no command has that id.
  session().g_frmMain->m_oMenu_OnCommand(id, name, auth, cmd);
  EXPECT_EQ(id, QStringLiteral("XX01"));
  EXPECT_TRUE(script_.calls().empty());
  EXPECT_EQ(registeredTasks(QStringLiteral("ASM0402")) + registeredTasks(QStringLiteral("ST010102")), 0);
}

TEST_F(EntryTest, ALowerCaseIdReachingTheMainWindowIsUpperCasedBeforeItsMode) {
  host::PortalWindow portal(login_);
  auto facade = loggedInFacade(portal);
  // A valid command first, because it prepares the environment and with it the main window that is
  // called directly below. Its form is then closed, or the second command would be refused.
  facade->CallFunction(QStringLiteral("ST02110301"), QString(), QString(), QString());
  ASSERT_NE(openReferForm(), nullptr);
  closeReferForm();
  QString id = QStringLiteral("st02110303"), name, auth, cmd;
  session().g_frmMain->m_oMenu_OnCommand(id, name, auth, cmd);
  EXPECT_EQ(id, QStringLiteral("ST02110303"));
  // The window held ASM0402 from the first command, so this shows that the direct call replaced
  // the task code. The mode 2 below is the place of ST02110303 in kCommands, counted from 0.
  EXPECT_EQ(session().g_frmMain->taskCode(), QStringLiteral("ST010102"));
  ASSERT_NE(openReferForm(), nullptr);
  EXPECT_EQ(openReferForm()->state().iMode, 2);
  EXPECT_TRUE(script_.calls().empty());
}

TEST_F(EntryTest, ASecondReferFormIsRefusedWithoutRegisteringATask) {
  host::PortalWindow portal(login_);
  auto facade = loggedInFacade(portal);
  facade->CallFunction(QStringLiteral("ST02110302"), QString(), QString(), QString());
  issuedesk::frmRefer* open = openReferForm();
  ASSERT_NE(open, nullptr);
  // The open form holds its task.
  const int held = registeredTasks(QStringLiteral("ASM0402"));
  ASSERT_EQ(held, 1);
  // All four commands are tried, the one already open included: the refusal does not depend on the
  // id. The counts stay at 1 and 0, so neither task code gains a registration from a refused
  // command.
  for (const Command& c : kCommands) {
    SCOPED_TRACE(c.menuId);
    facade->CallFunction(QString::fromLatin1(c.menuId), QString(), QString(), QString());
    EXPECT_EQ(script_.messages().back(), kSecondForm);
    EXPECT_EQ(script_.calls().back().style, 64);
    EXPECT_EQ(registeredTasks(QStringLiteral("ASM0402")), held);
    EXPECT_EQ(registeredTasks(QStringLiteral("ST010102")), 0);
  }
  // The refusal in the mode step itself (called directly) opens nothing.
  EXPECT_FALSE(session().g_frmMain->miBJD_Click(0, QString(), QString()));
  EXPECT_EQ(script_.messages().back(), kSecondForm);
  // The same pointer and mode 1, from ST02110302, prove that the refused calls, one of them asking
  // for mode 0, neither replaced the form nor switched its mode.
  EXPECT_EQ(openReferForm(), open) << "the open form stays as it was";
  EXPECT_EQ(open->state().iMode, 1);
  closeReferForm();
  EXPECT_EQ(registeredTasks(QStringLiteral("ASM0402")), 0);
}

TEST_F(EntryTest, LogOffClosesTheReferFormClearsTheReadyFlagAndTheNextCommandPreparesAgain) {
  host::PortalWindow portal(login_);
  auto facade = loggedInFacade(portal);
  hostapi::ILoginable& loginable = *facade;
  loginable.CallFunction(QStringLiteral("ST02110301"), QString(), QString(), QString());
  ASSERT_TRUE(session().g_bEnvReady);
  // A QPointer becomes null when its object is destroyed, so the test can ask whether both windows
  // are gone without touching a dangling pointer.
  QPointer<issuedesk::frmMain> first = session().g_frmMain;
  QPointer<QWidget> refer = openReferForm();
  ASSERT_FALSE(refer.isNull());
  ASSERT_EQ(registeredTasks(QStringLiteral("ASM0402")), 1);

  EXPECT_TRUE(loginable.LogOff());
  EXPECT_FALSE(session().g_bEnvReady);
  EXPECT_FALSE(session().g_bLoggedIn);
  EXPECT_TRUE(first.isNull());
  // Delivers pending deferred deletions by hand, as the test runs no event loop here; a form
  // released with deleteLater would otherwise still exist at the next check. The main window is
  // already gone before this call.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(refer.isNull()) << "closing the main window closes the refer form";
  EXPECT_EQ(registeredTasks(QStringLiteral("ASM0402")), 0) << "and its unload ends the task";

  // The business object set by loggedInFacade is not set again: the entry keeps it across LogOff,
  // and the next command can prepare everything anew.
  EXPECT_TRUE(loginable.Login());
  loginable.CallFunction(QStringLiteral("ST02110304"), QString(), QString(), QString());
  EXPECT_TRUE(session().g_bEnvReady);
  ASSERT_NE(session().g_frmMain, nullptr);
  ASSERT_NE(openReferForm(), nullptr);
  EXPECT_EQ(openReferForm()->state().iMode, 3);
  EXPECT_TRUE(script_.calls().empty());
  EXPECT_EQ(registeredTasks(QStringLiteral("ST010102")), 1);
  closeReferForm();
  EXPECT_EQ(registeredTasks(QStringLiteral("ST010102")), 0);
}

TEST_F(EntryTest, LoginRules) {
  auto facade = com::create<clsProductFacade>(kEntry);
  hostapi::ILoginable& loginable = *facade;
  // Before Business is set: True without logging in.
  EXPECT_TRUE(loginable.Login());
  EXPECT_FALSE(session().g_bLoggedIn);
  EXPECT_EQ(session().g_oLogin, nullptr);
  EXPECT_TRUE(loginable.LogOff()) << "not logged in";
  // With a use-mode name the direct log-in answers False but keeps the login.
  EXPECT_FALSE(facade->SetUseModeName(QStringLiteral("audit")));
  // The name is stored in upper case, "audit" as "AUDIT". While it is set, the log-in below
  // answers false; once the field is cleared, the same log-in answers true.
  EXPECT_EQ(session().g_sUseModeName, QStringLiteral("AUDIT"));
  EXPECT_FALSE(facade->Login(login_));
  EXPECT_EQ(session().g_oLogin, login_);
  EXPECT_FALSE(session().g_bEnvReady);
  session().g_sUseModeName.clear();
  EXPECT_TRUE(facade->Login(login_));
  // A null login is an error that throws, not a log-in that answers false.
  EXPECT_THROW(facade->Login(nullptr), std::runtime_error);
  // The members with fixed answers.
  EXPECT_TRUE(facade->SetCommandLine(QStringLiteral("x")));
  EXPECT_FALSE(facade->SetFrmProxy(nullptr));
  EXPECT_FALSE(facade->bSuccessShowVoucher());
  EXPECT_TRUE(facade->SetButtonStyle(QString()));
}

TEST_F(EntryTest, AFailedSetUpIsSilentAndTheNextCommandTriesAgain) {
  auto facade = com::create<clsProductFacade>(kEntry);
  ASSERT_TRUE(facade->Login(login_));
  // Without the voucher component the set-up fails.
  const QString voucherCO = QString::fromUtf16(hostapi::kVoucherCOClassName);
  {
    // Naming a class without a factory takes it away for this block only. The later command
    // succeeds because the class is back when the block ends.
    const com::ScopedClass without(voucherCO);
    facade->CallFunction(QStringLiteral("ST02110301"), QString(), QString(), QString());
  }
  // The ready flag stays false and no main window is left behind, so the next command runs the
  // whole set-up again instead of using half of it.
  EXPECT_FALSE(session().g_bEnvReady);
  EXPECT_EQ(session().g_frmMain, nullptr);
  EXPECT_TRUE(script_.calls().empty()) << "nothing is shown";
  EXPECT_EQ(registeredTasks(QStringLiteral("ASM0402")), 0);
  facade->CallFunction(QStringLiteral("ST02110301"), QString(), QString(), QString());
  EXPECT_TRUE(session().g_bEnvReady);
  EXPECT_TRUE(script_.calls().empty());
  EXPECT_NE(openReferForm(), nullptr);
}

TEST_F(EntryTest, ARefusedTaskShowsTheHostsTextAndOpensNothing) {
  {
    // The block closes the connection before the clerk logs in. The user is added to account 001
    // with nothing but an id, so no right to the task is given.
    db::Connection conn;
    conn.Open(demoConnectionText());
    host::admin::UserSpec clerk;
    clerk.id = QStringLiteral("norights");
    host::admin::addUser(conn, clerk, QStringLiteral("001"));
  }
  auto clerkLogin = logIn(QStringLiteral("norights"));
  ASSERT_NE(clerkLogin, nullptr);
  auto facade = com::create<clsProductFacade>(kEntry);
  ASSERT_TRUE(facade->Login(clerkLogin));
  facade->CallFunction(QStringLiteral("ST02110303"), QString(), QString(), QString());
  // Rights are asked for the task, not for the set-up: the environment is ready although the
  // command is refused.
  EXPECT_TRUE(session().g_bEnvReady);
  // Fatal on purpose, because back() on an empty list is undefined. The count also shows that the
  // refusal gives one message and no second one.
  ASSERT_EQ(script_.calls().size(), 1u);
  EXPECT_EQ(script_.calls().back().prompt,
            hostapi::hostHelper().GetString(QStringLiteral("Vela.ST.QsKCGLSQL.modmain.03079")));
  EXPECT_EQ(script_.calls().back().style, 48);
  EXPECT_EQ(registeredTasks(QStringLiteral("ST010102")), 0);
  clerkLogin->LogOff();
}

TEST_F(EntryTest, ClickLogIsWrittenForACommandLineOnly) {
  host::PortalWindow portal(login_);
  auto facade = loggedInFacade(portal);
  const QString path = sys::driveRootFile(QStringLiteral("c:\\click.log"));
  // Records are appended, as the two in one file below show, so a log left by an earlier run would
  // shift the lines that are checked by index.
  QFile::remove(path);
  facade->CallFunction(QStringLiteral("ST02110301"), QString(), QString(), QString());
  EXPECT_FALSE(QFile::exists(path)) << "an empty command line writes nothing";
  // The form of the first call is still open, so this command and the next are refused; their
  // records are written all the same.
  facade->CallFunction(QStringLiteral("ST02110301"), QString(), QString(), QStringLiteral("a\tb\tc"));
  facade->CallFunction(QStringLiteral("ST02110302"), QString(), QString(), QStringLiteral("a\tb"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
  ASSERT_EQ(lines.size(), 15);  // two records of seven lines, then the end
  EXPECT_FALSE(lines[0].isEmpty());
  // The sixth line of a record is the second tab-separated part of the command line, but only when
  // there are at least three parts: "a\tb\tc" gives "b", while "a\tb" in the next record gives an
  // empty line.
  EXPECT_EQ(lines.mid(1, 6), QStringList({"", "ST02110301", "a\tb\tc", "", "b", ""}));
  EXPECT_FALSE(lines[7].isEmpty());
  // Seven strings from index 8 are the six remaining lines of the second record and the empty
  // piece after its last line end: 14 line ends split the text into 15 pieces.
  EXPECT_EQ(lines.mid(8, 7), QStringList({"", "ST02110302", "a\tb", "", "", "", ""}));
  // The record builder alone, with a fixed first line "D". It leaves the id as given, "st1"
  // staying in lower case, and of four parts it still takes the second, "y".
  EXPECT_EQ(issuedesk::clickLogRecord(QStringLiteral("st1"), QStringLiteral("x\ty\tz\tw"), QStringLiteral("D")),
            QStringLiteral("D\r\n\r\nst1\r\nx\ty\tz\tw\r\n\r\ny\r\n\r\n"));
}

TEST_F(EntryTest, InstanceIdIsMadeOnceInItsFormForEachEntry) {
  auto a = com::create<clsProductFacade>(kEntry);
  auto b = com::create<clsProductFacade>(kEntry);
  // The middle part must hold no hyphen, since a GUID's usual hyphens have to be replaced by
  // underscores; the id then ends in an underscore and a number.
  const QRegularExpression form(QStringLiteral("^Korvane_[^-]*_[0-9]+$"));
  for (clsProductFacade* entry : {a.get(), b.get()}) {
    // Read straight after creation, without a log-in: the id is there as soon as the entry object
    // exists.
    const QString id = entry->session().g_sInstanceId;
    EXPECT_TRUE(form.match(id).hasMatch()) << id.toStdString();
    EXPECT_TRUE(id.contains(QRegularExpression(QStringLiteral("([0-9A-Fa-f]+_){4}[0-9A-Fa-f]+"))))
        << "the GUID's five groups joined by _: " << id.toStdString();
    EXPECT_EQ(issuedesk::GetInstanceId(entry->session()), id) << "made once for the entry";
  }
  EXPECT_NE(a->session().g_sInstanceId, b->session().g_sInstanceId) << "each entry object has its own id";
}

}  // namespace
}  // namespace issuedesktest
