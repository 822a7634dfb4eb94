#pragma once
// The host's voucher barcode service (hostapi::VoucherBarCodeService).

#include "hostapi/voucher_barcode.h"

#include <memory>

namespace host {

// A deterministic service: the barcode is the card, the login text and the
// voucher code joined by '-', the row separator is "-".
std::shared_ptr<hostapi::VoucherBarCodeService> makeVoucherBarCodeService();

}  // namespace host
