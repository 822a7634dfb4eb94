#pragma once
// The host's report engine: the current-stock report "现存量查询" (current
// stock with its items, under a filter's condition) in a window of its own.

#include "hostapi/report.h"

#include <QString>

#include <functional>

class QWidget;

namespace host::report {

// What a report was asked to show: the report, the user, the filter's
// condition, the statement run and how many rows it gave.
struct ReportRequest {
  QString name;
  QString subsystem;
  QString userId;
  QString condition;
  QString statement;
  int rows = 0;
};

class ReportService final : public hostapi::PallasReport {
 public:
  using hostapi::PallasReport::OpenReport;
  void OpenReport(const QString& name, std::shared_ptr<hostapi::VelaLogin> login, const QString& subsysId,
                  std::shared_ptr<hostapi::FilterSrv>& filter, bool& flag,
                  std::shared_ptr<const hostapi::ReportOpener> opener) override;
};

// The statement of the current-stock report under `condition` ("" for all
// rows): CurrentStock as CS, Inventory as I.
QString currentStockStatement(const QString& condition);

// Told of every report window shown (tests read the request and close the
// window). Returns the observer there was.
using ReportObserver = std::function<void(const ReportRequest&, QWidget* window)>;
ReportObserver setReportObserver(ReportObserver observer);

// Registers "KoPallasReport.Report" (once).
void registerReportClass();

}  // namespace host::report
