#pragma once
// The host objects a reservation's voucher maker builds other-in vouchers
// with: the voucher business object's line check and the other-in voucher's
// data object.

#include "hostapi/voucher_co.h"

#include <memory>

namespace host {

std::shared_ptr<hostapi::VoucherBO> makeVoucherBO();
std::shared_ptr<hostapi::OtherInData> makeOtherInData();
std::shared_ptr<hostapi::OtherIn> makeOtherIn();

}  // namespace host
