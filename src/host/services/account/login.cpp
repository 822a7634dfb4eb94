/*
 * Signs a user into an account and answers for him while the login lasts. logOn ends the old
 * login, checks language and date, opens the account, then checks password, disabled mark and
 * access, and sets loggedIn only once the session record is open. From then on a timer and
 * TaskExec renew the session's heartbeat, and LogOff undoes the login. Refusals of logOn come back
 * as its error text, while Login and TaskExec leave a number and a text that stay until replaced
 * or cleared.
 */
#include "host/services/account/login.h"

#include "common/module/language.h"
#include "host/db/account/sql_util.h"
#include "host/services/account/account.h"
#include "host/services/account/login_rights.h"
#include "host/services/account/login_sessions.h"
#include "host/services/account/login_tasks.h"
#include "host/services/account/password.h"
#include "host/services/core/text_service.h"
#include "platform/sys/system.h"
#include "platform/values/dates.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QHash>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace host {

namespace {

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

// Gives the text of one message with its placeholders still in it; the caller fills them with
// arg(). The switch has no default, so a compiler that checks enum switches can report a Msg
// without a name.
QString msg(const QString& language, Msg m) {
  const char* name = "";
  switch (m) {
    // One text for an unknown user and a wrong password (naming only what was
    // typed): a refusal does not tell which user ids exist.
    case Msg::BadCredentials:
      name = "BadCredentials";
      break;
    case Msg::DisabledUser:
      name = "UserDisabled";
      break;
    case Msg::NoAccess:
      name = "NoAccountRight";
      break;
    case Msg::BadDate:
      name = "InvalidDate";
      break;
    case Msg::BadLanguage:
      name = "BadLanguage";
      break;
    case Msg::AccountUnusable:
      name = "AccountUnusable";
      break;
    case Msg::AccountNewer:
      name = "AccountNewer";
      break;
    case Msg::NotLoggedIn:
      name = "NotLoggedIn";
      break;
    case Msg::NoRight:
      name = "NoRight";
      break;
    case Msg::TaskInUse:
      name = "TaskInUse";
      break;
    case Msg::TaskFailed:
      name = "TaskFailed";
      break;
    case Msg::BadMode:
      name = "BadMode";
      break;
    case Msg::NoSubSystem:
      name = "NoSubSystem";
      break;
    case Msg::SessionLost:
      name = "SessionLost";
      break;
  }
  return textService().GetResString(QStringLiteral("Wareside.Host.Login.") + QLatin1String(name), language);
}

// Compares exactly, so callers trim and lower-case the text first: "EN-US" passes only as "en-us".
bool isLanguage(const QString& lang) {
  return lang == QLatin1String("zh-cn") || lang == QLatin1String("zh-tw") || lang == QLatin1String("en-us");
}

// How a refused login waits; replaced in tests.
std::function<void(std::chrono::milliseconds)>& failureWait() {
  // Empty until setFailureWait fills it, and logOn then lets its own thread sleep.
  static std::function<void(std::chrono::milliseconds)> wait;
  return wait;
}

// Failures counted in this process, for an account whose system database
// cannot record them (read-only, or made before it could).
QHash<QString, int>& localFailures() {
  // Keyed by account id, a line break and the lower-cased failure key. Every access holds
  // localFailuresMutex, because logins may run on several threads.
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
  // The three arguments serve every statement below, so the row that is updated, inserted and read
  // back is the same one.
  const sql::Args args{{QStringLiteral("@acc"), accId},
                       {QStringLiteral("@user"), failureKey(userId)},
                       {QStringLiteral("@memory"), ClientLogin::kFailureMemorySeconds}};
  try {
    int failures = 0;
    // One transaction keeps the update, the insert that may follow it and the read together, so
    // the count returned belongs to this failure.
    sql::inTransaction(conn, [&] {
      // Counts nobody added to for a while are over; typed ids do not pile up.
      sql::exec(conn,
                QStringLiteral("delete from KoSystem..Ua_LoginFailure where cAcc_Id = @acc and cUser_Id <> @user "
                               "and datediff(second, dLastFailure, getutcdate()) > @memory"),
                args);
      // The user's own row is spared by the delete above and handled here: a last failure older
      // than the memory time restarts the count at 1. With 900 seconds, a count of 4 becomes 5
      // after ten minutes but 1 after twenty.
      const long long n = sql::exec(
          conn,
          QStringLiteral("update KoSystem..Ua_LoginFailure set iFailures = case when dLastFailure is null or "
                         "datediff(second, dLastFailure, getutcdate()) > @memory then 1 else iFailures + 1 end, "
                         "dLastFailure = getutcdate() where cAcc_Id = @acc and cUser_Id = @user"),
          args);
      // No row updated means that this is the first failure kept for the id.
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
    // A refused login counts as at least one failure, even if the count reads back as null and so
    // as 0.
    return std::max(failures, 1);
  } catch (const std::exception& e) {
    qCWarning(lcLogin) << "failed logins cannot be recorded in the account; counting them in this program:" << e.what();
    std::lock_guard<std::mutex> lock(localFailuresMutex());
    // operator[] starts a missing key at 0, so the first failure returns 1. Lower-casing makes
    // "Anna" and "anna" share one count.
    return ++localFailures()[accId + QLatin1Char('\n') + failureKey(userId).toLower()];
  }
}

// Clears both places a count can live in, since earlier failures may have gone to either. An error
// in the account is only logged: the password was right, and a count left behind must not stop the
// login.
void clearFailures(db::Connection& conn, const QString& accId, const QString& userId) {
  {
    // The inner block releases the lock before the database is called, so a slow account does not
    // hold up other logins.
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
  // Runs only after the password matched, the one moment when the plain password is at hand to be
  // hashed anew.
  if (!password::needsRehash(stored)) return;
  try {
    // The condition on the old hash protects a password changed in the meantime: the row then no
    // longer matches and the update does nothing.
    sql::exec(
        conn,
        QStringLiteral("update KoSystem..Ua_User set cPassword = @new where cUser_Id = @user and cPassword = @old"),
        {{QStringLiteral("@new"), password::hash(password)},
         {QStringLiteral("@user"), userId},
         {QStringLiteral("@old"), stored}});
    qCInfo(lcLogin) << "the password hash of" << userId << "was raised to" << password::kDefaultIterations
                    << "iterations";
  } catch (const std::exception& e) {
    // The old hash still works, so a failure here does not fail the login; the next successful
    // login tries again.
    qCWarning(lcLogin) << "the password hash of" << userId << "cannot be raised:" << e.what();
  }
}

}  // namespace

struct ClientLogin::Impl {
  // Set as the last step of a successful logOn and dropped early in LogOff. The calls that need a
  // session test this flag, not the session id.
  bool loggedIn = false;
  // The account, the user and his session record.
  LoginSession session;
  LoginRights rights;
  QString connectionText;
  QString accName;
  int year = 0;
  QString userName;
  QString subId;
  QDate date;
  // Has a value before any login, so that Login and TaskExec can word their NotLoggedIn refusal.
  // It keeps the last user's language after LogOff.
  QString language = modsvc::defaultLanguage();
  QString installPath;
  QString shareString;
  long errorNumber = NoError;
  // Exists only between startHeartbeat and LogOff, and not at all for a login made off the
  // application's main thread.
  std::unique_ptr<QTimer> heartbeat;
  // Weak, so this object does not keep the server-side login's connection open; lock() gives null
  // once its owners are gone.
  std::weak_ptr<db::Connection> serverConnection;

  // Sets number and text together so that they describe the same refusal. A later call that
  // succeeds does not reset them; ClearError or a successful logOn does.
  void refuse(long number, const QString& text) {
    errorNumber = number;
    shareString = text;
  }

  void startHeartbeat(ClientLogin* self) {
    QCoreApplication* app = QCoreApplication::instance();
    // A QTimer fires only in a thread that runs an event loop, which is counted on for the
    // application's thread alone. Elsewhere the session lives on the beats of TaskExec.
    if (!app || QThread::currentThread() != app->thread()) return;
    heartbeat = std::make_unique<QTimer>();
    heartbeat->setInterval(kHeartbeatSeconds * 1000);
    // The bare pointer stays valid because the timer belongs to this object's Impl and goes with
    // it, and the object cannot be copied.
    QObject::connect(heartbeat.get(), &QTimer::timeout, [self] { self->refreshHeartbeat(); });
    heartbeat->start();
  }
};

std::chrono::milliseconds ClientLogin::failureDelay(int failuresInARow) {
  if (failuresInARow < 2) return std::chrono::milliseconds(0);
  // The cap keeps the shift at 3 or less. Two failures give 500 ms, three 1000, four 2000, five
  // 4000, and every further one 4000 as well.
  const int doublings = std::min(failuresInARow - 2, 3);
  return std::chrono::milliseconds(500) * (1 << doublings);
}

void ClientLogin::setFailureWait(std::function<void(std::chrono::milliseconds)> wait) {
  failureWait() = std::move(wait);
}

ClientLogin::ClientLogin() : d(std::make_unique<Impl>()) {
  // Set here and not in logOn, so that a refused login can already be logged with its station.
  d->session.station = sys::computerName();
  // applicationDirPath needs an application object; without one, the current folder stands in
  // until setInstallPath is called.
  if (QCoreApplication::instance())
    d->installPath = QCoreApplication::applicationDirPath();
  else
    d->installPath = QDir::currentPath();
}

ClientLogin::~ClientLogin() {
  // An exception that left a destructor would end the program, so whatever LogOff still throws is
  // dropped.
  try {
    LogOff();
  } catch (...) {
  }
}

std::shared_ptr<ClientLogin> ClientLogin::logIn(const QString& connectionText, const QString& userId,
                                                const QString& password, const QString& loginDate,
                                                const QString& languageRegion, QString* error) {
  auto login = std::make_shared<ClientLogin>();
  // On a refusal the new object is destroyed at once; its LogOff does nothing, as loggedIn was
  // never set.
  if (!login->logOn(connectionText, userId, password, loginDate, languageRegion, error)) return nullptr;
  return login;
}

namespace {

// The login date is "yyyy-MM-dd" by contract (what the login dialog and the
// server wrapper send): the form is checked here, the date itself is read by
// the one date reader, which refuses days the calendar does not have. An
// invalid date when `text` is not such a date.
QDate loginDateOf(const QString& text) {
  // Wants ten characters, '-' at positions 4 and 7 and the ASCII digits 0 to 9 elsewhere:
  // "2024-03-05" passes, "2024-3-5" does not. Digits of other scripts are refused too.
  const bool form = text.size() == 10 && std::all_of(text.begin(), text.end(), [i = 0](QChar c) mutable {
                      const int at = i++;
                      return at == 4 || at == 7 ? c == u'-' : (c >= u'0' && c <= u'9');
                    });
  if (!form) return QDate();
  const std::optional<values::DateText> read = values::parseDateText(text);
  // A text read as a time, or as a date with a time, is no login date.
  if (!read || !read->hasDate || read->hasTime) return QDate();
  return QDate(read->year, read->month, read->day);
}

}  // namespace

bool ClientLogin::logOn(const QString& connectionText, const QString& userIdIn, const QString& password,
                        const QString& loginDate, const QString& languageRegion, QString* error) {
  // The old login ends before anything is checked, so a refused logOn leaves the object logged
  // out, not on its former user.
  LogOff();
  QString lang = languageRegion.trimmed().toLower();
  // The language of the refusals. An unknown language cannot word its own refusal, and an empty
  // one is not settled until the user's row is read, so both use the default.
  const QString textLang = isLanguage(lang) ? lang : modsvc::defaultLanguage();
  auto fail = [&](const QString& text) {
    if (error) *error = text;
    return false;
  };
  // Language and date are checked before the account is opened, so these refusals have no
  // connection to close and count no failed login.
  if (!lang.isEmpty() && !isLanguage(lang)) return fail(msg(textLang, Msg::BadLanguage).arg(languageRegion));
  QDate date = QDate::currentDate();
  if (!loginDate.trimmed().isEmpty()) {
    date = loginDateOf(loginDate.trimmed());
    if (!date.isValid()) return fail(msg(textLang, Msg::BadDate).arg(loginDate));
  }
  QString accountError;
  OpenProblem problem;
  std::optional<OpenedAccount> account = openAccount(connectionText, &accountError, &problem);
  // Told apart from other open failures so that the text can name the account's version and the
  // program's.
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
    // All five values go into one arg call, which replaces them at once, so a "%2" typed as user
    // id stays as typed. noquote keeps Qt from adding quotes and escapes around the line.
    qCWarning(lcLogin).noquote() << QStringLiteral("login refused: user \"%1\", account %2 (%3), station %4: %5")
                                        .arg(shown, accId, account->record.path, d->session.station, reason);
    // Each refusal made through this lambda closes the account here, as no session has taken it
    // over yet.
    account->connection.Close();
    return fail(text);
  };
  try {
    const auto users = sql::rows(account->connection,
                                 QStringLiteral("select cUser_Id, cUser_Name, cPassword, cLanguage, bAdmin, bDisabled "
                                                "from KoSystem..Ua_User where cUser_Id = @user"),
                                 {{QStringLiteral("@user"), userId}});
    // An empty id counts as unknown, whatever the query found.
    const bool known = !userId.isEmpty() && !users.empty();
    const QString stored = known ? users.front()[2].toString() : QString();
    bool passwordOk = false;
    // With no hash to compare, verifyNothing does the work of a check, so the time taken does not
    // tell that the user is unknown.
    if (!known)
      password::verifyNothing(password);
    else if (!stored.isEmpty())
      passwordOk = password::verify(password, stored);
    else {
      passwordOk = password.isEmpty();  // a user without a password
      // A user without a password who is given one costs the same work as a real comparison.
      if (!passwordOk) password::verifyNothing(password);
    }
    if (!passwordOk) {
      // Counted before the wait, so a further attempt made during it already meets the higher
      // count. The count's transaction is over by then and is not held through the wait.
      const int failures = recordFailure(account->connection, accId, userId);
      const std::chrono::milliseconds delay = failureDelay(failures);
      // The log tells a wrong password from an unknown user; the caller's text below does not.
      const QString reason = QStringLiteral("%1, failure %2 in a row, waiting %3 ms")
                                 .arg(known ? QStringLiteral("wrong password") : QStringLiteral("unknown user"))
                                 .arg(failures)
                                 .arg(qint64(delay.count()));
      if (delay.count() > 0) {
        if (failureWait())
          failureWait()(delay);
        else
          std::this_thread::sleep_for(delay);
      }
      return refuse(reason, msg(textLang, Msg::BadCredentials).arg(userId));
    }
    // Safe to read: passwordOk becomes true only for a known user, so there is a first row.
    const auto& u = users.front();
    clearFailures(account->connection, accId, userId);
    upgradeHash(account->connection, u[0].toString(), stored, password);
    // Tested after the password, so only someone who knows it learns that the user is disabled.
    if (u[5].toBool()) return refuse(QStringLiteral("disabled"), msg(textLang, Msg::DisabledUser).arg(userId));
    // Administrators need this row too: bAdmin is not looked at here.
    const int access =
        sql::scalar(account->connection,
                    QStringLiteral("select count(*) from KoSystem..Ua_AccountUser where cAcc_Id = @acc "
                                   "and cUser_Id = @user"),
                    {{QStringLiteral("@acc"), account->record.accountId}, {QStringLiteral("@user"), userId}})
            .toInt();
    if (access < 1)
      return refuse(QStringLiteral("no access to the account"), msg(textLang, Msg::NoAccess).arg(userId, accId));
    // The language asked for comes first, then the user's own, then the default if his is empty or
    // not one of the three.
    if (lang.isEmpty()) {
      lang = u[3].toString().trimmed().toLower();
      if (!isLanguage(lang)) lang = modsvc::defaultLanguage();
    }

    d->session.conn = account->connection;
    d->connectionText = account->record.connectionText;
    d->session.accId = account->record.accountId;
    d->accName = account->record.accountName;
    d->year = account->record.year;
    // The id as the account stores it, not as it was typed; later queries and the task rows go by
    // this spelling.
    d->session.userId = u[0].toString();
    d->userName = u[1].toString();
    d->rights.admin = u[4].toBool();
    d->date = date;
    d->language = lang;
    d->subId.clear();
    d->session.sessionId = 0;
    d->session.sessionLost = false;
    // Order matters: the server link and the connection must be in place before the session calls
    // that follow, and stale sessions are cleared before this one adds its own record.
    d->session.server = liveness::ServerSessions::connect(d->connectionText);
    d->session.clearStaleSessions();
    d->session.openSession();
  } catch (const std::exception& e) {
    account->connection.Close();
    // loggedIn is still false, so LogOff would do nothing; what the session had taken over is
    // dropped here.
    d->session.conn = db::Connection();
    d->session.server.reset();
    return fail(msg(textLang, Msg::AccountUnusable).arg(QString::fromStdString(e.what())));
  }
  // Nothing below touches the account any more, so the object never counts as logged in without an
  // open session.
  d->loggedIn = true;
  d->errorNumber = NoError;
  d->shareString.clear();
  d->startHeartbeat(this);
  return true;
}

// Stops the timer first, so no beat meets a session being removed, and drops loggedIn before the
// database work, so a second call does nothing even if that work fails. The session's rows go
// while the connection is still open.
void ClientLogin::LogOff() {
  if (!d->loggedIn) return;
  d->heartbeat.reset();
  d->loggedIn = false;
  try {
    d->session.removeSession(d->session.sessionId);
  } catch (const std::exception& e) {
    // The rows stay until the next session finds them stale.
    qCWarning(lcLogin) << "the login session" << d->session.sessionId << "could not be closed:" << e.what();
  }
  // Zeroed only now, because the removal and its warning above need the id.
  d->session.sessionId = 0;
  d->session.server.reset();
  try {
    d->session.conn.Close();
  } catch (const std::exception&) {
  }
  d->session.conn = db::Connection();
}

bool ClientLogin::isLoggedIn() const { return d->loggedIn; }
bool ClientLogin::isAdmin() const { return d->loggedIn && d->rights.admin; }
int ClientLogin::sessionId() const { return d->session.sessionId; }
int ClientLogin::accountYear() const { return d->year; }

void ClientLogin::setInstallPath(const QString& path) { d->installPath = path; }

// Whether the session is lost is not reported from here; TaskExec beats again itself and turns a
// lost session into a refusal.
void ClientLogin::refreshHeartbeat() {
  if (!d->loggedIn) return;
  try {
    d->session.beat();
  } catch (const std::exception& e) {
    qCWarning(lcLogin) << "the login session's heartbeat failed:" << e.what();
  }
}

// Only notes the subsystem, trimmed, for cSub_Id; the user is signed in by logOn. No right is
// checked, and the account is not asked.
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

// The names and texts below keep their last values after LogOff, so they do not show whether
// someone is logged in. isAdmin and CurDate do test it.
QString ClientLogin::cAcc_Id() const { return d->session.accId; }
QString ClientLogin::cAccName() const { return d->accName; }
QString ClientLogin::cUserId() const { return d->session.userId; }
QString ClientLogin::cUserName() const { return d->userName; }
QString ClientLogin::cSub_Id() const { return d->subId; }
// The three calls give the same text: the one from the opened account's record, not the one passed
// to logOn.
QString ClientLogin::KoDbName() const { return d->connectionText; }
QString ClientLogin::KoCurrentDb() const { return d->connectionText; }
QString ClientLogin::ConnectionString() const { return d->connectionText; }

std::shared_ptr<db::Connection> ClientLogin::serverConnection() const { return d->serverConnection.lock(); }

void ClientLogin::setServerConnection(const std::shared_ptr<db::Connection>& connection) {
  d->serverConnection = connection;
}

QString ClientLogin::CurDate() const {
  return d->loggedIn ? d->date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}
QString ClientLogin::LanguageRegion() const { return d->language; }

QString ClientLogin::GetIstallPath() const {
  // The result uses forward slashes and ends in exactly one added slash if it had none: on Windows
  // "C:\Apps\Host" gives "C:/Apps/Host/".
  QString path = QDir::fromNativeSeparators(d->installPath);
  if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
  return path;
}

QString ClientLogin::GetAuthString(const QString& kind, const QString& condition, const QString& readWrite) const {
  Q_UNUSED(condition);
  // Throws instead of returning an empty text, because dataRights uses the empty text for "no
  // restriction".
  if (!d->loggedIn)
    throw std::runtime_error("The data rights of nobody were asked for: the login object is not logged in.");
  return d->rights.dataRights(d->session, kind, readWrite);
}

QString ClientLogin::AuthString() const {
  // Without a login there is no connection to read the account's kinds from.
  if (!d->loggedIn) return d->rights.switchText();
  return d->rights.switchedKinds(d->session.conn);
}

void ClientLogin::setAuthString(const QString& text) { d->rights.setSwitches(text); }

// Beats first, in every mode, so a cleared session can neither check nor begin a task. Checking
// and beginning need the function right; ending does not, so a task can be released after the
// right was withdrawn.
bool ClientLogin::TaskExec(const QString& taskCode, int mode, int reserved) {
  Q_UNUSED(reserved);
  if (!d->loggedIn) {
    d->refuse(NotLoggedIn, msg(d->language, Msg::NotLoggedIn));
    return false;
  }
  const QString code = taskCode.trimmed();
  // A task that is to end ends even when the call fails: its row names this
  // session alone, and left behind it would keep the task from the clerk.
  const auto endAnyway = [&] {
    // Does nothing in the other modes, so the error paths can call it without asking which mode
    // failed.
    if (mode != hostapi::TaskEnd) return;
    try {
      tasks::endTask(d->session, code);
    } catch (const std::exception&) {
      // The failure is reported already.
    }
  };
  try {
    // False means that the session's record was cleared; a database error throws instead and is
    // answered with DatabaseError below.
    if (!d->session.beat()) {
      d->refuse(SessionLost, msg(d->language, Msg::SessionLost).arg(d->session.sessionId));
      endAnyway();
      return false;
    }
    switch (mode) {
      case hostapi::TaskEnd:
        tasks::endTask(d->session, code);
        return true;
      case hostapi::TaskCheck:
      case hostapi::TaskBegin:
        if (!d->rights.hasRight(d->session, code)) {
          d->refuse(NoRight,
                    msg(d->language, Msg::NoRight)
                        .arg(d->session.userId, LoginRights::functionName(d->session.conn, code, d->language)));
          return false;
        }
        // A check stops at the right: it neither registers the task nor tells whether someone else
        // holds it.
        if (mode == hostapi::TaskCheck) return true;
        // The holder is filled for the refusal, which names the user and station that have the
        // task.
        if (tasks::TaskHolder holder; !tasks::registerTask(d->session, code, &holder)) {
          d->refuse(TaskInUse, msg(d->language, Msg::TaskInUse)
                                   .arg(LoginRights::functionName(d->session.conn, code, d->language), holder.user,
                                        holder.station));
          return false;
        }
        return true;
      default:
        d->refuse(BadArgument, msg(d->language, Msg::BadMode).arg(mode));
        return false;
    }
  } catch (const std::exception& e) {
    d->refuse(DatabaseError, msg(d->language, Msg::TaskFailed).arg(QString::fromStdString(e.what())));
    // If endTask itself threw, this is a second try; if the beat threw, it is the first. The
    // refusal is set before it and stays.
    endAnyway();
    return false;
  }
}

QString ClientLogin::ShareString() const { return d->shareString; }
long ClientLogin::ErrorNumber() const { return d->errorNumber; }

void ClientLogin::ClearError() {
  d->errorNumber = NoError;
  d->shareString.clear();
}

}  // namespace host
