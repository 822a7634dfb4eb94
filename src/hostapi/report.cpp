#include "hostapi/report.h"

#include <mutex>

namespace hostapi {

namespace {

std::mutex& reportsMutex() {
  static std::mutex mutex;
  return mutex;
}

std::vector<ComponentReport>& reports() {
  static std::vector<ComponentReport> registered;
  return registered;
}

}  // namespace

void registerComponentReport(ComponentReport report) {
  const std::lock_guard<std::mutex> lock(reportsMutex());
  for (const ComponentReport& r : reports())
    if (r.id == report.id) return;
  reports().push_back(std::move(report));
}

std::vector<ComponentReport> componentReports() {
  const std::lock_guard<std::mutex> lock(reportsMutex());
  return reports();
}

}  // namespace hostapi
