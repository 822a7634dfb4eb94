/*
 * Ties two class names to factories, so that each creation by name makes a fresh object, not yet
 * loaded or logged in.
 */
#include "host/services/account/register.h"

#include "host/services/account/login.h"
#include "host/services/account/qs_login.h"
#include "platform/com/object.h"

namespace host {

void registerAccountClasses() {
  com::registerClassOnce(QStringLiteral("QsCOMMON.Login"), [] { return std::make_shared<QsLogin>(); });
  com::registerClassOnce(QStringLiteral("VelaLogin.clsLogin"), [] { return std::make_shared<ClientLogin>(); });
}

}  // namespace host
