#pragma once
// A statement sweep fails statement 1, 1 + step, 1 + 2 * step ... of a run
// in turn, running the whole run each time: its cost grows with the square
// of the run. ctest may run a long sweep as several processes side by side
// (FAN_OUT in cmake/Wareside.cmake), each failing its share of the
// statements: share i of n takes the i-th, (i + n)-th ... of them. The
// process learns its share from WARESIDE_SWEEP_SHARE ("i/n"); without it (a
// binary run by hand, or a test not fanned out) it takes them all.
//
//   for (int n = testsupport::sweepFirst(step); n < limit; n += testsupport::sweepStride(step))
//
// What a sweep checks of each failed statement and of the run that goes
// through stays the same in every share; a share ends, as the whole sweep
// does, at the first of its statements that the run no longer reaches.

#include <QByteArray>
#include <QtGlobal>

namespace testsupport {

struct SweepShare {
  int index = 0;  // from 0
  int count = 1;
};

inline SweepShare sweepShare() {
  static const SweepShare share = [] {
    SweepShare s;
    const QByteArray text = qgetenv("WARESIDE_SWEEP_SHARE");
    const qsizetype slash = text.indexOf('/');
    if (slash <= 0) return s;
    bool indexOk = false, countOk = false;
    const int index = text.left(slash).toInt(&indexOk);
    const int count = text.mid(slash + 1).toInt(&countOk);
    if (indexOk && countOk && count >= 1 && index >= 1 && index <= count) s = {index - 1, count};
    return s;
  }();
  return share;
}

// The first statement this process fails of a sweep over every `step`th.
inline int sweepFirst(int step = 1) { return 1 + sweepShare().index * step; }

// From one statement this process fails to its next.
inline int sweepStride(int step = 1) { return sweepShare().count * step; }

// Whether this process fails the sweep's `k`th statement (from 0) of those
// it steps through: for sweeps that walk every statement themselves.
inline bool sweepTakes(int k) { return k % sweepShare().count == sweepShare().index; }

}  // namespace testsupport
