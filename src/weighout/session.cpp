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
  if (!s.gLogin) return;
  // A login to another account (the desk opened again from another
  // account's portal) must not go on weighing in the account of the first.
  const QString account = s.gLogin->KoDbName();
  if (s.gConn.State() == db::adStateOpen) {
    if (s.gConn.ConnectionString() == account) return;
    s.gConn.Close();
  }
  s.gConn.Open(account, QString(), QString());
}

}  // namespace weighout
