#pragma once
// The voucher component as the components create it by class name.

namespace host {

// Registers the voucher component "QsERPCO.VoucherCO" (not logged in).
// Registering twice does nothing.
void registerVoucherCOClass();

}  // namespace host
