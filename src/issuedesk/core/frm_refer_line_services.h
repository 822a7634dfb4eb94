#pragma once
// Services the voucher builders and the voucher run share for the lines of
// material-out and transfer vouchers: the stock cap of a refused voucher, the
// zero-out verdict of a re-save, batch attributes from current stock, the
// out-cost price, the reject code of an allocation line, the system barcodes
// of a saved voucher and an item's unit code. Column names and options follow
// the form's mode (0, 1 material-out; 2, 3 transfer), not the caller.
//
// Every value reaches its query as a bound parameter. A database failure is
// never swallowed: it leaves as db::Error, and the voucher run ends on it.

#include "hostapi/voucher_rows_save.h"
#include "platform/db/connection.h"
#include "platform/db/fwd.h"
#include "platform/xml/dom.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <functional>
#include <optional>

namespace hostapi {
class Account;
class QsLogin;
}  // namespace hostapi

namespace issuedesk::lines {

// Caps the lines of one refused material-out voucher (`body`: an rs:data
// element whose z:row children are the lines) at the stock the check
// document's zeroout rows report available, removing lines that get nothing.
// `message` is emptied, then names every removed line. Returns 0 (nothing
// changed), 1 (a line capped or removed) or 2 (no line left). A failure
// before the first capped line is shown and ends the pass.
short LimitToAvailableStock(xml::DomDocument& body, const xml::DomDocument& check, QString& message);

// The refusal text of a re-saved voucher the host still finds short: one line
// per zeroout row when the first zeroout's okonly is numerically 1, else "".
QString CheckZeroOut(const xml::DomDocument& check);

// Completes a body row that names a batch but lacks a production or expiry
// date from the newest matching current-stock row, read on `accountConnection`
// (outside the run's transaction). `isDemandTracked` answers for an item code
// whether its stock is held per demand; empty, or an unknown item, is untracked.
// True when a stock row was copied.
bool AutoFillRq(int iMode, const db::Connection& accountConnection, db::Recordset& head, db::Recordset& body,
                const std::function<bool(const QString& itemCode)>& isDemandTracked);

// What the out-cost price reads of the item object.
struct PricedItem {
  std::array<bool, 10> freeItemPriced{};  // free item i+1 takes part in the price
  std::optional<double> latestCost, referenceCost, plannedPrice;
  QString valuationMethod;
  bool costedByFreeItems = false;  // the helper's answer for this item
};

// The item loader's price operations; each answers a price text.
class ItemPriceSource {
 public:
  virtual ~ItemPriceSource() = default;
  virtual QString GetValuationPrice(const QString& method, const QString& warehouse, const QString& itemCode,
                                    const QString& date) = 0;
  virtual QString GetValuationPriceByFree(const QString& method, const QString& warehouse, const QString& itemCode,
                                          const QString& date, const QStringList& freeKeys) = 0;
  virtual QString GetPlannedPriceByFree(const QString& itemCode, const QStringList& freeKeys) = 0;
};

// The automatic-price switch of the mode (throws values::Error when the option
// cannot be read as a truth value) and, in `style`, the price style text.
bool GetPriceOptions(int iMode, const hostapi::Account& account, QString& style);

// What the out-cost price reads of the account for a mode: the same for
// every line, read once for many.
struct PriceOptions {
  bool on = false;      // the automatic-price switch; off when it is no truth value
  QString style;        // the price style text
  QVariant valueStyle;  // the account's valuation style (Account::ValueStyle)
};
PriceOptions priceOptionsOf(int iMode, const hostapi::Account& account);

// The out-cost price of the body row `row` stands on, by the account's price
// style. True only with a price above 0 in `price`. Errors of the price source
// reach the caller.
bool GetOutCostPrice(int iMode, const hostapi::Account& account, const QString& warehouse, QString valuationMethod,
                     db::Recordset& row, double& price, ItemPriceSource& loader, const PricedItem& item,
                     const QString& date);
// The same with the account's options read before.
bool GetOutCostPrice(const PriceOptions& options, const QString& warehouse, QString valuationMethod, db::Recordset& row,
                     double& price, ItemPriceSource& loader, const PricedItem& item, const QString& date);

// The reject code of the allocation line `allocateId` ("" when it has none,
// and for an id that is not a whole number).
QString GetRejectCode(const QString& allocateId, const db::Connection& connection);

// The reject codes of the allocation lines `allocateIds`, by id, as
// GetRejectCode gives each ("" for a line that has none or is gone), read
// in one statement for some hundreds of ids.
QHash<qlonglong, QString> GetRejectCodes(const QList<qlonglong>& allocateIds, const db::Connection& connection);

// The system barcode of the voucher numbered `voucherCode` of `voucherType`
// ("11": material-out, any other type: transfer), and each line's: the
// voucher's followed by the separator and the line's row number. Nullopt
// when none is made (no service, no login, an empty barcode). The barcode
// service works on a copy of `connection`.
struct SystemBarcode {
  QString barcode;
  QString separator;
  QString ofLine(int rowNumber) const { return barcode + separator + QString::number(rowNumber); }
};
std::optional<SystemBarcode> systemBarcodeOf(const hostapi::QsLogin* system, const QString& voucherCode,
                                             const QString& voucherType, db::Connection& connection);

// The system barcodes as columns a voucher is saved with
// (hostapi::NumberedColumnsOf: csysbarcode on the head, cbsysbarcode on each
// line), made as systemBarcodeOf makes them once the save has numbered the
// voucher. `system` and `connection` are used while the save runs.
hostapi::NumberedColumnsOf systemBarcodeColumns(const hostapi::QsLogin* system, const QString& voucherType,
                                                db::Connection& connection);

// Gives the saved voucher `voucherId` ("11": material-out, any other type:
// transfer) its system barcode and every line its row barcode, on
// `connection` inside the caller's transaction. False when no barcode was
// made (empty or non-integer id, no such voucher, no service, empty barcode).
bool MakeSystemBarcodes(const hostapi::QsLogin* system, const QString& voucherId, const QString& voucherType,
                        db::Connection& connection);

// The unit code of an item whose unit-group type is not 0, else "".
QString getComunitCode(const db::Connection& connection, const QString& itemCode);

}  // namespace issuedesk::lines
