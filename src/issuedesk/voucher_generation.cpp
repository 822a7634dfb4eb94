/*
 * Answers the refer form's voucher request with a message box alone, leaving the form it is handed
 * unread.
 */
#include "issuedesk/voucher_generation.h"

#include "issuedesk/mod_main.h"

namespace issuedesk {

void VoucherGenerationPending::setCkDbData(frmRefer&) {
  ShowMessage(QString::fromUtf16(kVoucherGenerationNotBuilt), 64);
}

std::unique_ptr<VoucherGeneration> makeVoucherGeneration() { return std::make_unique<VoucherGenerationPending>(); }

}  // namespace issuedesk
