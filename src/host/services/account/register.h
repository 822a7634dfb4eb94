#pragma once
// The login classes as the components create them by class name.

namespace host {

// Registers "QsCOMMON.Login" (a server-side login wrapper, not loaded) and
// "VelaLogin.clsLogin" (a login object, not logged in); the voucher component
// registers itself (host/services/voucherco/register.h). Registering twice does nothing.
void registerAccountClasses();

}  // namespace host
