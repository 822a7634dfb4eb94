// The entry class's states with a fake filter, data source and workbench.
#include "earmarkorder/cls_stock_reserv_batch.h"
#include "earmarkorder/session.h"
#include "earmarkorder/workbench.h"
#include "support.h"

#include "support/fake_filter.h"
#include "support/print_qstring.h"

#include "host/services/account/login.h"
#include "hostapi/host_helper.h"
#include "hostapi/login.h"
#include "hostapi/services.h"
#include "hostapi/voucher_co.h"
#include "platform/com/object.h"
#include "platform/ui/scripted_ui.h"
#include "support/demo_environment.h"

#include <gtest/gtest.h>

namespace earmarkorder {
namespace {

using earmarkordertest::resetSession;
using earmarkordertest::session;
using earmarkordertest::sharedSession;

using Entry = testsupport::FakeFilterItem;
using Filter = testsupport::FakeFilter;

// Stands in for the order form: its methods put their own name into a list, so a test can compare
// the calls and their order as plain strings.
class Workbench final : public OrderWorkbench {
 public:
  // The list belongs to the Site and is held by reference, so no method may run on a workbench
  // once its Site is gone. The session may hold the workbench longer; dropping it logs nothing.
  explicit Workbench(QStringList& log) : log_(log) {}
  void Showform() override { log_ << QStringLiteral("Showform"); }
  void InitData() override { log_ << QStringLiteral("InitData"); }
  void ZOrder() override { log_ << QStringLiteral("ZOrder"); }
  int WindowState() const override { return state; }
  void setWindowState(int s) override {
    state = s;
    log_ << QStringLiteral("WindowState=%1").arg(s);
  }
  void Unload() override { log_ << QStringLiteral("Unload"); }
  // Public so that a test can set a starting state without going through setWindowState, which
  // would add an entry to the log.
  int state = 0;

 private:
  QStringList& log_;
};

// Plays the surroundings of the entry class. It shares one log with the workbenches it makes, so
// the log shows calls on both in their true order, and the flags choose which step fails.
class Site final : public EntrySite {
 public:
  std::shared_ptr<hostapi::QsLogin> logIn(std::shared_ptr<hostapi::VelaLogin> login, QString& error) override {
    log << QStringLiteral("logIn");
    if (!loginOk) {
      error = QStringLiteral("refused");
      return nullptr;
    }
    // An accepted log-in goes through a real voucher object, so the entry class gets a real
    // QsLogin and not a stub.
    auto voucher = com::create<hostapi::VoucherCO>(QString::fromUtf16(hostapi::kVoucherCOClassName));
    voucher->IniLogin(std::move(login), error);
    return voucher->Login();
  }
  // Hands out the same filter at every call and logs nothing: a test sets its answers beforehand
  // and reads afterwards what it was shown.
  std::shared_ptr<hostapi::FilterSrv> newFilter() override { return filter; }
  bool openDataSource(Session&, const QString& kind, std::shared_ptr<hostapi::QsLogin>, const QString& where,
                      QString& error) override {
    log << QStringLiteral("open ") + kind;
    // Kept outside the log, so that the expected logs need to name only the kind.
    whereSeen = where;
    if (!openOk) error = QStringLiteral("copy failed");
    return openOk;
  }
  std::shared_ptr<OrderWorkbench> newWorkbench(Session&) override {
    log << QStringLiteral("newWorkbench");
    return std::make_shared<Workbench>(log);
  }
  QStringList log;
  std::shared_ptr<Filter> filter = std::make_shared<Filter>();
  bool loginOk = true, openOk = true;
  QString whereSeen;
};

class EarmarkorderEntry : public ::testing::Test {
 protected:
  void SetUp() override {
    resetSession();
    QString error;
    login_ = host::ClientLogin::logIn(earmarkordertest::demoConnectionText(), QStringLiteral("demo"), QString(),
                                      QStringLiteral("2024-06-03"), QStringLiteral("zh-cn"), &error);
    ASSERT_NE(login_, nullptr) << error.toStdString();
    ASSERT_TRUE(login_->Login(QStringLiteral("ST")));
  }
  void TearDown() override { resetSession(); }
  // Must stay declared before use_, which is built from it and, being destroyed first, never
  // outlives it.
  ui::ScriptedUi script_;
  ui::ScopedServices use_{script_};
  std::shared_ptr<hostapi::VelaLogin> login_;
};

// What Showform does and answers, state by state.
TEST_F(EarmarkorderEntry, ShowformStates) {
  struct Case {
    const char* name;
    bool open, changeType, loginOk, confirm, copyOk;
    QString optWhere;
    bool result;
    QStringList log;
    int messages;
  };
  const QString mo = QString::fromUtf16(kProductionKind);
  const Case cases[] = {
      {"to the front", true, false, true, true, true, QString(), true, {"ZOrder", "WindowState=2"}, 0},
      {"opened", false, false, true, true, true, QString(), true, {"logIn", "open MO", "newWorkbench", "Showform"}, 0},
      {"refreshed", true, true, true, true, true, QString(), true, {"logIn", "open MO", "InitData", "ZOrder"}, 0},
      {"replaced",
       true,
       false,
       true,
       true,
       true,
       QStringLiteral("modid=1"),
       true,
       {"Unload", "logIn", "open MO", "newWorkbench", "Showform"},
       0},
      {"log-in refused", false, false, false, true, true, QString(), false, {"logIn"}, 1},
      {"filter cancelled", false, false, true, false, true, QString(), false, {"logIn"}, 0},
      {"copy failed", false, false, true, true, false, QString(), false, {"logIn", "open MO"}, 1},
  };
  for (const Case& k : cases) {
    // The rows share one fixture, so the session is cleared for each.
    SCOPED_TRACE(k.name);
    resetSession();
    // Messages pile up in script_ over the rows; only those beyond this count belong to the
    // current one.
    const auto shown = script_.messages().size();
    auto site = std::make_shared<Site>();
    site->loginOk = k.loginOk;
    site->openOk = k.copyOk;
    site->filter->confirm = k.confirm;
    if (k.open) {
      auto wb = std::make_shared<Workbench>(site->log);
      // Set directly, so "WindowState=2" in the first row can only come from Showform.
      wb->state = 1;
      session().g_frmReserv = wb;
    }
    clsStockReservBatch entry(site, sharedSession());
    QString kind = mo;
    EXPECT_EQ(entry.Showform(nullptr, login_, kind, nullptr, k.changeType, k.optWhere), k.result);
    EXPECT_EQ(site->log, k.log);
    EXPECT_EQ(script_.messages().size() - shown, k.messages);
    // The flag tells of the filter, not of the whole call: "copy failed" expects true although
    // Showform answers false, since the filter was confirmed before the copy. "To the front"
    // expects false, because an open workbench with no change of type and no condition is raised
    // without log-in or filter.
    EXPECT_EQ(session().g_bFilterConfirmed,
              k.loginOk && k.confirm && !(k.open && !k.changeType && k.optWhere.isEmpty()));
  }
}

// The filter of the kind is shown; an order kind other than production is
// outsourcing; the own items stay out of the host's text, which comes first.
TEST_F(EarmarkorderEntry, TheKindChoosesTheFilterAndTheSource) {
  auto site = std::make_shared<Site>();
  site->filter->items = {{QStringLiteral("sotype"), QStringLiteral("3")},
                         {QStringLiteral("invcode"), QStringLiteral("A")}};
  clsStockReservBatch entry(site, sharedSession());
  // Left empty, so it is not the production kind.
  QString kind;
  EXPECT_TRUE(entry.Showform(nullptr, login_, kind, nullptr, false, QString()));
  EXPECT_EQ(site->filter->nameSeen, QStringLiteral("委外订单预留过滤条件"));
  // Entry 0 is the log-in. value() gives an empty string when the log is shorter, so the check
  // fails without a crash.
  EXPECT_EQ(site->log.value(1), QStringLiteral("open OM"));
  // invcode is the host's item and leads; sotype is left out of that text and comes back as the
  // numeric condition in the bracket.
  EXPECT_EQ(site->whereSeen, QStringLiteral("invcode = N'A' and ( (1=1)  and isnull(sotype,0)= 3)"));
}

// The empty log shows that switching the mode neither logs in nor opens a source or workbench.
TEST_F(EarmarkorderEntry, SetReservFlagOnlySetsTheMode) {
  auto site = std::make_shared<Site>();
  clsStockReservBatch entry(site, sharedSession());
  entry.SetReservFlag(true);
  EXPECT_TRUE(session().g_bReserveMode);
  entry.SetReservFlag(false);
  EXPECT_FALSE(session().g_bReserveMode);
  EXPECT_TRUE(site->log.isEmpty());
}

}  // namespace
}  // namespace earmarkorder
