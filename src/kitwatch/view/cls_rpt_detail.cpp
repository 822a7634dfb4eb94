#include "kitwatch/view/cls_rpt_detail.h"

#include "hostapi/login.h"
#include "hostapi/report.h"
#include "kitwatch/query/cls_vi_ziru.h"
#include "kitwatch/session.h"
#include "kitwatch/view/frm_qlzw_view2_rules.h"
#include "kitwatch/view/report_columns.h"
#include "kitwatch/view/view_services.h"
#include "platform/com/object.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/values/quoting.h"

#include <QStringList>
#include <QVariantList>

#include <memory>
#include <stdexcept>
#include <vector>

namespace kitwatch {

namespace {

// The level report's rows as the report procedure hands them out: in the
// order of the tree (each row after its parent, the rows of one order and
// line together), each with its depth, 1 for a product and k + 1 for a
// component k levels below it. Written into `target` in that order, the
// depth in the column kLevelReportDepthColumn.
void copyLevelReportRows(db::Connection& connection, const QString& source, const QString& target) {
  QStringList columns;
  std::vector<QVariantList> rows;
  {
    db::Recordset rs = db::openText(
        connection, QStringLiteral(" exec Proc_Zr_Rb_QlGetReportSource %1").arg(values::sqlLiteral(source)));
    int depth = -1;
    for (int i = 0; i < rs.Fields().Count(); ++i) {
      const QString name = rs.Fields(i).Name();
      if (name.compare(QLatin1String("iDepth"), Qt::CaseInsensitive) == 0)
        depth = i;
      else
        columns << name;
    }
    if (depth < 0) throw std::runtime_error("The level report's rows come without their depth.");
    for (; !rs.Eof(); rs.MoveNext()) {
      QVariantList row;
      for (int i = 0; i < rs.Fields().Count(); ++i)
        if (i != depth) row << rs.Fields(i).Value();
      // The procedure counts a row's ancestors; the report shows its depth.
      row << rs.Fields(depth).Value().toLongLong() + 1;
      rows.push_back(row);
    }
  }
  db::executeText(connection, QStringLiteral("select * into %1 from %2 where 1=0").arg(target, source));
  db::executeText(connection,
                  QStringLiteral("alter table %1 add %2 int").arg(target, QLatin1String(kLevelReportDepthColumn)));
  columns << QLatin1String(kLevelReportDepthColumn);
  db::insertRows(connection, target, columns, rows);
}

// The data class of report `report` on the session of the view that opens
// it; a report opened by no kitting view is refused.
std::shared_ptr<hostapi::ReportDataClass> reportDataFor(int report,
                                                        const std::shared_ptr<const hostapi::ReportOpener>& opener) {
  const auto* view = dynamic_cast<const KitReportOpener*>(opener.get());
  if (!view || !view->session) throw std::runtime_error("No kitting view opens this report.");
  return std::make_shared<clsRpt_Detail>(report, view->session);
}

}  // namespace

QString clsRpt_Detail::TempTablename() {
  Session& s = *session_;
  if (report_ == 0) return ReportResultTable(s);
  return detailTables(s, report_).main;
}

bool clsRpt_Detail::MoveDataDetail() {
  Session& s = *session_;
  const auto report = static_cast<DetailReport>(report_);
  if (report != DetailReport::Stock && report != DetailReport::ProductionNotIssued) return true;
  try {
    if (!mConn) throw std::runtime_error("The report engine gave no connection.");
    if (report == DetailReport::Stock) {
      prepareDetailReport(s, *mConn, report_, QString(), QString(), QString());
    } else {
      objFilter = ObjReportManager ? ObjReportManager->ReportFilterByName(ReportTitle) : nullptr;
      prepareProductionDetailByFilter(s, *mConn, objFilter.get());
    }
  } catch (const std::exception& e) {
    objFilter.reset();
    ObjReportManager.reset();
    s.ShowHostMessage(s.KitText("Vela.Rb.Zr_Kitwatch.cls400") + QString::fromUtf8(e.what()));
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
  if (report_ == 0) {
    copyLevelReportRows(connection, TempTablename(), e.TargetTable());
  } else {
    const QString source = QStringLiteral("TEMPDB..[") + TempTablename() + QLatin1Char(']');
    db::executeText(connection, QStringLiteral(" select * Into %1 from  %2").arg(e.TargetTable(), source));
  }
  connection.Close();
}

void registerReportClasses() {
  // Each with the report the host's engine opens it for: its id, the title
  // the account stores and the message key of the title a clerk reads.
  struct Named {
    int report;
    const char* id;
    const char* title;
    const char* titleKey;
  } const classes[] = {
      {static_cast<int>(DetailReport::Stock), "SA[__]a6a03cbc-f76a-4d87-bd73-f4cc29bf4900", "现存量明细表",
       "Wareside.Kitwatch.Report.Title.StockDetail"},
      {static_cast<int>(DetailReport::PurchaseInTransit), "SA[__]62cff67b-0644-47b2-97b5-5b06273f4c86",
       "采购在途明细表", "Wareside.Kitwatch.Report.Title.PurchaseDetail"},
      {static_cast<int>(DetailReport::ProductionNotIssued), "SA[__]cd13d013-7fe1-4ba9-b3a9-fb8f65619efb",
       "生产未领明细表", "Wareside.Kitwatch.Report.Title.ProductionDetail"},
      {0, "ST[__]6500e3fc-d9f3-4e04-98ac-d1586b770339", "齐料层次报表", "Wareside.Kitwatch.Report.Title.LevelReport"}};
  for (const Named& c : classes) {
    const int report = c.report;
    const hostapi::ReportDataFactory make = [report](const std::shared_ptr<const hostapi::ReportOpener>& opener) {
      return reportDataFor(report, opener);
    };
    hostapi::registerComponentReport(
        {QString::fromLatin1(c.id), make, QString::fromUtf8(c.title), QString::fromLatin1(c.titleKey)});
  }
  registerReportColumns();
}

bool OpenKitReport(Session& s, const QString& reportId) {
  std::shared_ptr<hostapi::PallasReport> engine;
  try {
    engine = com::create<hostapi::PallasReport>(QString::fromUtf16(hostapi::kPallasReportClassName));
  } catch (const com::Error&) {
    return false;
  }
  std::shared_ptr<hostapi::FilterSrv> filter;
  bool flag = false;
  // The engine may make the report's data class whenever it needs it: the
  // class takes this view's session from what the call hands over.
  engine->OpenReport(reportId, s.g_Login, QStringLiteral("ST"), filter, flag,
                     std::make_shared<const KitReportOpener>(s.weak_from_this().lock()));
  return true;
}

}  // namespace kitwatch
