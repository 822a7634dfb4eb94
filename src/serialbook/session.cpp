#include "serialbook/session.h"

namespace serialbook {

namespace {
thread_local Session t_serialbookSession;
}  // namespace

Session& session() { return t_serialbookSession; }

void resetSession() { t_serialbookSession = Session{}; }

void setModuleLogin(std::shared_ptr<hostapi::VelaLogin> login) {
  Session& s = session();
  s.context = archiveContextOf(login.get());
  s.g_oLogin = std::move(login);
}

}  // namespace serialbook
