#pragma once
// The host's voucher barcode service: makes the system barcode of a saved
// voucher and tells the separator that joins it to a row number in the row
// barcodes. Created by class name for every voucher.

#include "platform/com/object.h"
#include "platform/db/connection.h"

#include <QString>

namespace hostapi {

inline constexpr char16_t kVoucherBarCodeClassName[] = u"KoBillComponent.clsVoucherBarCodeSrv";

class VoucherBarCodeService : public com::Object {
 public:
  // The barcode of the voucher `voucherCode` of template card `cardNumber`
  // ("0412", "0304"); "" when none can be made. `connection` may be replaced
  // by the service (the caller goes on with what it holds afterwards);
  // `separator` receives the text between the voucher barcode and a row
  // number ("" when rows follow the barcode directly).
  virtual QString GeneralBarCode(db::Connection& connection, const QString& loginText, QString& cardNumber,
                                 QString& voucherCode, QString& voucherType, QString& scheme, QString& separator) = 0;
};

}  // namespace hostapi
