#pragma once
// The kitting view's report data classes (clsRpt_XCLDetail, clsRpt_PuZTDetail,
// clsRpt_MoZTDetail, and clsRpt_LevelReport for the level report), made by
// the host's report engine for the view that opens the report: each names
// the work table the view prepared and copies it into the engine's table;
// the level report's rows go in the order of the tree, each with its depth.

#include "hostapi/report.h"
#include "hostapi/report_data.h"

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

// What a kitting view hands the host's report engine when it opens a
// report: its session, on which the report's data class is made.
struct KitReportOpener final : hostapi::ReportOpener {
  explicit KitReportOpener(std::shared_ptr<Session> viewSession) : session(std::move(viewSession)) {}
  std::shared_ptr<Session> session;
};

// Offers the four reports through the host's engine (once), each data class
// made on the session its opener hands over (KitReportOpener).
void registerReportClasses();

// Opens the report `reportId` through the host's report engine for the view
// on `s`: the report's data class works on `s`. False when the host has no
// report engine.
bool OpenKitReport(Session& s, const QString& reportId);

}  // namespace kitwatch
