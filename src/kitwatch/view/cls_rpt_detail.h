#pragma once
// The kitting view's report data classes, created by the host's report
// engine by name ("Kitwatch.clsRpt_XCLDetail", "Kitwatch.clsRpt_PuZTDetail",
// "Kitwatch.clsRpt_MoZTDetail", and "Kitwatch.clsRpt_LevelReport" for the
// level report): each names the work table the view prepared and copies it
// into the engine's table; the level report's rows go in the order of the
// tree, each with its depth.

#include "hostapi/report_data.h"

namespace kitwatch {

// The level report's column of a row's depth in the tree (1 for a product).
inline constexpr char kLevelReportDepthColumn[] = "iTreeDepth";

class clsRpt_Detail : public hostapi::ReportDataClass {
 public:
  explicit clsRpt_Detail(int report) : report_(report) {}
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
  int report_;   // DetailReport as int; 0 the level report
};

// Registers the four classes (once).
void registerReportClasses();

}  // namespace kitwatch
