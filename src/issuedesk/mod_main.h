#pragma once
// Issuedesk's module procedures: ids, task registration, messages, the error
// log, text replacement, archive names, the registry read, the toolbar
// restyling and the help key. Every Issuedesk form and class calls them.

#include "common/module/error_log.h"
#include "common/module/messages.h"

#include <QString>

#include <exception>
#include <functional>
#include <memory>

class QWidget;

namespace db {
class Connection;
}  // namespace db

namespace com {
class Dictionary;
class Object;
}  // namespace com

namespace hostapi {
class QsLogin;
class ReferObject;
}  // namespace hostapi

namespace issuedesk {

struct Session;

// The message box title of every Issuedesk message: the message key, and its
// simplified Chinese text.
using modsvc::kMessageTitleKey;
inline constexpr char16_t kMessageTitle[] = u"库存管理";

// A text the clerk reads, by message key, in the login's language (the
// host's texts; simplified Chinese where a language lacks the key).
QString ClerkText(const char* key);

// The entry's GUID text, made the first time it is asked for and then kept
// in the session (g_sGuid); with `replace`, "-" becomes "_".
QString GetGuid(Session& s, bool replace);
QString NewGuid(Session& s);
// The terminal-services session id; empty when the terminal service cannot be
// had or fails.
QString GetSessionId();
// "Korvane_" + NewGuid(s) + "_" + GetSessionId(): the same text for every call
// on one entry's session, another for each entry.
QString GetInstanceId(Session& s);

// Begins (endTask false) or ends a task with the session's login object. A
// refused check or registration shows the host's text and answers false.
bool TaskBeginEnd(const Session& s, const QString& taskCode, bool endTask);
// Whether the session's user may run the task (checked, never left registered).
bool HasTaskRight(const Session& s, const QString& taskCode);

// A message box titled "库存管理" in the login's language (title, help file and context are accepted
// and ignored): `style` a sum of ui::Style values, the answer a ui::Answer,
// ui::NoAnswer when no box could be shown. Never throws.
int ShowMessage(const QString& prompt, int style = 0, const QString& title = QString(),
                const QString& helpFile = QString(), int context = 0);
// A question in that box that asks leave to go on: true only when the clerk
// answered Yes (OK in a box of OK and Cancel); a box that fails is a No.
bool AskYes(const QString& prompt, int style);

// An unexpected error's description in that box, OK only: how a handler
// ends on an error it does not handle otherwise.
void ShowError(const std::exception& error);

// The error an error-log record describes.
using modsvc::ErrorInfo;
// Appends a record to error.log in the program folder when `write` is set; a
// file past 2 MiB (2097152 bytes) is started afresh.
void WriteErrLog(const QString& procName, bool write, const ErrorInfo& error);
// The component name the error log records.
inline constexpr char kProgramName[] = "Issuedesk";

// Replaces the first (all false) or every (all true) occurrence of `find`.
// An empty `find` leaves the text as it is.
QString ReplaceText(const QString& text, const QString& find, const QString& replacement, bool all);

// The name (or, for "WAREHOUSE1", the code) of an archive record by code and
// kind (exact, case-sensitive); the empty text for an unknown kind, no row or
// any error. Runs on `conn` (the session's connection).
QString GetArchiveName(db::Connection& conn, const QString& code, const QString& kind);

// No supported platform belongs to the old family whose shared 16-bit heaps
// could run short, so IsWin9x is false and CheckSystemResources true.
bool IsWin9x();
bool CheckSystemResources();

// A string value under HKEY_LOCAL_MACHINE read into a 128-byte buffer: the
// empty text when the key or value is missing or the value (with its NUL)
// does not fit.
QString GetRegString(const QString& keyPath, const QString& valueName);

// Binds a refer object into the session's refer context: g_oRefer, g_dicCaller and
// g_oSys take the arguments, the refer object is initialised with the system
// object and the session's instance id, and g_sReferType becomes its lower-cased class
// name. Errors (of init above all) reach the caller with the context as far
// as it got.
void InitReferContext(Session& s, std::shared_ptr<hostapi::QsLogin>& system,
                      std::shared_ptr<hostapi::ReferObject>& refer, com::Dictionary& caller);
// The class name of an object as the refer context records it: its own type's
// name without namespaces ("ReferObject" for host::refer::ReferObject).
QString ClassName(const com::Object& object);

// Puts the host toolbar in place of the standard toolbar on every top-level
// form that has both.
void RestyleToolbars();

// Help on a form: F1 anywhere in the form's window, and the F1 that the
// toolbar's help button sends to the active window, open the host's help
// viewer on the page of the form's help context, in the help file the entry
// class prepared (the login's language), kept in its session.

// The help context of the stock search form (the refer form's modes have
// theirs, referModeInfo).
inline constexpr int kSearchStockHelpContext = 15031520;

// Watches `window` for F1; `contextId` gives the form's help context when
// the key comes (a mode decides it only once the form is loaded).
void installHelpKey(const Session& s, QWidget* window, std::function<int()> contextId);

// Opens the help of `contextId` beside `window`. A viewer that cannot be made
// or a help file without pages is told in the workbench's message box.
void showHelp(const Session& s, QWidget* window, int contextId);

}  // namespace issuedesk
