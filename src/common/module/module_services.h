#pragma once
// The one home of what every component's module procedures do. A component's
// procedure of the same name is a one-line wrapper over the function here;
// nothing in src/<component>/ calls the text service, a message box, the
// login's TaskExec or doubles quotes itself (scripts/check-layers refuses it).
// Each function takes what it serves (the login, the connection, the title of
// the component's boxes) from its caller; none reads a component's globals.
//
//   concern                              the one function
//   -----------------------------------  ----------------------------------------------
//   a component's login, language,       ComponentContext::of (built once from the
//     caption key and program name         session's login), .text, .caption, .message;
//                                          ContextKeeper where the login is handed
//                                          over, not set on a session
//   the default language                 kDefaultLanguage, languageOr (language.h)
//   the clerk's text by key               text(key, language, params): an empty
//                                          language is the default language
//   the text in the host's language      hostText(key)
//   the language of a login              loginLanguage(login)
//   the message box                      showMessage(prompt, ui::Style, title);
//                                          answers are ui::Answer; showError
//   a question that asks leave to go on  askYes(prompt, ui::Style, title),
//                                          ComponentContext::askYes; an answer
//                                          had through a component's own box
//                                          is judged by givesLeave
//   the busy cursor before a box         restoreOverrideCursor
//   task begin, check, end               runTask(login, code, hostapi::TaskMode, TaskRule)
//                                          (TaskRule::error22Granted and the clearing
//                                          of the login's error are parameters);
//                                          beginEndTask, hasTaskRight
//   GUID texts                           newGuidText(strip, plain), hostGuidToken,
//                                          sessionGuid
//   work-table names and instance ids    workTableName, instanceId, terminalSessionId
//   account options                      accountOption, accountOptionOrDefault,
//                                          accountOptionValue; by id or caption
//                                          accountOptionValueById, ...ByCaption;
//                                          a system's or several at once
//                                          accountOptions, firstAccountOption;
//                                          inside a statement accountOptionIs
//   SQL literals and in-lists            values::sqlLiteral, values::sqlLiteralList
//                                          (src/platform/values/quoting.h)
//   a text put inside a literal handed   values::doubledQuotes
//     on as text
//   registry texts                       regString
//   the error log                        writeErrorLog
//   archive names                        archiveName
//   a step that may be passed over       passOver, passOverOrShow (pass_over.h)
//   a list the clerk's data rights       tellRowsHiddenByDataRights
//     emptied

#include "common/module/language.h"
#include "hostapi/login.h"
#include "platform/db/fwd.h"
#include "platform/db/text_command.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <exception>
#include <memory>
#include <optional>
#include <vector>

namespace hostapi {
class HostHelper;
}

namespace modsvc {

// The message key of the title the stock components give their boxes.
inline constexpr char kMessageTitleKey[] = "Vela.ST.QsKCGLSQL.frmvaliddate.01175";

// A message box: `style` is a sum of ui::Style values, the answer a ui::Answer
// (ui::NoAnswer when no box could be shown: a screen service that fails is
// written to the log and answers so). Never throws.
int showMessage(const QString& prompt, int style, const QString& title);

// A question that asks the clerk's leave to go on with something he cannot
// take back from the box (a save that changes stock, reservations or
// documents, lines or unsaved work thrown away): true only when he pressed
// the button that gives it, Yes in a box with one, OK in one of OK and
// Cancel. Every other answer is a refusal: No or Cancel, a box that could not
// be shown, a screen service that fails, an answer the box has no button for.
// A box of a style that asks nothing (OK only, Retry and Cancel, ...) gives no
// leave. Never throws.
bool askYes(const QString& prompt, int style, const QString& title);
// Whether `answer`, had from a box of `style`, gives leave, as askYes judges
// it: for a question asked through a component's own message procedure.
bool givesLeave(int answer, int style);

// A list filtered by the clerk's data rights that shows no row although
// `hidden` rows passed its filter: he is told that his data rights hide them,
// since an empty list alone reads as "there are none". Nothing when `hidden`
// is 0 or less.
void tellRowsHiddenByDataRights(qlonglong hidden, const QString& title);

// An unexpected error's description in a box with OK only.
void showError(const std::exception& error, const QString& title);

// The text of a message key in `language` ("zh-cn", "zh-tw", "en-us"; an
// empty language is the default one), each "%1".."%9" filled from `params`.
// A language that lacks the key gives the simplified Chinese text; a key no
// language has gives the key.
QString text(const QString& key, const QString& language, const QStringList& params = {});
QString text(const char* key, const QString& language, const QStringList& params = {});
// The text of a key in the host's language (the host helper's).
QString hostText(const QString& key);
QString hostText(const char* key);
// The same through `helper` (a test's, or the host's when null).
QString hostText(const QString& key, const hostapi::HostHelper* helper);
// The language of the login's user; the default language without a login or
// when the login names none.
QString loginLanguage(const hostapi::VelaLogin* login);

// What a component's procedures need of its session, built once when the
// component logs in: the user, the language of its texts, the message key of
// its boxes' caption and the program name its error-log records carry.
struct ComponentContext {
  QString userId;
  QString language = defaultLanguage();
  QString captionKey;
  QString programName;

  static ComponentContext of(const hostapi::VelaLogin* login, const char* captionKey, const char* programName);

  QString text(const QString& key, const QStringList& params = {}) const;
  QString text(const char* key, const QStringList& params = {}) const;
  // The text of captionKey; "" when there is none.
  QString caption() const;
  // A box titled with the caption (showMessage).
  int message(const QString& prompt, int style) const;
  // A question titled with the caption (askYes).
  bool askYes(const QString& prompt, int style) const;
};

// A component's context for the login its callers hand it, where no session
// sets it: built the first time it is asked for a login (or for none) and
// kept while it is asked for that same login object; another login, or none,
// builds it afresh. A login's language is set when it logs on, so the kept
// language is the login's for as long as the login lives.
class ContextKeeper {
 public:
  ContextKeeper(const char* captionKey, const char* programName)
      : captionKey_(captionKey), programName_(programName) {}

  // The context of `login`; it stands until the keeper is asked for another.
  const ComponentContext& of(const std::shared_ptr<hostapi::VelaLogin>& login);

 private:
  const char* captionKey_;
  const char* programName_;
  std::optional<ComponentContext> context_;
  std::weak_ptr<hostapi::VelaLogin> login_;  // what context_ was built for; empty for none
  bool forNone_ = false;
};

// Takes back the busy cursor before a box: the last one set, or (`every`)
// all of them. Nothing without a graphical application.
void restoreOverrideCursor(bool every);

// The login's error number for a task the user has registered already.
inline constexpr long kTaskAlreadyRegistered = 22;

// How a task call treats the login's error: cleared before the call, cleared
// after a refusal, and whether error 22 (kTaskAlreadyRegistered) counts as
// granted.
struct TaskRule {
  bool clearBefore = false;
  bool clearAfter = true;
  bool error22Granted = false;
};
// What the login answered: granted, and when refused the login's text and
// error number as they were before any clearing.
struct TaskAnswer {
  bool granted = false;
  QString hostText;
  long errorNumber = 0;
};
// Calls the login once with `mode` (hostapi::TaskBegin, TaskCheck, TaskEnd).
// Shows nothing: the caller says what a refusal tells the clerk.
TaskAnswer runTask(hostapi::VelaLogin& login, const QString& taskCode, hostapi::TaskMode mode, TaskRule rule = {});

// A new GUID text (braces, dashes, upper-case digits: 38 characters) without
// any character of `strip`; `plain` also drops "-", "{" and "}" (32 digits).
QString newGuidText(const QString& strip = QString(), bool plain = false);
// A new GUID of the host, braces left out, "-" as "_".
QString hostGuidToken();
// A work table's name: `prefix` + `stem`, every "-" as "_".
QString workTableName(const QString& prefix, const QString& stem);

// Begins (endTask false) or ends a task with the login object. A refused
// check or registration shows the host's text (in the login's language) in a
// box titled `title` and answers false; ending always answers true.
bool beginEndTask(hostapi::VelaLogin& login, const QString& taskCode, bool endTask, const QString& title);

// Whether the user may run the task (checked, never left registered).
bool hasTaskRight(hostapi::VelaLogin& login, const QString& taskCode);

// The error an error-log record describes.
struct ErrorInfo {
  QString source;
  long number = 0;
  QString description;
};

// Appends a record naming the program and procedure to error.log in the
// program folder; a file past 2 MiB (2097152 bytes) is started afresh.
void writeErrorLog(const QString& programName, const QString& procName, const ErrorInfo& error);

// A string value under HKEY_LOCAL_MACHINE read into a 128-byte buffer: the
// empty text when the key or value is missing or the value (with its NUL)
// does not fit.
QString regString(const QString& keyPath, const QString& valueName);

// The GUID a session keeps for the life of the process: made by the host
// into `kept` the first time, then `kept` as it is.
QString sessionGuid(QString& kept);

// The terminal-services session id; empty when the terminal service cannot
// be had or fails.
QString terminalSessionId();

// The text of an account option (Accinformation) of a system; "" when it
// has no row or a Null value. A failed read throws.
QString accountOption(const db::Connection& conn, const QString& systemId, const QString& name);
// The value of an account option as stored (a Null value stays Null);
// nullopt when the option has no row. A failed read throws.
std::optional<QVariant> accountOptionValue(const db::Connection& conn, const QString& systemId, const QString& name);
// The same where an empty or Null value reads as the option's default
// (cDefault); nullopt when the option has no row. A failed read throws.
std::optional<QString> accountOptionOrDefault(const db::Connection& conn, const QString& systemId, const QString& name);
// The value of the option of a system with id `id` (cID), or with caption
// `caption` (cCaption), as stored; nullopt when none has a row (the first
// row when several do). A failed read throws.
std::optional<QVariant> accountOptionValueById(const db::Connection& conn, const QString& systemId, int id);
std::optional<QVariant> accountOptionValueByCaption(const db::Connection& conn, const QString& systemId,
                                                    const QString& caption);

// An option's row: its name as stored (its case kept), its value as stored
// (a Null value stays Null) and the value the default stands in for (cValue,
// or cDefault when cValue is Null or empty, as accountOptionOrDefault reads).
struct AccountOptionRow {
  QString name;
  QVariant value;
  QVariant valueOrDefault;
};
using AccountOptionRows = std::vector<AccountOptionRow>;

// Every option of a system, in the order the engine gives them, in one
// statement. The system is matched as every option reader matches it (case
// does not count). A failed read throws.
AccountOptionRows accountOptions(const db::Connection& conn, const QString& systemId);
// The options of a system named in `names`, matched as accountOptionValue
// matches a name, in one statement; nothing is read for no names. Several
// rows may answer one name: each reader says which one counts.
AccountOptionRows accountOptions(const db::Connection& conn, const QString& systemId, const QStringList& names);
// The first of `rows` whose name is `name` (exactly: case counts); null when
// none is.
const AccountOptionRow* firstAccountOption(const AccountOptionRows& rows, const QString& name);

// A condition a statement carries, with the values of its "?" markers in
// their order: they follow the values of the markers before it.
struct SqlCondition {
  QString sql;
  db::BoundValues values;
};
// "The system has an option `name` whose value, Null as empty, is `value`",
// compared as the engine compares text: for a statement that reads its own
// rows only while an option holds, in the same read.
SqlCondition accountOptionIs(const QString& systemId, const QString& name, const QString& value);

// The id that keys a running instance's rows in the shared work tables:
// prefix + the GUID with "-" as "_" + "_" + the terminal session id. Built
// only from generated ids, never from typed input.
QString instanceId(const QString& prefix, const QString& guid);

// The name (or, for "WAREHOUSE1", the code) of an archive record by code and
// kind (exact, case-sensitive), read on `conn`; the empty text for an unknown
// kind, no row, or a failed read.
QString archiveName(db::Connection& conn, const QString& code, const QString& kind);

}  // namespace modsvc
