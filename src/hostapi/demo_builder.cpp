#include "hostapi/demo_builder.h"

#include <mutex>
#include <stdexcept>

namespace hostapi {

namespace {

std::mutex& registeredMutex() {
  static std::mutex mutex;
  return mutex;
}

std::vector<DemoBuilder>& registered() {
  static std::vector<DemoBuilder> builders;
  return builders;
}

std::vector<DemoColumnSet>& registeredColumnSets() {
  static std::vector<DemoColumnSet> sets;
  return sets;
}

}  // namespace

void registerDemoColumnSets(std::vector<DemoColumnSet> sets) {
  const std::lock_guard<std::mutex> lock(registeredMutex());
  for (DemoColumnSet& set : sets) registeredColumnSets().push_back(std::move(set));
}

std::vector<DemoColumnSet> registeredDemoColumnSets() {
  const std::lock_guard<std::mutex> lock(registeredMutex());
  return registeredColumnSets();
}

void registerDemoBuilder(DemoBuilder builder) {
  const std::lock_guard<std::mutex> lock(registeredMutex());
  for (const DemoBuilder& b : registered()) {
    if (b.name == builder.name)
      throw std::logic_error(
          QStringLiteral("A demo builder named \"%1\" is registered already.").arg(builder.name).toStdString());
  }
  registered().push_back(std::move(builder));
}

std::vector<DemoBuilder> registeredDemoBuilders() {
  const std::lock_guard<std::mutex> lock(registeredMutex());
  return registered();
}

namespace demo {

void lacking(const QString& what) {
  throw std::runtime_error(QStringLiteral("The demo account lacks %1.").arg(what).toStdString());
}

}  // namespace demo

}  // namespace hostapi
