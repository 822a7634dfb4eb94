/*
 * Keeps the host's own table of demo builders, merges the registered ones into it and cuts the
 * sorted result into two runs. Data goes from hostDemoBuilders and hostapi's registry through
 * placeDemoBuilders, which sets the preferred order, into orderDemoBuilders, which checks the
 * names and settles the final one. generatorDemoBuilders and accountDemoBuilders each work that
 * order out anew and cut it at "columnSets", so together they cover each builder once only if
 * nothing is registered between the two calls.
 */
#include "host/demo/demo_builders.h"

#include "host/demo/demo_captions.h"
#include "host/demo/demo_column_sets.h"

#include <QHash>
#include <stdexcept>

namespace host {

namespace {

using Context = DemoBuildContext;

}  // namespace

const std::vector<DemoBuilder>& hostDemoBuilders() {
  // Built once, at the first call, so the returned reference stays valid. Only captions names a
  // predecessor; the others keep their places because the sort prefers the given order, so moving
  // an entry here moves its writing.
  static const std::vector<DemoBuilder> builders = {
      // Written in one transaction with those that come right after it
      // (generateDemoData), before the column sets.
      {QStringLiteral("generator"), {}, [](const Context& x) { writeGeneratedDemoData(x); }},
      {QStringLiteral("columnSets"),
       {},
       [](const Context& x) {
         x.report(90, QStringLiteral("Wareside.Host.Demo.Step.ColumnSets"));
         // The components' (registerDemoColumnSets), in the order they were
         // registered; before the captions, which caption the sets there.
         installDemoColumnSets(x.account, hostapi::registeredDemoColumnSets());
       }},
      {QStringLiteral("captions"),
       {QStringLiteral("columnSets")},
       [](const Context& x) { addDemoCaptions(x.account, hostapi::registeredDemoCaptions()); }},
      {QStringLiteral("users"),
       {},
       [](const Context& x) {
         x.report(95, QStringLiteral("Wareside.Host.Demo.Step.Users"));
         addDemoUsers(x.account, x.accountId);
       }},
  };
  return builders;
}

void registerDemoBuilder(DemoBuilder builder) {
  // A host name has to be refused here, as orderDemoBuilders would otherwise throw over the double
  // name only when a demo is built.
  for (const DemoBuilder& b : hostDemoBuilders()) {
    if (b.name == builder.name)
      throw std::logic_error(
          QStringLiteral("A demo builder named \"%1\" is registered already.").arg(builder.name).toStdString());
  }
  hostapi::registerDemoBuilder(std::move(builder));
}

std::vector<DemoBuilder> demoBuilders() {
  return placeDemoBuilders(hostDemoBuilders(), hostapi::registeredDemoBuilders());
}

namespace {

// Where the builders after the generator's transaction begin: at the column
// sets, the host's first builder of its own account data.
std::vector<DemoBuilder>::const_iterator accountBuildersIn(const std::vector<DemoBuilder>& ordered) {
  for (auto it = ordered.begin(); it != ordered.end(); ++it)
    if (it->name == QLatin1String("columnSets")) return it;
  // Without a column-set entry all builders would fall into the generator's transaction and none
  // into the account's run.
  return ordered.end();
}

}  // namespace

std::vector<DemoBuilder> generatorDemoBuilders() {
  const std::vector<DemoBuilder> ordered = orderDemoBuilders(demoBuilders());
  return std::vector<DemoBuilder>(ordered.begin(), accountBuildersIn(ordered));
}

std::vector<DemoBuilder> accountDemoBuilders() {
  const std::vector<DemoBuilder> ordered = orderDemoBuilders(demoBuilders());
  return std::vector<DemoBuilder>(accountBuildersIn(ordered), ordered.end());
}

std::vector<DemoBuilder> placeDemoBuilders(const std::vector<DemoBuilder>& host,
                                           const std::vector<DemoBuilder>& registered) {
  std::vector<DemoBuilder> placed = host;
  // Runs parallel to `placed` and marks the entries that came from the registry; both get the same
  // insertion so that their indexes keep matching.
  std::vector<bool> wasRegistered(placed.size(), false);
  // With P and then Q registered after the generator, P lands at index 1; Q starts at 1, steps
  // over P and lands at 2. An R that names P starts at 2, steps over Q and lands at 3.
  for (const DemoBuilder& builder : registered) {
    size_t at = placed.size();
    for (size_t i = 0; i < placed.size(); ++i)
      if (builder.after.contains(placed[i].name)) at = i + 1;
    while (at < placed.size() && wasRegistered[at]) ++at;
    placed.insert(placed.begin() + qsizetype(at), builder);
    wasRegistered.insert(wasRegistered.begin() + qsizetype(at), true);
  }
  return placed;
}

std::vector<DemoBuilder> orderDemoBuilders(const std::vector<DemoBuilder>& builders) {
  QHash<QString, size_t> index;
  for (size_t i = 0; i < builders.size(); ++i) {
    if (index.contains(builders[i].name))
      throw std::logic_error(QStringLiteral("Two demo builders are named \"%1\".").arg(builders[i].name).toStdString());
    index.insert(builders[i].name, i);
  }
  // Gathered in full before throwing, so one message lists each bad reference. The check has to
  // come before the sort, where index.value would give 0 for a missing name and wait for the wrong
  // builder.
  QStringList unknown;
  for (const DemoBuilder& b : builders) {
    for (const QString& name : b.after)
      if (!index.contains(name)) unknown << QStringLiteral("%1 (after %2)").arg(b.name, name);
  }
  if (!unknown.isEmpty())
    throw std::logic_error(QStringLiteral("Demo builders come after builders that are not there: %1")
                               .arg(unknown.join(QStringLiteral(", ")))
                               .toStdString());
  // Each round takes the first builder in the given order whose builders
  // before it have all run.
  std::vector<bool> done(builders.size(), false);
  std::vector<DemoBuilder> ordered;
  // Given A (after C), B, C: the first round skips A and takes B, the second takes C, the third A.
  while (ordered.size() < builders.size()) {
    bool took = false;
    for (size_t i = 0; i < builders.size() && !took; ++i) {
      if (done[i]) continue;
      bool ready = true;
      for (const QString& name : builders[i].after) ready = ready && done[index.value(name)];
      if (!ready) continue;
      done[i] = true;
      ordered.push_back(builders[i]);
      took = true;
    }
    // A round that takes nothing means the rest hold a cycle, be it one builder naming itself;
    // without the throw the loop would not end.
    if (!took) {
      QStringList waiting;
      for (size_t i = 0; i < builders.size(); ++i)
        if (!done[i]) waiting << builders[i].name;
      throw std::logic_error(QStringLiteral("Demo builders wait for each other: %1")
                                 .arg(waiting.join(QStringLiteral(", ")))
                                 .toStdString());
    }
  }
  return ordered;
}

}  // namespace host
