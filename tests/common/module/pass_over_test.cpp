// The pass-over rule: a step's own failure is passed over, a database fault
// never is.

#include "common/module/pass_over.h"
#include "platform/db/errors.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>
#include <stdexcept>
#include <vector>

namespace {

// Derived from std::runtime_error yet a type of its own, so a test can name it as the fatal type
// of step or test and show that it gets out while a plain std::runtime_error does not.
class Unsound : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The return value tells what happened: true when the action ran to its end, false when it threw
// and the failure was swallowed.
TEST(PassOverTest, AnOrdinaryFailureIsPassedOverADatabaseFaultIsNot) {
  int after = 0;
  EXPECT_FALSE(modsvc::passOver([] { throw std::runtime_error("a refused write"); }));
  EXPECT_FALSE(modsvc::passOver([] { throw std::invalid_argument("no such column"); }));
  // The counter shows that the action really ran, and ran once; the true result alone would not
  // prove that.
  EXPECT_TRUE(modsvc::passOver([&] { ++after; }));
  EXPECT_EQ(after, 1);
  EXPECT_THROW(modsvc::passOver([] { throw db::Error(QStringLiteral("lock request time out period exceeded")); }),
               db::Error);
  // Routed through onDatabase, the db::Error arrives as a DatabaseFault, and passOver must let
  // that type out as well as the bare db::Error above.
  EXPECT_THROW(
      modsvc::passOver([] { modsvc::onDatabase([]() -> int { throw db::Error(QStringLiteral("connection lost")); }); }),
      modsvc::DatabaseFault);
}

TEST(PassOverTest, TheDatabaseObjectsOwnRefusalsArePassedOverTheEnginesFaultsAreNot) {
  // Each refusal a recordset or command raises on its own, without the engine.
  const std::vector<std::function<void()>> refusals = {
      [] { db::errors::noCurrentRecord(); },
      [] { db::errors::itemNotFound(QStringLiteral("nosuch")); },
      [] { db::errors::typeMismatch(QStringLiteral("iquantity"), QStringLiteral("letters")); },
      [] { db::errors::multipleStep(QStringLiteral("cinvcode"), QStringLiteral("too long")); },
      [] { db::errors::badArguments(QStringLiteral("filter")); },
      [] { db::errors::badBookmark(); },
      [] { db::errors::objectClosed(); },
  };
  for (std::size_t i = 0; i < refusals.size(); ++i) {
    // The entries are unnamed lambdas, so the index is what identifies a failing one: 0 is
    // noCurrentRecord, 6 is objectClosed.
    SCOPED_TRACE(i);
    EXPECT_FALSE(modsvc::passOver(refusals[i]));
  }
  // A write the engine would not make is a fault, as is any error the engine raised.
  EXPECT_THROW(modsvc::passOver([] { db::errors::rowNotLocated(QStringLiteral("UPDATE t SET a = 1")); }), db::Error);
  EXPECT_THROW(modsvc::passOver([] { db::errors::insufficientKey(QString()); }), db::Error);
  EXPECT_THROW(modsvc::passOver(
                   [] { throw db::Error(QStringLiteral("UNIQUE constraint failed"), QStringLiteral("INSERT"), 19); }),
               db::Error);
}

// False comes back for a fault and for an ordinary failure alike; what sets them apart is whether
// the show callback was called.
TEST(PassOverTest, WhereNoHandlerFollowsADatabaseFaultIsShownAndTheCallerGoesOn) {
  QStringList shown;
  const auto show = [&](const db::Error& fault) { shown << fault.message(); };
  EXPECT_FALSE(modsvc::passOverOrShow([] { throw db::Error(QStringLiteral("connection lost")); }, show));
  // The callback takes a db::Error, so the error wrapped by onDatabase has to be handed over with
  // its own message.
  EXPECT_FALSE(modsvc::passOverOrShow(
      [] { modsvc::onDatabase([] { throw db::Error(QStringLiteral("deadlock"), QString(), 1205); }); }, show));
  EXPECT_FALSE(modsvc::passOverOrShow([] { db::errors::noCurrentRecord(); }, show));
  EXPECT_FALSE(modsvc::passOverOrShow([] { throw std::runtime_error("a refused write"); }, show));
  EXPECT_TRUE(modsvc::passOverOrShow([] {}, show));
  // Comparing the whole list checks the order and also that the refusal, the plain failure and the
  // successful call added nothing.
  EXPECT_EQ(shown, (QStringList{QStringLiteral("connection lost"), QStringLiteral("deadlock")}));
}

TEST(PassOverTest, StepsPassOverAllButMarkedFaultsAndTheirOwnFatalErrors) {
  // In a builder's steps a db::Error not routed through onDatabase is a
  // field's refusal (a recordset's), and is passed over like any other.
  EXPECT_FALSE(modsvc::step([] { throw db::Error(QStringLiteral("Item cannot be found")); }));
  EXPECT_FALSE(modsvc::step<Unsound>([] { throw std::runtime_error("a refused write"); }));
  // The template argument decides this: the same kind of throw is swallowed unless its type is the
  // one named as fatal.
  EXPECT_THROW(modsvc::step<Unsound>([] { throw Unsound("line cannot be built"); }), Unsound);
  // A try block instead of EXPECT_THROW, because the caught fault is inspected: number 1205 must
  // survive the wrapping.
  try {
    modsvc::step([] { modsvc::onDatabase([] { throw db::Error(QStringLiteral("deadlock"), QString(), 1205); }); });
    // Without this line the test would pass silently if step swallowed the fault.
    ADD_FAILURE() << "a database fault was passed over";
  } catch (const modsvc::DatabaseFault& fault) {
    EXPECT_EQ(fault.error().number(), 1205);
  }
}

// A condition that cannot be evaluated counts as true, so the caller enters the branch it guards.
// A condition that does evaluate keeps its own answer, as the false case shows.
TEST(PassOverTest, AFailingTestTakesTheGuardedBranch) {
  EXPECT_TRUE(modsvc::test([]() -> bool { throw std::runtime_error("cannot evaluate"); }));
  EXPECT_FALSE(modsvc::test([] { return false; }));
  EXPECT_THROW(modsvc::test<Unsound>([]() -> bool { throw Unsound("x"); }), Unsound);
  // Marked database faults are not turned into true, even with no fatal type named.
  EXPECT_THROW(
      modsvc::test([]() -> bool { return modsvc::onDatabase([]() -> bool { throw db::Error(QStringLiteral("x")); }); }),
      modsvc::DatabaseFault);
}

}  // namespace
