#pragma once
// Whether the client that registered a login session still runs.
//
// On an embedded account the clients share one computer: a session is alive
// while the process that opened it runs. On a PostgreSQL account the clients
// run on many computers, so a process id tells nothing; there the server
// tells: a login keeps a connection of its own holding an advisory lock keyed
// by its session id, and the server frees the lock as soon as that
// connection ends, however the client ended (logged off, crashed, its
// computer switched off).

#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <chrono>
#include <functional>
#include <memory>

namespace host::liveness {

// This process's id.
qint64 currentProcessId();

// True while a process with this id runs on this computer (or when that
// cannot be told); false only when the system says there is no such process.
bool processIsRunning(qint64 pid);

// A session of another computer on an embedded account tells that it lives
// only by its heartbeat: its client marks the session's row anew every minute
// while it runs. The marks are that client's own times, and two computers'
// clocks need not agree, so a mark is never held against this computer's
// time. A session's heartbeat has stopped when its mark stood still for the
// whole `period`, as this program's monotonic clock measures it from the
// first look at that mark. The first look at a session, or at a new mark of
// it, starts the watch: it never finds the heartbeat stopped, so a session
// is never taken for stale at once. The program remembers what it saw (all
// its login objects share it), so a later look, at a later task or login,
// ends the watch. `sessionKey` names the session wherever it is
// (Ua_LoginSession.cSessionKey).
bool heartbeatStopped(const QString& sessionKey, const QVariant& mark, std::chrono::seconds period);
// Forgets what was seen of a session that is gone.
void forgetHeartbeat(const QString& sessionKey);
// The monotonic clock the watch is measured by; tests put their own here. An
// empty function: std::chrono::steady_clock.
void setWatchClock(std::function<std::chrono::steady_clock::time_point()> clock);

// The advisory lock key (first half) of login sessions; the second half is
// the session id.
constexpr int kSessionLockClass = 7736002;

// A login's own connection to a PostgreSQL account, holding the lock of its
// session and asking the server about the sessions of others.
class ServerSessions {
 public:
  // Connects to the account that `connectionText` names; null for a text
  // that names no PostgreSQL server (an embedded account). Throws db::Error
  // when the server cannot be reached.
  static std::unique_ptr<ServerSessions> connect(const QString& connectionText);
  ~ServerSessions();
  ServerSessions(const ServerSessions&) = delete;
  ServerSessions& operator=(const ServerSessions&) = delete;

  // Takes the lock of `sessionId` for as long as this object (and its
  // connection) lives. Throws db::Error when another connection holds it.
  void hold(int sessionId);
  // Whether some connection of the server holds the lock of `sessionId`.
  bool isHeld(int sessionId);

 private:
  struct Impl;
  explicit ServerSessions(std::unique_ptr<Impl> d);
  std::unique_ptr<Impl> d;
};

}  // namespace host::liveness
