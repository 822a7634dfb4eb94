// The stock button's menu: the host's current-stock report for the current
// demand row or for every demand row of the middle grid.

#include "earmarklot/workbench/forms/frm_stock_reserv_form.h"

#include "earmarklot/session.h"
#include "earmarklot/workbench/workbench_output.h"
#include "hostapi/filter.h"
#include "hostapi/login.h"
#include "hostapi/report.h"
#include "hostapi/vouch_list.h"
#include "platform/com/object.h"

#include <stdexcept>

namespace earmarklot {
namespace {

const QString kReportName = QStringLiteral("现存量查询");
const QString kSubsystem = QStringLiteral("ST");

// Finds a filter item by key, ignoring case, with indexes running from 1 to Count(). A missing
// item throws, so the report is not opened with one of its conditions silently left out.
hostapi::FilterItem& itemOf(hostapi::FilterSrv& filter, const char* key) {
  const QString wanted = QString::fromLatin1(key);
  for (int i = 1; i <= filter.Count(); ++i)
    if (filter.Item(i).Key().compare(wanted, Qt::CaseInsensitive) == 0) return filter.Item(i);
  throw std::runtime_error(
      QStringLiteral("The filter \"%1\" has no item \"%2\".").arg(kReportName, wanted).toStdString());
}

// The row must be a data row: row 0 is the grid's header, and both callers start at row 1.
DemandKeyCells keyCells(const hostapi::VouchList& mid, int row) {
  return {mid.TextMatrix(row, QStringLiteral("cinvcode")), mid.TextMatrix(row, QStringLiteral("isotype")),
          mid.TextMatrix(row, QStringLiteral("cSoCode")), mid.TextMatrix(row, QStringLiteral("iSoSeq"))};
}

}  // namespace

// Menu keys are matched in lower case; a key other than these two does nothing.
void StockReservForm::ButtonMenuClick(const QString& /*buttonKey*/, const QString& menuKey) {
  const QString key = menuKey.toLower();
  if (key == QLatin1String("tlbrow")) {
    StockQueryRow();
  } else if (key == QLatin1String("tlbbatch")) {
    StockQueryAll();
  }
}

// Puts a new report and filter on the session in place of the earlier pair, then runs three steps
// whose order matters: the filter is opened, fill sets its conditions, and the report opens with
// the filled filter. If fill throws, the report does not open, though the session already holds
// the new objects.
void StockReservForm::openStockReport(const std::function<void(hostapi::FilterSrv&)>& fill) {
  Session& s = session();
  if (!s.g_oLogin) throw std::runtime_error("the workbench has no login");
  s.g_oStockReport = com::create<hostapi::PallasReport>(QString::fromUtf16(hostapi::kPallasReportClassName));
  s.g_oFilter = com::create<hostapi::FilterSrv>(QString::fromUtf16(hostapi::kFilterSrvClassName));
  bool flag = true;
  QString text;
  long opened = flag ? 1 : 0;
  // Opened for filling: the answer tells nothing the query needs.
  s.g_oFilter->OpenFilter(s.g_oLogin->OldLogin(), QString(), kReportName, kSubsystem, text, opened);
  fill(*s.g_oFilter);
  s.g_oStockReport->OpenReport(kReportName, s.g_oLogin->OldLogin(), kSubsystem, s.g_oFilter, flag);
}

void StockReservForm::StockQueryRow() {
  // The row query runs only while the middle grid is the active list; the query for all rows has
  // no such condition.
  if (m_sActiveList.toLower() != QLatin1String("listmid")) return;
  const hostapi::VouchList& mid = grid(QStringLiteral("ListMid"));
  // No data row is current in an empty grid: its header holds no demand.
  if (mid.Row() < 1 || mid.Row() >= mid.rows()) return;
  const DemandKeyCells row = keyCells(mid, mid.Row());
  openStockReport([&](hostapi::FilterSrv& filter) {
    // First and second value get the same code, so the range narrows to this one item.
    hostapi::FilterItem& item = itemOf(filter, "I.cInvCode");
    item.SetFirstValue(row.invCode);
    item.SetSecondValue(row.invCode);
    itemOf(filter, "CS.iSoType").SetFirstValue(row.soType);
    hostapi::FilterItem& code = itemOf(filter, "CS.cSoCode");
    code.SetFirstValue(row.soCode);
    code.SetSecondValue(row.soCode);
    // A demand by order code (sales or export order) has no line.
    if (row.soType != QLatin1String("5") && row.soType != QLatin1String("6")) {
      // For a type other than 5 or 6 the line number narrows the query further, again with equal
      // bounds.
      hostapi::FilterItem& seq = itemOf(filter, "CS.iSoSeq");
      seq.SetFirstValue(row.soSeq);
      seq.SetSecondValue(row.soSeq);
    }
  });
}

void StockReservForm::StockQueryAll() {
  const hostapi::VouchList& mid = grid(QStringLiteral("ListMid"));
  if (mid.rows() <= 1) return;
  std::vector<DemandKeyCells> rows;
  // rows() counts the header: with 4 rows, space for 3 is reserved and r runs from 1 to 3.
  rows.reserve(static_cast<std::size_t>(mid.rows() - 1));
  for (int r = 1; r < mid.rows(); ++r) rows.push_back(keyCells(mid, r));
  const QString condition = stockQueryCondition(rows);
  // One SQL condition built from all the rows goes in through the item code's filter item, in
  // place of first and second values.
  openStockReport([&](hostapi::FilterSrv& filter) { itemOf(filter, "I.cInvCode").SetSqlText(condition); });
}

}  // namespace earmarklot
