/*
 * Answers in two ways whether a login session's client is still there. processIsRunning asks the
 * operating system about a process id; ServerSessions asks a PostgreSQL server about advisory
 * locks. For the latter, connect opens a separate connection, hold takes a session's lock on it,
 * and isHeld looks a lock up. The lock belongs to that connection, so the object must live as long
 * as the session.
 */
#include "host/account/session_liveness.h"

#include "host/account/sql_util.h"
#include "platform/db/postgres_options.h"
#include "platform/db/types.h"

#include <QCoreApplication>

#if defined(Q_OS_UNIX)
#include <cerrno>
#include <csignal>
#include <sys/types.h>
#elif defined(Q_OS_WIN)
#include <windows.h>
#endif

namespace host::liveness {

qint64 currentProcessId() { return QCoreApplication::applicationPid(); }

bool processIsRunning(qint64 pid) {
  // On Unix, kill takes 0 and negative ids as process groups, so they must not get through to it.
  if (pid <= 0) return false;
  if (pid == currentProcessId()) return true;
#if defined(Q_OS_UNIX)
  if (::kill(static_cast<pid_t>(pid), 0) == 0) return true;
  return errno != ESRCH;  // EPERM: it runs, under another user
#elif defined(Q_OS_WIN)
  HANDLE h = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
  // Windows reports this error for an id that no process has; another failure, such as denied
  // access, counts as running.
  if (!h) return ::GetLastError() != ERROR_INVALID_PARAMETER;
  DWORD code = 0;
  const bool running = ::GetExitCodeProcess(h, &code) && code == STILL_ACTIVE;
  ::CloseHandle(h);
  return running;
#else
  return true;
#endif
}

}  // namespace host::liveness

namespace host::liveness {

struct ServerSessions::Impl {
  db::Connection plain;  // PostgreSQL's own SQL
  int held = 0;
};

ServerSessions::ServerSessions(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}

ServerSessions::~ServerSessions() {
  try {
    d->plain.Close();
  } catch (const std::exception&) {
    // the server frees the lock with the connection, whatever the close says
  }
}

std::unique_ptr<ServerSessions> ServerSessions::connect(const QString& connectionText) {
  if (!db::isPostgresConnectionString(connectionText)) return nullptr;
  db::PgOpenOptions options = db::parsePostgresConnectionString(connectionText);
  // Set whatever dialect the text asked for, because the lock functions and pg_locks are
  // PostgreSQL's own.
  options.dialect = db::PgDialect::Postgres;
  auto impl = std::make_unique<Impl>();
  impl->plain.Open(db::postgresConnectionString(options));
  return std::unique_ptr<ServerSessions>(new ServerSessions(std::move(impl)));
}

// The texts hold numbers only: the lock class and session ids the account made.
void ServerSessions::hold(int sessionId) {
  // The try form returns false at once, where pg_advisory_lock would wait until the other
  // connection lets go.
  const QVariant taken = sql::scalar(
      d->plain, QStringLiteral("SELECT pg_try_advisory_lock(%1, %2)").arg(kSessionLockClass).arg(sessionId));
  if (!taken.toBool())
    throw db::Error(QStringLiteral("The login session %1 is held by another connection of the server.").arg(sessionId));
  d->held = sessionId;
}

bool ServerSessions::isHeld(int sessionId) {
  if (sessionId == d->held && d->held != 0) return true;
  // An objsubid of 2 marks locks taken with two int keys, which stand in classid and objid.
  // Advisory locks are per database, hence the database test: the same keys may be in use in
  // another database of the server.
  return sql::scalar(d->plain,
                     QStringLiteral("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND granted "
                                    "AND database = (SELECT oid FROM pg_database WHERE datname = current_database()) "
                                    "AND classid = %1 AND objid = %2 AND objsubid = 2")
                         .arg(kSessionLockClass)
                         .arg(sessionId))
             .toLongLong() > 0;
}

}  // namespace host::liveness
