#include "host/services/account/login_sessions.h"

#include "host/db/account/sql_util.h"
#include "host/services/account/login.h"
#include "platform/sys/system.h"

#include <chrono>
#include <stdexcept>

namespace host {

Q_LOGGING_CATEGORY(lcLogin, "wareside.host.login")

// A session is stale when its rows outlived it. On a PostgreSQL account
// the server tells, wherever its client ran: the session lives while the
// connection holding its lock does. On an embedded account, on this
// station the process tells, whatever the clocks say: a running process
// keeps its session, an ended one does not. Elsewhere only the heartbeat
// tells, by whether its mark still moves while this program watches it
// (liveness::heartbeatStopped): the marks are the other station's times,
// and two stations' clocks may be minutes apart, so a mark's age says
// nothing. A task row whose session row is gone (no key) is stale at once.
bool LoginSession::isStale(const QVariant& id, const QVariant& sessionStation, const QVariant& pid, const QVariant& key,
                           const QVariant& mark) const {
  if (server) return id.isNull() || !server->isHeld(id.toInt());
  if (sessionStation.toString().compare(station, Qt::CaseInsensitive) == 0 && !pid.isNull())
    return !liveness::processIsRunning(pid.toLongLong());
  if (key.isNull()) return true;
  return liveness::heartbeatStopped(key.toString(), mark, std::chrono::seconds(ClientLogin::kStaleSessionSeconds));
}

void LoginSession::removeSession(int id) {
  sql::exec(conn, QStringLiteral("delete from KoSystem..Ua_Task where iSessionId = @sid"),
            {{QStringLiteral("@sid"), id}});
  sql::exec(conn, QStringLiteral("delete from KoSystem..Ua_LoginSession where iSessionId = @sid"),
            {{QStringLiteral("@sid"), id}});
}

void LoginSession::clearStaleSessions() {
  const auto sessions = sql::rows(conn,
                                  QStringLiteral("select iSessionId, cStation, iProcessId, cSessionKey, dHeartbeat "
                                                 "from KoSystem..Ua_LoginSession where cAcc_Id = @acc"),
                                  {{QStringLiteral("@acc"), accId}});
  for (const auto& s : sessions) {
    const int id = s[0].toInt();
    if (id == sessionId) continue;
    if (isStale(s[0], s[1], s[2], s[3], s[4])) {
      qCInfo(lcLogin) << "clearing the stale login session" << id << "of station" << s[1].toString();
      removeSession(id);
      liveness::forgetHeartbeat(s[3].toString());
    }
  }
  sql::exec(
      conn,
      QStringLiteral("delete from KoSystem..Ua_Task where cAcc_Id = @acc and (iSessionId is null or iSessionId not in "
                     "(select iSessionId from KoSystem..Ua_LoginSession))"),
      {{QStringLiteral("@acc"), accId}});
}

void LoginSession::openSession() {
  const QString key = sys::newGuidText();
  quint32 terminal = 0;
  try {
    terminal = sys::terminalSessionId();
  } catch (const std::exception&) {
    terminal = 0;
  }
  // On a server the row and its lock appear together: another client that
  // saw the row before the lock would take the new session for stale.
  const bool together = server && !conn.InTransaction();
  if (together) conn.BeginTrans();
  try {
    insertSession(key, terminal);
  } catch (...) {
    if (together) conn.RollbackTrans();
    throw;
  }
  if (together) conn.CommitTrans();
}

void LoginSession::insertSession(const QString& key, quint32 terminal) {
  sql::exec(conn,
            QStringLiteral(
                "insert into KoSystem..Ua_LoginSession (cSessionKey, cAcc_Id, cUser_Id, cStation, iProcessId, "
                "iTerminalId, dLogin, dHeartbeat) values (@key, @acc, @user, @station, @pid, @terminal, getutcdate(), "
                "getutcdate())"),
            {{QStringLiteral("@key"), key},
             {QStringLiteral("@acc"), accId},
             {QStringLiteral("@user"), userId},
             {QStringLiteral("@station"), station},
             {QStringLiteral("@pid"), qint64(liveness::currentProcessId())},
             {QStringLiteral("@terminal"), qint64(terminal)}});
  const QVariant id =
      sql::scalar(conn, QStringLiteral("select iSessionId from KoSystem..Ua_LoginSession where cSessionKey = @key"),
                  {{QStringLiteral("@key"), key}});
  if (id.isNull()) throw std::runtime_error("The login session was not recorded.");
  sessionId = id.toInt();
  if (server) server->hold(sessionId);
}

bool LoginSession::beat() {
  if (sessionLost) return false;
  const long long n = sql::exec(conn,
                                QStringLiteral("update KoSystem..Ua_LoginSession set dHeartbeat = getutcdate() "
                                               "where iSessionId = @sid"),
                                {{QStringLiteral("@sid"), sessionId}});
  if (n >= 1) return true;
  sessionLost = true;
  qCCritical(lcLogin) << "the login session" << sessionId << "of" << userId
                      << "was cleared by another client; its task calls fail until the user logs in again";
  return false;
}

}  // namespace host
