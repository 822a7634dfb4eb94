#pragma once
// The host's report engine ("KoPallasReport.Report"): opens one of the
// host's reports under the condition of a filter the caller filled, in a
// window of the portal.

#include "platform/com/object.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace hostapi {

class FilterSrv;
class ReportDataClass;
class VelaLogin;

// What the caller that opens a report hands the engine for the report's data
// class: the engine gives it to the class's factory (ComponentReport::makeData)
// and keeps nothing of it besides. A component derives its own, so that each
// report works on the state of the window that opened it, however many of
// its windows are open in the process.
class ReportOpener {
 public:
  virtual ~ReportOpener() = default;
};

inline constexpr char16_t kPallasReportClassName[] = u"KoPallasReport.Report";

class PallasReport : public com::Object {
 public:
  // Shows the report `name` of sub-system `subsysId` for the login, its rows
  // limited by the filter's SQL text (all rows when the filter has none).
  // The filter comes back as the report leaves it; `flag` is the caller's
  // and kept. Throws com::Error naming the report when the host has no
  // report of that name, and when the login or the filter is missing.
  void OpenReport(const QString& name, std::shared_ptr<VelaLogin> login, const QString& subsysId,
                  std::shared_ptr<FilterSrv>& filter, bool& flag) {
    OpenReport(name, login, subsysId, filter, flag, nullptr);
  }
  // The same, a component's report made for `opener`: its data class is made
  // by the component's factory from what the opener hands over (none: the
  // factory is given none).
  virtual void OpenReport(const QString& name, std::shared_ptr<VelaLogin> login, const QString& subsysId,
                          std::shared_ptr<FilterSrv>& filter, bool& flag,
                          std::shared_ptr<const ReportOpener> opener) = 0;
};

// Makes the data class of a component's report for what the report's opener
// handed the engine (null when it handed nothing). Throws when it cannot.
using ReportDataFactory =
    std::function<std::shared_ptr<ReportDataClass>(const std::shared_ptr<const ReportOpener>& opener)>;

// A report whose rows a component's data class supplies: the report id, the
// factory of its data class, the title the account stores (its filter is
// found by it), and the message key of the title a clerk reads.
struct ComponentReport {
  QString id;
  ReportDataFactory makeData;
  QString title;
  QString titleKey;
};

// Offers a component's report through the engine, from the component's
// registration; a report whose id is offered already is kept as it is.
void registerComponentReport(ComponentReport report);

// The reports components offer, in the order they were registered.
std::vector<ComponentReport> componentReports();

// A column a clerk reads in the component reports: the field of the report's
// rows (without regard to case) and the message key of its caption. A
// component report shows the registered columns its rows have, in the order
// registered, under their captions in the clerk's language; the other
// columns (ids, ratios, paths) stay out. A report with none of them shows all
// of its columns under their field names.
struct ReportColumn {
  QString field;
  QString captionKey;
};

// Offers a component's report column, from the component's registration; a
// field registered already (in any case) keeps its caption.
void registerReportColumn(ReportColumn column);

// The report columns components offer, in the order they were registered.
std::vector<ReportColumn> reportColumns();

}  // namespace hostapi
