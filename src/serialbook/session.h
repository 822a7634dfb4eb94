#pragma once
// Serialbook's state: each archive entry owns its own and shares it with the
// archive window it opens. Each Show or SaveData through the entry replaces
// the login and the module connection.
#include "serialbook/mod_pulic.h"

#include "platform/db/connection.h"
#include "platform/db/recordset.h"

#include <QString>
#include <array>
#include <memory>

namespace hostapi {
class Business;
class VelaLogin;
}  // namespace hostapi

namespace serialbook {

struct Session {
  std::shared_ptr<hostapi::VelaLogin> g_oLogin;  // the host login object
  // The archive's user, language and caption, built from g_oLogin when it is
  // set (setModuleLogin), so that no procedure rebuilds them per call.
  modsvc::ComponentContext context = archiveContextOf(nullptr);
  db::Connection g_Conn;  // the module connection
  std::shared_ptr<hostapi::Business> g_oBusiness;
  // The fixed data of the three cards' templates: SN07 (products), SN08
  // (components), SN09 (serials and batches).
  std::array<std::shared_ptr<db::Recordset>, 3> FixedData;
  QString g_sHelpFile;
};

// Sets the module login and the context built from it.
void setModuleLogin(Session& s, std::shared_ptr<hostapi::VelaLogin> login);

// Puts every value back as it was at the start.
void resetSession(Session& s);

}  // namespace serialbook
