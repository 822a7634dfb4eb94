#pragma once
// Saving transfer vouchers (type "12", card "0304") inside the caller's
// transaction: the voucher's head and lines go into TransVouch/TransVouchs by
// the document columns of TransM/TransD, its stock leaves the issuing
// warehouse (cowhcode) and enters the receiving one (ciwhcode), and its
// quantities count as transferred on the order's component lines. VoucherCO
// is the entry; this is the work.

#include "host/services/voucherco/voucher_save.h"

namespace host::vouchersave {

// Saves one transfer voucher on `c` (never beginning, committing or rolling
// back); `columns` are TransM/TransD's columns of TransVouch/TransVouchs,
// read on the first save and kept by the caller. `check` is replaced by the
// check document. True when the voucher was written without a report; False
// with `error` set when it was refused (nothing written): no head, no valid
// date (dtvdate), no issuing or receiving warehouse or one the account does
// not hold, no lines, a line without item or an unknown item, a quantity
// (itvquantity) that is no number, a component line (imoids, iomids) that
// is gone or changed since it was listed (corkots), a value a column cannot
// hold. False with an empty `error` when lines take more than the issuing
// warehouse's available stock (request.checkStock): the check document's
// zeroout lists them; with okonly "0" the voucher is written, with okonly
// "1" (more than on hand while the account forbids negative stock) it is
// not. A transfer leaves the item's total stock as it is, so the stock
// limits are not checked and the toplow list stays empty; `red` is not
// used. `voucherId` is the new voucher's id, "" when nothing was written.
bool saveTransfer(db::Connection& c, ColumnMap& columns, const SaveRequest& request, QString& error, QString& voucherId,
                  xml::DomDocument& check);

}  // namespace host::vouchersave
