#include "host/services/voucher_barcode_service.h"

namespace host {
namespace {

class VoucherBarCodeService final : public hostapi::VoucherBarCodeService {
 public:
  QString GeneralBarCode(db::Connection& /*connection*/, const QString& loginText, QString& cardNumber,
                         QString& voucherCode, QString& /*voucherType*/, QString& /*scheme*/,
                         QString& separator) override {
    // Without a code there is nothing to mark a voucher by.
    if (voucherCode.trimmed().isEmpty()) return QString();
    separator = QStringLiteral("-");
    return cardNumber + QLatin1Char('-') + loginText + QLatin1Char('-') + voucherCode;
  }
};

}  // namespace

std::shared_ptr<hostapi::VoucherBarCodeService> makeVoucherBarCodeService() {
  return std::make_shared<VoucherBarCodeService>();
}

}  // namespace host
