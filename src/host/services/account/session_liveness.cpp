/*
 * Tells whether a login session still lives by three separate means: the operating system's word
 * on a process id, the time a heartbeat mark has stood still, and PostgreSQL's list of advisory
 * locks. The heartbeat watch is one program-wide table behind a mutex, so looks from different
 * threads add to the same record. For the locks, connect gives the object, hold takes the caller's
 * own lock, and isHeld asks about any session.
 */
#include "host/services/account/session_liveness.h"

#include "host/db/account/sql_util.h"
#include "platform/db/postgres_options.h"
#include "platform/db/types.h"

#include <QCoreApplication>
#include <QHash>
#include <mutex>

#if defined(Q_OS_UNIX)
#include <sys/types.h>
#include <cerrno>
#include <csignal>
#elif defined(Q_OS_WIN)
#include <windows.h>
#endif

namespace host::liveness {

qint64 currentProcessId() { return QCoreApplication::applicationPid(); }

bool processIsRunning(qint64 pid) {
  if (pid <= 0) return false;
  if (pid == currentProcessId()) return true;
#if defined(Q_OS_UNIX)
  // Signal 0 delivers nothing; the call only checks that the process exists and may be signalled.
  if (::kill(static_cast<pid_t>(pid), 0) == 0) return true;
  return errno != ESRCH;  // EPERM: it runs, under another user
#elif defined(Q_OS_WIN)
  HANDLE h = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
  // Windows reports an id that no process has as an invalid parameter; another failure, such as
  // denied access, still counts as running.
  if (!h) return ::GetLastError() != ERROR_INVALID_PARAMETER;
  DWORD code = 0;
  const bool running = ::GetExitCodeProcess(h, &code) && code == STILL_ACTIVE;
  ::CloseHandle(h);
  return running;
#else
  return true;
#endif
}

namespace {

using Clock = std::chrono::steady_clock;

// A mark of a session as this program last saw it, and since when.
struct Sighting {
  QVariant mark;
  Clock::time_point since;
  Clock::time_point lastLook;
};

struct Watch {
  std::mutex mutex;
  QHash<QString, Sighting> seen;
  std::function<Clock::time_point()> clock;

  Clock::time_point now() const { return clock ? clock() : Clock::now(); }
};

Watch& watch() {
  static Watch w;
  return w;
}

// Sessions nobody here looked at for this long are forgotten: a look after
// that starts their watch afresh.
constexpr std::chrono::hours kForgetAfter{24};

}  // namespace

// With a period of 180 s, a mark first seen at 0 s gives false at 100 s and true at 180 s. If a
// different mark is seen at 170 s, the count restarts there and the look at 180 s gives false.
bool heartbeatStopped(const QString& sessionKey, const QVariant& mark, std::chrono::seconds period) {
  Watch& w = watch();
  std::lock_guard<std::mutex> lock(w.mutex);
  const Clock::time_point now = w.now();
  for (auto old = w.seen.begin(); old != w.seen.end();) {
    if (now - old->lastLook > kForgetAfter)
      old = w.seen.erase(old);
    else
      ++old;
  }
  auto it = w.seen.find(sessionKey);
  if (it == w.seen.end() || it->mark != mark) {
    w.seen.insert(sessionKey, Sighting{mark, now, now});
    return false;
  }
  // Renews only the forgetting deadline; `since` must stay, or frequent looks would keep the
  // period from ever running out.
  it->lastLook = now;
  return now - it->since >= period;
}

void forgetHeartbeat(const QString& sessionKey) {
  Watch& w = watch();
  std::lock_guard<std::mutex> lock(w.mutex);
  w.seen.remove(sessionKey);
}

// The clock runs while heartbeatStopped holds the mutex, so it must not call back into the watch
// functions: the lock is not recursive.
void setWatchClock(std::function<std::chrono::steady_clock::time_point()> clock) {
  Watch& w = watch();
  std::lock_guard<std::mutex> lock(w.mutex);
  w.clock = std::move(clock);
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
  options.dialect = db::PgDialect::Postgres;
  auto impl = std::make_unique<Impl>();
  impl->plain.Open(db::postgresConnectionString(options));
  return std::unique_ptr<ServerSessions>(new ServerSessions(std::move(impl)));
}

// The texts hold numbers only: the lock class and session ids the account made.
void ServerSessions::hold(int sessionId) {
  // The try form answers false at once, where pg_advisory_lock would wait for the holder.
  const QVariant taken = sql::scalar(
      d->plain, QStringLiteral("SELECT pg_try_advisory_lock(%1, %2)").arg(kSessionLockClass).arg(sessionId));
  if (!taken.toBool())
    throw db::Error(QStringLiteral("The login session %1 is held by another connection of the server.").arg(sessionId));
  d->held = sessionId;
}

bool ServerSessions::isHeld(int sessionId) {
  if (sessionId == d->held && d->held != 0) return true;
  // PostgreSQL lists a two-number key with the first in classid, the second in objid and 2 in
  // objsubid. Advisory locks belong to one database, hence the filter on the current one.
  return sql::scalar(d->plain,
                     QStringLiteral("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND granted "
                                    "AND database = (SELECT oid FROM pg_database WHERE datname = current_database()) "
                                    "AND classid = %1 AND objid = %2 AND objsubid = 2")
                         .arg(kSessionLockClass)
                         .arg(sessionId))
             .toLongLong() > 0;
}

}  // namespace host::liveness
