#include "host/account/session_liveness.h"

#include <QCoreApplication>

#if defined(Q_OS_UNIX)
#include <cerrno>
#include <csignal>
#include <sys/types.h>
#elif defined(Q_OS_WIN)
#include <windows.h>
#endif

namespace host::liveness {

qint64 currentProcessId() { return QCoreApplication::applicationPid(); }

bool processIsRunning(qint64 pid) {
  if (pid <= 0) return false;
  if (pid == currentProcessId()) return true;
#if defined(Q_OS_UNIX)
  if (::kill(static_cast<pid_t>(pid), 0) == 0) return true;
  return errno != ESRCH;  // EPERM: it runs, under another user
#elif defined(Q_OS_WIN)
  HANDLE h = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
  if (!h) return ::GetLastError() != ERROR_INVALID_PARAMETER;
  DWORD code = 0;
  const bool running = ::GetExitCodeProcess(h, &code) && code == STILL_ACTIVE;
  ::CloseHandle(h);
  return running;
#else
  return true;
#endif
}

}  // namespace host::liveness
