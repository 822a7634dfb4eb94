/*
 * Opens the current stock report as a table in a window of its own. OpenReport checks its
 * arguments, builds the statement from the filter's condition, reads the rows over a connection
 * opened for this call, and then tells an observer, if one is set, about the request and the
 * window. The observer is a single callback shared by the whole process. Captions and selected
 * fields are matched by position, so the two lists must change together.
 */
#include "host/report/report_service.h"

#include "hostapi/filter.h"
#include "hostapi/host_helper.h"
#include "hostapi/services.h"
#include "hostapi/login.h"
#include "platform/com/object.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/ui/window_fit.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWidget>

namespace host::report {
namespace {

const QString kCurrentStock = QStringLiteral("现存量查询");

// Returns a reference so that callers can both invoke and replace the observer. It is made on
// first use and starts empty; no lock guards it.
ReportObserver& observer() {
  static ReportObserver instance;
  return instance;
}

// The message keys of the captions of the report's columns, in the
// statement's order.
constexpr const char* kCurrentStockColumns[] = {
    "Item",  "ItemName", "SizeModel", "Warehouse", "WarehouseName", "Batch", "DemandType", "DemandNo", "DemandLine",
    "OnHand", "Pieces", "Reserved"};

QString text(const QString& key) { return hostapi::hostHelper().GetString(key); }

// The window deletes itself when closed, so the returned pointer holds only until then. `rows`
// receives the number of records shown.
QWidget* showRows(const QString& title, db::Recordset& rs, int& rows) {
  auto* window = new QWidget(nullptr, Qt::Window);
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setObjectName(QStringLiteral("ReportWindow"));
  window->setWindowTitle(title);
  auto* table = new QTableWidget(window);
  table->setObjectName(QStringLiteral("ReportRows"));
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  QStringList captions;
  for (const char* column : kCurrentStockColumns)
    captions << text(QStringLiteral("Wareside.Host.Report.CurrentStock.") + QLatin1String(column));
  table->setColumnCount(static_cast<int>(captions.size()));
  table->setHorizontalHeaderLabels(captions);
  rows = 0;
  // `rows` is both the index of the row being added and the final count; an empty result leaves 0
  // and a table of captions only.
  for (; !rs.Eof(); rs.MoveNext(), ++rows) {
    table->insertRow(rows);
    // Reads one field per caption, twelve in all, so the statement must return at least that many.
    for (int c = 0; c < table->columnCount(); ++c) {
      const QVariant value = rs.Fields(c).Value();
      table->setItem(rows, c, new QTableWidgetItem(value.isNull() ? QString() : value.toString()));
    }
  }
  table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  auto* layout = new QVBoxLayout(window);
  layout->addWidget(table);
  // Placed like the portal's other work windows: whole, within the
  // screen's free area.
  ui::openWithinScreen(*window, QSize(960, 560));
  window->show();
  return window;
}

}  // namespace

QString currentStockStatement(const QString& condition) {
  // Stock of an item without an Inventory record is left out by the inner join; stock in an
  // unknown warehouse stays, with a null warehouse name.
  QString text = QStringLiteral(
      "select I.cInvCode, I.cInvName, I.cInvStd, CS.cWhCode, W.cWhName, CS.cBatch, CS.isotype, CS.csocode, "
      "CS.isoseq, CS.iQuantity, CS.iNum, CS.ipeqty "
      "from CurrentStock CS inner join Inventory I on I.cInvCode = CS.cInvCode "
      "left join Warehouse W on W.cWhCode = CS.cWhCode");
  // The condition goes in as SQL text, so it must be a whole expression over I, CS and W:
  // "CS.iQuantity > 0" gives " where (CS.iQuantity > 0)". A blank one adds no clause.
  if (!condition.trimmed().isEmpty()) text += QStringLiteral(" where (") + condition + QLatin1Char(')');
  return text + QStringLiteral(" order by I.cInvCode, CS.cWhCode, CS.cBatch, CS.isotype, CS.csocode, CS.isoseq");
}

void ReportService::OpenReport(const QString& name, std::shared_ptr<hostapi::VelaLogin> login, const QString& subsysId,
                               std::shared_ptr<hostapi::FilterSrv>& filter, bool& /*flag*/) {
  // The checks come before the connection is opened, so a refused call has read nothing and shown
  // no window.
  if (name != kCurrentStock)
    throw com::Error(QStringLiteral("The host has no report \"%1\" (sub-system %2).").arg(name, subsysId), 5);
  if (!login) throw com::Error(QStringLiteral("The report \"%1\" needs a login.").arg(name), 5);
  if (!filter) throw com::Error(QStringLiteral("The report \"%1\" needs its filter.").arg(name), 5);

  ReportRequest request;
  request.name = name;
  request.subsystem = subsysId;
  request.userId = login->cUserId();
  request.condition = filter->SqlText();
  request.statement = currentStockStatement(request.condition);

  db::Connection connection;
  connection.Open(login->ConnectionString());
  db::Recordset rs = db::openText(connection, request.statement);
  QWidget* window = showRows(text(QStringLiteral("Wareside.Host.Report.CurrentStock.Title")), rs, request.rows);
  // showRows has copied all values into the table, so the window no longer needs the connection.
  connection.Close();
  // Called last, when showRows has filled in request.rows.
  if (observer()) observer()(request, window);
}

// Hands back the previous observer so that the caller can restore it; an empty replacement turns
// the notice off.
ReportObserver setReportObserver(ReportObserver replacement) {
  ReportObserver previous = std::move(observer());
  observer() = std::move(replacement);
  return previous;
}

void registerReportClass() {
  const QString name = QString::fromUtf16(hostapi::kPallasReportClassName);
  if (com::isRegistered(name)) return;
  com::registerClass(name, [] { return std::make_shared<ReportService>(); });
}

}  // namespace host::report
