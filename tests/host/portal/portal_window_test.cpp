// The portal window: its function menu, how it calls entry classes through
// the class registry, its business object, work-window tabs and the end of
// the session.

#include "support.h"

#include "host/db/account/sql_util.h"
#include "host/services/account/account.h"
#include "host/services/account/account_admin.h"
#include "host/ui/portal/portal_functions.h"
#include "host/ui/portal/portal_window.h"
#include "hostapi/portal.h"
#include "hostapi/portal_menu.h"
#include "platform/com/object.h"
#include "platform/db/connection.h"
#include "platform/ui/scripted_ui.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QTabWidget>
#include <array>
#include <functional>
#include <optional>
#include <stdexcept>

namespace portaltest {
namespace {

// Runs host::PortalWindow on logins to the demo account, with fake entry classes put into the
// class registry under the names the portal's functions ask for. A test registers a fake, lets the
// portal read the registry when it is built or through refreshFunctions(), calls runFunction(),
// and then reads the fake's log, the messages caught by the ScriptedUi and the work area's tabs.
// The logs belong to the tests and the fakes hold references to them, so a log must outlive the
// portal and its entries. Closing or destroying a portal ends its login session, which is why a
// test that builds several portals logs in for each one.
const QString kIssuedesk = QStringLiteral("Issuedesk.clsProductFacade");
const QString kWeighout = QStringLiteral("Weighout.clsCKCZClient");

// What the fake entry class saw.
struct EntryLog {
  // Counts the objects made by the registered factory, which is how a test sees whether the portal
  // reuses an entry.
  int created = 0;
  int login = 0;
  int logOff = 0;
  // The answer Login gives; set to false, it plays an entry class that turns the login down.
  bool loginResult = true;
  std::shared_ptr<hostapi::VelaLogin> loginSeen;  // GetVBclsLogin at Login
  // One element for each CallFunction, in the order menu id, menu name, right, command line.
  std::vector<std::array<QString, 4>> calls;
  std::function<void(hostapi::Business&)> onCall;  // what CallFunction does besides recording
};

// Stands in for an entry class that is logged in to, called and logged off. The portal finds out
// by interface what it can do, so the fake implements both the login side and the one that
// receives the business object.
class FakeEntry : public com::Object, public hostapi::ILoginable, public hostapi::IBusinessAware {
 public:
  explicit FakeEntry(EntryLog& log) : log_(log) {}
  void setBusiness(std::shared_ptr<hostapi::Business> b) override { business = std::move(b); }
  bool Login() override {
    ++log_.login;
    // Recorded during Login, so a portal that handed over the business object only afterwards
    // would leave loginSeen null.
    if (business) log_.loginSeen = business->GetVBclsLogin();
    return log_.loginResult;
  }
  void CallFunction(const QString& cMenuId, const QString& cMenuName, const QString& cAuthId,
                    const QString& cCmdLine) override {
    // Recorded before the callback runs, so a call is counted even when the callback throws.
    log_.calls.push_back({cMenuId, cMenuName, cAuthId, cCmdLine});
    // Dereferences the business object, so a test that sets onCall depends on setBusiness having
    // been called first.
    if (log_.onCall) log_.onCall(*business);
  }
  bool LogOff() override {
    ++log_.logOff;
    return true;
  }
  std::shared_ptr<hostapi::Business> business;

 private:
  // A reference to the test's log, so the counts can still be read after the portal has let go of
  // the entry.
  EntryLog& log_;
};

// A class that the registry creates but that is no ILoginable.
class NotAnEntry : public com::Object {};

// A work window that may refuse to close.
class WorkForm : public QLabel {
 public:
  explicit WorkForm(const QString& title) : QLabel(title) { setWindowTitle(title); }
  bool mayClose = true;

 protected:
  // Ignoring the event makes QWidget::close() return false and leaves the window open, which is
  // how a window with unfinished work holds up the portal.
  void closeEvent(QCloseEvent* event) override {
    if (mayClose)
      event->accept();
    else
      event->ignore();
  }
};

// The members are public because a test passes lambdas that take the fixture by reference and
// reach into it. Every test starts with a session of its own in login_.
class PortalWindowTest : public ::testing::Test {
 public:
  void SetUp() override {
    // No test here queues an answer for a message; the texts are read from messages() afterwards.
    script_.setAcknowledgeOkOnly(true);
    login_ = logIn();
    // A fatal failure in SetUp keeps the test body from running, so the tests can use login_
    // without checking it.
    ASSERT_NE(login_, nullptr);
  }
  // Registers the fake under Issuedesk's entry class until the test ends.
  void registerFakeIssuedesk() {
    // Captures the log's address and not the fixture. Assigning a new EntryLog to log_ resets it
    // in place, so the address stays good.
    EntryLog* log = &log_;
    // The registration lasts as long as the object in the optional: reset() or the end of the
    // fixture takes it back, and another emplace replaces it.
    issuedesk_.emplace(kIssuedesk, [log] {
      ++log->created;
      return std::make_shared<FakeEntry>(*log);
    });
  }
  // Returns a pointer into the vector it is given, or null if the id is not there. On a temporary
  // vector the result may be used only within the same expression, as in
  // entry(portal.menuEntries(), id)->enabled.
  static const host::PortalWindow::MenuEntry* entry(const std::vector<host::PortalWindow::MenuEntry>& entries,
                                                    const QString& menuId) {
    for (const auto& e : entries)
      if (e.menuId == menuId) return &e;
    return nullptr;
  }

  ui::ScriptedUi script_;
  // Built from script_, which must therefore be declared before it.
  ui::ScopedServices use_{script_};
  std::shared_ptr<host::ClientLogin> login_;
  EntryLog log_;
  // Declared last and so destroyed first: the factory is gone from the registry before the log it
  // writes to.
  std::optional<com::ScopedClass> issuedesk_;
};

const char* const kIssueIds[] = {"ST02110301", "ST02110302", "ST02110303", "ST02110304"};

TEST_F(PortalWindowTest, ListsEveryFunctionDisabledWhileNoEntryClassIsRegistered) {
  host::PortalWindow portal(login_);
  const auto entries = portal.menuEntries();
  // Fatal on a difference, because the loop reads both lists with the same index.
  ASSERT_EQ(entries.size(), host::portalFunctions().size());
  const QString notBuilt = text(QStringLiteral("Wareside.Host.Portal.NotBuilt"));
  for (size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].menuId, host::portalFunctions()[i].menuId);
    EXPECT_FALSE(entries[i].enabled) << entries[i].menuId.toStdString();
    EXPECT_EQ(entries[i].toolTip, notBuilt) << entries[i].menuId.toStdString();
    EXPECT_FALSE(entries[i].name.isEmpty());
    // A key without a text is expected to come back as itself, so a name equal to its key gives
    // away a missing translation.
    EXPECT_NE(entries[i].name, host::menuNameKey(entries[i].menuId)) << "a menu name has no text";
    EXPECT_NE(entries[i].group, host::menuGroupKey(host::portalFunctions()[i].deliverable)) << "a group has no text";
  }
  const std::pair<const char*, const char*> names[] = {
      {"ST02110301", "Issue by production order"},
      {"ST02110302", "Issue by outsourcing order"},
      {"ST02110303", "Transfer by production order"},
      {"ST02110304", "Transfer by outsourcing order"},
      {"ST021099", "Outbound weighing"},
      {"ST040599", "Kitting outlook"},
  };
  for (const auto& [id, name] : names) {
    const auto* e = entry(entries, QString::fromLatin1(id));
    ASSERT_NE(e, nullptr) << id;
    EXPECT_EQ(e->name, QString::fromLatin1(name));
  }
  // A function whose class is not registered is turned down silently. A missing right, in
  // contrast, is reported in a message.
  EXPECT_FALSE(portal.runFunction(QStringLiteral("ST02110301")));
  EXPECT_TRUE(script_.messages().isEmpty());
  EXPECT_EQ(portal.findChild<QLabel*>(QStringLiteral("hint"))->text(),
            text(QStringLiteral("Wareside.Host.Portal.HintNone")))
      << "nothing to double-click: the hint says where the reasons are";
  // The portal is already open, so the new registration shows only after refreshFunctions() has
  // read the registry again.
  registerFakeIssuedesk();
  portal.refreshFunctions();
  EXPECT_EQ(portal.findChild<QLabel*>(QStringLiteral("hint"))->text(),
            text(QStringLiteral("Wareside.Host.Portal.Hint")));
}

TEST_F(PortalWindowTest, MenuNamesFollowTheUsersLanguage) {
  // The language belongs to the login, so a second one is made in Chinese and the fixture's own is
  // left unused here.
  auto login = logIn(QStringLiteral("demo"), QString(), QStringLiteral("zh-cn"));
  host::PortalWindow portal(login);
  const auto entries = portal.menuEntries();
  const std::pair<const char*, const char*> names[] = {
      {"ST02110301", "按生产订单发料"},
      {"ST02110302", "按委外订单发料"},
      {"ST02110303", "按生产订单调拨"},
      {"ST02110304", "按委外订单调拨"},
  };
  for (const auto& [id, name] : names) {
    const auto* e = entry(entries, QString::fromLatin1(id));
    ASSERT_NE(e, nullptr) << id;
    EXPECT_EQ(e->name, QString::fromUtf8(name));
    EXPECT_EQ(e->group, QString::fromUtf8("按订单发料"));
  }
}

// The components register their groups and functions with what they offer the
// host's windows; the menu shows them in the program's order, the host's own
// last, each under its caption in the clerk's language.
TEST_F(PortalWindowTest, OffersTheFunctionsTheComponentsRegisterUnderTheirCaptionsInTheClerksLanguage) {
  // The complete menu in its order, ending with the host's own three functions. A component that
  // registers another function must add it here.
  const QStringList order = {"ST02110301", "ST02110302", "ST02110303", "ST02110304", "ST03080101",
                             "ST03080102", "ST03080201", "ST03080202", "ST03080103", "ST030803",
                             "ST030804",   "ST040599",   "ST070201",   "ST021099",   "ST020301",
                             "ST020801",   "ST021101",   "ST021102",   "SA990101"};
  // Asks the registration directly, so a component that did not register is named by one of its
  // ids before the long lists are compared.
  for (const char* id : {"ST02110301", "ST03080103", "ST030804", "ST040599", "ST070201", "ST021099", "ST020801"})
    EXPECT_NE(hostapi::registeredPortalFunction(QLatin1String(id)), nullptr) << id << " is registered by its component";
  const struct {
    const char* language;
    const char* menuId;
    const char16_t* group;
    const char16_t* name;
  } cases[] = {
      {"zh-cn", "ST021099", u"出库称重", u"出库称重"},
      {"zh-tw", "ST021099", u"出庫稱重", u"出庫稱重"},
      {"en-us", "ST021099", u"Outbound Weighing", u"Outbound weighing"},
      {"zh-cn", "ST040599", u"齐套分析", u"齐套分析"},
      {"en-us", "ST040599", u"Kitting Outlook", u"Kitting outlook"},
      {"en-us", "ST03080103", u"Sales and Export Reservation", u"Reserve a production order's materials"},
      {"zh-tw", "ST020301", u"條碼掃描", u"銷售出庫掃描"},
      {"en-us", "ST021101", u"Vouchers", u"Vouchers (material out, reservation)"},
  };
  // The order of the ids must be the same in every language; only the captions change.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.language) + " " + c.menuId);
    auto login = logIn(QStringLiteral("demo"), QString(), QLatin1String(c.language));
    ASSERT_NE(login, nullptr);
    host::PortalWindow portal(login);
    const auto entries = portal.menuEntries();
    QStringList ids;
    for (const auto& e : entries) ids << e.menuId;
    EXPECT_EQ(ids, order);
    const auto* e = entry(entries, QLatin1String(c.menuId));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->group, QString::fromUtf16(c.group));
    EXPECT_EQ(e->name, QString::fromUtf16(c.name));
  }
}

// A menu id registered again keeps its first function: a component's, or the
// host's own.
TEST_F(PortalWindowTest, AMenuIdRegisteredAgainKeepsItsFirstFunction) {
  // Offers two ids that are taken, one by a component and one by the host, with another entry
  // class for both. The group Vouchers is offered again too, with a different caption and place 1,
  // which would move it to the top if it were accepted.
  hostapi::registerPortalMenu(
      {QStringLiteral("Vouchers"), QStringLiteral("Wareside.Host.Portal.Group.Weighout"), 1},
      {hostapi::portalFunction(QStringLiteral("ST021099"), QStringLiteral("ASM0402"), QStringLiteral("Other.Entry"),
                               host::LaunchKind::Loginable, QStringLiteral("Wareside.Host.Portal.Function")),
       hostapi::portalFunction(QStringLiteral("ST021101"), QStringLiteral("ST021099"), QStringLiteral("Other.Entry"),
                               host::LaunchKind::BusinessShowForm, QStringLiteral("Wareside.Host.Portal.Function"))});
  const host::PortalFunction* weighing = host::findPortalFunction(QStringLiteral("ST021099"));
  ASSERT_NE(weighing, nullptr);
  EXPECT_EQ(weighing->entryClass, kWeighout);
  EXPECT_EQ(weighing->deliverable, QStringLiteral("Weighout"));
  // The registration above offered Loginable, so the launch kind must not be taken over either;
  // with the wrong kind the portal would look for an interface the class lacks.
  EXPECT_EQ(weighing->kind, host::LaunchKind::BusinessShowForm);
  const host::PortalFunction* vouchers = host::findPortalFunction(QStringLiteral("ST021101"));
  ASSERT_NE(vouchers, nullptr);
  EXPECT_EQ(vouchers->entryClass, QStringLiteral("Wareside.MaterialOutVouchers"));
  EXPECT_EQ(vouchers->authId, QStringLiteral("ASM0402"));
  host::PortalWindow portal(login_);
  const auto entries = portal.menuEntries();
  EXPECT_EQ(entry(entries, QStringLiteral("ST021099"))->name, QStringLiteral("Outbound weighing"));
  EXPECT_EQ(entry(entries, QStringLiteral("ST021099"))->group, QStringLiteral("Outbound Weighing"));
  // The group keeps its first caption, not the Weighout one offered with the second registration.
  EXPECT_EQ(entry(entries, QStringLiteral("ST021101"))->group, QStringLiteral("Vouchers"));
  // The host's function is still last, so the group did not move to place 1 either.
  EXPECT_EQ(entries.back().menuId, QStringLiteral("SA990101"));
}

TEST_F(PortalWindowTest, CallsARegisteredLoginableEntryAndLogsItOffOnClose) {
  host::PortalWindow portal(login_);
  registerFakeIssuedesk();
  // The fake was registered after the portal was built, so the menu has to be read again before
  // its functions are enabled.
  portal.refreshFunctions();
  const auto entries = portal.menuEntries();
  for (const auto& e : entries) {
    // This prefix covers the four issue and transfer ids, which share one entry class; ST021101
    // and ST021102 do not match it.
    const bool issue = e.menuId.startsWith(QStringLiteral("ST021103"));
    EXPECT_EQ(e.enabled, issue) << e.menuId.toStdString();
  }

  ASSERT_TRUE(portal.runFunction(QStringLiteral("ST02110303")));
  // A different function of the same class, this time with a command line that must arrive with
  // its tabs intact.
  ASSERT_TRUE(portal.runFunction(QStringLiteral("ST02110301"), QStringLiteral("a\tb\tc")));
  EXPECT_EQ(log_.created, 1) << "one entry object per class and session";
  EXPECT_EQ(log_.login, 1) << "Login once, before the first call";
  EXPECT_EQ(log_.loginSeen, login_) << "the business object hands out the portal's login";
  ASSERT_EQ(log_.calls.size(), 2u);
  // The right handed on is the catalogue's code of the task the function
  // registers, not its menu id.
  const std::array<QString, 4> first{QStringLiteral("ST02110303"), QStringLiteral("Transfer by production order"),
                                     QStringLiteral("ST010102"), QString()};
  const std::array<QString, 4> second{QStringLiteral("ST02110301"), QStringLiteral("Issue by production order"),
                                      QStringLiteral("ASM0402"), QStringLiteral("a\tb\tc")};
  EXPECT_EQ(log_.calls[0], first);
  EXPECT_EQ(log_.calls[1], second);
  EXPECT_EQ(log_.logOff, 0);

  // The close first logs off the entry and ends the session; the checks below rely on both having
  // happened by the time it returns.
  EXPECT_TRUE(portal.close());
  EXPECT_EQ(log_.logOff, 1);
  EXPECT_TRUE(portal.sessionEnded());
  EXPECT_FALSE(login_->isLoggedIn()) << "the portal's close ends the login session";
  EXPECT_FALSE(portal.runFunction(QStringLiteral("ST02110301"))) << "nothing runs after the end";
  EXPECT_EQ(log_.calls.size(), 2u);
  EXPECT_TRUE(script_.messages().isEmpty());
}

TEST_F(PortalWindowTest, ShowsModelessFormsAsTabsAndModalOnesOverThePortal) {
  host::PortalWindow portal(login_);
  registerFakeIssuedesk();
  portal.refreshFunctions();
  // A QPointer, because the portal deletes the form later and the test must see it turn null.
  QPointer<WorkForm> form;
  log_.onCall = [&form](hostapi::Business& business) {
    form = new WorkForm(QStringLiteral("Refer"));
    // Goes through the business object, the way an entry class shows its windows. False asks for a
    // modeless form, which becomes a tab that the portal owns from then on.
    EXPECT_TRUE(business.ShowForm(form, QStringLiteral("ST"), QStringLiteral("key1"), false));
  };
  ASSERT_TRUE(portal.runFunction(QStringLiteral("ST02110301")));
  ASSERT_FALSE(form.isNull());
  QTabWidget* tabs = portal.workArea();
  ASSERT_EQ(tabs->count(), 1);
  EXPECT_EQ(tabs->widget(0), form.data());
  EXPECT_EQ(tabs->tabText(0), QStringLiteral("Refer"));
  EXPECT_EQ(portal.business()->GetActiveForm(), form.data());
  // The tab's text must follow later changes of the window title, not just copy it when the form
  // is shown.
  form->setWindowTitle(QStringLiteral("Refer 2"));
  EXPECT_EQ(tabs->tabText(0), QStringLiteral("Refer 2"));

  // Showing the same form again brings its tab to the front; it adds none.
  EXPECT_TRUE(portal.showForm(form, QStringLiteral("ST"), QStringLiteral("key1"), false));
  EXPECT_EQ(tabs->count(), 1);

  // A modal dialog runs through the dialog service, over the portal.
  QDialog dialog;
  // The scripted answer is matched by this object name.
  dialog.setObjectName(QStringLiteral("ModalForm"));
  script_.answerDialog(QDialog::Accepted, QStringLiteral("ModalForm"));
  EXPECT_TRUE(portal.business()->ShowForm(&dialog, QStringLiteral("ST"), QStringLiteral("key2"), true));
  // The dialog is on the stack and now has the portal as its parent. It is declared after the
  // portal and destroyed before it, which takes it out of the portal's children in time.
  EXPECT_EQ(dialog.parentWidget(), &portal);
  EXPECT_EQ(tabs->count(), 1);

  // A modal form that is no dialog gets a frame; the caller keeps the form.
  WorkForm plain(QStringLiteral("Plain"));
  script_.answerDialog(
      [&plain](QDialog& frame) {
        // Holds only while the frame runs.
        EXPECT_EQ(plain.parentWidget(), &frame);
        return int(QDialog::Accepted);
      },
      QStringLiteral("FormFrame"));
  EXPECT_TRUE(portal.business()->ShowForm(&plain, QStringLiteral("ST"), QStringLiteral("key3"), true));
  // The form is on the stack, so the frame must let go of it before it is destroyed itself; a
  // frame deletes the children it still has.
  EXPECT_EQ(plain.parentWidget(), nullptr);

  // The tab's close button closes the form; the portal deletes it.
  emit tabs->tabCloseRequested(0);
  EXPECT_EQ(tabs->count(), 0);
  // The form is removed with a deferred delete, and no event loop runs in this test, so those
  // events are sent by hand before the pointer is checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(form.isNull());
  EXPECT_EQ(portal.business()->GetActiveForm(), nullptr);
  EXPECT_TRUE(tabs->isHidden()) << "the hint stands in for the empty tabs";

  // A form that closes itself goes the same way.
  QPointer<WorkForm> self = new WorkForm(QStringLiteral("Self"));
  EXPECT_TRUE(portal.business()->ShowForm(self, QStringLiteral("ST"), QStringLiteral("key4"), false));
  EXPECT_FALSE(tabs->isHidden());
  // Closed from the inside, without the tab's button, so the portal must notice the close by
  // itself and take the tab away.
  EXPECT_TRUE(self->close());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(self.isNull());
  EXPECT_EQ(tabs->count(), 0);
  EXPECT_TRUE(tabs->isHidden());
  EXPECT_TRUE(script_.faults().isEmpty()) << script_.faults().join(u'\n').toStdString();
  EXPECT_TRUE(script_.unusedAnswers().isEmpty());
}

TEST_F(PortalWindowTest, AWorkWindowThatRefusesToCloseKeepsThePortalOpen) {
  host::PortalWindow portal(login_);
  registerFakeIssuedesk();
  portal.refreshFunctions();
  QPointer<WorkForm> form;
  log_.onCall = [&form](hostapi::Business& business) {
    form = new WorkForm(QStringLiteral("Busy"));
    form->mayClose = false;
    business.ShowForm(form, QStringLiteral("ST"), QStringLiteral("busy"), false);
  };
  ASSERT_TRUE(portal.runFunction(QStringLiteral("ST02110302")));
  ASSERT_FALSE(form.isNull());

  // A refusal must undo nothing halfway: the tab, the entry and the session are all still in use.
  // The work windows therefore have to be asked before the entries are logged off.
  EXPECT_FALSE(portal.close());
  EXPECT_FALSE(portal.sessionEnded());
  EXPECT_EQ(log_.logOff, 0);
  EXPECT_TRUE(login_->isLoggedIn());
  EXPECT_EQ(portal.workArea()->count(), 1);

  // The refused close must not block a later one; the same portal closes once the form agrees.
  form->mayClose = true;
  EXPECT_TRUE(portal.close());
  EXPECT_EQ(portal.workArea()->count(), 0);
  EXPECT_EQ(log_.logOff, 1);
  EXPECT_FALSE(login_->isLoggedIn());
}

TEST_F(PortalWindowTest, ReportsEntriesThatCannotBeCalled) {
  struct Case {
    const char* what;
    // Prepares the failure through the fixture it is given, so the lambdas need no captures.
    std::function<void(PortalWindowTest&)> arrange;
    QString expectedPart;  // of the message shown
  };
  const QString name = QStringLiteral("Issue by outsourcing order");
  const Case cases[] = {
      {"the entry refuses the login",
       [](PortalWindowTest& t) {
         t.registerFakeIssuedesk();
         t.log_.loginResult = false;
       },
       name},
      {"the call fails",
       [](PortalWindowTest& t) {
         t.registerFakeIssuedesk();
         t.log_.onCall = [](hostapi::Business&) { throw std::runtime_error("no refer object"); };
       },
       QStringLiteral("no refer object")},
      {"the class is no ILoginable",
       [](PortalWindowTest& t) { t.issuedesk_.emplace(kIssuedesk, [] { return std::make_shared<NotAnEntry>(); }); },
       kIssuedesk},
  };
  for (const Case& c : cases) {
    // Reset for each case, since the case before may have set loginResult or onCall.
    log_ = EntryLog();
    c.arrange(*this);
    {
      // A new login each time, because the end of the previous portal has ended its session.
      host::PortalWindow portal(logIn());
      // Counted before the run, so that exactly one message can be demanded however many the
      // earlier cases left.
      const int before = script_.messages().size();
      EXPECT_FALSE(portal.runFunction(QStringLiteral("ST02110302"))) << c.what;
      ASSERT_EQ(script_.messages().size(), before + 1) << c.what;
      EXPECT_TRUE(script_.messages().last().contains(c.expectedPart))
          << c.what << ": " << script_.messages().last().toStdString();
    }
    // Takes the registration back only after the portal has been destroyed at the end of the inner
    // block.
    issuedesk_.reset();
  }
  // An entry whose login was refused is not kept, and so not logged off.
  EXPECT_EQ(log_.logOff, 0);
}

// An entry class of every other launch kind, recording how it was called.
class FakeLauncher : public com::Object,
                     public hostapi::IReservationEntry,
                     public hostapi::IArchiveEntry,
                     public hostapi::IBusinessFormEntry {
 public:
  // Shared by all the entry interfaces, which write into one list, so the order of calls across
  // them is checked too.
  struct Log {
    QStringList calls;
    std::shared_ptr<hostapi::VelaLogin> login;
    QString connectionText;
  };
  explicit FakeLauncher(Log& log) : log_(log) {}
  // The bool is written as 1 or 0, so reserving appears as "SetReservFlag 1".
  void SetReservFlag(bool reserve) override { log_.calls << QStringLiteral("SetReservFlag %1").arg(reserve); }
  bool Showform(std::shared_ptr<hostapi::Business> business, std::shared_ptr<hostapi::VelaLogin> login,
                QString& orderType) override {
    // The order type is logged as it arrives; it tells apart the functions that share one entry
    // class.
    log_.calls << QStringLiteral("Showform %1").arg(orderType);
    log_.login = login;
    showWindow(*business);
    return true;
  }
  void SetbusinessObject(std::shared_ptr<hostapi::Business> business) override {
    business_ = std::move(business);
    log_.calls << QStringLiteral("SetbusinessObject");
  }
  void Show(std::shared_ptr<hostapi::VelaLogin> login, db::Connection& cn, const QString& where,
            const xml::DomDocument* serials, const QString& mode) override {
    // An empty condition, no serials and an empty mode give "Show [] nothing []".
    log_.calls << QStringLiteral("Show [%1] %2 [%3]").arg(where, serials ? u"serials" : u"nothing", mode);
    log_.login = login;
    log_.connectionText = cn.ConnectionString();
    // This call has no parameter for the business object, so a window can be shown only if
    // SetbusinessObject came before it.
    if (business_) showWindow(*business_);
  }
  void ShowForm(std::shared_ptr<hostapi::Business> business) override {
    log_.calls << QStringLiteral("ShowForm");
    // No login is passed here, so it is taken from the business object; the test then checks that
    // it is the portal's own.
    log_.login = business->GetVBclsLogin();
    showWindow(*business);
  }

 private:
  void showWindow(hostapi::Business& business) {
    // A new window without a parent for each call; the portal takes it over as a tab.
    business.ShowForm(new WorkForm(QStringLiteral("Work")), QStringLiteral("ST"), QStringLiteral("w"), false);
  }
  Log& log_;
  std::shared_ptr<hostapi::Business> business_;
};

TEST_F(PortalWindowTest, OtherLaunchKindsAreCalledThroughTheirEntryInterfaces) {
  struct Case {
    const char* menuId;
    const char* entryClass;
    QStringList calls;
  };
  // One class can serve several functions that differ only in what is passed: ST030803 and
  // ST030804 both start Earmarkorder's class with flag 1, but with different order types.
  // ST03080102 is a release function and gets flag 0.
  const Case cases[] = {
      {"ST03080102",
       "Earmarklot.clsStockReservBatch",
       {QStringLiteral("SetReservFlag 0"), QString::fromUtf8("Showform 销售")}},
      {"ST030803",
       "Earmarkorder.clsStockReservBatch",
       {QStringLiteral("SetReservFlag 1"), QString::fromUtf8("Showform 生产")}},
      {"ST030804",
       "Earmarkorder.clsStockReservBatch",
       {QStringLiteral("SetReservFlag 1"), QString::fromUtf8("Showform 委外")}},
      {"ST070201",
       "Serialbook.clsSNArchives",
       {QStringLiteral("SetbusinessObject"), QStringLiteral("Show [] nothing []")}},
      {"ST021099", "Weighout.clsCKCZClient", {QStringLiteral("ShowForm")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.menuId);
    // The stock clerk holds the rights of all of them; a portal's close ends his session.
    const auto clerk = logIn(QStringLiteral("clerk"), QStringLiteral("clerk"));
    ASSERT_NE(clerk, nullptr);
    const QString menuId = QString::fromLatin1(c.menuId);
    // Declared outside the block that holds the portal, because it is read again after the portal
    // has gone.
    FakeLauncher::Log log;
    int created = 0;
    {
      host::PortalWindow portal(clerk);
      EXPECT_FALSE(entry(portal.menuEntries(), menuId)->enabled) << "not registered";
      const com::ScopedClass fake(QString::fromLatin1(c.entryClass), [&log, &created] {
        ++created;
        return std::make_shared<FakeLauncher>(log);
      });
      portal.refreshFunctions();
      EXPECT_TRUE(entry(portal.menuEntries(), menuId)->enabled);
      ASSERT_TRUE(portal.runFunction(menuId));
      EXPECT_EQ(log.calls, c.calls);
      EXPECT_EQ(log.login, clerk);
      // The blank after "Show" matters: it picks the one interface that is given a connection,
      // while "Showform" and "ShowForm" do not match.
      if (c.calls.last().startsWith(QStringLiteral("Show "))) {
        EXPECT_EQ(log.connectionText, clerk->ConnectionString());
      }
      EXPECT_EQ(portal.workArea()->count(), 1) << "the window is shown in the portal";
      ASSERT_TRUE(portal.runFunction(menuId));
      EXPECT_EQ(created, 1) << "one entry object per class and session";
      // The second run repeats the whole sequence on the same object, including the calls that set
      // the flag or the business object.
      EXPECT_EQ(log.calls.size(), 2 * c.calls.size());
      EXPECT_TRUE(portal.close());
    }
    // These entries have nothing to log off, so closing the portal must add no call to the log.
    EXPECT_EQ(log.calls.size(), 2 * c.calls.size()) << "nothing more is called at the end";
  }
  EXPECT_TRUE(script_.messages().isEmpty()) << script_.messages().join(u'\n').toStdString();

  // A registered class without the interface of its launch kind is refused.
  const com::ScopedClass notAnEntry(kWeighout, [] { return std::make_shared<NotAnEntry>(); });
  // The class was registered before the portal was built, so no refresh is needed. The object is
  // created, turns out to lack the interface, and the message names its class.
  host::PortalWindow portal(login_);
  EXPECT_FALSE(portal.runFunction(QStringLiteral("ST021099")));
  ASSERT_EQ(script_.messages().size(), 1);
  EXPECT_TRUE(script_.messages().last().contains(kWeighout)) << script_.messages().last().toStdString();
}

// A reservation entry whose workbench opens to reserve whatever the portal
// asked (or, `honoursFlag`, in the mode SetReservFlag gave): its window has
// the two mode radios, and a click on the release radio is what the clerk
// does to release.
class ModeWorkbenchEntry : public com::Object, public hostapi::IReservationEntry {
 public:
  ModeWorkbenchEntry(QStringList& log, bool honoursFlag) : log_(log), honoursFlag_(honoursFlag) {}
  // The window has no parent and is not handed to the portal, so the entry must delete it. If it
  // is gone already the QPointer is null, and deleting null does nothing.
  ~ModeWorkbenchEntry() override { delete window_; }
  void SetReservFlag(bool reserve) override { reserve_ = reserve; }
  bool Showform(std::shared_ptr<hostapi::Business>, std::shared_ptr<hostapi::VelaLogin>, QString&) override {
    // An open window is only brought to the front. Its mode stays as it is, even if SetReservFlag
    // was called with another value in between.
    if (window_) {
      window_->raise();
      return true;
    }
    window_ = new QWidget;
    window_->setObjectName(QStringLiteral("frmStockReserv"));
    auto* reserve = new QRadioButton(QStringLiteral("reserve"), window_);
    reserve->setObjectName(QStringLiteral("rReserve"));
    auto* release = new QRadioButton(QStringLiteral("release"), window_);
    // releasing() finds the radio button by this name.
    release->setObjectName(QStringLiteral("rFree"));
    (honoursFlag_ && !reserve_ ? release : reserve)->setChecked(true);
    // Listens to clicked and not to toggled: setChecked does not emit clicked, so the mode the
    // window opens in is not logged, while a click made by the portal is.
    QObject::connect(release, &QRadioButton::clicked, window_, [this] { log_ << QStringLiteral("release chosen"); });
    window_->show();
    return true;
  }
  // False also when no window is open.
  bool releasing() const { return window_ && window_->findChild<QRadioButton*>(QStringLiteral("rFree"))->isChecked(); }

 private:
  QStringList& log_;
  bool honoursFlag_;
  bool reserve_ = true;
  QPointer<QWidget> window_;
};

// A release function never leaves its workbench in reserve mode: the portal
// chooses release in a workbench that opened to reserve, as the clerk would,
// and leaves alone a reserve function's workbench, one that opened in
// release mode already, and a workbench of another entry that is open too.
TEST_F(PortalWindowTest, AReleaseFunctionOpensItsWorkbenchInReleaseMode) {
  const QString sales = QString::fromUtf16(u"Earmarklot.clsStockReservBatch");
  const QString orders = QString::fromUtf16(u"Earmarkorder.clsStockReservBatch");
  const struct {
    const char* name;
    const char* menuId;
    // When true the window already opens in release mode, so the portal must not click: the log
    // stays empty while releasing is true.
    bool honoursFlag;
    bool otherOpen;  // another entry's workbench open in reserve mode first
    QStringList log;
    bool releasing;
  } cases[] = {
      {"a release function", "ST03080102", false, false, {"release chosen"}, true},
      {"the export release function", "ST03080202", false, false, {"release chosen"}, true},
      {"a reserve function", "ST03080101", false, false, {}, false},
      {"a workbench that took the mode", "ST03080102", true, false, {}, true},
      {"another workbench open too", "ST03080102", false, true, {"release chosen"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto clerk = logIn(QStringLiteral("clerk"), QStringLiteral("clerk"));
    ASSERT_NE(clerk, nullptr);
    // Declared before the entries, which hold references to them and are destroyed first.
    QStringList log, otherLog;
    // The factories store what they create here, so the test can ask an entry for its state.
    // Within this block the name hides the fixture's entry() helper.
    std::shared_ptr<ModeWorkbenchEntry> entry, other;
    {
      host::PortalWindow portal(clerk);
      const com::ScopedClass fake(sales,
                                  [&] { return entry = std::make_shared<ModeWorkbenchEntry>(log, c.honoursFlag); });
      const com::ScopedClass fakeOrders(orders,
                                        [&] { return other = std::make_shared<ModeWorkbenchEntry>(otherLog, false); });
      portal.refreshFunctions();
      if (c.otherOpen) {
        // A reserve function of the other class. It is opened first, so a portal that looked for
        // just any workbench window could pick the wrong one.
        ASSERT_TRUE(portal.runFunction(QStringLiteral("ST030803")));
      }
      ASSERT_TRUE(portal.runFunction(QString::fromLatin1(c.menuId)));
      ASSERT_NE(entry, nullptr);
      EXPECT_EQ(log, c.log);
      EXPECT_EQ(entry->releasing(), c.releasing);
      // Asked again while it is open in release mode: nothing more.
      ASSERT_TRUE(portal.runFunction(QString::fromLatin1(c.menuId)));
      EXPECT_EQ(log, c.log);
      if (other) {
        EXPECT_FALSE(other->releasing()) << "the other workbench keeps its mode";
      }
      // No click may have reached the other workbench, not even one that was undone again.
      EXPECT_TRUE(otherLog.isEmpty());
      EXPECT_TRUE(portal.close());
    }
  }
  EXPECT_TRUE(script_.messages().isEmpty()) << script_.messages().join(u'\n').toStdString();
}

TEST_F(PortalWindowTest, StatusBarShowsAccountUserAndDate) {
  // The labels are found by object name and searched for the value alone, which leaves their
  // captions free to change.
  host::PortalWindow portal(login_);
  const QString account = portal.findChild<QLabel*>(QStringLiteral("statusAccount"))->text();
  const QString user = portal.findChild<QLabel*>(QStringLiteral("statusUser"))->text();
  const QString date = portal.findChild<QLabel*>(QStringLiteral("statusDate"))->text();
  EXPECT_TRUE(account.contains(login_->cAcc_Id())) << account.toStdString();
  EXPECT_TRUE(user.contains(QStringLiteral("demo"))) << user.toStdString();
  EXPECT_TRUE(date.contains(QStringLiteral("2024-06-03"))) << date.toStdString();
}

TEST_F(PortalWindowTest, DestroyingThePortalStillEndsTheSession) {
  registerFakeIssuedesk();
  {
    host::PortalWindow portal(login_);
    // Nothing closes this portal, so its destructor has to log off the entry and end the session.
    ASSERT_TRUE(portal.runFunction(QStringLiteral("ST02110304")));
  }
  EXPECT_EQ(log_.logOff, 1);
  EXPECT_FALSE(login_->isLoggedIn());
}

// A user of the demo account without a password who holds only the given
// rights; the connection changes them while the user works.
class RightsUser {
 public:
  RightsUser(const QString& id, std::initializer_list<const char*> rights) : id_(id) {
    QString error;
    // Opens a connection of its own, kept for the object's lifetime, so rights can be changed
    // while the user's portal is open.
    account_ = host::openAccount(demoConnectionText(), &error);
    EXPECT_TRUE(account_.has_value()) << error.toStdString();
    // The fatal checks of GoogleTest cannot be used in a constructor, so it returns by hand; going
    // on would dereference an empty optional.
    if (!account_) return;
    // No password is set, so logIn with the id alone is enough. The destructor does not remove the
    // user, so each test takes an id of its own.
    host::admin::UserSpec user;
    user.id = id;
    user.name = id;
    host::admin::addUser(account_->connection, user, account_->record.accountId);
    for (const char* right : rights) grant(right);
  }
  ~RightsUser() {
    if (account_) account_->connection.Close();
  }
  // Needs the account to have been opened; the constructor calls it only after checking that.
  void grant(const char* right) {
    host::admin::grantRight(account_->connection, account_->record.accountId, id_, QString::fromLatin1(right));
  }
  void revoke(const char* right) {
    host::admin::revokeRight(account_->connection, account_->record.accountId, id_, QString::fromLatin1(right));
  }

 private:
  QString id_;
  std::optional<host::OpenedAccount> account_;
};

TEST_F(PortalWindowTest, StartsOnlyTheFunctionsWhoseRightTheUserHolds) {
  registerFakeIssuedesk();
  RightsUser user(QStringLiteral("issuer"), {"ASM0402"});
  auto login = logIn(QStringLiteral("issuer"));
  ASSERT_NE(login, nullptr);
  host::PortalWindow portal(login);

  // Issues are his; transfers are greyed and say which right is missing.
  struct Case {
    const char* menuId;
    bool enabled;
  };
  // The two issues need ASM0402, which the user holds; the two transfers need ST010102, which he
  // does not.
  const Case cases[] = {{"ST02110301", true}, {"ST02110302", true}, {"ST02110303", false}, {"ST02110304", false}};
  const auto entries = portal.menuEntries();
  for (const Case& c : cases) {
    const auto* e = entry(entries, QString::fromLatin1(c.menuId));
    ASSERT_NE(e, nullptr) << c.menuId;
    EXPECT_EQ(e->enabled, c.enabled) << c.menuId;
    if (!c.enabled) {
      // The class is registered, so the tool tip must name the missing right and the user instead
      // of saying that the function is not built.
      EXPECT_TRUE(e->toolTip.contains(QStringLiteral("ST010102"))) << c.menuId << ": " << e->toolTip.toStdString();
      EXPECT_TRUE(e->toolTip.contains(QStringLiteral("issuer"))) << e->toolTip.toStdString();
    }
  }
  // Unlike a function that is not built, one without its right answers with a message, even though
  // its entry is already grey.
  EXPECT_FALSE(portal.runFunction(QStringLiteral("ST02110303")));
  ASSERT_EQ(script_.messages().size(), 1);
  EXPECT_TRUE(script_.messages().last().contains(QStringLiteral("ST010102")))
      << script_.messages().last().toStdString();
  EXPECT_TRUE(log_.calls.empty()) << "a function without its right is not started";

  ASSERT_TRUE(portal.runFunction(QStringLiteral("ST02110301")));
  ASSERT_EQ(log_.calls.size(), 1u);

  // Rights given and taken while the portal is open: the menu follows on
  // refresh, and a start asks again whatever the menu showed.
  user.grant("ST010102");
  portal.refreshFunctions();
  EXPECT_TRUE(entry(portal.menuEntries(), QStringLiteral("ST02110303"))->enabled);
  user.revoke("ASM0402");
  // menuEntries() gives what the last refresh found, so the right just taken still seems to be
  // held.
  EXPECT_TRUE(entry(portal.menuEntries(), QStringLiteral("ST02110302"))->enabled) << "not refreshed yet";
  // The start asks for the right again and does not rely on the enabled entry.
  EXPECT_FALSE(portal.runFunction(QStringLiteral("ST02110302")));
  EXPECT_EQ(log_.calls.size(), 1u);
  EXPECT_EQ(script_.messages().size(), 2);
  // The refusal itself brought the menu up to date; refreshFunctions() was not called in between.
  EXPECT_FALSE(entry(portal.menuEntries(), QStringLiteral("ST02110302"))->enabled) << "greyed once refused";
  // Runs on the right granted above, although the user did not log in again.
  ASSERT_TRUE(portal.runFunction(QStringLiteral("ST02110304")));
  EXPECT_EQ(log_.calls.size(), 2u);
}

// A function registered with a right that the catalogue lacks could be started by nobody, and one
// the clerk lacks would fail the tests that log in as clerk. The user without rights is the
// counter-check: if rights were not looked at, the clerk's part would pass all the same.
TEST_F(PortalWindowTest, TheCatalogueHoldsTheRightOfEveryFunctionAndTheClerkHoldsThemAll) {
  QString error;
  auto account = host::openAccount(demoConnectionText(), &error);
  ASSERT_TRUE(account.has_value()) << error.toStdString();
  auto clerk = logIn(QStringLiteral("clerk"), QStringLiteral("clerk"));
  ASSERT_NE(clerk, nullptr);
  RightsUser nobody(QStringLiteral("norights"), {});
  auto none = logIn(QStringLiteral("norights"));
  ASSERT_NE(none, nullptr);
  for (const host::PortalFunction& f : host::portalFunctions()) {
    const std::string id = f.menuId.toStdString();
    EXPECT_FALSE(f.authId.isEmpty()) << id;
    // Exactly one row is demanded, so a right entered twice fails just as a missing one does.
    EXPECT_EQ(host::sql::scalar(account->connection,
                                QStringLiteral("select count(*) from KoSystem..ua_auth where cAuth_Id = @id"),
                                {{QStringLiteral("@id"), f.authId}})
                  .toInt(),
              1)
        << id << ": the catalogue lacks " << f.authId.toStdString();
    EXPECT_TRUE(clerk->TaskExec(f.authId, hostapi::TaskCheck)) << id << ": the stock clerk lacks its right";
    EXPECT_FALSE(none->TaskExec(f.authId, hostapi::TaskCheck)) << id;
    // Clears the login's error after the refusal before the next function is asked about.
    none->ClearError();
  }
  account->connection.Close();
}

}  // namespace
}  // namespace portaltest
