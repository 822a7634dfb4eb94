#include "weighout/session.h"

#include "hostapi/login.h"

namespace weighout {

Session& session() {
  static Session s;
  return s;
}

void resetSession() {
  if (session().gConn.State() == db::adStateOpen) session().gConn.Close();
  session() = Session{};
}

void setDeskLogin(std::shared_ptr<hostapi::VelaLogin> login) {
  Session& s = session();
  s.context = deskContextOf(login.get());
  s.gLogin = std::move(login);
}

void OpenAccountConnection() {
  Session& s = session();
  if (s.gConn.State() == db::adStateOpen || !s.gLogin) return;
  s.gConn.Open(s.gLogin->KoDbName(), QString(), QString());
}

}  // namespace weighout
