/*
 * Keeps one process-wide list of toolbar data, where adding and finding share one test of which
 * form an entry belongs to.
 */
#include "hostapi/toolbar_data.h"

#include "hostapi/registered.h"

#include <utility>

namespace hostapi {

namespace {

bool sameForm(const ToolbarData& d, const QString& formKey, const QString& subsystem) {
  // Sub-systems "ST" and "st" match; form keys "Ab" and "ab" do not.
  return d.formKey == formKey && d.subsystem.compare(subsystem, Qt::CaseInsensitive) == 0;
}

Registered<ToolbarData>& toolbarForms() {
  // Built on the first call, so registering during another file's static initialisation also
  // works.
  static Registered<ToolbarData> registered(
      [](const ToolbarData& a, const ToolbarData& b) { return sameForm(a, b.formKey, b.subsystem); });
  return registered;
}

}  // namespace

void registerToolbarData(ToolbarData data) { toolbarForms().add(std::move(data)); }

std::optional<ToolbarData> registeredToolbarData(const QString& formKey, const QString& subsystem) {
  return toolbarForms().find([&](const ToolbarData& d) { return sameForm(d, formKey, subsystem); });
}

}  // namespace hostapi
