#pragma once
// A login's session record: the row of KoSystem..Ua_LoginSession that a
// logged-in object keeps while it lives, with the heartbeat that shows it
// alive, and the clearing of the sessions of others that ended without
// logging off (see ClientLogin for when a session counts as stale). The task
// registration (login_tasks.h) and the rights (login_rights.h) work on the
// account, user and session this record names.

#include "host/services/account/session_liveness.h"
#include "platform/db/connection.h"

#include <QLoggingCategory>
#include <QString>
#include <QVariant>
#include <memory>

namespace host {

// wareside.host.login: refusals, cleared sessions, failed heartbeats.
Q_DECLARE_LOGGING_CATEGORY(lcLogin)

struct LoginSession {
  // The login's own connection to the account.
  mutable db::Connection conn;
  QString accId;
  QString userId;
  QString station;  // this computer, as the session rows name it
  int sessionId = 0;
  // Another client took this session for stale and removed it with its
  // tasks: every task call fails from then on, the user logs in again.
  bool sessionLost = false;
  // On a PostgreSQL account: the connection that holds this session's lock
  // and tells whether the sessions of others still live.
  std::unique_ptr<liveness::ServerSessions> server;

  // Whether the session a row names (its id, station, process id, key and
  // heartbeat mark, each null where the row has none) outlived its client.
  bool isStale(const QVariant& id, const QVariant& sessionStation, const QVariant& pid, const QVariant& key,
               const QVariant& mark) const;
  // Removes a session's row and its task rows.
  void removeSession(int id);
  // Clears the sessions of the account that ended without logging off, and
  // task rows that belong to no session.
  void clearStaleSessions();
  // Records this login's session and sets sessionId (and, on a server, takes
  // its lock).
  void openSession();
  // Keeps the session row alive. False when another client took this
  // session for stale and removed it: its tasks are gone and may be held by
  // somebody else now, so the session is not quietly opened again.
  bool beat();

 private:
  void insertSession(const QString& key, quint32 terminal);
};

}  // namespace host
