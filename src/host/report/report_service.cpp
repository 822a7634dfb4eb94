#include "host/report/report_service.h"

#include "hostapi/filter.h"
#include "hostapi/login.h"
#include "platform/com/object.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWidget>

namespace host::report {
namespace {

const QString kCurrentStock = QStringLiteral("现存量查询");

ReportObserver& observer() {
  static ReportObserver instance;
  return instance;
}

// The captions of the report's columns, in the statement's order.
const QStringList& currentStockCaptions() {
  static const QStringList captions = {
      QStringLiteral("存货编码"),   QStringLiteral("存货名称"),     QStringLiteral("规格型号"),
      QStringLiteral("仓库编码"),   QStringLiteral("仓库名称"),     QStringLiteral("批号"),
      QStringLiteral("需求跟踪方式"), QStringLiteral("需求跟踪号"), QStringLiteral("需求跟踪行号"),
      QStringLiteral("现存数量"),   QStringLiteral("件数"),         QStringLiteral("预留数量")};
  return captions;
}

QWidget* showRows(const QString& title, db::Recordset& rs, int& rows) {
  auto* window = new QWidget(nullptr, Qt::Window);
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setObjectName(QStringLiteral("ReportWindow"));
  window->setWindowTitle(title);
  auto* table = new QTableWidget(window);
  table->setObjectName(QStringLiteral("ReportRows"));
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  const QStringList& captions = currentStockCaptions();
  table->setColumnCount(static_cast<int>(captions.size()));
  table->setHorizontalHeaderLabels(captions);
  rows = 0;
  for (; !rs.Eof(); rs.MoveNext(), ++rows) {
    table->insertRow(rows);
    for (int c = 0; c < table->columnCount(); ++c) {
      const QVariant value = rs.Fields(c).Value();
      table->setItem(rows, c, new QTableWidgetItem(value.isNull() ? QString() : value.toString()));
    }
  }
  table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  auto* layout = new QVBoxLayout(window);
  layout->addWidget(table);
  window->resize(960, 560);
  window->show();
  return window;
}

}  // namespace

QString currentStockStatement(const QString& condition) {
  QString text = QStringLiteral(
      "select I.cInvCode, I.cInvName, I.cInvStd, CS.cWhCode, W.cWhName, CS.cBatch, CS.isotype, CS.csocode, "
      "CS.isoseq, CS.iQuantity, CS.iNum, CS.ipeqty "
      "from CurrentStock CS inner join Inventory I on I.cInvCode = CS.cInvCode "
      "left join Warehouse W on W.cWhCode = CS.cWhCode");
  if (!condition.trimmed().isEmpty()) text += QStringLiteral(" where (") + condition + QLatin1Char(')');
  return text + QStringLiteral(" order by I.cInvCode, CS.cWhCode, CS.cBatch, CS.isotype, CS.csocode, CS.isoseq");
}

void ReportService::OpenReport(const QString& name, std::shared_ptr<hostapi::VelaLogin> login, const QString& subsysId,
                               std::shared_ptr<hostapi::FilterSrv>& filter, bool& /*flag*/) {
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
  QWidget* window = showRows(name, rs, request.rows);
  connection.Close();
  if (observer()) observer()(request, window);
}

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
