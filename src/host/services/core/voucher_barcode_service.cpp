/*
 * Builds the bar code text of a voucher and takes apart a scanned code that carries the system
 * prefix; one stateless object serves both interfaces. The layouts differ: '-' joins the built
 * text, '|' separates the fields of a scanned one.
 */
#include "host/services/core/voucher_barcode_service.h"

#include "hostapi/voucher_barcode_reader.h"

#include <QStringList>

namespace host {
namespace {

class VoucherBarCodeService final : public hostapi::VoucherBarCodeService, public hostapi::VoucherBarCodeReader {
 public:
  QString GeneralBarCode(db::Connection& /*connection*/, const QString& loginText, QString& cardNumber,
                         QString& voucherCode, QString& /*voucherType*/, QString& /*scheme*/,
                         QString& separator) override {
    // Without a code there is nothing to mark a voucher by.
    if (voucherCode.trimmed().isEmpty()) return QString();
    // Set only when a code is built; for a blank voucher code the caller's separator stays as it
    // was. Card "88", login "u1" and code "A7" give "88-u1-A7".
    separator = QStringLiteral("-");
    return cardNumber + QLatin1Char('-') + loginText + QLatin1Char('-') + voucherCode;
  }

  bool ParseBarCodeForMakeVoucher(const QString& code, QString& cardNumber, QString& vouchType, QString& vouchKind,
                                  QString& preCode, const QString& /*connectionText*/, const QString& /*loginText*/,
                                  QString& barType) override {
    // Cleared before any check, so a refused code leaves no values of an earlier scan behind.
    cardNumber.clear();
    vouchType.clear();
    vouchKind.clear();
    preCode.clear();
    barType.clear();
    const QString prefix = QString::fromUtf16(hostapi::kSystemBarcodePrefix);
    if (!code.startsWith(prefix)) return false;
    // Empty fields are kept by the split: after the prefix, "88|01||A7" gives four parts with an
    // empty kind, while "88|01|A7" gives three and is refused.
    const QStringList parts = code.mid(prefix.size()).split(QLatin1Char('|'));
    if (parts.size() != 4) return false;
    // Card, type and code are needed; the kind may be empty.
    for (int i : {0, 1, 3})
      if (parts[i].trimmed().isEmpty()) return false;
    cardNumber = parts[0].trimmed();
    vouchType = parts[1].trimmed();
    vouchKind = parts[2].trimmed();
    preCode = parts[3].trimmed();
    barType = QStringLiteral("voucher");
    return true;
  }
};

}  // namespace

std::shared_ptr<hostapi::VoucherBarCodeService> makeVoucherBarCodeService() {
  return std::make_shared<VoucherBarCodeService>();
}

}  // namespace host
