// Two kitting entries in one process, each logged in as another clerk on
// another login date: each entry's runs read its own login, date, language
// and choices, reach their own result view and shortage commands, and the
// reports their views open work on their own session, whether the runs go
// side by side or one after the other. Their queries build and read work
// tables of their own: neither entry's run, view or end touches the other's.

#include "common/module/ids.h"
#include "host/db/kitting/kitting_procedures.h"
#include "host/services/account/login.h"
#include "host/services/account/register.h"
#include "host/services/colset/colset_service.h"
#include "host/services/core/host_helper_service.h"
#include "host/services/core/service_classes.h"
#include "host/services/core/text_service.h"
#include "host/services/report/report_service.h"
#include "host/services/voucher/voucher_objects.h"
#include "host/services/voucherco/register.h"
#include "host/ui/controls/register_controls.h"
#include "host/ui/report/install_report_windows.h"
#include "hostapi/login.h"
#include "hostapi/report.h"
#include "hostapi/services.h"
#include "hostapi/voucher_co.h"
#include "kitwatch/cls_interface.h"
#include "kitwatch/kit_module.h"
#include "kitwatch/query/forms/frm_qlzw.h"
#include "kitwatch/query/order_list.h"
#include "kitwatch/registration.h"
#include "kitwatch/session.h"
#include "kitwatch/shortage/shortage_commands.h"
#include "kitwatch/view/cls_rpt_detail.h"
#include "kitwatch/view/forms/frm_qlzw_view2.h"
#include "kitwatch/view/view_services.h"
#include "kitwatch/view_seams.h"
#include "platform/com/object.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "support/demo_account.h"
#include "support/print_qstring.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QSysInfo>
#include <QTableWidget>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace kittest {
namespace {

// The portal's business object as an entry sees it: the clerk's login.
class ClerkBusiness final : public hostapi::Business {
 public:
  explicit ClerkBusiness(std::shared_ptr<hostapi::VelaLogin> login) : login_(std::move(login)) {}
  std::shared_ptr<hostapi::VelaLogin> GetVBclsLogin() override { return login_; }
  QWidget* GetActiveForm() override { return nullptr; }
  bool ShowForm(QWidget*, const QString&, const QString&, bool) override { return false; }

 private:
  std::shared_ptr<hostapi::VelaLogin> login_;
};

// What one run of an entry read from its session when its selection came up.
struct Seen {
  QString user, date, language, orderKindName, choiceBefore, systemUser;
};

struct Clerk {
  const char* user;
  const char* password;
  const char* date;
  const char* language;
};

const Clerk kDemo{"demo", "", "2026-06-01", "zh-cn"};
const Clerk kClerk{"clerk", "clerk", "2026-06-05", "en-us"};

class KitTwoEntries : public ::testing::Test {
 protected:
  void SetUp() override {
    hostapi::setTextServiceProvider([]() -> const hostapi::TextService& { return host::textService(); });
    hostapi::setHostHelperProvider([]() -> hostapi::HostHelper& { return host::hostHelper(); });
    host::registerAccountClasses();
    host::registerVoucherCOClass();
    host::registerVoucherClasses();
    host::registerServiceClasses();
    kitwatch::registerClasses();
    ASSERT_FALSE(testsupport::demoAccount().isEmpty());
  }

  // An entry logged in as `clerk`, its selection recording each run into
  // `runs` and leaving its own choice in the session.
  std::shared_ptr<kitwatch::clsInterface> entryOf(const Clerk& clerk, std::vector<Seen>& runs,
                                                  std::function<void()> during = {}) {
    std::shared_ptr<kitwatch::clsInterface> entry = loggedIn(clerk);
    if (!entry) return nullptr;
    kitwatch::Session& s = entry->session();
    s.selectionRunner = [&s, &runs, during = std::move(during)] {
      Seen seen;
      seen.user = s.g_Login ? s.g_Login->cUserId() : QString();
      seen.date = s.g_Login ? s.g_Login->CurDate() : QString();
      seen.language = s.g_sLanguage;
      seen.orderKindName = s.g_sOrderTypeName;
      seen.choiceBefore = s.g_sFilterWhere;
      seen.systemUser = s.g_SysLogin && s.g_SysLogin->OldLogin() ? s.g_SysLogin->OldLogin()->cUserId() : QString();
      s.g_sFilterWhere = QStringLiteral("chosen by ") + seen.user;
      runs.push_back(seen);
      if (during) during();
    };
    return entry;
  }

  // An entry logged in as `clerk` as the portal makes it, its messages kept.
  std::shared_ptr<kitwatch::clsInterface> loggedIn(const Clerk& clerk) {
    QString why;
    auto login =
        host::Login::logIn(testsupport::demoAccount(), QLatin1String(clerk.user), QLatin1String(clerk.password),
                           QLatin1String(clerk.date), QLatin1String(clerk.language), &why);
    EXPECT_NE(login, nullptr) << why.toStdString();
    if (!login) return nullptr;
    logins_.push_back(login);
    // As the portal makes it: by class name.
    auto entry = com::create<kitwatch::clsInterface>(QString::fromUtf16(kitwatch::kEntryClassName));
    entry->setBusiness(std::make_shared<ClerkBusiness>(login));
    EXPECT_TRUE(entry->Login());
    entry->session().messageSink = [this, user = QLatin1String(clerk.user)](const QString& m) {
      messages_ << user + ": " + m;
    };
    return entry;
  }

  static void run(kitwatch::clsInterface& entry) {
    entry.CallFunction(QStringLiteral("ST040599"), QString(), QStringLiteral("ST040599"), QString());
  }

  static QString kindName(const char* language) {
    return host::textService().GetResString(QStringLiteral("Vela.Rb.Zr_Kitwatch.Res140"), QLatin1String(language));
  }

  void TearDown() override {
    for (const auto& login : logins_) login->LogOff();
    // The windows the test closed go now, with the sessions they hold (and
    // the work-table keys those hold), as the program's event loop lets
    // them go: the next test's first entry has the process to itself.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  std::vector<std::shared_ptr<host::ClientLogin>> logins_;
  QStringList messages_;
};

// `kindName`: the order kind's name the run starts with, in the clerk's
// language from the entry's first run on.
void expectOwn(const Seen& seen, const Clerk& clerk, const QString& choiceBefore, const QString& kindName) {
  EXPECT_EQ(seen.user, QLatin1String(clerk.user));
  EXPECT_EQ(seen.systemUser, QLatin1String(clerk.user));
  EXPECT_EQ(seen.date, QLatin1String(clerk.date));
  EXPECT_EQ(seen.language, QLatin1String(clerk.language));
  EXPECT_EQ(seen.orderKindName, kindName);
  EXPECT_EQ(seen.choiceBefore, choiceBefore);
}

TEST_F(KitTwoEntries, EachEntryRunsOnItsOwnClerksSessionSideBySideAndAfterEachOther) {
  ASSERT_NE(kindName("zh-cn"), kindName("en-us"));
  std::vector<Seen> demoRuns, clerkRuns;
  std::shared_ptr<kitwatch::clsInterface> clerk = entryOf(kClerk, clerkRuns);
  ASSERT_NE(clerk, nullptr);
  // Side by side: the clerk's entry runs while the demo user's selection is open.
  std::shared_ptr<kitwatch::clsInterface> demo = entryOf(kDemo, demoRuns, [&] {
    if (clerkRuns.empty() && demoRuns.size() == 1) run(*clerk);
  });
  ASSERT_NE(demo, nullptr);
  run(*demo);
  ASSERT_EQ(demoRuns.size(), 1u) << messages_.join('\n').toStdString();
  ASSERT_EQ(clerkRuns.size(), 1u) << messages_.join('\n').toStdString();
  expectOwn(demoRuns[0], kDemo, QString(), kindName("zh-cn"));
  expectOwn(clerkRuns[0], kClerk, QString(), kindName("en-us"));
  EXPECT_EQ(demo->session().g_sFilterWhere, QStringLiteral("chosen by demo"));

  // After each other: each finds its own choice of the run before, not the other's.
  run(*clerk);
  run(*demo);
  ASSERT_EQ(demoRuns.size(), 2u) << messages_.join('\n').toStdString();
  ASSERT_EQ(clerkRuns.size(), 2u) << messages_.join('\n').toStdString();
  expectOwn(clerkRuns[1], kClerk, QStringLiteral("chosen by clerk"), kindName("en-us"));
  expectOwn(demoRuns[1], kDemo, QStringLiteral("chosen by demo"), kindName("zh-cn"));
  EXPECT_NE(&demo->session(), &clerk->session());
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join('\n').toStdString();
}

// A view or shortage commands an entry's run plugs into its own session, as
// a test or another window of the entry may: each says whose it is.
class OwnView final : public kitwatch::KitResultView {
 public:
  explicit OwnView(QString owner) : owner(std::move(owner)) {}
  QWidget* Widget() override { return nullptr; }
  void ExitForm(int&, int&) override {}
  void SetCountCaptions(const QString&, const QString&) override {}
  void GETBOMID(const QString&) override {}
  const QString owner;
};

class OwnCommands final : public kitwatch::ShortageCommands {
 public:
  explicit OwnCommands(QString owner) : owner_(std::move(owner)) {}
  bool MakeReservation(kitwatch::Session&, const kitwatch::ShortageLists&, short&, QString& sErr) override {
    sErr = owner_;
    return false;
  }
  void CreatePurchaseDoc(kitwatch::Session&, const kitwatch::ShortageLists&, short&) override {}

 private:
  QString owner_;
};

// A list of the view with its header rows only: nothing ticked.
class NoRows final : public kitwatch::ViewListCells {
 public:
  explicit NoRows(int rows) : rows_(rows) {}
  int Rows() const override { return rows_; }
  QString TextMatrix(int, const QString&) const override { return {}; }

 private:
  int rows_;
};

// What one run reached through its session's seams.
struct Reached {
  QString loginBefore;  // the user the program's new commands held before their call
  QString loginAfter;   // and after it
  QString view;         // whose view the seams made, once the entry plugged its own
  QString commands;     // whose commands
};

// One run's use of the seams of `s`: the program's commands of one call,
// refused (nothing ticked); then the entry's own view and commands plugged
// in, `meanwhile` run, and both reached; then the program's put back.
Reached reach(kitwatch::Session& s, const QString& owner, std::vector<std::unique_ptr<OwnView>>& views,
              const std::function<void()>& meanwhile) {
  Reached r;
  const NoRows products(1), components(2);
  const kitwatch::ShortageLists lists{products, components};
  short kind = kitwatch::kReserveSalesOrExport;
  const auto userOf = [](kitwatch::KitShortageCommands& c) {
    const auto login = c.reserv().Login();
    return login && login->OldLogin() ? login->OldLogin()->cUserId() : QString();
  };
  std::unique_ptr<kitwatch::ShortageCommands> program = kitwatch::NewShortageCommands(s);
  auto* kit = dynamic_cast<kitwatch::KitShortageCommands*>(program.get());
  EXPECT_NE(kit, nullptr) << "an entry's session holds the program's commands";
  if (kit) {
    r.loginBefore = userOf(*kit);
    QString why;
    EXPECT_FALSE(kit->MakeReservation(s, lists, kind, why));
    r.loginAfter = userOf(*kit);
  }
  s.resultViewFactory = [owner, &views](kitwatch::Session&) {
    views.push_back(std::make_unique<OwnView>(owner));
    return views.back().get();
  };
  s.shortageCommandsFactory = [owner] { return std::make_unique<OwnCommands>(owner); };
  if (meanwhile) meanwhile();
  if (auto* view = dynamic_cast<OwnView*>(kitwatch::NewResultView(s))) r.view = view->owner;
  if (auto commands = kitwatch::NewShortageCommands(s)) commands->MakeReservation(s, lists, kind, r.commands);
  s.resultViewFactory = kitwatch::OpenResultView;
  s.shortageCommandsFactory = kitwatch::NewKitShortageCommands;
  return r;
}

TEST_F(KitTwoEntries, EachEntryReachesItsOwnViewAndShortageCommandsSideBySideAndAfterEachOther) {
  std::vector<Seen> demoRuns, clerkRuns;
  std::vector<Reached> demoReached, clerkReached;
  std::vector<std::unique_ptr<OwnView>> views;
  std::shared_ptr<kitwatch::clsInterface> clerk, demo;
  clerk = entryOf(kClerk, clerkRuns,
                  [&] { clerkReached.push_back(reach(clerk->session(), QStringLiteral("clerk"), views, {})); });
  ASSERT_NE(clerk, nullptr);
  // Side by side: the clerk's entry runs while the demo user's run has its
  // own view and commands plugged in.
  demo = entryOf(kDemo, demoRuns, [&] {
    const bool first = demoReached.empty();
    demoReached.push_back(reach(demo->session(), QStringLiteral("demo"), views, [&] {
      if (first) run(*clerk);
    }));
  });
  ASSERT_NE(demo, nullptr);
  run(*demo);
  ASSERT_EQ(clerkReached.size(), 1u) << messages_.join('\n').toStdString();
  // After each other.
  run(*clerk);
  run(*demo);
  ASSERT_EQ(demoReached.size(), 2u) << messages_.join('\n').toStdString();
  ASSERT_EQ(clerkReached.size(), 2u) << messages_.join('\n').toStdString();
  for (const auto& [reached, user] :
       {std::pair{&demoReached, QStringLiteral("demo")}, std::pair{&clerkReached, QStringLiteral("clerk")}}) {
    for (const Reached& r : *reached) {
      SCOPED_TRACE(user.toStdString());
      EXPECT_EQ(r.loginBefore, QString()) << "commands made for the call, holding no earlier caller's login";
      EXPECT_EQ(r.loginAfter, user);
      EXPECT_EQ(r.view, user);
      EXPECT_EQ(r.commands, user);
    }
  }
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join('\n').toStdString();
}

// The host's report engine as one that asks the clerk for the report's
// filter before it shows the report: it holds each report until the test
// lets it open, by which time another entry's view may have opened its own.
struct HeldReport {
  QString name;
  std::shared_ptr<hostapi::VelaLogin> login;
  std::shared_ptr<const hostapi::ReportOpener> opener;
};

class HoldingEngine final : public hostapi::PallasReport {
 public:
  explicit HoldingEngine(std::vector<HeldReport>& held) : held_(held) {}
  using hostapi::PallasReport::OpenReport;
  void OpenReport(const QString& name, std::shared_ptr<hostapi::VelaLogin> login, const QString&,
                  std::shared_ptr<hostapi::FilterSrv>&, bool&,
                  std::shared_ptr<const hostapi::ReportOpener> opener) override {
    held_.push_back({name, std::move(login), std::move(opener)});
  }

 private:
  std::vector<HeldReport>& held_;
};

class KitTwoEntriesReports : public KitTwoEntries {
 protected:
  void SetUp() override {
    KitTwoEntries::SetUp();
    host::kitting::registerKittingProcedures();
    host::report::registerReportClass();
    host::report::installReportWindows();
    host::report::setReportObserver(
        [this](const host::report::ReportRequest&, QWidget* window) { windows_.push_back(window); });
  }
  void TearDown() override {
    host::report::setReportObserver(nullptr);
    for (const QPointer<QWidget>& window : windows_)
      if (window) window->close();
    KitTwoEntries::TearDown();
  }

  // As the view opens the stock report of the components it lists: the
  // report's tables prepared for `part`, then the report opened.
  static void openStockReport(kitwatch::Session& s, const QString& part) {
    s.g_DetailPartList = QLatin1Char('\'') + part + QLatin1Char('\'');
    s.g_DetailFilter.clear();
    s.g_DetailFromRow = false;
    kitwatch::prepareDetailReport(s, *s.g_Conn, static_cast<int>(kitwatch::DetailReport::Stock), QString(), QString(),
                                  QString());
    EXPECT_TRUE(kitwatch::OpenKitReport(s, QLatin1String(kStockReport)));
  }

  // Lets the engine open the reports it holds, in the order asked; each
  // shows in a window of its own.
  void release() {
    for (const HeldReport& h : held_) {
      host::report::ReportService engine;
      std::shared_ptr<hostapi::FilterSrv> none;
      bool flag = false;
      engine.OpenReport(h.name, h.login, QStringLiteral("ST"), none, flag, h.opener);
    }
    held_.clear();
  }

  // The items of the rows a report window shows once the clerk refreshes it.
  QStringList refreshedItems(QWidget* window) const {
    auto* refresh = window ? window->findChild<QPushButton*>(QStringLiteral("ReportRefresh")) : nullptr;
    auto* table = window ? window->findChild<QTableWidget*>(QStringLiteral("ReportRows")) : nullptr;
    if (!refresh || !table) return {QStringLiteral("no report window")};
    refresh->click();
    QStringList items;
    for (int r = 0; r < table->rowCount(); ++r)
      for (int c = 0; c < table->columnCount(); ++c)
        if (table->item(r, c) && items_.contains(table->item(r, c)->text())) items << table->item(r, c)->text();
    items.removeDuplicates();
    return items;
  }

  static constexpr char kStockReport[] = "SA[__]a6a03cbc-f76a-4d87-bd73-f4cc29bf4900";
  // Two items in stock and a part of each: the demo user's report asks for
  // the first, the clerk's for the second.
  void pickItems() {
    db::Connection conn;
    conn.Open(testsupport::demoAccount());
    db::Recordset rs = db::openText(
        conn, QStringLiteral("select top 2 min(p.PartId), p.InvCode from bas_part p where p.InvCode in (select "
                             "cs.cInvCode from CurrentStock cs inner join Warehouse w on w.cWhCode = cs.cWhCode group "
                             "by cs.cInvCode having sum(cs.iQuantity) <> 0) group by p.InvCode order by p.InvCode"));
    for (; !rs.Eof(); rs.MoveNext()) {
      parts_ << rs.Fields(0).Value().toString();
      items_ << rs.Fields(1).Value().toString();
    }
    rs.Close();
    conn.Close();
  }

  QStringList items_, parts_;
  std::vector<HeldReport> held_;
  std::vector<QPointer<QWidget>> windows_;
  com::ScopedClass engine_{QString::fromUtf16(hostapi::kPallasReportClassName),
                           [this] { return std::make_shared<HoldingEngine>(held_); }};
};

TEST_F(KitTwoEntriesReports, EachEntrysReportWorksOnItsOwnSessionSideBySideAndAfterEachOther) {
  pickItems();
  ASSERT_EQ(items_.size(), 2) << "the demo account has two items in stock";
  std::vector<Seen> demoRuns, clerkRuns;
  std::shared_ptr<kitwatch::clsInterface> clerk, demo;
  clerk = entryOf(kClerk, clerkRuns, [&] { openStockReport(clerk->session(), parts_[1]); });
  ASSERT_NE(clerk, nullptr);
  // Side by side: the clerk's view opens its report while the demo user's
  // report waits for the engine.
  demo = entryOf(kDemo, demoRuns, [&] {
    openStockReport(demo->session(), parts_[0]);
    if (clerkRuns.empty()) run(*clerk);
  });
  ASSERT_NE(demo, nullptr);
  run(*demo);
  ASSERT_EQ(held_.size(), 2u) << messages_.join('\n').toStdString();
  release();
  ASSERT_EQ(windows_.size(), 2u) << messages_.join('\n').toStdString();
  EXPECT_EQ(refreshedItems(windows_[0]), QStringList{items_[0]}) << "the demo user's report";
  EXPECT_EQ(refreshedItems(windows_[1]), QStringList{items_[1]}) << "the clerk's report";

  // After each other: each report opened as soon as its view asks.
  run(*clerk);
  release();
  run(*demo);
  release();
  ASSERT_EQ(windows_.size(), 4u) << messages_.join('\n').toStdString();
  EXPECT_EQ(refreshedItems(windows_[2]), QStringList{items_[1]}) << "the clerk's second report";
  EXPECT_EQ(refreshedItems(windows_[3]), QStringList{items_[0]}) << "the demo user's second report";
  // The first two still on their own sessions.
  EXPECT_EQ(refreshedItems(windows_[1]), QStringList{items_[1]});
  EXPECT_EQ(refreshedItems(windows_[0]), QStringList{items_[0]});
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join('\n').toStdString();
}

// Two entries' queries through the selection forms and the program's
// result view, over orders of different products: the work tables each
// entry's run builds and its view reads are its own.
class KitTwoEntriesQueries : public KitTwoEntries {
 protected:
  void SetUp() override {
    KitTwoEntries::SetUp();
    host::kitting::registerKittingProcedures();
    host::registerColumnSetClass();
    host::registerControls();
  }
  void TearDown() override {
    for (const auto& entry : entries_) closeView(*entry);
    KitTwoEntries::TearDown();
  }

  // An entry logged in as `clerk` whose run ticks the first listed sales
  // order line that `take` accepts and queries it over every warehouse.
  std::shared_ptr<kitwatch::clsInterface> querying(const Clerk& clerk,
                                                   std::function<bool(const kitwatch::ListedOrder&)> take) {
    std::shared_ptr<kitwatch::clsInterface> entry = loggedIn(clerk);
    if (!entry) return nullptr;
    entries_.push_back(entry);
    kitwatch::Session& s = entry->session();
    s.selectionRunner = [&s, take = std::move(take)] {
      kitwatch::FrmQlzwCo dialog(s);
      dialog.chooseKind(0);
      dialog.ok();
      ASSERT_TRUE(dialog.bOk);
      kitwatch::FrmQlzw form(s, dialog.outcome.draft, dialog.outcome.lineMarker);
      form.loadLists();
      for (int row = 1; row < form.orderList().rowCount(); ++row)
        if (take(form.orderList().order(row))) {
          form.clickOrder(row, kitwatch::ClickKeys::Plain);
          EXPECT_TRUE(form.query());
          return;
        }
      ADD_FAILURE() << "no listed order to take";
    };
    return entry;
  }

  static kitwatch::frmQlzw_View2* viewOf(kitwatch::clsInterface& entry) {
    return dynamic_cast<kitwatch::frmQlzw_View2*>(entry.session().g_frmView);
  }
  static void closeView(kitwatch::clsInterface& entry) {
    if (kitwatch::frmQlzw_View2* view = viewOf(entry)) view->close();
  }

  // What a view shows: the orders of its products, and its materials with
  // their figures on the last day of its window, read again from the
  // run's result.
  static QString shown(kitwatch::frmQlzw_View2& v) {
    QStringList orders, materials;
    for (int r = 1; r < v.productList().rows(); ++r) orders << v.productList().TextMatrix(r, QStringLiteral("cSOcode"));
    v.ToolbarCommand(QStringLiteral("PageLast"));
    for (int r = 2; r < v.componentRows(); ++r)
      materials << v.componentCell(r, QStringLiteral("cInvCode")) + QLatin1Char('=') +
                       v.componentCell(r, QStringLiteral("XQL"));
    orders.removeDuplicates();
    materials.sort();
    return orders.join(QLatin1Char(',')) + QLatin1String(": ") + materials.join(QLatin1Char(' '));
  }

  // The orders of the demand table the session's run built, or why none.
  QString demandOrders(kitwatch::Session& s) {
    QStringList orders;
    try {
      for (db::Recordset rs = db::openText(
               *s.g_Conn, QStringLiteral("select distinct cSoCode from %1 order by 1").arg(s.ProductDemandTable()));
           !rs.Eof(); rs.MoveNext())
        orders << rs.Fields(0).Value().toString();
    } catch (const std::exception& e) {
      return QString::fromUtf8(e.what());
    }
    return orders.join(QLatin1Char(','));
  }

  // The rows of the session's component table, or -1 when it is gone.
  static int componentRows(kitwatch::Session& s) {
    try {
      return db::openText(*s.g_Conn, QStringLiteral("select count(*) from %1").arg(s.ComponentTable()))
          .Fields(0)
          .Value()
          .toInt();
    } catch (const std::exception&) {
      return -1;
    }
  }

  std::vector<std::shared_ptr<kitwatch::clsInterface>> entries_;
};

TEST_F(KitTwoEntriesQueries, EachEntrysQueryKeepsItsOwnWorkTablesWhileTheOtherRunsAndCleansUp) {
  kitwatch::ListedOrder first;
  std::shared_ptr<kitwatch::clsInterface> demo = querying(kDemo, [&](const kitwatch::ListedOrder& o) {
    first = o;
    return true;
  });
  std::shared_ptr<kitwatch::clsInterface> clerk = querying(
      kClerk, [&](const kitwatch::ListedOrder& o) { return o.soCode != first.soCode && o.invCode != first.invCode; });
  ASSERT_NE(demo, nullptr);
  ASSERT_NE(clerk, nullptr);

  run(*demo);
  kitwatch::frmQlzw_View2* demoView = viewOf(*demo);
  ASSERT_NE(demoView, nullptr) << messages_.join('\n').toStdString();
  const QString demoShows = shown(*demoView);
  ASSERT_TRUE(demoShows.startsWith(first.soCode + QLatin1String(": "))) << demoShows.toStdString();
  ASSERT_FALSE(demoShows.endsWith(QLatin1String(": "))) << "the demo user's order needs materials";
  // The only entry names its tables by the computer and terminal session.
  EXPECT_EQ(demo->session().g_sSessionKey,
            kitwatch::GetSessionKey(QSysInfo::machineHostName(), modsvc::terminalSessionId()));

  // Side by side: the clerk queries another order while the demo user's
  // view is open.
  run(*clerk);
  kitwatch::frmQlzw_View2* clerkView = viewOf(*clerk);
  ASSERT_NE(clerkView, nullptr) << messages_.join('\n').toStdString();
  ASSERT_NE(clerkView, demoView);
  const QString clerkShows = shown(*clerkView);
  ASSERT_FALSE(clerkShows.endsWith(QLatin1String(": "))) << "the clerk's order needs materials";
  ASSERT_NE(clerkShows, demoShows);
  EXPECT_NE(clerk->session().g_sSessionKey, demo->session().g_sSessionKey);
  EXPECT_EQ(shown(*demoView), demoShows);
  EXPECT_EQ(demandOrders(demo->session()), first.soCode);
  EXPECT_EQ(shown(*clerkView), clerkShows);
  EXPECT_EQ(demandOrders(clerk->session()), clerkShows.section(QLatin1String(": "), 0, 0));

  // The demo user's view closes and drops its tables; the clerk's stay.
  const int clerkComponents = componentRows(clerk->session());
  ASSERT_GT(clerkComponents, 0);
  closeView(*demo);
  EXPECT_EQ(viewOf(*demo), nullptr);
  EXPECT_EQ(componentRows(clerk->session()), clerkComponents);
  EXPECT_EQ(shown(*clerkView), clerkShows);

  // The demo user's entry ends; a new one queries beside the clerk's view.
  const QString firstKey = demo->session().g_sSessionKey;
  demo->LogOff();
  entries_.erase(entries_.begin());
  demo.reset();
  std::shared_ptr<kitwatch::clsInterface> again =
      querying(kDemo, [&](const kitwatch::ListedOrder& o) { return o.soCode == first.soCode; });
  ASSERT_NE(again, nullptr);
  run(*again);
  kitwatch::frmQlzw_View2* againView = viewOf(*again);
  ASSERT_NE(againView, nullptr) << messages_.join('\n').toStdString();
  EXPECT_EQ(again->session().g_sSessionKey, firstKey);
  EXPECT_EQ(shown(*againView), demoShows);
  EXPECT_EQ(shown(*clerkView), clerkShows);
  EXPECT_EQ(demandOrders(clerk->session()), clerkShows.section(QLatin1String(": "), 0, 0));
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join('\n').toStdString();
}

}  // namespace
}  // namespace kittest
