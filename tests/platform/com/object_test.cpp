/*
 * Checks a registry that maps class names to factories and creates objects from them, either as
 * the common base or cast to a wanted type. The fixture registers two test classes before each
 * test and removes them afterwards, because the registry is shared by the whole process.
 * ScopedClass replaces or takes out a registration for the length of a block and restores the
 * earlier state at its end, and scopes can be nested.
 */
#include "platform/com/object.h"

#include <gtest/gtest.h>

namespace {

// The interface asked for in typed creation; BarParser implements it and Other does not.
class Parser : public com::Object {
 public:
  virtual QString name() const = 0;
};

class BarParser : public Parser {
 public:
  QString name() const override { return QStringLiteral("bar"); }
};

// Can be registered and created like the rest but is no Parser, which makes it the wrong type for
// create<Parser> and a recognisable fake for BarParser.
class Other : public com::Object {};

// Registers the test's classes and removes them afterwards, so that each
// test starts from a registry without them.
class ClassRegistry : public ::testing::Test {
 protected:
  void SetUp() override {
    com::registerClass(QStringLiteral("TestLib.BarParser"), [] { return std::make_shared<BarParser>(); });
    com::registerClass(QStringLiteral("TestLib.Other"), [] { return std::make_shared<Other>(); });
  }
  void TearDown() override {
    com::unregisterClass(QStringLiteral("TestLib.BarParser"));
    com::unregisterClass(QStringLiteral("TestLib.Other"));
    // Registered by just some of the tests. Removing an absent name returns false and doesn't
    // throw, so it can be listed here for the others too.
    com::unregisterClass(QStringLiteral("TestLib.Null"));
  }
};

TEST_F(ClassRegistry, CreatesByNameIgnoringCase) {
  EXPECT_TRUE(com::isRegistered(QStringLiteral("testlib.barparser")));
  auto object = com::createObject(QStringLiteral("TESTLIB.BARPARSER"));
  ASSERT_NE(object, nullptr);
  EXPECT_NE(dynamic_cast<BarParser*>(object.get()), nullptr);
  // The first object is still held, so a different address proves a second object and not reused
  // memory.
  auto second = com::createObject(QStringLiteral("TestLib.BarParser"));
  EXPECT_NE(object.get(), second.get());  // a new object each time
}

TEST_F(ClassRegistry, TypedCreation) {
  std::shared_ptr<Parser> parser = com::create<Parser>(QStringLiteral("TestLib.BarParser"));
  EXPECT_EQ(parser->name(), QStringLiteral("bar"));
  try {
    com::create<Parser>(QStringLiteral("TestLib.Other"));
    FAIL() << "an Other is no Parser";
  } catch (const com::Error& e) {
    // The class exists but has the wrong type, which gets another number than an unknown class
    // (429). The message has to name both the class and the type wanted.
    EXPECT_EQ(e.number(), 13);
    EXPECT_TRUE(e.message().contains(QStringLiteral("TestLib.Other"))) << e.what();
    EXPECT_TRUE(e.message().contains(QStringLiteral("Parser"))) << e.what();
  }
}

TEST_F(ClassRegistry, UnknownClassIsAnErrorNamingIt) {
  try {
    com::createObject(QStringLiteral("Corvish.Terminal"));
    FAIL() << "not registered";
  } catch (const com::Error& e) {
    EXPECT_EQ(e.number(), 429);
    EXPECT_TRUE(e.message().contains(QStringLiteral("Corvish.Terminal"))) << e.what();
  }
  EXPECT_THROW(com::create<Parser>(QStringLiteral("Corvish.Terminal")), com::Error);
}

TEST_F(ClassRegistry, RegistrationRules) {
  // Names are compared without case, so this collides with the fixture's TestLib.BarParser.
  EXPECT_THROW(com::registerClass(QStringLiteral("testlib.BARPARSER"), [] { return std::make_shared<Other>(); }),
               com::Error);
  EXPECT_THROW(com::registerClass(QString(), [] { return std::make_shared<Other>(); }), com::Error);
  EXPECT_THROW(com::registerClass(QStringLiteral("TestLib.Empty"), com::Factory()), com::Error);
  EXPECT_TRUE(com::unregisterClass(QStringLiteral("TESTLIB.OTHER")));
  EXPECT_FALSE(com::unregisterClass(QStringLiteral("TestLib.Other")));
  EXPECT_THROW(com::createObject(QStringLiteral("TestLib.Other")), com::Error);
  // A factory that returns null is accepted at registration; the error comes when an object is
  // asked for.
  com::registerClass(QStringLiteral("TestLib.Null"), [] { return com::ObjectPtr(); });
  EXPECT_THROW(com::createObject(QStringLiteral("TestLib.Null")), com::Error);
}

// A registration that may run again keeps the class registered first.
TEST_F(ClassRegistry, RegisteringOnceKeepsTheFirstClass) {
  EXPECT_FALSE(com::registerClassOnce(QStringLiteral("testlib.BARPARSER"), [] { return std::make_shared<Other>(); }));
  EXPECT_NE(com::create<Parser>(QStringLiteral("TestLib.BarParser")), nullptr);
  // The name is free here, so the class is registered. The name is one that TearDown removes.
  EXPECT_TRUE(com::registerClassOnce(QStringLiteral("TestLib.Null"), [] { return std::make_shared<Other>(); }));
  EXPECT_NE(com::createObject(QStringLiteral("TestLib.Null")), nullptr);
  EXPECT_THROW(com::registerClassOnce(QString(), [] { return std::make_shared<Other>(); }), com::Error);
  EXPECT_THROW(com::registerClassOnce(QStringLiteral("TestLib.Empty"), com::Factory()), com::Error);
}

TEST_F(ClassRegistry, AScopedClassPutsBackWhatWasThereBefore) {
  const QString parser = QStringLiteral("TestLib.BarParser");
  const QString fresh = QStringLiteral("TestLib.Fresh");
  // Creates an object to see which factory is in force, so it throws if the name has no class;
  // where that is possible the test asks isRegistered instead.
  const auto isBar = [](const QString& name) {
    return dynamic_cast<BarParser*>(com::createObject(name).get()) != nullptr;
  };
  {
    const com::ScopedClass fake(QStringLiteral("TESTLIB.barparser"), [] { return std::make_shared<Other>(); });
    EXPECT_FALSE(isBar(parser)) << "the fake stands in for the class";
    {
      const com::ScopedClass inner(parser, [] { return std::make_shared<BarParser>(); });
      EXPECT_TRUE(isBar(parser));
    }
    EXPECT_FALSE(isBar(parser)) << "the inner scope puts back the outer fake";
    // A fake occupies the name like a real class, so an ordinary registration is refused while the
    // scope lasts.
    EXPECT_THROW(com::registerClass(parser, [] { return std::make_shared<Other>(); }), com::Error);
  }
  EXPECT_TRUE(isBar(parser)) << "the class registered before is back";
  {
    const com::ScopedClass fake(fresh, [] { return std::make_shared<BarParser>(); });
    EXPECT_TRUE(isBar(fresh));
  }
  EXPECT_FALSE(com::isRegistered(fresh)) << "a name that had no class has none again";
  {
    // Without a factory the scope leaves the name empty, so the code inside may register its own
    // class. At the end that one is dropped and BarParser returns.
    const com::ScopedClass without(parser);
    EXPECT_FALSE(com::isRegistered(parser)) << "taken out for the scope";
    com::registerClass(parser, [] { return std::make_shared<Other>(); });
    EXPECT_FALSE(isBar(parser));
  }
  EXPECT_TRUE(isBar(parser)) << "what the scope registered goes, the class before is back";
  {
    const com::ScopedClass without(fresh);
    // Had no class before the scope, so the registration made inside must disappear with it.
    com::registerClass(fresh, [] { return std::make_shared<BarParser>(); });
  }
  EXPECT_FALSE(com::isRegistered(fresh));
  EXPECT_THROW(com::ScopedClass(QString(), [] { return std::make_shared<Other>(); }), com::Error);
  // The refusal has to come before the present class is taken out: the constructor throws, so no
  // destructor would run to put it back.
  EXPECT_THROW(com::ScopedClass(parser, com::Factory()), com::Error);
  EXPECT_TRUE(isBar(parser)) << "a refused scope changes nothing";
}

}  // namespace
