#pragma once
// The weighing desk's state: the login, the account connection and the
// portal's business object that opened it. Each desk entry owns its own and
// shares it with the desk window it opens. A second opening through the same
// entry replaces the login and the business object, and keeps an open
// connection only while the login is to the same account.

#include "weighout/desk_texts.h"

#include "platform/db/connection.h"

#include <memory>

namespace hostapi {
class VelaLogin;
class Business;
}  // namespace hostapi

namespace weighout {

struct Session {
  std::shared_ptr<hostapi::VelaLogin> gLogin;
  // The desk's user, language and caption, built from gLogin when it is set
  // (setDeskLogin), so that no procedure rebuilds them per call.
  modsvc::ComponentContext context = deskContextOf(nullptr);
  db::Connection gConn;
  std::shared_ptr<hostapi::Business> gBusiness;
};

// Sets the desk's login and the context built from it.
void setDeskLogin(Session& s, std::shared_ptr<hostapi::VelaLogin> login);
// Closes the connection and puts every value back as it was at the start.
void resetSession(Session& s);

// Opens gConn on the login's account when it is not open on it already.
void OpenAccountConnection(Session& s);

}  // namespace weighout
