/*
 * Registers a factory that builds a new VoucherCO per call, unless the class name is already
 * registered.
 */
#include "host/voucherco/register.h"

#include "host/voucherco/voucher_co.h"
#include "platform/com/object.h"

namespace host {

void registerVoucherCOClass() {
  const QString voucherCO = QString::fromUtf16(hostapi::kVoucherCOClassName);
  if (!com::isRegistered(voucherCO)) com::registerClass(voucherCO, [] { return std::make_shared<VoucherCO>(); });
}

}  // namespace host
