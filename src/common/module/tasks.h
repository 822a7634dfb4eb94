#pragma once
// Task begin, check and end with the login: the one way a component asks
// the login for a task.

#include "hostapi/login.h"

namespace db {
class Connection;
}  // namespace db

#include <QString>

namespace modsvc {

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

// Begins (endTask false) or ends a task with the login object. A refused
// check or registration shows the host's text (in the login's language) in a
// box titled `title` and answers false; ending always answers true.
bool beginEndTask(hostapi::VelaLogin& login, const QString& taskCode, bool endTask, const QString& title);

// The name of the right `code` in `language`, as the host names it when it
// refuses a task: the text Wareside.Host.Right.<code>; a right the texts do
// not know (one an administrator added) by its catalogue name
// (KoSystem..ua_auth); "" when neither has it.
QString rightName(db::Connection& conn, const QString& code, const QString& language);

// Whether the user may run the task (checked, never left registered).
bool hasTaskRight(hostapi::VelaLogin& login, const QString& taskCode);

}  // namespace modsvc
