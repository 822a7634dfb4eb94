#pragma once
// The host's login object (the client-side login, as opposed to the
// server-side wrapper QsLogin): a user logged into an account on a date, in a
// language, with his data rights and his task registration.
//
// Every logged-in object is a login session of the account's system
// database (KoSystem..Ua_LoginSession); the tasks it registers with TaskExec
// are rows of KoSystem..Ua_Task that carry the session's id. Logging off, or
// destroying the object, removes them. A session that ended without that (a
// crash) is recognised as stale and cleared by the next session that meets
// its rows: on the same station, when its process no longer runs (a running
// one is never stale); on another station, when its heartbeat, refreshed
// every minute while the program's event loop runs and at every TaskExec,
// stood still for kStaleSessionSeconds while this program watched it (by its
// own monotonic clock, never by comparing its time with the other station's:
// see liveness::heartbeatStopped). The first look at a session of another
// station finds it alive; an exclusive task it holds is refused until a later
// look, once the watch has run that long, finds its heartbeat stopped. A
// session that was cleared all the same (its heartbeat stalled that long)
// does not open itself again: its task calls fail with SessionLost.
//
// This object signs the user in and answers for him; the work behind it has
// a file each: the session record and its heartbeat (login_sessions.h), task
// registration (login_tasks.h) and function and data rights (login_rights.h).

#include "hostapi/login.h"

#include <QString>
#include <chrono>
#include <functional>
#include <memory>

namespace host {

class ClientLogin final : public hostapi::VelaLogin {
 public:
  // ErrorNumber() after a refusal.
  enum Error : long {
    NoError = 0,
    NotLoggedIn = 1,
    NoRight = 2,
    TaskInUse = 3,
    DatabaseError = 4,
    BadArgument = 5,
    SessionLost = 6,  // another client cleared this session: log in again
  };
  static constexpr int kHeartbeatSeconds = 60;
  static constexpr int kStaleSessionSeconds = 600;
  // Failed logins of a user on an account count as "in a row" while each
  // follows the last within this time; a successful login clears them.
  static constexpr int kFailureMemorySeconds = 900;

  // How long a refused login waits, by the failures in a row it makes: none
  // for the first, then 0.5 s, doubling up to 4 s (short enough for a
  // clerk who mistyped, long enough to make guessing slow).
  static std::chrono::milliseconds failureDelay(int failuresInARow);
  // How a refused login waits (tests record the waits instead of sleeping);
  // an empty function: the calling thread sleeps.
  static void setFailureWait(std::function<void(std::chrono::milliseconds)> wait);

  ClientLogin();  // not logged in
  ~ClientLogin() override;
  ClientLogin(const ClientLogin&) = delete;
  ClientLogin& operator=(const ClientLogin&) = delete;

  // Logs a user into the account named by its connection text. `password` is
  // checked when the user has one (a user without one logs in with an empty
  // text); `loginDate` is "yyyy-MM-dd" (empty: today); `languageRegion` is
  // "zh-cn", "zh-tw" or "en-us" in any case (empty: the user's language).
  // Returns the logged-in object, or null with `error` (in the language asked
  // for) telling why: an unknown user or a wrong password (one text for both,
  // after the same hashing work, and after a wait that grows with the user's
  // failures in a row), a disabled user, a user without access to the
  // account, a bad date or language, an account that cannot be opened. Every
  // refusal is logged (category wareside.host.login), never with the
  // password. A password hash of fewer iterations than the default is
  // replaced by a new one at a successful login.
  static std::shared_ptr<ClientLogin> logIn(const QString& connectionText, const QString& userId,
                                            const QString& password, const QString& loginDate,
                                            const QString& languageRegion, QString* error = nullptr);
  // The same on this object (logging off first when it is logged in).
  bool logOn(const QString& connectionText, const QString& userId, const QString& password, const QString& loginDate,
             const QString& languageRegion, QString* error = nullptr);
  // Ends the session: its tasks are released. Does nothing when not logged in.
  void LogOff();

  bool isLoggedIn() const;
  bool isAdmin() const;   // holds every right and every data right
  int sessionId() const;  // KoSystem..Ua_LoginSession.iSessionId; 0 when not logged in
  int accountYear() const;
  void setInstallPath(const QString& path);
  // Marks the session alive (the timer does this every kHeartbeatSeconds).
  // A session that finds itself cleared stays so: see SessionLost.
  void refreshHeartbeat();

  // The account connection of the server-side login (QsLogin) that opened
  // one over this object, while that login lives: a later server-side login
  // over the same object reads the account through it instead of opening a
  // connection only for that (a connection to an SQLite file reads the whole
  // schema as it opens). Null when none lives.
  std::shared_ptr<db::Connection> serverConnection() const;
  void setServerConnection(const std::shared_ptr<db::Connection>& connection);

  // hostapi::VelaLogin
  bool Login(const QString& subSystemId) override;
  QString cAcc_Id() const override;
  QString cAccName() const override;
  QString cUserId() const override;
  QString cUserName() const override;
  QString cSub_Id() const override;
  QString KoDbName() const override;
  QString KoCurrentDb() const override;
  QString ConnectionString() const override;
  QString CurDate() const override;
  QString LanguageRegion() const override;
  QString GetIstallPath() const override;
  // Throws std::runtime_error when not logged in and db::Error when the
  // rights cannot be read: an unreadable right never reads as "unrestricted".
  QString GetAuthString(const QString& kind, const QString& condition, const QString& readWrite) const override;
  QString AuthString() const override;
  void setAuthString(const QString& text) override;
  bool TaskExec(const QString& taskCode, int mode, int reserved = 0) override;
  QString ShareString() const override;
  long ErrorNumber() const override;
  void ClearError() override;

 private:
  struct Impl;
  std::unique_ptr<Impl> d;
};

// The class cannot itself be called Login: it has a member of that name.
using Login = ClientLogin;

}  // namespace host
