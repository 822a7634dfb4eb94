#pragma once
// The host's reading of a system barcode: the code a printed voucher
// carries ("||" + card number + "|" + voucher type + "|" + voucher kind +
// "|" + voucher code), handed back in its parts. The voucher barcode
// service (voucher_barcode.h, class KoBillComponent.clsVoucherBarCodeSrv)
// offers it; a caller creates the service by class name and casts.

#include <QString>

namespace hostapi {

inline constexpr char16_t kSystemBarcodePrefix[] = u"||";

class VoucherBarCodeReader {
 public:
  virtual ~VoucherBarCodeReader() = default;
  // The parts of a system barcode; false, with every part empty, for a code
  // that is none (no "||" in front, a part missing, or more parts than four).
  // `barType` says what the code named ("voucher"). The connection and login
  // texts are accepted for the callers' sake.
  virtual bool ParseBarCodeForMakeVoucher(const QString& code, QString& cardNumber, QString& vouchType,
                                          QString& vouchKind, QString& preCode, const QString& connectionText,
                                          const QString& loginText, QString& barType) = 0;
};

}  // namespace hostapi
