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
#include <QtGlobal>
#include <memory>

namespace host::liveness {

// This process's id.
qint64 currentProcessId();

// True while a process with this id runs on this computer (or when that
// cannot be told); false only when the system says there is no such process.
bool processIsRunning(qint64 pid);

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
