#pragma once
// Task registration: the rows of KoSystem..Ua_Task that a login session
// holds while its user runs a function. An exclusive task (ua_auth.bExclusive)
// runs in one session of the account at a time; holders whose sessions
// outlived their clients (LoginSession::isStale) are cleared on the way and
// keep it from nobody. Whether the user may run the function at all is
// LoginRights' question, asked before.

#include "host/services/account/login_sessions.h"

#include <QString>

namespace host::tasks {

// Who holds an exclusive task: the user ("id name", or the id alone) and his
// station; empty when the holder could not be read.
struct TaskHolder {
  QString user;
  QString station;
};

// Registers the task `code` for the session: true when it is registered, or
// was already this session's; false when it is exclusive and another live
// session holds it, with `holder` naming that one. Throws db::Error when the
// account cannot be read or written.
bool registerTask(LoginSession& session, const QString& code, TaskHolder* holder);
// Releases the session's registration of the task `code`.
void endTask(LoginSession& session, const QString& code);

}  // namespace host::tasks
