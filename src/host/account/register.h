#pragma once
// The login classes as the components create them by class name.

namespace host {

// Registers "QsCOMMON.Login" (a server-side login wrapper, not loaded) and
// "VelaLogin.clsLogin" (a login object, not logged in) and the voucher
// component "QsERPCO.VoucherCO" (not logged in). Registering twice
// does nothing.
void registerAccountClasses();

}  // namespace host
