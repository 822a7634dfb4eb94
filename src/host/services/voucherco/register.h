#pragma once
// The voucher component as the components create it by class name.

namespace host {

// Registers the voucher component "QsERPCO.VoucherCO" (not logged in).
// with the reservation's voucher objects ("QsERPBO.VoucherBO",
// "QsERPDMO.OtherInData", "QsERPVO.OtherIn"). Registering twice does nothing.
void registerVoucherCOClass();

}  // namespace host
