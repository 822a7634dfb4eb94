#pragma once
// The weighing desk's module state: the login, the account connection and
// the portal's business object that opened it, shared by the desk's
// procedures. A second opening replaces the login and the business object
// and keeps an open connection.

#include "platform/db/connection.h"

#include <memory>

namespace hostapi {
class VelaLogin;
class Business;
}  // namespace hostapi

namespace weighout {

struct Session {
  std::shared_ptr<hostapi::VelaLogin> gLogin;
  db::Connection gConn;
  std::shared_ptr<hostapi::Business> gBusiness;
};

Session& session();
// Back to a fresh state (tests).
void resetSession();

// Opens gConn on the login's account when it is not open.
void OpenAccountConnection();

}  // namespace weighout
