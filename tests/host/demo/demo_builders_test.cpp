// The demo's builders run each after those it names and otherwise in the
// order given, a component's placed among the host's by the names it gives;
// a cycle, an unknown name or a name given twice is refused.

#include "host/demo/demo_builders.h"
#include "hostapi/demo_builder.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using host::DemoBuilder;

QStringList namesOf(const std::vector<DemoBuilder>& builders) {
  QStringList names;
  for (const DemoBuilder& b : builders) names << b.name;
  return names;
}

std::vector<DemoBuilder> table(std::initializer_list<std::pair<const char*, QStringList>> rows) {
  std::vector<DemoBuilder> builders;
  for (const auto& [name, after] : rows)
    builders.push_back({QString::fromUtf8(name), after, [](const host::DemoBuildContext&) {}});
  return builders;
}

// The host's table lists its builders in the order they run among the
// components' (some of which they come after).
TEST(DemoBuilders, TheHostsRunInTheOrderOfTheirTable) {
  const std::vector<DemoBuilder>& builders = host::hostDemoBuilders();
  const QStringList table = namesOf(builders);
  EXPECT_EQ(table, (QStringList{"generator", "columnSets", "captions", "users"}));
  QStringList hostsInTheRun;
  for (const QString& name : namesOf(host::orderDemoBuilders(host::demoBuilders())))
    if (table.contains(name)) hostsInTheRun << name;
  EXPECT_EQ(hostsInTheRun, table);
  for (const DemoBuilder& b : builders) EXPECT_TRUE(bool(b.build)) << b.name.toStdString();
}

// With the components' builders the program registers (this binary's demo
// is the program's), the demo runs them in the order its data was always
// made in: the ids an account hands out follow it.
TEST(DemoBuilders, WithTheProgramsRegistrationAllRunInTheOrderTheDemoWasAlwaysMadeIn) {
  QStringList order;
  for (const QString& name : namesOf(host::orderDemoBuilders(host::demoBuilders())))
    if (!name.startsWith(QLatin1String("test"))) order << name;  // a test's own builders left out
  EXPECT_EQ(order, (QStringList{"generator",
                                "salesReservation",
                                "serialArchive",
                                "columnSets",
                                "captions",
                                "users",
                                "stockSearch",
                                "transfers",
                                "voucherSetup",
                                "reservationWarehouses",
                                "workbenchPrintLayout",
                                "resultLines",
                                "references",
                                "exportOrders",
                                "orderReservation",
                                "workflowVouchers",
                                "kitting",
                                "kittingDocuments",
                                "kittingSelection",
                                "purchasing",
                                "barcodes",
                                "weighing",
                                "scanVouchers",
                                "shortageOrders",
                                "scanFiles"}));
  for (const DemoBuilder& b : host::demoBuilders()) EXPECT_TRUE(bool(b.build)) << b.name.toStdString();
}

// The generator's transaction holds the generator and the builders placed
// right after it, up to the column sets; the rest run after it, and the two
// together are the whole run in its order.
TEST(DemoBuilders, TheGeneratorsTransactionHoldsTheBuildersBeforeTheColumnSets) {
  const QStringList inTransaction = namesOf(host::generatorDemoBuilders());
  EXPECT_EQ(inTransaction, (QStringList{"generator", "salesReservation", "serialArchive"}));
  const QStringList after = namesOf(host::accountDemoBuilders());
  ASSERT_FALSE(after.isEmpty());
  EXPECT_EQ(after.front(), QStringLiteral("columnSets"));
  EXPECT_EQ(inTransaction + after, namesOf(host::orderDemoBuilders(host::demoBuilders())));
}

// A registered builder goes right after the last of those it names, behind
// the registered ones placed there before it; one naming none goes last.
TEST(DemoBuilders, ARegisteredBuilderIsPlacedRightAfterTheLastItNames) {
  struct Case {
    const char* what;
    std::vector<DemoBuilder> registered;
    QStringList placed;
  };
  const std::vector<DemoBuilder> hosts = table({{"h1", {}}, {"h2", {}}, {"h3", {"h1"}}});
  const Case cases[] = {
      {"none", {}, {"h1", "h2", "h3"}},
      {"after one", table({{"a", {"h1"}}}), {"h1", "a", "h2", "h3"}},
      {"after the last of two", table({{"a", {"h2", "h1"}}}), {"h1", "h2", "a", "h3"}},
      {"behind one placed there before", table({{"a", {"h1"}}, {"b", {"h1"}}}), {"h1", "a", "b", "h2", "h3"}},
      {"after a registered one",
       table({{"a", {"h1"}}, {"b", {"a"}}, {"c", {"h1"}}}),
       {"h1", "a", "b", "c", "h2", "h3"}},
      {"after the host's last", table({{"a", {"h3"}}}), {"h1", "h2", "h3", "a"}},
      {"naming none", table({{"a", {}}, {"b", {"h2"}}}), {"h1", "h2", "b", "h3", "a"}},
      {"naming one not there", table({{"a", {"later"}}, {"later", {}}}), {"h1", "h2", "h3", "a", "later"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    EXPECT_EQ(namesOf(host::placeDemoBuilders(hosts, k.registered)), k.placed);
  }
}

TEST(DemoBuilders, RunEachAfterThoseItNamesAndOtherwiseInTheOrderGiven) {
  struct Case {
    const char* what;
    std::vector<DemoBuilder> builders;
    QStringList order;
  };
  const Case cases[] = {
      {"no names", table({{"a", {}}, {"b", {}}, {"c", {}}}), {"a", "b", "c"}},
      {"one named later", table({{"a", {"c"}}, {"b", {}}, {"c", {}}}), {"b", "c", "a"}},
      {"a chain backwards", table({{"a", {"b"}}, {"b", {"c"}}, {"c", {}}}), {"c", "b", "a"}},
      {"a component's before the host's last",
       table({{"host1", {}}, {"host2", {"comp"}}, {"comp", {"host1"}}}),
       {"host1", "comp", "host2"}},
      {"two names", table({{"a", {"b", "c"}}, {"b", {}}, {"c", {}}, {"d", {}}}), {"b", "c", "a", "d"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    EXPECT_EQ(namesOf(host::orderDemoBuilders(k.builders)), k.order);
  }
}

TEST(DemoBuilders, ACycleAnUnknownNameOrANameGivenTwiceIsRefused) {
  struct Case {
    const char* what;
    std::vector<DemoBuilder> builders;
    const char* says;
  };
  const Case cases[] = {
      {"a cycle", table({{"a", {"b"}}, {"b", {"a"}}, {"c", {}}}), "wait for each other: a, b"},
      {"itself", table({{"a", {"a"}}}), "wait for each other: a"},
      {"a longer cycle", table({{"a", {"c"}}, {"b", {"a"}}, {"c", {"b"}}}), "wait for each other: a, b, c"},
      {"an unknown name", table({{"a", {}}, {"b", {"nowhere"}}}), "b (after nowhere)"},
      {"a name twice", table({{"a", {}}, {"a", {}}}), "Two demo builders are named \"a\""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    try {
      host::orderDemoBuilders(k.builders);
      ADD_FAILURE() << "the table was taken";
    } catch (const std::logic_error& e) {
      EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QLatin1String(k.says))) << e.what();
    }
  }
}

TEST(DemoBuilders, AComponentsBuilderNamingNoneRunsLastAndANameIsRegisteredOnce) {
  const QString name = QStringLiteral("testComponentCases");
  const size_t before = host::demoBuilders().size();
  hostapi::registerDemoBuilder({name, {}, [](const host::DemoBuildContext&) {}});
  const QStringList order = namesOf(host::orderDemoBuilders(host::demoBuilders()));
  EXPECT_EQ(order.size(), qsizetype(before) + 1);
  EXPECT_EQ(order.back(), name);
  EXPECT_THROW(hostapi::registerDemoBuilder({name, {}, [](const host::DemoBuildContext&) {}}), std::logic_error);
  EXPECT_THROW(host::registerDemoBuilder({name, {}, [](const host::DemoBuildContext&) {}}), std::logic_error);
  EXPECT_THROW(host::registerDemoBuilder({QStringLiteral("users"), {}, [](const host::DemoBuildContext&) {}}),
               std::logic_error);
  EXPECT_THROW(host::registerDemoBuilder({QStringLiteral("kitting"), {}, [](const host::DemoBuildContext&) {}}),
               std::logic_error);
}

}  // namespace
