/*
 * Holds two independent process-wide lists, component reports and their columns, filled at
 * registration and read back as copies.
 */
#include "hostapi/report.h"

#include "hostapi/registered.h"

#include <utility>

namespace hostapi {

namespace {

Registered<ComponentReport>& reports() {
  // Ids compare exactly: "Stock" and "stock" are two reports, though as column fields they would
  // be one.
  static Registered<ComponentReport> registered(
      [](const ComponentReport& a, const ComponentReport& b) { return a.id == b.id; });
  return registered;
}

Registered<ReportColumn>& columns() {
  static Registered<ReportColumn> registered(
      [](const ReportColumn& a, const ReportColumn& b) { return a.field.compare(b.field, Qt::CaseInsensitive) == 0; });
  return registered;
}

}  // namespace

// The result of add is dropped, so the caller isn't told of a duplicate field.
void registerReportColumn(ReportColumn column) { columns().add(std::move(column)); }

std::vector<ReportColumn> reportColumns() { return columns().all(); }

void registerComponentReport(ComponentReport report) { reports().add(std::move(report)); }

std::vector<ComponentReport> componentReports() { return reports().all(); }

}  // namespace hostapi
