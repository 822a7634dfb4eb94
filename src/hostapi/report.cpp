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

std::vector<ReportColumn>& columns() {
  static std::vector<ReportColumn> registered;
  return registered;
}

}  // namespace

void registerReportColumn(ReportColumn column) {
  const std::lock_guard<std::mutex> lock(reportsMutex());
  for (const ReportColumn& c : columns())
    if (c.field.compare(column.field, Qt::CaseInsensitive) == 0) return;
  columns().push_back(std::move(column));
}

std::vector<ReportColumn> reportColumns() {
  const std::lock_guard<std::mutex> lock(reportsMutex());
  return columns();
}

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
