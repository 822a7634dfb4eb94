#include "weighout/session.h"

#include "hostapi/login.h"

namespace weighout {

void resetSession(Session& s) {
  if (s.gConn.State() == db::adStateOpen) s.gConn.Close();
  s = Session{};
}

void setDeskLogin(Session& s, std::shared_ptr<hostapi::VelaLogin> login) {
  s.context = deskContextOf(login.get());
  s.gLogin = std::move(login);
}

void OpenAccountConnection(Session& s) {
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
