// The material-out voucher builders of the voucher run: the form's side.
// What the builder reads of the form and the session goes into its context;
// the building itself is material_out_builder.cpp's.

#include "issuedesk/core/frm_refer_rules.h"
#include "issuedesk/forms/frm_refer.h"

#include "hostapi/login.h"
#include "hostapi/refer.h"
#include "hostapi/services.h"
#include "hostapi/voucher_services.h"
#include "issuedesk/core/material_out_builder.h"
#include "issuedesk/session.h"
#include "pickgrid/ref_make_vouch_of_nq.h"
#include "platform/com/object.h"
#include "platform/db/command.h"
#include "platform/db/recordset.h"
#include "platform/values/values.h"

#include <QCheckBox>
#include <QLineEdit>

namespace issuedesk {

namespace {

template <class T>
std::function<std::shared_ptr<T>()> factory(const char16_t* className) {
  return [name = QString::fromUtf16(className)] { return com::create<T>(name); };
}

}  // namespace

VoucherBuildContext voucherBuildContext(frmRefer& form) {
  ReferState& state = form.state();
  pickgrid::RefMakeVouchOfNq& grid = form.grid();
  Session& s = form.session();

  VoucherBuildContext context;
  context.iMode = state.iMode;
  if (const QLineEdit* date = grid.Getckrq()) context.issueDate = date->text();
  if (const QCheckBox* box = grid.KoCheckBox(3)) context.box3 = box->isChecked();
  context.tickedHeads = grid.GetHeadDom(true);
  if (!state.dicBodyIds) state.dicBodyIds.emplace();
  if (!state.dicBodyIdsOm) state.dicBodyIdsOm.emplace();
  context.bodyKots = &*state.dicBodyIds;
  context.bodyMaterialIds = &*state.dicBodyIdsOm;
  context.system = s.g_oSys;
  if (context.system) {
    context.login = context.system->OldLogin();
    context.account = context.system->GetAccount();
  }
  if (s.g_oRefer) context.referConnection = s.g_oRefer->conn();
  // Unlike the form's BProxyWh, which shows a failure and answers False, a
  // database failure reaches the builder: it ends the voucher run.
  context.isProxyWarehouse = [&s](const QString& code) { return lookups::ProxyWarehouse(s, code); };
  context.helper = &hostapi::hostHelper();
  context.makeItemLoader = factory<hostapi::InventoryPst>(hostapi::kInventoryPstClassName);
  context.makeWarehouseLoader = factory<hostapi::WarehouseService>(hostapi::kWarehouseServiceClassName);
  context.makeRdType = factory<hostapi::VouchRdType>(hostapi::kVouchRdTypeClassName);
  context.makeVoucherHelper = factory<hostapi::VoucherHelper>(hostapi::kVoucherHelperClassName);
  // Each voucher's builder takes a copy of the context: the copies share the run's lookups.
  context.lookups = newRunLookups();
  return context;
}

void frmRefer::BuildMoMaterialOut(VoucherBuild& build, VoucherBuildContext& runContext) {
  materialout::MaterialOutContext context = runContext;
  context.iMode = 0;
  materialout::buildMaterialOut(build, context);
  // The run's next voucher takes the reject codes this one read.
  runContext.rejectCodes = context.rejectCodes;
}

void frmRefer::BuildOmMaterialOut(VoucherBuild& build, VoucherBuildContext& runContext) {
  materialout::MaterialOutContext context = runContext;
  context.iMode = 1;
  materialout::buildMaterialOut(build, context);
  runContext.rejectCodes = context.rejectCodes;
}

}  // namespace issuedesk
