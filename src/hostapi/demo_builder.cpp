/*
 * Keeps three process-wide lists (builders, column sets, captions) that components fill through
 * the register functions and the demo account's creation reads back. One mutex guards all three.
 * Readers get copies, so they can walk a list without holding the lock.
 */
#include "hostapi/demo_builder.h"

#include <algorithm>
#include <mutex>
#include <stdexcept>

namespace hostapi {

namespace {

// Not recursive: code that holds it must not call another function here that locks it.
std::mutex& registeredMutex() {
  static std::mutex mutex;
  return mutex;
}

// Hands out the live list, so the caller must hold registeredMutex() while using the reference.
std::vector<DemoBuilder>& registered() {
  static std::vector<DemoBuilder> builders;
  return builders;
}

std::vector<DemoColumnSet>& registeredColumnSets() {
  static std::vector<DemoColumnSet> sets;
  return sets;
}

std::vector<DemoCaption>& registeredCaptions() {
  static std::vector<DemoCaption> captions;
  return captions;
}

}  // namespace

void registerDemoCaptions(std::vector<DemoCaption> captions) {
  const std::lock_guard<std::mutex> lock(registeredMutex());
  // All or none: a caption refused leaves the registered ones as they were.
  std::vector<DemoCaption> all = registeredCaptions();
  // Searching the growing copy also catches repeats within one batch: the same caption twice with
  // equal texts is stored once.
  for (DemoCaption& caption : captions) {
    const auto known =
        std::find_if(all.begin(), all.end(), [&](const DemoCaption& c) { return c.simplified == caption.simplified; });
    if (known == all.end()) {
      all.push_back(std::move(caption));
    } else if (known->traditional != caption.traditional || known->english != caption.english) {
      throw std::logic_error(QStringLiteral("The caption \"%1\" is registered already with other texts (%2, %3).")
                                 .arg(caption.simplified, known->traditional, known->english)
                                 .toStdString());
    }
  }
  registeredCaptions() = std::move(all);
}

std::vector<DemoCaption> registeredDemoCaptions() {
  const std::lock_guard<std::mutex> lock(registeredMutex());
  return registeredCaptions();
}

void registerDemoColumnSets(std::vector<DemoColumnSet> sets) {
  const std::lock_guard<std::mutex> lock(registeredMutex());
  // Repeated keys are kept; the first registered wins, as a set is written only while its key has
  // none.
  for (DemoColumnSet& set : sets) registeredColumnSets().push_back(std::move(set));
}

std::vector<DemoColumnSet> registeredDemoColumnSets() {
  const std::lock_guard<std::mutex> lock(registeredMutex());
  return registeredColumnSets();
}

void registerDemoBuilder(DemoBuilder builder) {
  const std::lock_guard<std::mutex> lock(registeredMutex());
  // The name check is exact, including case, and throws before the list changes.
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
  // what() holds UTF-8, so read it back with QString::fromUtf8.
  throw std::runtime_error(QStringLiteral("The demo account lacks %1.").arg(what).toStdString());
}

}  // namespace demo

}  // namespace hostapi
