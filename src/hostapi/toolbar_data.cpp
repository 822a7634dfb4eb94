#include "hostapi/toolbar_data.h"

#include <mutex>

namespace hostapi {

namespace {

std::mutex& toolbarDataMutex() {
  static std::mutex mutex;
  return mutex;
}

std::vector<ToolbarData>& toolbarForms() {
  static std::vector<ToolbarData> registered;
  return registered;
}

const ToolbarData* findForm(const QString& formKey, const QString& subsystem) {
  for (const ToolbarData& d : toolbarForms())
    if (d.formKey == formKey && d.subsystem.compare(subsystem, Qt::CaseInsensitive) == 0) return &d;
  return nullptr;
}

}  // namespace

void registerToolbarData(ToolbarData data) {
  const std::lock_guard<std::mutex> lock(toolbarDataMutex());
  if (!findForm(data.formKey, data.subsystem)) toolbarForms().push_back(std::move(data));
}

std::optional<ToolbarData> registeredToolbarData(const QString& formKey, const QString& subsystem) {
  const std::lock_guard<std::mutex> lock(toolbarDataMutex());
  if (const ToolbarData* d = findForm(formKey, subsystem)) return *d;
  return std::nullopt;
}

}  // namespace hostapi
