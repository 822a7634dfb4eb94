// The pass-over rule: a step's own failure is passed over, a database fault
// never is.

#include "common/module/pass_over.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

class Unsound : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

TEST(PassOverTest, AnOrdinaryFailureIsPassedOverADatabaseFaultIsNot) {
  int after = 0;
  EXPECT_FALSE(modsvc::passOver([] { throw std::runtime_error("a refused write"); }));
  EXPECT_FALSE(modsvc::passOver([] { throw std::invalid_argument("no such column"); }));
  EXPECT_TRUE(modsvc::passOver([&] { ++after; }));
  EXPECT_EQ(after, 1);
  EXPECT_THROW(modsvc::passOver([] { throw db::Error(QStringLiteral("lock request time out period exceeded")); }),
               db::Error);
  EXPECT_THROW(modsvc::passOver([] {
                 modsvc::onDatabase([]() -> int { throw db::Error(QStringLiteral("connection lost")); });
               }),
               modsvc::DatabaseFault);
}

TEST(PassOverTest, StepsPassOverAllButMarkedFaultsAndTheirOwnFatalErrors) {
  // In a builder's steps a db::Error not routed through onDatabase is a
  // field's refusal (a recordset's), and is passed over like any other.
  EXPECT_FALSE(modsvc::step([] { throw db::Error(QStringLiteral("Item cannot be found")); }));
  EXPECT_FALSE(modsvc::step<Unsound>([] { throw std::runtime_error("a refused write"); }));
  EXPECT_THROW(modsvc::step<Unsound>([] { throw Unsound("line cannot be built"); }), Unsound);
  try {
    modsvc::step([] { modsvc::onDatabase([] { throw db::Error(QStringLiteral("deadlock"), QString(), 1205); }); });
    ADD_FAILURE() << "a database fault was passed over";
  } catch (const modsvc::DatabaseFault& fault) {
    EXPECT_EQ(fault.error().number(), 1205);
  }
}

TEST(PassOverTest, AFailingTestTakesTheGuardedBranch) {
  EXPECT_TRUE(modsvc::test([]() -> bool { throw std::runtime_error("cannot evaluate"); }));
  EXPECT_FALSE(modsvc::test([] { return false; }));
  EXPECT_THROW(modsvc::test<Unsound>([]() -> bool { throw Unsound("x"); }), Unsound);
  EXPECT_THROW(modsvc::test([]() -> bool { return modsvc::onDatabase([]() -> bool { throw db::Error(QStringLiteral("x")); }); }),
               modsvc::DatabaseFault);
}

}  // namespace
