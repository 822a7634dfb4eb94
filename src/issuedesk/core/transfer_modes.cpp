/*
 * Keeps the two fixed tables the transfer builder works from and picks one by form mode. Both are
 * constants that live as long as the program, so the returned reference can be kept and shared. A
 * mode other than 2 or 3 ends in an exception, not in a default table.
 */
#include "issuedesk/core/transfer_modes.h"

#include <stdexcept>

namespace issuedesk::transfer {

namespace {

// The initialisers must follow the member order of TransferMode, and a member left out silently
// becomes zero or null.
const TransferMode kProduction{
    .iMode = 2,
    .bodyKey = "allocateid",
    .headKey = "iomodid",
    .orderType = u"生产订单",
    .makerFirst = false,
    .orderColumnsAfterCode = false,
    .unitCodeOfItem = true,
    .rawRateTest = false,
    .sourceVoucherBeforeCost = false,
    .batchDatesRead = false,
    .nullExpiryOfNullDate = true,
    .demandCodeCopied = false,
    .itemDefinePrefix = "invdefine",
    .batchCodeAttr = "molotcode",
    .expiryTextCopied = false,
    .orderRefs = {{"cmocode", "mocode"}, {"imoseq", "moseq"}, {"invcode", "invcode"}, {"invname", "invname"}},
    .componentIdColumn = "imoids",
    .kotsByMaterialId = false,
};

const TransferMode kOutsourcing{
    .iMode = 3,
    .bodyKey = "momaterialsid",
    .headKey = "modetailsid",
    .orderType = u"委外订单",
    .makerFirst = true,
    .orderColumnsAfterCode = true,
    .unitCodeOfItem = false,
    .rawRateTest = true,
    .sourceVoucherBeforeCost = true,
    .batchDatesRead = true,
    .nullExpiryOfNullDate = false,
    .demandCodeCopied = true,
    .itemDefinePrefix = "cinvdefine",
    .batchCodeAttr = nullptr,
    .expiryTextCopied = true,
    .orderRefs = {{"comcode", "ccode"}, {"invcode", "cinvcode"}, {"invname", "cinvname"}},
    .componentIdColumn = "iomids",
    .kotsByMaterialId = true,
};

}  // namespace

// The tables hold vectors filled at program start, so don't call this from another file's static
// initialiser.
const TransferMode& transferMode(int iMode) {
  if (iMode == 2) return kProduction;
  if (iMode == 3) return kOutsourcing;
  throw std::invalid_argument("The transfer builder serves modes 2 and 3 only.");
}

}  // namespace issuedesk::transfer
