// The refer form's voucher run ("sd"): what the run reads of the form, and
// the members other code calls it by. The run itself is voucher_run_core.

#include "issuedesk/forms/frm_refer.h"

#include "hostapi/login.h"
#include "hostapi/refer.h"
#include "hostapi/vouch_list.h"
#include "hostapi/voucher_co.h"
#include "issuedesk/core/voucher_build_context.h"
#include "issuedesk/core/voucher_run_core.h"
#include "issuedesk/forms/frm_sys_check.h"
#include "issuedesk/session.h"
#include "pickgrid/ref_make_vouch_of_nq.h"
#include "platform/com/object.h"
#include "platform/ui/services.h"

#include <QCheckBox>
#include <QProgressBar>

#include <stdexcept>

namespace issuedesk {

// Collects what a voucher run needs of the form. The mode and the connection are copied now, while
// the callbacks read the grid at the moment they are called. They capture this, so the site must
// not outlive the form.
VoucherRunSite frmRefer::voucherRunSite() {
  Session& s = session();
  if (!s.g_oRefer) throw std::runtime_error("No refer object is open.");
  VoucherRunSite site;
  site.iMode = state_.iMode;
  site.state = &state_;
  site.system = s.g_oSys;
  site.referConnection = s.g_oRefer->conn();
  site.newVoucherCO = [] { return com::create<hostapi::VoucherCO>(QString::fromUtf16(hostapi::kVoucherCOClassName)); };
  site.resultDom = [this] { return grid().GetResultDom(false); };
  site.headDom = [this] { return grid().GetHeadDom(false); };
  site.bodyDom = [this] { return grid().GetBodyDom(false); };
  // A box the grid does not have counts as unticked and gives 0.
  site.checkBox = [this](int box) {
    const QCheckBox* b = grid().KoCheckBox(box);
    return b && b->isChecked() ? 1 : 0;
  };
  // The form stands still while the run is on (its dialogs are modal): what
  // the builders read of it, the ticked head rows among it, is read once.
  auto context = std::make_shared<std::optional<VoucherBuildContext>>();
  // Copying a std::function copies its captures, so the context sits behind a shared_ptr and
  // copies of build fill and use the same one. Each call of voucherRunSite makes a new one, so the
  // next run reads the form again.
  site.build = [this, context](VoucherBuild& build) {
    if (!*context) *context = voucherBuildContext(*this);
    switch (state_.iMode) {
      case 0:
        BuildMoMaterialOut(build, **context);
        break;
      case 1:
        BuildOmMaterialOut(build, **context);
        break;
      case 2:
        BuildMoTransfer(build, **context);
        break;
      case 3:
        BuildOmTransfer(build, **context);
        break;
      default:
        // An unknown mode ends in an error rather than a voucher left unbuilt without notice.
        throw VoucherRunError(QStringLiteral("Unknown refer form mode."));
    }
  };
  // Emptied from the dependent list upwards: result lines, component lines, then heads.
  site.emptyLists = [this] {
    grid().ResultList().SetVchLstRst(nullptr);
    grid().BodyList().SetVchLstRst(nullptr);
    grid().HeadList().SetVchLstRst(nullptr);
  };
  site.progressShow = [this](int maximum) {
    // The range comes before the value, and the bar is shown last, so it never appears with the
    // previous run's figures. In Qt a maximum of 0 shows a busy indicator.
    ProgressBar1_->setMaximum(maximum);
    ProgressBar1_->setValue(0);
    ProgressBar1_->show();
  };
  site.progressValue = [this](int value) { ProgressBar1_->setValue(value); };
  site.progressHide = [this] { ProgressBar1_->hide(); };
  // Without a system object the dialog gets a null account. bGoOn is read after runDialog returns
  // and is the clerk's answer to the run.
  site.askCheckResult = [this, system = site.system](const xml::DomDocument& check) {
    frmSysCheck dialog(check, system ? system->GetAccount() : nullptr, this);
    ui::services().runDialog(dialog);
    return dialog.bGoOn;
  };
  return site;
}

// Builds a site of its own, as Shengdan does, so no form context cached by one call reaches the
// other.
void frmRefer::setCkDbData() { VoucherRun(voucherRunSite()).setCkDbData(); }

QString frmRefer::Shengdan(const std::vector<VoucherTexts>& vouchers, db::Connection& cnRun, const QString& sVouchType,
                           QStringList& arrVouchIds, hostapi::VoucherCO& oVoucherCO) {
  return VoucherRun(voucherRunSite()).Shengdan(vouchers, cnRun, sVouchType, arrVouchIds, oVoucherCO);
}

void frmRefer::SetRowAttribute(xml::DomDocument& document, const QString& name, const QString& value, long& row) {
  // The qualification is needed: the member hides the free function of the same name, and a plain
  // call would recurse.
  issuedesk::SetRowAttribute(document, name, value, row);
}

}  // namespace issuedesk
