// The transfer voucher builders of the voucher run (modes 2 and 3).

#include "issuedesk/frm_refer.h"

namespace issuedesk {

// Transfer vouchers come with their own builders; until then a run in the
// transfer modes ends before anything is saved.
void frmRefer::BuildMoTransfer(VoucherBuild&) { throw VoucherRunError(QString::fromUtf16(kTransferNotBuilt)); }

void frmRefer::BuildOmTransfer(VoucherBuild&) { throw VoucherRunError(QString::fromUtf16(kTransferNotBuilt)); }

}  // namespace issuedesk
