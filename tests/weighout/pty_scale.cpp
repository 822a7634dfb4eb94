/*
 * Opens the master side of a pseudo-terminal, feeds bytes into it and polls a condition while Qt
 * events run, so one thread can play both sender and reader.
 */
#include "pty_scale.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace weighouttest {

PtyScale::PtyScale() {
  master_ = posix_openpt(O_RDWR | O_NOCTTY);
  if (master_ < 0) return;
  if (grantpt(master_) != 0 || unlockpt(master_) != 0) {
    ::close(master_);
    master_ = -1;
    return;
  }
  termios raw{};
  if (tcgetattr(master_, &raw) == 0) {
    // Without raw mode the terminal would interpret or translate control bytes, such as CR, on
    // their way to the reader.
    cfmakeraw(&raw);
    tcsetattr(master_, TCSANOW, &raw);
  }
  device_ = QString::fromLocal8Bit(ptsname(master_));
}

PtyScale::~PtyScale() {
  if (master_ >= 0) ::close(master_);
}

void PtyScale::send(const QByteArray& bytes) {
  qsizetype written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(master_, bytes.constData() + written, size_t(bytes.size() - written));
    if (n <= 0) return;
    written += n;
  }
}

bool waitFor(const std::function<bool()>& done, int ms) {
  QElapsedTimer clock;
  clock.start();
  // The condition is tested before the clock, so one that already holds succeeds even with no time
  // left.
  while (!done()) {
    if (clock.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(2);
  }
  return true;
}

}  // namespace weighouttest
