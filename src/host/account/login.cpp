/*
 * Logs a user on to one account and keeps that login as a session row in the account's system
 * database, to which the user's running tasks belong. logOn opens the account, checks the
 * password, the disabled flag and the access to the account, then fills Impl, clears stale
 * sessions and opens its own. Task calls first refresh the session row, so a session that another
 * client removed is noticed before a task is ended, checked or registered. A refused logOn gives
 * its text through the error pointer; refused Login and TaskExec calls leave theirs in ShareString
 * and ErrorNumber.
 */
#include "host/account/login.h"

#include "host/account/account.h"
#include "host/account/account_admin.h"
#include "host/account/password.h"
#include "host/account/session_liveness.h"
#include "host/account/sql_util.h"
#include "host/services/text_service.h"
#include "platform/db/types.h"
#include "platform/sys/system.h"
#include "platform/values/dates.h"
#include "platform/values/values.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QHash>
#include <QLoggingCategory>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace host {

namespace {

Q_LOGGING_CATEGORY(lcLogin, "wareside.host.login")

// The texts the login object gives. They are the text service's, under
// Wareside.Host.Login.<name>, so that the login dialog and the login object
// speak with one voice in each language.
enum class Msg {
  BadCredentials,
  DisabledUser,
  NoAccess,
  BadDate,
  BadLanguage,
  AccountUnusable,
  AccountNewer,
  NotLoggedIn,
  NoRight,
  TaskInUse,
  TaskFailed,
  BadMode,
  NoSubSystem,
  SessionLost,
};

QString msg(const QString& language, Msg m) {
  const char* name = "";
  switch (m) {
    // One text for an unknown user and a wrong password (naming only what was
    // typed): a refusal does not tell which user ids exist.
    case Msg::BadCredentials: name = "BadCredentials"; break;
    case Msg::DisabledUser: name = "UserDisabled"; break;
    case Msg::NoAccess: name = "NoAccountRight"; break;
    case Msg::BadDate: name = "InvalidDate"; break;
    case Msg::BadLanguage: name = "BadLanguage"; break;
    case Msg::AccountUnusable: name = "AccountUnusable"; break;
    case Msg::AccountNewer: name = "AccountNewer"; break;
    case Msg::NotLoggedIn: name = "NotLoggedIn"; break;
    case Msg::NoRight: name = "NoRight"; break;
    case Msg::TaskInUse: name = "TaskInUse"; break;
    case Msg::TaskFailed: name = "TaskFailed"; break;
    case Msg::BadMode: name = "BadMode"; break;
    case Msg::NoSubSystem: name = "NoSubSystem"; break;
    case Msg::SessionLost: name = "SessionLost"; break;
  }
  // Texts with places for values come back with %1, %2 still open; the caller fills them with arg.
  return textService().GetResString(QStringLiteral("Wareside.Host.Login.") + QLatin1String(name), language);
}

// Compares exactly, so the caller must trim and lower-case the text first, as logOn does.
bool isLanguage(const QString& lang) {
  return lang == QLatin1String("zh-cn") || lang == QLatin1String("zh-tw") || lang == QLatin1String("en-us");
}

// Returns false and leaves *value alone when the text is no switch word, so that setAuthString can
// skip the entry. " Yes " and "-1" give true; "2" is not recognised.
bool switchValue(const QString& text, bool* value) {
  const QString t = text.trimmed().toLower();
  if (t == QLatin1String("false") || t == QLatin1String("0") || t == QLatin1String("no")) {
    *value = false;
    return true;
  }
  if (t == QLatin1String("true") || t == QLatin1String("1") || t == QLatin1String("yes") || t == QLatin1String("-1")) {
    *value = true;
    return true;
  }
  return false;
}

// How a refused login waits; replaced in tests.
std::function<void(std::chrono::milliseconds)>& failureWait() {
  // Empty until setFailureWait gives a function; while it is empty, logOn really sleeps.
  static std::function<void(std::chrono::milliseconds)> wait;
  return wait;
}

// Failures counted in this process, for an account whose system database
// cannot record them (read-only, or made before it could).
QHash<QString, int>& localFailures() {
  // Keyed by account id, line break and lower-case user id. These counts do not age as the table's
  // do: they stand until clearFailures removes them or the program ends. Hold localFailuresMutex
  // for every access.
  static QHash<QString, int> counts;
  return counts;
}
std::mutex& localFailuresMutex() {
  static std::mutex m;
  return m;
}

// The user id as the failure table keeps it.
QString failureKey(const QString& userId) { return userId.left(100); }

// Counts a refused login of `userId` (as typed) on the account and returns
// how many failures there now are in a row.
int recordFailure(db::Connection& conn, const QString& accId, const QString& userId) {
  const sql::Args args{{QStringLiteral("@acc"), accId},
                       {QStringLiteral("@user"), failureKey(userId)},
                       {QStringLiteral("@memory"), ClientLogin::kFailureMemorySeconds}};
  try {
    // Clean-up, count and read-back share one transaction, so an error part way leaves no
    // half-made count before the fallback below takes over.
    int failures = 0;
    sql::inTransaction(conn, [&] {
      // Counts nobody added to for a while are over; typed ids do not pile up.
      sql::exec(conn,
                QStringLiteral("delete from KoSystem..Ua_LoginFailure where cAcc_Id = @acc and cUser_Id <> @user "
                               "and datediff(second, dLastFailure, getutcdate()) > @memory"),
                args);
      // A count of 2 becomes 3 while the last failure is within the memory time, and 1 again when
      // it is older. The delete above spares this user's own row, so an old count must be
      // restarted here.
      const long long n = sql::exec(
          conn,
          QStringLiteral("update KoSystem..Ua_LoginFailure set iFailures = case when dLastFailure is null or "
                         "datediff(second, dLastFailure, getutcdate()) > @memory then 1 else iFailures + 1 end, "
                         "dLastFailure = getutcdate() where cAcc_Id = @acc and cUser_Id = @user"),
          args);
      // No row was updated, so this is the user's first remembered failure.
      if (n < 1)
        sql::exec(conn,
                  QStringLiteral("insert into KoSystem..Ua_LoginFailure (cAcc_Id, cUser_Id, iFailures, dLastFailure) "
                                 "values (@acc, @user, 1, getutcdate())"),
                  args);
      failures = sql::scalar(conn,
                             QStringLiteral("select iFailures from KoSystem..Ua_LoginFailure where cAcc_Id = @acc "
                                            "and cUser_Id = @user"),
                             args)
                     .toInt();
    });
    // The present refusal is itself a failure, so the answer is at least 1 even if the read-back
    // gives 0.
    return std::max(failures, 1);
  } catch (const std::exception& e) {
    qCWarning(lcLogin) << "failed logins cannot be recorded in the account; counting them in this program:" << e.what();
    std::lock_guard<std::mutex> lock(localFailuresMutex());
    // A missing key starts at 0, so the first failure counted here returns 1.
    return ++localFailures()[accId + QLatin1Char('\n') + failureKey(userId).toLower()];
  }
}

void clearFailures(db::Connection& conn, const QString& accId, const QString& userId) {
  {
    // Both places are cleared, because earlier failures may have been counted in either one. A
    // database error is only logged: a password that matched is not refused because a count cannot
    // be deleted.
    std::lock_guard<std::mutex> lock(localFailuresMutex());
    localFailures().remove(accId + QLatin1Char('\n') + failureKey(userId).toLower());
  }
  try {
    sql::exec(conn, QStringLiteral("delete from KoSystem..Ua_LoginFailure where cAcc_Id = @acc and cUser_Id = @user"),
              {{QStringLiteral("@acc"), accId}, {QStringLiteral("@user"), failureKey(userId)}});
  } catch (const std::exception& e) {
    qCDebug(lcLogin) << "the failed logins of" << userId << "cannot be cleared:" << e.what();
  }
}

// Replaces a password hash of an older, lower iteration count after the
// password matched it.
void upgradeHash(db::Connection& conn, const QString& userId, const QString& stored, const QString& password) {
  if (!password::needsRehash(stored)) return;
  try {
    // The old hash in the where clause makes this a compare and replace: if the password was
    // changed since it was read, no row matches and the newer one stays.
    sql::exec(conn,
              QStringLiteral("update KoSystem..Ua_User set cPassword = @new where cUser_Id = @user and cPassword = @old"),
              {{QStringLiteral("@new"), password::hash(password)},
               {QStringLiteral("@user"), userId},
               {QStringLiteral("@old"), stored}});
    qCInfo(lcLogin) << "the password hash of" << userId << "was raised to" << password::kDefaultIterations << "iterations";
  } catch (const std::exception& e) {
    // The old hash is still in place and still matches the password, so the login goes on.
    qCWarning(lcLogin) << "the password hash of" << userId << "cannot be raised:" << e.what();
  }
}

// Makes an SQL string literal: a'b becomes 'a''b', so a quote inside a code cannot end the literal
// early.
QString quoted(const QString& code) {
  QString q = code;
  q.replace(QLatin1Char('\''), QStringLiteral("''"));
  return QLatin1Char('\'') + q + QLatin1Char('\'');
}

}  // namespace

// The state of one login object. logOn fills it once its checks are passed; LogOff ends the
// session and the connection but leaves the account and user fields as they were, so loggedIn, not
// a filled field, tells whether somebody is logged in.
struct ClientLogin::Impl {
  bool loggedIn = false;
  // Mutable because the const methods GetAuthString and AuthString query through it.
  mutable db::Connection conn;
  QString connectionText;
  QString accId;
  QString accName;
  int year = 0;
  QString userId;
  QString userName;
  bool admin = false;
  QString subId;
  QDate date;
  // Also the language of refusals given before the first login.
  QString language = QStringLiteral("zh-cn");
  QString installPath;
  // The text as setAuthString got it; AuthString returns it unchanged while nobody is logged in.
  QString authSwitchText;
  // Only an entry of false has an effect: it turns a kind's checks off. A kind that is missing or
  // true follows its own control flag in the account.
  QHash<QString, bool> authSwitches;  // lower-case kind -> checks on
  QString shareString;
  long errorNumber = NoError;
  // 0 while there is no session.
  int sessionId = 0;
  // Another client took this session for stale and removed it with its
  // tasks: every task call fails from then on, the user logs in again.
  bool sessionLost = false;
  QString station;
  std::unique_ptr<QTimer> heartbeat;
  // On a PostgreSQL account: the connection that holds this session's lock
  // and tells whether the sessions of others still live.
  std::unique_ptr<liveness::ServerSessions> server;

  // The refusal stays until the next one, ClearError or a successful logOn. A task call that
  // succeeds does not reset it, so read it only after a call returned false.
  void refuse(long number, const QString& text) {
    errorNumber = number;
    shareString = text;
  }

  // A session is stale when its rows outlived it. On a PostgreSQL account
  // the server tells, wherever its client ran: the session lives while the
  // connection holding its lock does. On an embedded account, on this
  // station the process tells, whatever the clocks say: a running process
  // keeps its session, an ended one does not. Elsewhere only the heartbeat
  // tells, by whether its mark still moves while this program watches it
  // (liveness::heartbeatStopped): the marks are the other station's times,
  // and two stations' clocks may be minutes apart, so a mark's age says
  // nothing. A task row whose session row is gone (no key) is stale at once.
  bool isStale(const QVariant& id, const QVariant& sessionStation, const QVariant& pid, const QVariant& key,
               const QVariant& mark) const {
    // The server's answer is final on such an account; process ids and heartbeat marks are not
    // looked at. A null id is a task row that names no session.
    if (server) return id.isNull() || !server->isHeld(id.toInt());
    // A row of this station without a process id falls through to the heartbeat test.
    if (sessionStation.toString().compare(station, Qt::CaseInsensitive) == 0 && !pid.isNull())
      return !liveness::processIsRunning(pid.toLongLong());
    if (key.isNull()) return true;
    return liveness::heartbeatStopped(key.toString(), mark, std::chrono::seconds(kStaleSessionSeconds));
  }

  // Removes the tasks before the session. If the second delete fails, what is left is a session
  // that holds no task, and the next clearing can still find it by its row.
  void removeSession(int id) {
    sql::exec(conn, QStringLiteral("delete from KoSystem..Ua_Task where iSessionId = @sid"), {{QStringLiteral("@sid"), id}});
    sql::exec(conn, QStringLiteral("delete from KoSystem..Ua_LoginSession where iSessionId = @sid"),
              {{QStringLiteral("@sid"), id}});
  }

  // Clears the sessions of the account that ended without logging off, and
  // task rows that belong to no session.
  void clearStaleSessions() {
    const auto sessions = sql::rows(
        conn,
        QStringLiteral("select iSessionId, cStation, iProcessId, cSessionKey, dHeartbeat "
                       "from KoSystem..Ua_LoginSession where cAcc_Id = @acc"),
        {{QStringLiteral("@acc"), accId}});
    for (const auto& s : sessions) {
      const int id = s[0].toInt();
      // During logOn sessionId is still 0, so every row of the account is judged. On an embedded
      // account, another login object of this same program keeps its session, because its process
      // is running.
      if (id == sessionId) continue;
      if (isStale(s[0], s[1], s[2], s[3], s[4])) {
        qCInfo(lcLogin) << "clearing the stale login session" << id << "of station" << s[1].toString();
        removeSession(id);
        liveness::forgetHeartbeat(s[3].toString());
      }
    }
    // The null test is needed beside "not in": in SQL a null compared with a list is never true,
    // so rows without a session id would stay.
    sql::exec(conn,
              QStringLiteral("delete from KoSystem..Ua_Task where cAcc_Id = @acc and (iSessionId is null or iSessionId not in "
                             "(select iSessionId from KoSystem..Ua_LoginSession))"),
              {{QStringLiteral("@acc"), accId}});
  }

  // Opens the session under a fresh GUID, which insertSession uses to find the id the database
  // gave the row.
  void openSession() {
    const QString key = sys::newGuidText();
    quint32 terminal = 0;
    try {
      // The terminal id is only stored with the row; no decision here depends on it, so a failure
      // to get it does not stop the login and 0 is recorded.
      terminal = sys::terminalSessionId();
    } catch (const std::exception&) {
      terminal = 0;
    }
    // On a server the row and its lock appear together: another client that
    // saw the row before the lock would take the new session for stale.
    const bool together = server && !conn.InTransaction();
    // With a transaction already open, beginning and ending it is left to whoever opened it. An
    // embedded account has no lock to pair with the row, so its single insert needs no
    // transaction.
    if (together) conn.BeginTrans();
    try {
      insertSession(key, terminal);
    } catch (...) {
      if (together) conn.RollbackTrans();
      throw;
    }
    if (together) conn.CommitTrans();
  }

  void insertSession(const QString& key, quint32 terminal) {
    sql::exec(conn,
              QStringLiteral("insert into KoSystem..Ua_LoginSession (cSessionKey, cAcc_Id, cUser_Id, cStation, iProcessId, "
                             "iTerminalId, dLogin, dHeartbeat) values (@key, @acc, @user, @station, @pid, @terminal, getutcdate(), "
                             "getutcdate())"),
              {{QStringLiteral("@key"), key},
               {QStringLiteral("@acc"), accId},
               {QStringLiteral("@user"), userId},
               {QStringLiteral("@station"), station},
               {QStringLiteral("@pid"), qint64(liveness::currentProcessId())},
               {QStringLiteral("@terminal"), qint64(terminal)}});
    // Looked up by the key and not as the highest id, since another client may have inserted its
    // own row in between.
    const QVariant id = sql::scalar(conn, QStringLiteral("select iSessionId from KoSystem..Ua_LoginSession where cSessionKey = @key"),
                                    {{QStringLiteral("@key"), key}});
    if (id.isNull()) throw std::runtime_error("The login session was not recorded.");
    sessionId = id.toInt();
    // Called before openSession commits, so that others see the row only once its lock is held.
    // hold needs the id, which is why the insert has to come first.
    if (server) server->hold(sessionId);
  }

  // Keeps the session row alive. False when another client took this
  // session for stale and removed it: its tasks are gone and may be held by
  // somebody else now, so the session is not quietly opened again.
  bool beat() {
    // Once lost, the session stays lost until the next logOn; no further update is tried.
    if (sessionLost) return false;
    // The number of rows updated is the test: 0 means the row was removed. A database error throws
    // instead and leaves sessionLost alone, so a passing fault does not end the session.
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

  bool hasRight(const QString& code) {
    // Administrators have every right without a row in Ua_HoldAuth. The flag was read at login,
    // whereas the rights of other users are read afresh at each call.
    if (admin) return true;
    return sql::scalar(conn,
                       QStringLiteral("select count(*) from KoSystem..Ua_HoldAuth where cAcc_Id = @acc and cUser_Id = @user "
                                      "and cAuth_Id = @auth"),
                       {{QStringLiteral("@acc"), accId}, {QStringLiteral("@user"), userId}, {QStringLiteral("@auth"), code}})
               .toInt() > 0;
  }

  // Gives "code name" for the messages, or the code alone when the right has no name.
  QString functionName(const QString& code) {
    const QString name = sql::scalar(conn, QStringLiteral("select cAuth_Name from KoSystem..ua_auth where cAuth_Id = @auth"),
                                     {{QStringLiteral("@auth"), code}})
                             .toString();
    return name.isEmpty() ? code : code + QLatin1Char(' ') + name;
  }

  // Registers the task for this session and returns true also when the session already has it. For
  // an exclusive task, holders whose session is stale are cleared first, then one conditional
  // insert decides; when it adds nothing, refuseTask finds out why. The caller has checked the
  // right already.
  bool registerTask(const QString& code) {
    const bool exclusive =
        sql::scalar(conn, QStringLiteral("select bExclusive from KoSystem..ua_auth where cAuth_Id = @auth"),
                    {{QStringLiteral("@auth"), code}})
            .toBool();
    const sql::Args args{{QStringLiteral("@acc"), accId},
                         {QStringLiteral("@user"), userId},
                         {QStringLiteral("@auth"), code},
                         {QStringLiteral("@station"), station},
                         {QStringLiteral("@sid"), sessionId},
                         {QStringLiteral("@exclusive"), exclusive ? 1 : 0}};
    if (exclusive) {
      // Holders that are gone do not keep the task from anybody.
      const auto holders = sql::rows(
          conn,
          QStringLiteral("select t.iSessionId, s.cStation, s.iProcessId, s.cSessionKey, s.dHeartbeat "
                         "from KoSystem..Ua_Task t left join KoSystem..Ua_LoginSession s on s.iSessionId = t.iSessionId "
                         "where t.cAcc_Id = @acc and t.cAuth_Id = @auth and (t.iSessionId <> @sid or t.iSessionId is null)"),
          args);
      for (const auto& h : holders) {
        if (isStale(h[0], h[1], h[2], h[3], h[4])) {
          // A row that names no session is always judged stale, and removeSession could not find
          // it, so it is deleted by account and right.
          if (h[0].isNull()) {
            sql::exec(conn, QStringLiteral("delete from KoSystem..Ua_Task where cAcc_Id = @acc and cAuth_Id = @auth and iSessionId is null"),
                      args);
          } else {
            qCInfo(lcLogin) << "clearing the stale login session" << h[0].toInt() << "that held" << code;
            // This drops every task of the dead session, not only the one asked for now.
            removeSession(h[0].toInt());
            liveness::forgetHeartbeat(h[3].toString());
          }
        }
      }
    }
    // One statement: the test for another holder and the registration cannot
    // be split by a second session doing the same. On a server two such
    // statements still run side by side, each blind to the other's new row,
    // so registrations of an exclusive task take turns on its right's row.
    const bool own = exclusive && !conn.InTransaction();
    if (own) conn.BeginTrans();
    long long inserted = 0;
    try {
      // The update changes no value; it is there for the row lock. A second registration of the
      // same task waits here until the first commits, and its insert then sees the first one's
      // row.
      if (exclusive)
        sql::exec(conn, QStringLiteral("update KoSystem..ua_auth set bExclusive = bExclusive where cAuth_Id = @auth"),
                  {{QStringLiteral("@auth"), code}});
      inserted = insertTask(args);
      if (own) conn.CommitTrans();
    } catch (...) {
      // A failed commit may already have ended the transaction, so it is asked for before rolling
      // back.
      if (own && conn.InTransaction()) conn.RollbackTrans();
      throw;
    }
    // Zero rows can mean that this session already has the task or that another holds it;
    // refuseTask tells them apart.
    if (inserted > 0) return true;
    return refuseTask(code, args);
  }

  // Returns 1 when the task was registered, otherwise 0. With @exclusive = 0, two sessions each
  // get a row; with 1, the second gets none while the first one's row exists. Null ids are tested
  // apart, because "null <> @sid" is not true in SQL and such a holder would be overlooked.
  long long insertTask(const sql::Args& args) {
    return sql::exec(
        conn,
        QStringLiteral("insert into KoSystem..Ua_Task (cAcc_Id, cUser_Id, cAuth_Id, cStation, iSessionId, dBegin) "
                       "select @acc, @user, @auth, @station, @sid, getutcdate() "
                       "where not exists (select 1 from KoSystem..Ua_Task where cAcc_Id = @acc and cAuth_Id = @auth "
                       "and iSessionId = @sid) "
                       "and (@exclusive = 0 or not exists (select 1 from KoSystem..Ua_Task where cAcc_Id = @acc "
                       "and cAuth_Id = @auth and (iSessionId <> @sid or iSessionId is null)))"),
        args);
  }

  // Refuses the task another session holds, naming it; true when the holder
  // is this session after all.
  bool refuseTask(const QString& code, const sql::Args& args) {
    // Beginning a task twice succeeds but keeps a single row, so one TaskEnd ends it however often
    // it was begun.
    const bool mine =
        sql::scalar(conn,
                    QStringLiteral("select count(*) from KoSystem..Ua_Task where cAcc_Id = @acc and cAuth_Id = @auth "
                                   "and iSessionId = @sid"),
                    args)
            .toInt() > 0;
    if (mine) return true;
    // The row with the lowest autoid is named. If the holder has let go since the insert, no row
    // comes back: the task is still refused, with empty names, and the caller may try again.
    const auto holder = sql::rows(
        conn,
        QStringLiteral("select top 1 t.cUser_Id, u.cUser_Name, t.cStation from KoSystem..Ua_Task t "
                       "left join KoSystem..Ua_User u on u.cUser_Id = t.cUser_Id "
                       "where t.cAcc_Id = @acc and t.cAuth_Id = @auth and (t.iSessionId <> @sid or t.iSessionId is null) "
                       "order by t.autoid"),
        args);
    QString who, where;
    if (!holder.empty()) {
      const QString id = holder.front()[0].toString();
      const QString name = holder.front()[1].toString();
      // A name that is missing or equal to the id is not shown beside it.
      who = name.isEmpty() || name == id ? id : id + QLatin1Char(' ') + name;
      where = holder.front()[2].toString();
    }
    // The three texts go into one arg call, which fills all places in one pass; with chained calls
    // a "%2" inside a name would be taken for a place.
    refuse(TaskInUse, msg(language, Msg::TaskInUse).arg(functionName(code), who, where));
    return false;
  }

  // Starts the timer only on the application's main thread. Elsewhere, or without an application
  // object, nothing is started and the row is refreshed only by TaskExec and by calls to
  // refreshHeartbeat.
  void startHeartbeat(ClientLogin* self) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) return;
    heartbeat = std::make_unique<QTimer>();
    heartbeat->setInterval(kHeartbeatSeconds * 1000);
    // The lambda keeps a bare pointer to the login object. That holds because the timer belongs to
    // the object's own Impl and LogOff, which the destructor calls, deletes it.
    QObject::connect(heartbeat.get(), &QTimer::timeout, [self] { self->refreshHeartbeat(); });
    heartbeat->start();
  }
};

// The first failure costs nothing, then the wait doubles up to a ceiling: 2 failures give 500 ms,
// 3 give 1000, 4 give 2000, and 5 or more give 4000, as the doublings stop at 3.
std::chrono::milliseconds ClientLogin::failureDelay(int failuresInARow) {
  if (failuresInARow < 2) return std::chrono::milliseconds(0);
  const int doublings = std::min(failuresInARow - 2, 3);
  return std::chrono::milliseconds(500) * (1 << doublings);
}

// Applies to every login of the program; an empty function brings the real sleep back.
void ClientLogin::setFailureWait(std::function<void(std::chrono::milliseconds)> wait) { failureWait() = std::move(wait); }

ClientLogin::ClientLogin() : d(std::make_unique<Impl>()) {
  d->station = sys::computerName();
  // The program's folder needs an application object; without one the current directory stands in
  // until setInstallPath is called.
  if (QCoreApplication::instance()) d->installPath = QCoreApplication::applicationDirPath();
  else d->installPath = QDir::currentPath();
}

ClientLogin::~ClientLogin() {
  // An exception leaving a destructor would end the program, so whatever LogOff throws is dropped
  // here.
  try {
    LogOff();
  } catch (...) {
  }
}

// Returns null on a refusal. The object that was refused is gone by then, so the text in *error is
// all the caller learns.
std::shared_ptr<ClientLogin> ClientLogin::logIn(const QString& connectionText, const QString& userId,
                                                const QString& password, const QString& loginDate,
                                                const QString& languageRegion, QString* error) {
  auto login = std::make_shared<ClientLogin>();
  if (!login->logOn(connectionText, userId, password, loginDate, languageRegion, error)) return nullptr;
  return login;
}

namespace {

// The login date is "yyyy-MM-dd" by contract (what the login dialog and the
// server wrapper send): the form is checked here, the date itself is read by
// the one date reader, which refuses days the calendar does not have. An
// invalid date when `text` is not such a date.
QDate loginDateOf(const QString& text) {
  // Ten characters, hyphens at positions 4 and 7 and ASCII digits elsewhere. A one-digit month
  // already fails on the length; the 30th of February has the right form and is left to the reader
  // below.
  const bool form = text.size() == 10 && std::all_of(text.begin(), text.end(), [i = 0](QChar c) mutable {
                      const int at = i++;
                      return at == 4 || at == 7 ? c == u'-' : (c >= u'0' && c <= u'9');
                    });
  if (!form) return QDate();
  const std::optional<values::DateText> read = values::parseDateText(text);
  if (!read || !read->hasDate || read->hasTime) return QDate();
  return QDate(read->year, read->month, read->day);
}

}  // namespace

// Logs on afresh, ending any login the object had, even if the new one is then refused. Language
// and date are checked before the account is opened. Impl receives the account, the user and the
// session only after the last check, so a refusal leaves the object logged off. Returns false with
// the text in *error, which may be null.
bool ClientLogin::logOn(const QString& connectionText, const QString& userIdIn, const QString& password,
                        const QString& loginDate, const QString& languageRegion, QString* error) {
  LogOff();
  QString lang = languageRegion.trimmed().toLower();
  // Refusals are given in the language asked for, or in zh-cn when it is empty or unknown; the
  // user's own language is not known yet at this point.
  const QString textLang = isLanguage(lang) ? lang : QStringLiteral("zh-cn");
  auto fail = [&](const QString& text) {
    if (error) *error = text;
    return false;
  };
  if (!lang.isEmpty() && !isLanguage(lang)) return fail(msg(textLang, Msg::BadLanguage).arg(languageRegion));
  // An empty login date means today by this computer's clock.
  QDate date = QDate::currentDate();
  if (!loginDate.trimmed().isEmpty()) {
    date = loginDateOf(loginDate.trimmed());
    if (!date.isValid()) return fail(msg(textLang, Msg::BadDate).arg(loginDate));
  }
  QString accountError;
  OpenProblem problem;
  std::optional<OpenedAccount> account = openAccount(connectionText, &accountError, &problem);
  // A newer account is told apart because its text names both versions; every other problem
  // carries the text openAccount gave.
  if (!account && problem.kind == OpenProblem::Newer)
    return fail(msg(textLang, Msg::AccountNewer).arg(problem.accountVersion).arg(problem.programVersion));
  if (!account) return fail(msg(textLang, Msg::AccountUnusable).arg(accountError));

  const QString userId = userIdIn.trimmed();
  const QString accId = account->record.accountId;
  // Every refusal is logged, without the password. Refusals before the
  // password matched look the same to the caller, take the same hashing work
  // and wait longer with every failure in a row.
  auto refuse = [&](const QString& reason, const QString& text) {
    // The id as typed, with control characters shown as '?', so that a typed
    // line break cannot forge a line of the log.
    QString shown = userId;
    for (QChar& ch : shown) {
      if (ch.category() == QChar::Other_Control) ch = QLatin1Char('?');
    }
    // One arg call fills all five places in one pass, so a "%2" typed as the user id is logged as
    // it stands and not replaced.
    qCWarning(lcLogin).noquote() << QStringLiteral("login refused: user \"%1\", account %2 (%3), station %4: %5")
                                        .arg(shown, accId, account->record.path, d->station, reason);
    // The connection has not been handed to Impl yet, so nothing else would close it on this path.
    account->connection.Close();
    return fail(text);
  };
  try {
    const auto users = sql::rows(account->connection,
                                 QStringLiteral("select cUser_Id, cUser_Name, cPassword, cLanguage, bAdmin, bDisabled "
                                                "from KoSystem..Ua_User where cUser_Id = @user"),
                                 {{QStringLiteral("@user"), userId}});
    // An empty user id counts as unknown whatever the table holds.
    const bool known = !userId.isEmpty() && !users.empty();
    const QString stored = known ? users.front()[2].toString() : QString();
    bool passwordOk = false;
    if (!known) password::verifyNothing(password);
    else if (!stored.isEmpty()) passwordOk = password::verify(password, stored);
    else {
      // Without a stored hash only an empty password matches; any other is refused after the same
      // hashing work as for an unknown user.
      passwordOk = password.isEmpty();  // a user without a password
      if (!passwordOk) password::verifyNothing(password);
    }
    if (!passwordOk) {
      // Counted before the wait, so that attempts made side by side each raise the number instead
      // of all waiting for the same short time.
      const int failures = recordFailure(account->connection, accId, userId);
      const std::chrono::milliseconds delay = failureDelay(failures);
      // Only the log tells a wrong password from an unknown user; the text returned is the same
      // for both.
      const QString reason = QStringLiteral("%1, failure %2 in a row, waiting %3 ms")
                                 .arg(known ? QStringLiteral("wrong password") : QStringLiteral("unknown user"))
                                 .arg(failures)
                                 .arg(qint64(delay.count()));
      if (delay.count() > 0) {
        // Blocks the calling thread, for up to 4 seconds by failureDelay.
        if (failureWait()) failureWait()(delay);
        else std::this_thread::sleep_for(delay);
      }
      return refuse(reason, msg(textLang, Msg::BadCredentials).arg(userId));
    }
    // The row exists: passwordOk can only be true for a known user.
    const auto& u = users.front();
    // The password has matched, so the row of failures ends here, even if a check below still
    // refuses. Those checks come after the password so that only somebody who knows it learns that
    // the user is disabled or has no access.
    clearFailures(account->connection, accId, userId);
    upgradeHash(account->connection, u[0].toString(), stored, password);
    if (u[5].toBool()) return refuse(QStringLiteral("disabled"), msg(textLang, Msg::DisabledUser).arg(userId));
    // Administrators need this row too; bAdmin gives every task right but not the account itself.
    const int access = sql::scalar(account->connection,
                                   QStringLiteral("select count(*) from KoSystem..Ua_AccountUser where cAcc_Id = @acc "
                                                  "and cUser_Id = @user"),
                                   {{QStringLiteral("@acc"), account->record.accountId}, {QStringLiteral("@user"), userId}})
                           .toInt();
    if (access < 1) return refuse(QStringLiteral("no access to the account"), msg(textLang, Msg::NoAccess).arg(userId, accId));
    if (lang.isEmpty()) {
      // The caller asked for no language, so the user's stored one is taken, or zh-cn when that is
      // not one of the three.
      lang = u[3].toString().trimmed().toLower();
      if (!isLanguage(lang)) lang = QStringLiteral("zh-cn");
    }

    d->conn = account->connection;
    d->connectionText = account->record.connectionText;
    d->accId = account->record.accountId;
    d->accName = account->record.accountName;
    d->year = account->record.year;
    // The id as the table spells it, not as it was typed, is what the later queries and the
    // session row use.
    d->userId = u[0].toString();
    d->userName = u[1].toString();
    d->admin = u[4].toBool();
    d->date = date;
    d->language = lang;
    d->subId.clear();
    d->sessionId = 0;
    d->sessionLost = false;
    // Must come before the next two calls: isStale asks it whether other sessions live, and
    // insertSession takes this session's lock through it.
    d->server = liveness::ServerSessions::connect(d->connectionText);
    d->clearStaleSessions();
    d->openSession();
  } catch (const std::exception& e) {
    // loggedIn is still false here, so LogOff would do nothing; the connection and the lock holder
    // are therefore dropped by hand.
    account->connection.Close();
    d->conn = db::Connection();
    d->server.reset();
    return fail(msg(textLang, Msg::AccountUnusable).arg(QString::fromStdString(e.what())));
  }
  // Set only once the session row exists, since LogOff and the task calls take this flag to mean
  // that there is one.
  d->loggedIn = true;
  d->errorNumber = NoError;
  d->shareString.clear();
  d->startHeartbeat(this);
  return true;
}

void ClientLogin::LogOff() {
  // A second call does nothing, so logOn and the destructor can call it at any time.
  if (!d->loggedIn) return;
  d->heartbeat.reset();
  d->loggedIn = false;
  try {
    // The rows go while the session's lock is still held; it is released with server below. In the
    // other order a client could meet the row without its lock and clear it as stale.
    d->removeSession(d->sessionId);
  } catch (const std::exception& e) {
    // The rows stay until the next session finds them stale.
    qCWarning(lcLogin) << "the login session" << d->sessionId << "could not be closed:" << e.what();
  }
  d->sessionId = 0;
  d->server.reset();
  try {
    d->conn.Close();
  } catch (const std::exception&) {
  }
  d->conn = db::Connection();
}

bool ClientLogin::isLoggedIn() const { return d->loggedIn; }
// The flag itself outlives LogOff, so loggedIn is tested with it.
bool ClientLogin::isAdmin() const { return d->loggedIn && d->admin; }
int ClientLogin::sessionId() const { return d->sessionId; }
int ClientLogin::accountYear() const { return d->year; }

void ClientLogin::setInstallPath(const QString& path) { d->installPath = path; }

// Run by the timer and open to callers. Errors stop here, because Qt does not support exceptions
// thrown through its event loop. A lost session is not reported now: beat remembers it and the
// next TaskExec refuses.
void ClientLogin::refreshHeartbeat() {
  if (!d->loggedIn) return;
  try {
    d->beat();
  } catch (const std::exception& e) {
    qCWarning(lcLogin) << "the login session's heartbeat failed:" << e.what();
  }
}

// Only records the subsystem, trimmed; the user was authenticated by logOn and no right is checked
// here.
bool ClientLogin::Login(const QString& subSystemId) {
  if (!d->loggedIn) {
    d->refuse(NotLoggedIn, msg(d->language, Msg::NotLoggedIn));
    return false;
  }
  if (subSystemId.trimmed().isEmpty()) {
    d->refuse(BadArgument, msg(d->language, Msg::NoSubSystem));
    return false;
  }
  d->subId = subSystemId.trimmed();
  return true;
}

// These getters keep answering with the last login's values after LogOff; CurDate alone turns
// empty.
QString ClientLogin::cAcc_Id() const { return d->accId; }
QString ClientLogin::cAccName() const { return d->accName; }
QString ClientLogin::cUserId() const { return d->userId; }
QString ClientLogin::cUserName() const { return d->userName; }
QString ClientLogin::cSub_Id() const { return d->subId; }
QString ClientLogin::KoDbName() const { return d->connectionText; }
QString ClientLogin::KoCurrentDb() const { return d->connectionText; }
QString ClientLogin::ConnectionString() const { return d->connectionText; }
QString ClientLogin::CurDate() const { return d->loggedIn ? d->date.toString(QStringLiteral("yyyy-MM-dd")) : QString(); }
QString ClientLogin::LanguageRegion() const { return d->language; }

QString ClientLogin::GetIstallPath() const {
  // Gives forward slashes and a closing slash, so that a file name can be appended directly.
  QString path = QDir::fromNativeSeparators(d->installPath);
  if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
  return path;
}

// Gives the values of one kind the user may use, as a comma list for SQL. An empty answer means no
// restriction; it comes for an unknown or uncontrolled kind, an administrator, or a kind switched
// off by setAuthString. Record ids 7, 3, 7 give "3,7"; codes B and A give "'A','B'". Throws when
// nobody is logged in, as an empty answer would then read as full access.
QString ClientLogin::GetAuthString(const QString& kind, const QString& condition, const QString& readWrite) const {
  Q_UNUSED(condition);
  if (!d->loggedIn) throw std::runtime_error("The data rights of nobody were asked for: the login object is not logged in.");
  const std::optional<admin::DataRightKind> k = admin::dataRightKind(d->conn, kind);
  if (!k || !k->controlled || d->admin) return QString();
  const auto sw = d->authSwitches.constFind(k->kind.toLower());
  if (sw != d->authSwitches.constEnd() && !sw.value()) return QString();

  // Writing includes reading.
  const QString type = readWrite.trimmed().compare(QLatin1String("W"), Qt::CaseInsensitive) == 0 ? QStringLiteral("W")
                                                                                                    : QStringLiteral("R");
  // Asking for reading finds both R and W grants, asking for writing only W. Anything but "W" in
  // readWrite counts as reading.
  const auto granted = sql::rows(d->conn,
                                 QStringLiteral("select cValue from AA_DataAuth where cUser_Id = @user and cAuthKind = @kind "
                                                "and (cAuthType = @type or cAuthType = N'W')"),
                                 {{QStringLiteral("@user"), d->userId}, {QStringLiteral("@kind"), k->kind}, {QStringLiteral("@type"), type}});
  QStringList items;
  if (k->byId) {
    std::vector<long long> ids;
    for (const auto& row : granted) {
      // A value that is no whole number is logged and left out, so a bad row narrows the right
      // instead of spoiling the list.
      if (const std::optional<qlonglong> id = values::wholeId(row[0])) ids.push_back(*id);
      else qCWarning(lcLogin) << "a data right of kind" << k->kind << "names no record id:" << row[0].toString();
    }
    // Sorted as numbers, so 9 comes before 10, and sorted at all because unique only removes
    // neighbours that are equal.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    for (long long id : ids) items << QString::number(id);
    // Nothing granted: a list that matches no record.
    return items.isEmpty() ? QStringLiteral("NULL") : items.join(QLatin1Char(','));
  }
  for (const auto& row : granted) items << row[0].toString();
  std::sort(items.begin(), items.end(), [](const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) < 0;
  });
  // Codes that differ only in case count as one, by the same comparison the sort used; the two
  // must stay alike for duplicates to be neighbours.
  items.erase(std::unique(items.begin(), items.end(),
                          [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }),
              items.end());
  // Nothing granted must not give an empty text, which would mean no restriction.
  if (items.isEmpty()) return QStringLiteral("''");
  for (QString& item : items) item = quoted(item);
  return items.join(QLatin1Char(','));
}

// While logged in, lists each kind of the account as "kind=True" or "kind=False", in a form that
// setAuthString can read back. Before that it returns the text last set.
QString ClientLogin::AuthString() const {
  if (!d->loggedIn) return d->authSwitchText;
  QStringList parts;
  const auto kinds = sql::rows(d->conn, QStringLiteral("select cAuthKind, bControl from AA_DataAuthKind order by cAuthKind"));
  for (const auto& k : kinds) {
    const QString kind = k[0].toString();
    bool on = k[1].toBool();
    const auto sw = d->authSwitches.constFind(kind.toLower());
    // A switch can only turn checks off: setting a kind to True does not turn on one that the
    // account leaves uncontrolled.
    if (sw != d->authSwitches.constEnd() && !sw.value()) on = false;
    parts << kind + (on ? QStringLiteral("=True") : QStringLiteral("=False"));
  }
  return parts.join(QLatin1Char(','));
}

// Replaces all earlier switches, which otherwise outlast LogOff and the next logOn. "A=False,
// B=yes,C" turns a off and b on and skips C, which has no "=". When a kind occurs twice, the last
// valid entry counts.
void ClientLogin::setAuthString(const QString& text) {
  d->authSwitchText = text;
  d->authSwitches.clear();
  for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const int eq = part.indexOf(QLatin1Char('='));
    if (eq <= 0) continue;
    bool on = true;
    if (switchValue(part.mid(eq + 1), &on)) d->authSwitches.insert(part.left(eq).trimmed().toLower(), on);
  }
}

// Ends, checks or begins a task for the session. Exceptions do not reach the caller: each failure
// becomes false with a number and a text.
bool ClientLogin::TaskExec(const QString& taskCode, int mode, int reserved) {
  Q_UNUSED(reserved);
  if (!d->loggedIn) {
    d->refuse(NotLoggedIn, msg(d->language, Msg::NotLoggedIn));
    return false;
  }
  const QString code = taskCode.trimmed();
  try {
    // Comes before every mode, TaskEnd included, because a removed session has no tasks left and
    // another session may have taken them over.
    if (!d->beat()) {
      d->refuse(SessionLost, msg(d->language, Msg::SessionLost).arg(d->sessionId));
      return false;
    }
    switch (mode) {
      case hostapi::TaskEnd:
        // Needs no right, and ending a task that is not held deletes nothing and still succeeds.
        sql::exec(d->conn,
                  QStringLiteral("delete from KoSystem..Ua_Task where cAcc_Id = @acc and cAuth_Id = @auth and iSessionId = @sid"),
                  {{QStringLiteral("@acc"), d->accId}, {QStringLiteral("@auth"), code}, {QStringLiteral("@sid"), d->sessionId}});
        return true;
      case hostapi::TaskCheck:
      case hostapi::TaskBegin:
        if (!d->hasRight(code)) {
          d->refuse(NoRight, msg(d->language, Msg::NoRight).arg(d->userId, d->functionName(code)));
          return false;
        }
        // A check answers for the right alone; whether another session holds an exclusive task
        // shows only at TaskBegin.
        if (mode == hostapi::TaskCheck) return true;
        return d->registerTask(code);
      default:
        d->refuse(BadArgument, msg(d->language, Msg::BadMode).arg(mode));
        return false;
    }
  } catch (const std::exception& e) {
    d->refuse(DatabaseError, msg(d->language, Msg::TaskFailed).arg(QString::fromStdString(e.what())));
    return false;
  }
}

QString ClientLogin::ShareString() const { return d->shareString; }
long ClientLogin::ErrorNumber() const { return d->errorNumber; }

// Clears only the report. A lost session stays lost, and the next task call refuses again.
void ClientLogin::ClearError() {
  d->errorNumber = NoError;
  d->shareString.clear();
}

}  // namespace host
