/*
 * Replaces a session's login together with its context, or resets the whole session.
 */
#include "serialbook/session.h"

namespace serialbook {

void resetSession(Session& s) { s = Session{}; }

void setModuleLogin(Session& s, std::shared_ptr<hostapi::VelaLogin> login) {
  // Must precede the move, which empties login.
  s.context = archiveContextOf(login.get());
  s.g_oLogin = std::move(login);
}

}  // namespace serialbook
