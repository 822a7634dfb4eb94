#pragma once
// The builders of the demo account's data beyond the generated master data,
// orders and stock: each adds one area's cases (column sets, users, the
// issue cases, export orders, kitting, barcodes, weighing ...).
//
// A builder has a name, the names of the builders it comes after, and its
// work. The demo runs them each after those it names and otherwise in the
// order they are given: the host's own first (hostDemoBuilders), then those
// registered for the components (registerDemoBuilder, called by the
// program's registration, which alone may know both the host and them). A builder writes rows that later ones may
// read, and the ids an account hands out follow the order, so the order
// is part of the demo's data: a new builder names what it needs and goes
// after it.

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "platform/db/fwd.h"

namespace host {

// What a builder works on.
struct DemoBuildContext {
  db::Connection& account;
  QString accountId;
  QDate today;  // the demo's day
  // Told how far the demo is (0 to 100) and the message key of its step.
  std::function<void(int percent, const QString& step)> report;
};

struct DemoBuilder {
  QString name;
  QStringList after;  // the builders it comes after
  std::function<void(const DemoBuildContext&)> build;
};

// The demo users ("clerk", "sales" ...) with their rights and the records
// they may see, in the account `accountId`.
void addDemoUsers(db::Connection& c, const QString& accountId);

// The host's builders, in the order they run when nothing else is asked.
const std::vector<DemoBuilder>& hostDemoBuilders();

// Adds a component's builder to those every demo account runs after the
// host's. Throws std::logic_error when a builder of that name is
// registered already.
void registerDemoBuilder(DemoBuilder builder);

// The host's builders and the registered ones.
std::vector<DemoBuilder> demoBuilders();

// `builders` in the order they run: each after the builders it names, and
// otherwise in the order given. Throws std::logic_error naming the builders
// at fault when two have one name, one names a builder that is not there, or
// some wait for each other.
std::vector<DemoBuilder> orderDemoBuilders(const std::vector<DemoBuilder>& builders);

}  // namespace host
