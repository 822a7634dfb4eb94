// The entry class's sequences with a fake filter, data source and workbench.
#include "earmarklot/cls_stock_reserv_batch.h"
#include "earmarklot/session.h"
#include "earmarklot/workbench/frm_stock_reserv.h"
#include "support.h"

#include "support/demo_environment.h"
#include "support/fake_filter.h"
#include "support/print_qstring.h"

#include "host/services/account/login.h"
#include "hostapi/host_helper.h"
#include "hostapi/login.h"
#include "hostapi/services.h"
#include "hostapi/voucher_co.h"
#include "platform/com/object.h"
#include "platform/ui/scripted_ui.h"

#include <gtest/gtest.h>

namespace earmarklot {
namespace {

using earmarklottest::resetSession;
using earmarklottest::session;
using earmarklottest::sharedSession;

using FakeItem = testsupport::FakeFilterItem;
using FakeFilter = testsupport::FakeFilter;

// Runs the entry class against fakes and checks which steps it asks for, in what order, and what
// it leaves in the shared session. The fake site stands in for the log-in, filter, data source and
// workbench; it and the workbench it makes write to one log, so a sequence across both is compared
// as a single list. The session outlives a single test, so the fixture empties it before and
// after, and table tests empty it again for each case. Message boxes are answered from a script
// filled before the call, and an answer left over fails the test.
struct Calls {
  QStringList log;
};

class FakeWorkbench final : public frmStockReserv {
 public:
  // The log is held by reference, so its owner must still exist whenever one of the logging
  // methods runs.
  explicit FakeWorkbench(Calls& calls) : calls_(calls) {}
  bool IsRelease() const override { return release; }
  void Showform() override { calls_.log << QStringLiteral("Showform"); }
  void InitData() override { calls_.log << QStringLiteral("InitData"); }
  void ZOrder() override { calls_.log << QStringLiteral("ZOrder"); }
  int WindowState() const override { return state; }
  void setWindowState(int s) override {
    state = s;
    calls_.log << QStringLiteral("WindowState=%1").arg(s);
  }
  // Only logs. The session's pointer is not touched here, so a test that finds it null afterwards
  // knows that the entry cleared it.
  void Unload() override { calls_.log << QStringLiteral("Unload"); }
  bool release = false;
  int state = 0;

 private:
  Calls& calls_;
};

class FakeSite final : public EntrySite {
 public:
  std::shared_ptr<hostapi::QsLogin> logIn(std::shared_ptr<hostapi::VelaLogin> login, QString& error) override {
    calls.log << QStringLiteral("logIn");
    // The check is for null, not for empty: an empty but non-null reason still refuses, and hands
    // back an empty error.
    if (!refusal.isNull()) {
      error = refusal;
      return nullptr;
    }
    // Without a refusal the log-in goes through the real voucher component. IniLogin has to come
    // before Login, and the client login is moved into it, so it cannot be used here afterwards.
    auto voucher = com::create<hostapi::VoucherCO>(QString::fromUtf16(hostapi::kVoucherCOClassName));
    voucher->IniLogin(std::move(login), error);
    return voucher->Login();
  }
  // Hands out the same filter on each call, so a test can set its items beforehand and read
  // afterwards what the entry did to it.
  std::shared_ptr<hostapi::FilterSrv> newFilter() override { return filter; }
  // Opens nothing. The kind goes into the log and the condition into whereSeen before the outcome
  // is decided, so both can be checked after a failure too.
  bool openDataSource(Session&, const QString& kind, std::shared_ptr<hostapi::QsLogin>, const QString& where,
                      QString& error) override {
    calls.log << QStringLiteral("openDataSource ") + kind;
    whereSeen = where;
    if (!openOk) error = QStringLiteral("copy failed");
    return openOk;
  }
  std::shared_ptr<frmStockReserv> newWorkbench(Session&) override {
    calls.log << QStringLiteral("newWorkbench");
    workbench = std::make_shared<FakeWorkbench>(calls);
    return workbench;
  }
  Calls calls;
  std::shared_ptr<FakeFilter> filter = std::make_shared<FakeFilter>();
  std::shared_ptr<FakeWorkbench> workbench;
  bool openOk = true;
  QString refusal;  // not null: the log-in is refused with this reason
  QString whereSeen;
};

class EarmarklotEntry : public ::testing::Test {
 protected:
  void SetUp() override {
    resetSession();
    QString error;
    // A failed log-in ends SetUp with a fatal assertion, and the test body is then not run with a
    // null login.
    login_ = host::ClientLogin::logIn(testsupport::DemoEnvironment::connectionText(), QStringLiteral("demo"), QString(),
                                      QStringLiteral("2024-06-03"), QStringLiteral("zh-cn"), &error);
    ASSERT_NE(login_, nullptr) << error.toStdString();
    ASSERT_TRUE(login_->Login(QStringLiteral("ST")));
  }
  // The session is emptied before the script is checked, so a fault raised while the workbench is
  // let go is counted as well. An unused answer means that an expected message never appeared.
  void TearDown() override {
    resetSession();
    EXPECT_TRUE(script_.faults().isEmpty()) << script_.faults().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(script_.unusedAnswers().isEmpty());
  }
  // An open workbench held by another module.
  void holdWorkbench(const QString& subId, Calls& calls) {
    auto wb = std::make_shared<FakeWorkbench>(calls);
    wb->m_SubID = subId;
    session().g_frmReserv = wb;
  }
  QString salesKind() const { return QString::fromUtf16(kSalesKind); }

  ui::ScriptedUi script_;
  // Must stay below script_, which it is built from: members are made in this order and destroyed
  // in reverse, so the script is there for as long as it is in use.
  ui::ScopedServices use_{script_};
  std::shared_ptr<host::ClientLogin> login_;
};

TEST_F(EarmarklotEntry, FilterConfirmedLoadsOrdersAndOpensTheWorkbench) {
  auto site = std::make_shared<FakeSite>();
  site->filter->items = {FakeItem(QStringLiteral("ccuscode"), QStringLiteral("C1")),
                         FakeItem(QStringLiteral("csrpolicy"), QStringLiteral("LP")),
                         FakeItem(QStringLiteral("isotype"), QStringLiteral("1"))};
  clsStockReservBatch entry(site, sharedSession());
  // A named variable, because Showform can write the kind back to its caller, as the
  // production-order test shows.
  QString kind = salesKind();
  EXPECT_TRUE(entry.Showform(nullptr, login_, kind));
  EXPECT_EQ(site->filter->nameSeen, QStringLiteral("订单预留过滤条件"));
  EXPECT_NE(site->filter->callBack, nullptr);
  EXPECT_EQ(site->calls.log, (QStringList{"logIn", "openDataSource SO", "newWorkbench", "Showform"}));
  // The own items are marked out of the filter's text and built here.
  EXPECT_EQ(site->filter->items[0].mark, 0);
  EXPECT_EQ(site->filter->items[1].mark, 1);
  // The condition on ccuscode is the filter's part; the entry adds the brackets. They open with
  // (1=1), so each own condition can simply be appended with "and": LP becomes csrpolicy=N'lp' in
  // lower case, and isotype 1 becomes idemandtype=1. The comparison is exact, blanks included.
  EXPECT_EQ(site->whereSeen, QStringLiteral("ccuscode = N'C1'and ( (1=1)  and csrpolicy=N'lp'  and idemandtype=1)"));
  EXPECT_EQ(session().g_sWhere, site->whereSeen);
  EXPECT_TRUE(session().g_bFilterOk);
  EXPECT_FALSE(session().g_bForMO);
  ASSERT_NE(session().g_frmReserv, nullptr);
  EXPECT_EQ(session().g_frmReserv->m_SubID, login_->cSub_Id());
  EXPECT_NE(session().g_oLogin, nullptr);
}

TEST_F(EarmarklotEntry, CancelledFilterChangesNothingElse) {
  auto site = std::make_shared<FakeSite>();
  site->filter->confirm = false;
  clsStockReservBatch entry(site, sharedSession());
  QString kind = salesKind();
  // True does not mean that a workbench was opened; a cancelled filter shows only in g_bFilterOk.
  // The log-in is in the log because it comes before the filter.
  EXPECT_TRUE(entry.Showform(nullptr, login_, kind));
  EXPECT_EQ(site->calls.log, QStringList{"logIn"});
  EXPECT_FALSE(session().g_bFilterOk);
  EXPECT_EQ(session().g_frmReserv, nullptr);
}

TEST_F(EarmarklotEntry, FailedCopyShowsItsMessageAndOpensNoWorkbench) {
  auto site = std::make_shared<FakeSite>();
  site->openOk = false;
  // Queued before the call, since the box appears while Showform is running. The copy's own error
  // text is what the user must see.
  script_.answerMsgBox(ui::Ok, QStringLiteral("copy failed"));
  clsStockReservBatch entry(site, sharedSession());
  QString kind = salesKind();
  EXPECT_TRUE(entry.Showform(nullptr, login_, kind));
  EXPECT_EQ(site->calls.log, (QStringList{"logIn", "openDataSource SO"}));
  EXPECT_EQ(session().g_frmReserv, nullptr);
}

// A refused log-in is told (the component's reason, else the general text)
// and answered as a cancelled filter: the open reservation keeps its login,
// its data source and its workbench, and a mode switch finds no confirmed
// filter.
TEST_F(EarmarklotEntry, RefusedLogInIsToldAndLeavesTheOpenReservationAsItWas) {
  struct Case {
    const char* name;
    const char* reason;
    bool productionLines;
  };
  const Case cases[] = {
      {"reason given, mode switch", "the account is locked", false},
      {"no reason, mode switch", "", false},
      {"reason given, production-order lines", "the account is locked", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    resetSession();
    auto site = std::make_shared<FakeSite>();
    site->refusal = QString::fromUtf8(c.reason);
    Calls held;
    holdWorkbench(login_->cSub_Id(), held);
    auto kept = session().g_frmReserv;
    QString error;
    // Made without the site, so it leaves no entry in the log. The pointer is compared later to
    // prove that the session still holds this very login.
    const std::shared_ptr<hostapi::QsLogin> previous = voucherLogin(login_, error);
    ASSERT_NE(previous, nullptr) << error.toStdString();
    session().g_oLogin = previous;
    // Starts as true so that the false expected at the end can only come from the entry; the other
    // values set here must survive.
    session().g_bFilterOk = true;
    session().g_cOrderType = QStringLiteral("kept");
    const QString told = site->refusal.isEmpty()
                             ? hostapi::hostHelper().GetString(QStringLiteral("Wareside.Earmarklot.LoginRefused"))
                             : site->refusal;
    ASSERT_FALSE(told.isEmpty());
    // If the key itself came back as the text, the case would merely compare the key with itself.
    ASSERT_NE(told, QStringLiteral("Wareside.Earmarklot.LoginRefused"));
    script_.answerMsgBox(ui::Ok, told);
    clsStockReservBatch entry(site, sharedSession());
    QString kind = salesKind();
    if (c.productionLines)
      EXPECT_FALSE(entry.ShowformForMO(nullptr, login_, kind, QStringLiteral("tempdb..mo1")));
    else
      EXPECT_TRUE(entry.Showform(nullptr, login_, kind, site->filter, true, QString(), QString()));
    EXPECT_EQ(site->calls.log, QStringList{"logIn"});
    EXPECT_TRUE(held.log.isEmpty());
    EXPECT_EQ(site->filter->opened, 0);
    EXPECT_EQ(session().g_frmReserv, kept);
    EXPECT_EQ(session().g_oLogin, previous);
    EXPECT_EQ(session().g_cOrderType, QStringLiteral("kept"));
    EXPECT_FALSE(session().g_bFilterOk);
    // Checked within the loop, so that a leftover answer is reported under its own case and cannot
    // serve the next one.
    EXPECT_TRUE(script_.unusedAnswers().isEmpty());
  }
}

TEST_F(EarmarklotEntry, SameModuleBringsToFrontOrRefiltersAnotherIsRefused) {
  struct Case {
    const char* name;
    bool ownModule, changeType;
    int state;
    bool expected;
    QStringList log;
  };
  // Bringing to the front needs no log-in, and window state 1 becomes 2 while 0 is left alone.
  // Refiltering loads the data again and calls InitData on the workbench already open, with no
  // newWorkbench in the log. Another module is turned away before the log-in, hence the empty
  // list.
  const Case cases[] = {
      {"front, minimised", true, false, 1, true, {"ZOrder", "WindowState=2"}},
      {"front, normal", true, false, 0, true, {"ZOrder"}},
      {"refilter", true, true, 0, true, {"logIn", "openDataSource SO", "InitData", "ZOrder"}},
      {"other module", false, true, 0, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    resetSession();
    auto site = std::make_shared<FakeSite>();
    // Shares the site's log, so the refilter case can prove that InitData follows openDataSource.
    auto wb = std::make_shared<FakeWorkbench>(site->calls);
    wb->m_SubID = c.ownModule ? login_->cSub_Id() : QStringLiteral("XX");
    wb->state = c.state;
    session().g_frmReserv = wb;
    if (!c.ownModule) script_.answerMsgBox(ui::Ok);
    clsStockReservBatch entry(site, sharedSession());
    QString kind = salesKind();
    // A filter passed in by the caller is used as it stands, which is why its opened count stays 0
    // even when the data is loaded again.
    EXPECT_EQ(entry.Showform(nullptr, login_, kind, c.changeType ? site->filter : nullptr, c.changeType, QString(),
                             QString()),
              c.expected);
    EXPECT_EQ(site->calls.log, c.log);
    EXPECT_EQ(site->filter->opened, 0) << "no dialog";
    EXPECT_EQ(session().g_frmReserv, wb);
  }
}

// Any kind but sales opens the export source, through the export filter.
TEST_F(EarmarklotEntry, ExportKindOpensTheExportSource) {
  auto site = std::make_shared<FakeSite>();
  clsStockReservBatch entry(site, sharedSession());
  QString kind = QStringLiteral("出口");
  EXPECT_TRUE(entry.Showform(nullptr, login_, kind));
  EXPECT_EQ(site->filter->nameSeen, QStringLiteral("出口订单预留过滤条件"));
  EXPECT_EQ(site->calls.log, (QStringList{"logIn", "openDataSource EX", "newWorkbench", "Showform"}));
}

// Production-order lines from another module: refused before anything of
// the open reservation is replaced; from the same module the workbench is
// made afresh and the call answers true.
TEST_F(EarmarklotEntry, ProductionOrderLinesCheckOwnershipFirstAndAnswerTrue) {
  auto site = std::make_shared<FakeSite>();
  Calls held;
  holdWorkbench(QStringLiteral("XX"), held);
  session().g_sWhere = QStringLiteral("kept");
  script_.answerMsgBox(ui::Ok);
  clsStockReservBatch entry(site, sharedSession());
  EXPECT_FALSE(entry.ShowformForMO(nullptr, login_, salesKind(), QStringLiteral("tempdb..mo1")));
  EXPECT_TRUE(site->calls.log.isEmpty());
  EXPECT_EQ(session().g_sWhere, QStringLiteral("kept"));
  EXPECT_EQ(session().g_oLogin, nullptr);
  EXPECT_FALSE(session().g_bForMO);

  // The held workbench now counts as the caller's own, so the same call is tried again past the
  // ownership check.
  session().g_frmReserv->m_SubID = login_->cSub_Id();
  QString kind = QStringLiteral("出口");
  // A table name in the last argument is enough to take the production-order path, even with no
  // filter and no change of type. The export kind passed in comes back as the sales kind, and the
  // source opened is SO.
  EXPECT_TRUE(entry.Showform(nullptr, login_, kind, nullptr, false, QString(), QStringLiteral("tempdb..mo1")));
  EXPECT_EQ(kind, salesKind());
  // The old workbench has a log of its own, so this shows that it was unloaded, but not whether
  // that came before the new one was made.
  EXPECT_EQ(held.log, QStringList{"Unload"});
  EXPECT_EQ(site->calls.log, (QStringList{"logIn", "openDataSource SO", "newWorkbench", "Showform"}));
  EXPECT_TRUE(session().g_bForMO);
  EXPECT_TRUE(session().g_bReserveMode);
  EXPECT_EQ(session().g_sTableNameForMO, QStringLiteral("tempdb..mo1"));
  // With no filter there are no conditions to add, so only the neutral opening remains, and it
  // replaces the "kept" text.
  EXPECT_EQ(session().g_sWhere, QStringLiteral(" (1=1) "));
}

TEST_F(EarmarklotEntry, ClosedStateIsRefusedOnOkOutsideReleaseMode) {
  struct Case {
    const char* name;
    QString state;
    bool release;
    bool cancel;
  };
  // The closed state alone does not refuse: the same state passes once the workbench is in release
  // mode, and another state passes in reserve mode.
  const Case cases[] = {
      {"closed, reserve", QStringLiteral("关闭"), false, true},
      {"closed, release", QStringLiteral("关闭"), true, false},
      {"verified", QStringLiteral("审核"), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    resetSession();
    Calls calls;
    auto wb = std::make_shared<FakeWorkbench>(calls);
    wb->release = c.release;
    session().g_frmReserv = wb;
    FakeFilter filter;
    filter.items = {FakeItem(QStringLiteral("ccuscode"), QString()), FakeItem(QStringLiteral("cVouchState"), c.state)};
    // Queued only where a refusal is expected; in the other cases a box would find no answer
    // waiting.
    if (c.cancel) script_.answerMsgBox(ui::Ok, hostapi::hostHelper().GetString(QStringLiteral("Vela.ST.V870.00502")));
    clsStockReservBatch entry(std::make_shared<FakeSite>(), sharedSession());
    // Starts as false, so the entry has to set it to refuse, and has to leave it alone to let the
    // filter close.
    bool cancel = false;
    entry.CallBack_FilterClick(filter, cancel);
    EXPECT_EQ(cancel, c.cancel);
  }
}

TEST_F(EarmarklotEntry, CloseWinUnloadsTheWorkbench) {
  Calls calls;
  holdWorkbench(QStringLiteral("ST"), calls);
  clsStockReservBatch entry(std::make_shared<FakeSite>(), sharedSession());
  entry.CloseWin();
  EXPECT_EQ(calls.log, QStringList{"Unload"});
  EXPECT_EQ(session().g_frmReserv, nullptr);
  // A second call finds no workbench and must do nothing: the log still holds the one Unload.
  entry.CloseWin();
  EXPECT_EQ(calls.log, QStringList{"Unload"});
}

}  // namespace
}  // namespace earmarklot
