#pragma once
// Two clerks save at once while a third connection holds, in an open
// transaction, the rows both saves need: neither save may end before that
// transaction does, and afterwards at most what fits is saved.

#include "platform/db/connection.h"

#include <gtest/gtest.h>

#include <QString>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace dbtest {

struct TwoSaves {
  bool okA = false;
  bool okB = false;
  QString msgA;
  QString msgB;
};

// Starts both saves on their own threads, checks that neither has ended
// half a second later while `blocker` keeps its transaction open, then
// commits the blocker, waits for both saves and closes the blocker.
inline TwoSaves raceTwoSavesPastBlocker(db::Connection& blocker, const std::function<bool(QString&)>& saveA,
                                        const std::function<bool(QString&)>& saveB) {
  TwoSaves r;
  std::atomic<int> done{0};
  std::thread ta([&] {
    r.okA = saveA(r.msgA);
    ++done;
  });
  std::thread tb([&] {
    r.okB = saveB(r.msgB);
    ++done;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(done.load(), 0) << "a save did not wait for the rows the other connection holds";
  blocker.CommitTrans();
  ta.join();
  tb.join();
  blocker.Close();
  return r;
}

}  // namespace dbtest
