// The transfer voucher builders of the voucher run (modes 2 and 3): the
// form's side. The building itself is transfer_builder.cpp's.

#include "issuedesk/forms/frm_refer.h"

#include "issuedesk/core/frm_refer_state.h"
#include "issuedesk/core/transfer_builder.h"
#include "issuedesk/core/voucher_build_steps.h"

namespace issuedesk {

namespace {

// The account's decimal places, read afresh for every voucher; one the
// account lacks keeps what the form held. A failed read of the database
// ends the run like any other database failure of the builder.
void readDigits(frmRefer& form) {
  ReferState& state = form.state();
  try {
    buildsteps::step([&] { state.iQuanDgt = buildsteps::onDatabase([&] { return form.QuanDgt(); }); });
    buildsteps::step([&] { state.iNumDgt = buildsteps::onDatabase([&] { return form.NumDgt(); }); });
    buildsteps::step([&] { state.iExchDgt = buildsteps::onDatabase([&] { return form.ExchDgt(); }); });
  } catch (const buildsteps::DatabaseFault& fault) {
    throw fault.error();
  }
}

void buildTransferOfMode(frmRefer& form, VoucherBuild& build, const VoucherBuildContext& runContext, int iMode) {
  VoucherBuildContext context = runContext;
  context.iMode = iMode;
  readDigits(form);
  transfer::buildTransfer(build, context);
}

}  // namespace

void frmRefer::BuildMoTransfer(VoucherBuild& build, const VoucherBuildContext& context) {
  buildTransferOfMode(*this, build, context, 2);
}

void frmRefer::BuildOmTransfer(VoucherBuild& build, const VoucherBuildContext& context) {
  buildTransferOfMode(*this, build, context, 3);
}

}  // namespace issuedesk
