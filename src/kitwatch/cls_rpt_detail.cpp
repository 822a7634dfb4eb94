/*
 * Feeds Kitwatch's detail and level reports to the report engine. One class serves four registered
 * names and is told apart by the report number it is made with; 0 is the level report.
 * MoveDataDetail prepares the data of two of the reports, and GETSQL copies the table
 * TempTablename names into the engine's target table.
 */
#include "kitwatch/cls_rpt_detail.h"

#include "hostapi/login.h"
#include "kitwatch/cls_vi_ziru.h"
#include "kitwatch/frm_qlzw_view2_rules.h"
#include "kitwatch/session.h"
#include "kitwatch/view_services.h"
#include "platform/db/connection.h"
#include "platform/db/text_command.h"

#include <memory>
#include <stdexcept>

namespace kitwatch {

QString clsRpt_Detail::TempTablename() {
  if (report_ == 0) return ReportResultTable();
  return detailTables(report_).main;
}

// The other reports need no preparation here and succeed at once. A failure is shown to the user
// and returned as false, so no exception leaves this method.
bool clsRpt_Detail::MoveDataDetail() {
  const auto report = static_cast<DetailReport>(report_);
  if (report != DetailReport::Stock && report != DetailReport::ProductionNotIssued) return true;
  try {
    if (!mConn) throw std::runtime_error("The report engine gave no connection.");
    if (report == DetailReport::Stock) {
      prepareDetailReport(*mConn, report_, QString(), QString(), QString());
    } else {
      objFilter = ObjReportManager ? ObjReportManager->ReportFilterByName(ReportTitle) : nullptr;
      prepareProductionDetailByFilter(*mConn, objFilter.get());
    }
  } catch (const std::exception& e) {
    objFilter.reset();
    ObjReportManager.reset();
    ShowHostMessage(KitText("Vela.Rb.Zr_Kitwatch.cls400") + QString::fromUtf8(e.what()));
    return false;
  }
  // The filter and the manager are the engine's: not kept past the call.
  objFilter.reset();
  ObjReportManager.reset();
  return true;
}

void clsRpt_Detail::GETSQL(hostapi::ReportContext& e) {
  const auto login = e.Login();
  if (!login) throw std::runtime_error("The report has no login.");
  db::Connection connection;
  connection.Open(login->KoDbName());
  e.SetMode(2);
  // The level report's table name is used as it stands; the detail tables are named without their
  // database, so TEMPDB is put in front.
  const QString source =
      report_ == 0 ? TempTablename() : QStringLiteral("TEMPDB..[") + TempTablename() + QLatin1Char(']');
  db::executeText(connection, QStringLiteral(" select * Into %1 from  %2").arg(e.TargetTable(), source));
  connection.Close();
}

void registerReportClasses() {
  struct Named {
    const char* name;
    int report;
  } const classes[] = {{"Kitwatch.clsRpt_XCLDetail", static_cast<int>(DetailReport::Stock)},
                       {"Kitwatch.clsRpt_PuZTDetail", static_cast<int>(DetailReport::PurchaseInTransit)},
                       {"Kitwatch.clsRpt_MoZTDetail", static_cast<int>(DetailReport::ProductionNotIssued)},
                       {"Kitwatch.clsRpt_LevelReport", 0}};
  for (const Named& c : classes) {
    const QString name = QString::fromLatin1(c.name);
    const int report = c.report;
    // Names already registered are skipped, so a repeated call does no harm.
    if (!com::isRegistered(name)) com::registerClass(name, [report] { return std::make_shared<clsRpt_Detail>(report); });
  }
}

}  // namespace kitwatch
