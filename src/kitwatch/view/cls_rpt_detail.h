#pragma once
// The kitting view's report data classes, created by the host's report
// engine by name ("Kitwatch.clsRpt_XCLDetail", "Kitwatch.clsRpt_PuZTDetail",
// "Kitwatch.clsRpt_MoZTDetail", and "Kitwatch.clsRpt_LevelReport" for the
// level report): each names the work table the view prepared and copies it
// into the engine's table; the level report's rows go in the order of the
// tree, each with its depth.

#include "hostapi/report_data.h"

#include <functional>
#include <memory>

namespace kitwatch {

struct Session;

// The level report's column of a row's depth in the tree (1 for a product).
inline constexpr char kLevelReportDepthColumn[] = "iTreeDepth";

class clsRpt_Detail : public hostapi::ReportDataClass {
 public:
  // A report of the view whose session is `session`.
  clsRpt_Detail(int report, std::shared_ptr<Session> session) : report_(report), session_(std::move(session)) {}
  QString StrSubTitle() override { return {}; }
  QString TempTablename() override;
  // The engine's refresh: the stock report prepared again for the view's
  // parts and warehouses; the production report under the report's filter
  // (from ObjReportManager), whose date and part items take the view's. On
  // mConn. A failure is shown (false); the purchase and level reports keep
  // their rows.
  bool MoveDataDetail() override;
  void GETSQL(hostapi::ReportContext& e) override;

 private:
  int report_;  // DetailReport as int; 0 the level report
  std::shared_ptr<Session> session_;
};

// The session of the view that opens a report, asked when the engine creates
// the report's class; none: the class is not made.
using ReportSessionOf = std::function<std::shared_ptr<Session>()>;
// Registers the four classes (once), each made on the session `opener` gives.
void registerReportClasses(ReportSessionOf opener);

}  // namespace kitwatch
