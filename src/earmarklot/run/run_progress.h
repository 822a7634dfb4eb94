#pragma once
// How a long run tells what it is doing: the step it is in, under the step's
// own label, and how much of the step is done. The run knows no window: it
// reports to whatever its caller hands it (the progress form on the screen,
// a recorder in the tests, nothing at all).
//
// A step that goes row by row counts its rows; a step made of a few long
// statements counts its statements as they end, so that every step's count
// moves and the window gets to repaint between them.

#include <QString>

namespace earmarklot {

class RunProgress {
 public:
  virtual ~RunProgress() = default;
  // A new step under `label`, nothing of it counted yet.
  virtual void step(const QString& label) = 0;
  // `done` of the step's `total` units are done (total > 0).
  virtual void count(long long done, long long total) = 0;
};

// Counts the statements (or batches) of a step as they end, on `progress`
// (nothing when it is null): 0 of `total` at once, then one more at each
// next(). A step states its total beside its statements.
class StatementCount {
 public:
  StatementCount(RunProgress* progress, long long total) : progress_(progress), total_(total) {
    if (progress_) progress_->count(0, total_);
  }
  void next() {
    ++done_;
    if (progress_) progress_->count(done_, total_);
  }

 private:
  RunProgress* progress_;
  long long total_;
  long long done_ = 0;
};

}  // namespace earmarklot
