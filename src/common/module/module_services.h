#pragma once
// The services a component's module procedures stand on: task registration,
// the message box, the error log, registry texts, the instance id that keys
// the component's work tables, and archive names. Each takes what it serves
// (the login, the connection, the title of the component's boxes) from its
// caller; none reads a component's globals.

#include <QString>

#include <exception>

namespace db {
class Connection;
}

namespace hostapi {
class VelaLogin;
}

namespace modsvc {

// The message key of the title the stock components give their boxes.
inline constexpr char kMessageTitleKey[] = "Vela.ST.QsKCGLSQL.frmvaliddate.01175";

// A message box: `style` is a sum of ui::Style values, the answer a ui::Answer
// (ui::NoAnswer when no box could be shown). Never throws.
int showMessage(const QString& prompt, int style, const QString& title);

// An unexpected error's description in a box with OK only.
void showError(const std::exception& error, const QString& title);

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
QString accountOption(db::Connection& conn, const QString& systemId, const QString& name);

// The id that keys a running instance's rows in the shared work tables:
// prefix + the GUID with "-" as "_" + "_" + the terminal session id. Built
// only from generated ids, never from typed input.
QString instanceId(const QString& prefix, const QString& guid);

// The name (or, for "WAREHOUSE1", the code) of an archive record by code and
// kind (exact, case-sensitive), read on `conn`; the empty text for an unknown
// kind, no row, or a failed read.
QString archiveName(db::Connection& conn, const QString& code, const QString& kind);

}  // namespace modsvc
