#pragma once
// Where a kitting run shows that it is busy: the step it is on and a
// maximum for its busy sign. The engine never advances the sign; it lets
// waiting window events run once after each component step. A run always
// finishes the sink it made, on every path, so that its window can close.

#include <QString>
#include <memory>

namespace kitwatch {

class frmProgress {
 public:
  virtual ~frmProgress() = default;
  virtual void setBarVisible(bool visible) = 0;
  virtual void setMax(int max) = 0;
  virtual void setLabel(const QString& text) = 0;
  virtual void showModeless() = 0;
  // Lets waiting window events run once.
  virtual void pumpEvents() = 0;
  // The run is over (bFinished): the window may close now.
  virtual void finish() = 0;
};

}  // namespace kitwatch
