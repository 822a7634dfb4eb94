#pragma once
// Whether the process that registered a login session still runs.

#include <QtGlobal>

namespace host::liveness {

// This process's id.
qint64 currentProcessId();

// True while a process with this id runs on this computer (or when that
// cannot be told); false only when the system says there is no such process.
bool processIsRunning(qint64 pid);

}  // namespace host::liveness
