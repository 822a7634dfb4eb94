#include "earmarklot/session.h"

#include <gtest/gtest.h>

#include <thread>

namespace earmarklot {
namespace {

// Each thread keeps its own open reservation: a WHERE text set on one thread
// is not seen on another, and a reset puts the calling thread's state back.
TEST(EarmarklotSession, EachThreadKeepsItsOwnReservation) {
  resetSession();
  session().g_sWhere = QStringLiteral("(1=1) and idemandtype=1");
  session().g_bForMO = true;
  QString seenElsewhere = QStringLiteral("not run");
  std::thread other([&] {
    seenElsewhere = session().g_sWhere;
    session().g_sWhere = QStringLiteral("other");
  });
  other.join();
  EXPECT_EQ(seenElsewhere, QString());
  EXPECT_EQ(session().g_sWhere, QStringLiteral("(1=1) and idemandtype=1"));
  resetSession();
  EXPECT_EQ(session().g_sWhere, QString());
  EXPECT_FALSE(session().g_bForMO);
}

}  // namespace
}  // namespace earmarklot
