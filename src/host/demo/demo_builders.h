#pragma once
// The builders of the demo account's data: the generated master data, orders
// and stock, then one area's cases each (column sets, captions, users, and
// the components' own cases). The builder's type is the
// host's contract (hostapi/demo_builder.h): a component registers its own
// from its registerDemo(), which the program's registration calls
// (host::registerDemos, apps/wareside), and the host's are in its table
// here.
//
// The demo runs them each after those it names and otherwise in the order
// they are given: the host's table, with each registered builder placed
// right after the last of the builders it names (behind those registered
// before it at that place; one naming none at the end). A builder writes
// rows that later ones may read, and the ids an account hands out follow the
// order, so the order is part of the demo's data: a new builder names what
// it needs and goes after it.

#include "hostapi/demo_builder.h"

#include <QString>
#include <vector>

#include "platform/db/fwd.h"

namespace host {

using DemoBuildContext = hostapi::DemoBuildContext;
using DemoBuilder = hostapi::DemoBuilder;

// The demo users ("clerk", "sales" ...) with their rights and the records
// they may see, in the account `accountId`.
void addDemoUsers(db::Connection& c, const QString& accountId);

// The host's builders, in the order they run when nothing else is asked.
const std::vector<DemoBuilder>& hostDemoBuilders();

// The generator's master data, orders and stock: the host's first builder,
// the day, scale and sales-order lines from `x` (demo_data.h).
void writeGeneratedDemoData(const DemoBuildContext& x);

// The builders that run in the generator's transaction (generateDemoData):
// the generator and those that come after it and before the column sets,
// in the order they run.
std::vector<DemoBuilder> generatorDemoBuilders();
// The others, in the order they run once the generator's data is there.
std::vector<DemoBuilder> accountDemoBuilders();

// Adds a builder to those every demo account runs (hostapi's
// registerDemoBuilder), refusing as well a name of the host's table: throws
// std::logic_error when a builder of that name is there already.
void registerDemoBuilder(DemoBuilder builder);

// The host's builders with the registered ones placed among them
// (placeDemoBuilders).
std::vector<DemoBuilder> demoBuilders();

// `host` with each of `registered`, in turn, placed right after the last
// builder it names that is there already, behind the registered builders
// placed right after that one before it; one that names none of them goes
// at the end.
std::vector<DemoBuilder> placeDemoBuilders(const std::vector<DemoBuilder>& host,
                                           const std::vector<DemoBuilder>& registered);

// `builders` in the order they run: each after the builders it names, and
// otherwise in the order given. Throws std::logic_error naming the builders
// at fault when two have one name, one names a builder that is not there, or
// some wait for each other.
std::vector<DemoBuilder> orderDemoBuilders(const std::vector<DemoBuilder>& builders);

}  // namespace host
