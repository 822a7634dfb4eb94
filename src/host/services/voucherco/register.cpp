/*
 * Makes the voucher component and the reservation's three voucher objects creatable by class name,
 * each creation calling a factory that returns a new object.
 */
#include "host/services/voucherco/register.h"

#include "host/services/voucherco/reservation_objects.h"
#include "host/services/voucherco/voucher_co.h"
#include "platform/com/object.h"

namespace host {

void registerVoucherCOClass() {
  const QString voucherCO = QString::fromUtf16(hostapi::kVoucherCOClassName);
  com::registerClassOnce(voucherCO, [] { return std::make_shared<VoucherCO>(); });
  // Turns the UTF-16 name constant into a QString, which the registry takes, and hands the factory
  // over by move.
  const auto once = [](const char16_t* name, com::Factory factory) {
    const QString className = QString::fromUtf16(name);
    com::registerClassOnce(className, std::move(factory));
  };
  once(hostapi::kVoucherBOClassName, [] { return makeVoucherBO(); });
  once(hostapi::kOtherInDataClassName, [] { return makeOtherInData(); });
  once(hostapi::kOtherInClassName, [] { return makeOtherIn(); });
}

}  // namespace host
