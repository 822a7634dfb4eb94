#pragma once
// A voucher component that also saves a voucher from its rows as they
// stand, without first writing them into list documents and reading them
// back: a caller that builds its vouchers in recordsets (the voucher runs)
// hands over the rows (db::listRowsOf) and spares both trips. A caller asks
// for it by a cast of its hostapi::VoucherCO and keeps to Save when the
// component lacks it.

#include <QString>

#include "platform/db/fwd.h"
namespace db {
struct ListRows;
}
namespace xml {
class DomDocument;
}

namespace hostapi {

class VoucherRowsSave {
 public:
  virtual ~VoucherRowsSave() = default;

  // VoucherCO::Save of a material-out ("11") or transfer ("12") voucher whose
  // documents would hold `head` and `body` as their rows (plain z:row
  // elements, the body's marked editprop "A"): the same checks, writes,
  // check document and result. Any other type is refused, as Save refuses a
  // type it does not save.
  virtual bool SaveRows(const QString& vouchType, const db::ListRows& head, const db::ListRows& body, QString& error,
                        db::Connection& connection, QString& voucherId, xml::DomDocument& check, bool& checkStock,
                        bool& checkLimits, bool red) = 0;
};

}  // namespace hostapi
