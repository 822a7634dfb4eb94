#include "host/services/account/register.h"

#include "host/services/account/login.h"
#include "host/services/account/qs_login.h"
#include "platform/com/object.h"

namespace host {

void registerAccountClasses() {
  if (!com::isRegistered(QStringLiteral("QsCOMMON.Login")))
    com::registerClass(QStringLiteral("QsCOMMON.Login"), [] { return std::make_shared<QsLogin>(); });
  if (!com::isRegistered(QStringLiteral("VelaLogin.clsLogin")))
    com::registerClass(QStringLiteral("VelaLogin.clsLogin"), [] { return std::make_shared<ClientLogin>(); });
}

}  // namespace host
