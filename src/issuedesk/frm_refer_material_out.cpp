// The material-out voucher builders of the voucher run.

#include "issuedesk/frm_refer.h"

namespace issuedesk {

// The builders come with the material-out vouchers; until then a run in the
// issue modes ends before anything is saved.
void frmRefer::BuildMoMaterialOut(VoucherBuild&) {
  throw VoucherRunError(QStringLiteral("出库单生成尚未建成，本次未生成任何单据。"));
}

void frmRefer::BuildOmMaterialOut(VoucherBuild& build) { BuildMoMaterialOut(build); }

}  // namespace issuedesk
