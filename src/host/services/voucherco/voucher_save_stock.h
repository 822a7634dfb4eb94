#pragma once
// Saving the vouchers that move the stock of one warehouse, inside the
// caller's transaction: sales out (type "32", card "0303", rdrecord32/
// rdrecords32) takes its lines' quantities out of the head's warehouse,
// other in (type "08", card "0301", rdrecord08/rdrecords08) puts them in. A
// red voucher turns the direction round and keeps its lines' quantities,
// pieces and prices negative. VoucherCO is the entry; this is the work.

#include "host/services/voucherco/voucher_save.h"

namespace host::vouchersave {

// The kinds of voucher saveStockVoucher knows.
enum class StockVoucherType { SalesOut, OtherIn };

// The kind of a voucher-type code ("32", "08"); false for another.
bool stockVoucherTypeOf(const QString& vouchType, StockVoucherType& type);

// Saves one voucher of `type` on `c` (never beginning, committing or rolling
// back); `columns` are its tables' columns, read on the first save and kept
// by the caller. True when written without a report; False with `error` set
// when refused (nothing written): no head, no valid date (ddate), no
// warehouse (cwhcode) or one the account does not hold, no lines, a line
// without item or with an unknown one, a quantity that is no number or 0, a
// value a column cannot hold, a sales-out line naming (idlsid) a
// dispatch-note line that does not exist. Lines are read by the size of their
// quantities: the direction is the kind's and the red flag's. When stock leaves the warehouse (sales out, red other
// in) and request.checkStock is on, lines beyond the available stock give
// False with an empty `error` and the check document's zeroout; okonly "1"
// (beyond what is on hand while the account forbids negative stock): not
// written. A sales out's lines count as shipped (fOutQuantity) on the
// dispatch-note lines they name, a red one's as taken back. `voucherId` is
// the new voucher's id, "" when nothing was written.
bool saveStockVoucher(db::Connection& c, StockVoucherType type, ColumnMap& columns, const SaveRequest& request,
                      QString& error, QString& voucherId, xml::DomDocument& check);

// Deletes the unaudited voucher `voucherId` of `type` on `c` (never
// beginning, committing or rolling back): the stock its lines moved goes
// back, and what a sales out counted as shipped on dispatch-note lines,
// then its lines and head go. False with `error` (in `language`) for
// a voucher that does not exist or is audited, or when a stock row stays
// locked past the time-out; nothing is changed then. Throws db::Error when a
// statement fails.
bool deleteStockVoucher(db::Connection& c, StockVoucherType type, const QString& voucherId, const QString& language,
                        QString& error);

}  // namespace host::vouchersave
