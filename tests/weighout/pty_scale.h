#pragma once
// A scale simulator for the tests: a pseudo-terminal pair whose slave the
// desk opens as its serial port while the test writes the scale's frames
// into the master.

#include <QByteArray>
#include <QString>

#include <functional>

namespace weighouttest {

class PtyScale {
 public:
  PtyScale();
  ~PtyScale();
  PtyScale(const PtyScale&) = delete;
  PtyScale& operator=(const PtyScale&) = delete;

  bool ok() const { return master_ >= 0; }
  // The device the desk opens.
  QString device() const { return device_; }
  // Sends bytes as the scale would.
  void send(const QByteArray& bytes);

 private:
  int master_ = -1;
  QString device_;
};

// Runs the event loop until `done` holds or `ms` milliseconds have passed;
// whether it holds.
bool waitFor(const std::function<bool()>& done, int ms = 3000);

}  // namespace weighouttest
