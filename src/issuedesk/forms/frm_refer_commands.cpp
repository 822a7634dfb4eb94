// The refer form's commands that take the clerk from ticked component lines
// to result lines and vouchers: the grouping rule, voucher generation,
// confirm issue, kitting by priority and the stock search, as the toolbar
// dispatcher runs them by key. Their errors are not caught here: they reach
// the toolbar event's handler, which shows them.

#include "issuedesk/forms/frm_refer.h"

#include "common/module/texts.h"
#include "hostapi/filter.h"
#include "hostapi/host_helper.h"
#include "hostapi/login.h"
#include "hostapi/refer.h"
#include "hostapi/services.h"
#include "hostapi/vouch_list.h"
#include "issuedesk/core/refer_filter_header.h"
#include "issuedesk/core/refer_kitting.h"
#include "issuedesk/forms/frm_refer_confirm_issue.h"
#include "issuedesk/forms/frm_refer_stock_search.h"
#include "issuedesk/forms/frm_sel_vtid.h"
#include "issuedesk/mod_main.h"
#include "issuedesk/session.h"
#include "pickgrid/ref_make_vouch_of_nq.h"
#include "platform/ui/services.h"

#include <QLineEdit>

#include <stdexcept>

namespace issuedesk {
namespace {

// The text key of "no component line is ticked".
constexpr char kNoComponentTickedKey[] = "Vela.SCM.ST.STReference.clsexreference.00001";

// The outsourcing head filter's common items.
constexpr char16_t kCommonHeadFilter[] = u"按单发料常用过滤条件";

// The toolbar positions (from 1) of the filter button and its set-up button.
constexpr int kFilterButton = 15;
constexpr int kFilterSetupButton = 21;

}  // namespace

QStringList frmRefer::AcceptedWarehouses() const { return CkckCodes(state_.sCkck); }

ReferStockSearch& frmRefer::stockSearch() {
  if (!stockSearch_) stockSearch_ = std::make_unique<ReferStockSearch>(state_);
  return *stockSearch_;
}

void frmRefer::setResultData() { stockSearch().setResultData(); }

QString frmRefer::GetRateFlg(const QString& cInvCode) { return stockSearch().form().GetRateFlg(cInvCode); }

void frmRefer::AddFilterMenus() {
  pickgrid::RefMakeVouchOfNq& g = grid();
  if (state_.iMode == 0) {
    g.AddButtonMenu(kFilterSetupButton, 1, QStringLiteral("tlbBody"),
                    ClerkText("Wareside.Issuedesk.Refer.FilterSetup.Complex"));
  } else {
    g.AddButtonMenu(kFilterSetupButton, 1, QStringLiteral("tlbBody"),
                    ClerkText("Wareside.Issuedesk.Refer.FilterSetup.Head"));
    g.AddButtonMenu(kFilterSetupButton, 2, QStringLiteral("tlbResult"),
                    ClerkText("Wareside.Issuedesk.Refer.FilterSetup.Body"));
  }
  g.AddButtonMenu(kFilterButton, 1, QStringLiteral("tlbHead"), ClerkText("Wareside.Pickgrid.Toolbar.Menu.Head"));
  g.AddButtonMenu(kFilterButton, 2, QStringLiteral("tlbBody"), ClerkText("Wareside.Pickgrid.Toolbar.Menu.Body"));
}

void frmRefer::tellNoComponentTicked() { ShowMessage(modsvc::hostText(kNoComponentTickedKey), ui::Information); }

void frmRefer::filterSetupCommand(const QString& menuId) {
  Session& s = session();
  if (!s.g_oRefer) throw std::runtime_error("No refer object is open.");
  if (!s.g_oSys) throw std::runtime_error("Issuedesk's environment is not prepared.");
  // In mode 0 the set-up is always the component filter's; in the others
  // the menu item chooses.
  const QString menu = menuId.toLower();
  QString name;
  if (state_.iMode == 0) {
    name = s.g_oRefer->FitlerNameBody();
  } else if (menu == QLatin1String("tlbhead")) {
    name = QString::fromUtf16(kCommonHeadFilter);
  } else if (menu == QLatin1String("tlbbody")) {
    name = s.g_oRefer->FitlerNameHead();
  } else if (menu == QLatin1String("tlbresult")) {
    name = s.g_oRefer->FitlerNameBody();
  } else {
    return;
  }
  const auto filter = com::create<hostapi::FilterSrv>(QString::fromUtf16(hostapi::kFilterSrvClassName));
  QString subsystem = QStringLiteral("ST");
  QVariant result, reserved;
  filter->OpenFilterConfig(s.g_oSys->OldLogin(), QString(), name, subsystem, result, reserved);
}

void frmRefer::groupingRuleCommand() {
  frmSelVTID dialog(state_, this);
  dialog.sVouchType = VouchTypeOfMode(state_.iMode);
  dialog.Load();
  if (!dialog.bLoadFailed) ui::services().runDialog(dialog);
}

void frmRefer::makeVouchersCommand() {
  // The template check: without a template there is nothing to make vouchers on.
  frmSelVTID dialog(state_, this);
  dialog.sVouchType = VouchTypeOfMode(state_.iMode);
  dialog.Load();
  if (dialog.bLoadFailed) return;
  GetCheckedBodyIds();
  if (bln()) {
    setCkDbData();
    return;
  }
  if (!anyBodyChecked()) {
    tellNoComponentTicked();
    return;
  }
  // An empty result list: the ticked lines are confirmed first.
  if (state_.outsourcing()) {
    ConfirmIssueOm(state_, false);
  } else {
    ConfirmIssueMo(state_, false);
  }
  setCkDbData();
}

void frmRefer::confirmIssueCommand(const QString& menuId) {
  state_.iSearchOk = 0;
  const QString menu = menuId.toLower();
  bool currentOnly = false;
  if (menu == QLatin1String("tlbhead")) {
    currentOnly = true;
  } else if (!menu.isEmpty() && menu != QLatin1String("tlbbody")) {
    return;
  }
  if (!anyBodyChecked()) {
    tellNoComponentTicked();
    return;
  }
  LoadLMString(5);
  if (state_.outsourcing()) {
    ConfirmIssueOm(state_, currentOnly);
  } else {
    ConfirmIssueMo(state_, currentOnly);
  }
  grid().BodyList().CalcSum();
}

void frmRefer::kittingCommand(const QString& menuId) {
  pickgrid::RefMakeVouchOfNq& g = grid();
  KittingContext context;
  context.mode = state_.iMode;
  context.lists = lists();
  context.warehouseBox = g.Getckck()->text();
  context.refer = session().g_oRefer.get();
  context.form = this;
  context.quantities = quantityContext();
  context.loadLMString = [this] { LoadLMString(0); };
  context.stockSearch = [this](listdoc::ListDoc& domBody) {
    BuildBodyCondition(domBody.document());
    stockSearch().form().qtjs();
  };
  RunKitting(context, menuId, kitting_);
}

void frmRefer::stockSearchCommand(const QString& menuId) {
  const QString menu = menuId.toLower();
  if (menu == QLatin1String("tlbhead")) {
    stockSearch().ahss();
  } else if (menu == QLatin1String("tlbbody")) {
    stockSearch().plss(false);
  }
}

}  // namespace issuedesk
