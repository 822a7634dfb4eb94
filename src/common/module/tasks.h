#pragma once
// Task begin, check and end with the login: the one way a component asks
// the login for a task.

#include "hostapi/login.h"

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

// Whether the user may run the task (checked, never left registered).
bool hasTaskRight(hostapi::VelaLogin& login, const QString& taskCode);

}  // namespace modsvc
