#pragma once
// A voucher component that also saves a voucher from its rows as they
// stand, without first writing them into list documents and reading them
// back: a caller that builds its vouchers in recordsets (the voucher runs)
// hands over the rows (db::listRowsOf) and spares both trips. A caller asks
// for it by a cast of its hostapi::VoucherCO and keeps to Save when the
// component lacks it.

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

#include "platform/db/fwd.h"
namespace db {
struct ListRows;
}
namespace xml {
class DomDocument;
}

namespace hostapi {

// Columns whose values only the voucher's number decides (its system
// barcode and its lines'), which the caller would otherwise write into the
// saved rows a second time: the save asks for them once it has taken the
// number and writes them with the rows.
struct NumberedColumns {
  QString headColumn;  // "" leaves the head as it is
  QVariant headValue;
  QString lineColumn;  // "" leaves the lines as they are
  // The value of the line numbered `rowNumber` (irowno, from 1).
  std::function<QVariant(int rowNumber)> lineValue;
};
// The columns of the voucher numbered `code`; nullopt (or an empty function)
// adds none. What it throws ends the save as a failure of the save would.
using NumberedColumnsOf = std::function<std::optional<NumberedColumns>(const QString& code)>;

class VoucherRowsSave {
 public:
  virtual ~VoucherRowsSave() = default;

  // VoucherCO::Save of a material-out ("11") or transfer ("12") voucher whose
  // documents would hold `head` and `body` as their rows (plain z:row
  // elements, the body's marked editprop "A"): the same checks, writes,
  // check document and result. Any other type is refused, as Save refuses a
  // type it does not save. `numbered` gives the columns written with the
  // rows once the voucher's number is known (NumberedColumns); it is not
  // asked when nothing is written.
  virtual bool SaveRows(const QString& vouchType, const db::ListRows& head, const db::ListRows& body, QString& error,
                        db::Connection& connection, QString& voucherId, xml::DomDocument& check, bool& checkStock,
                        bool& checkLimits, bool red, const NumberedColumnsOf& numbered) = 0;
};

}  // namespace hostapi
