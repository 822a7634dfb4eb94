#include "host/services/report/report_service.h"

#include "host/services/core/dialog_seam.h"
#include "host/services/report/report_windows.h"
#include "hostapi/filter.h"
#include "hostapi/host_helper.h"
#include "hostapi/login.h"
#include "hostapi/report_data.h"
#include "hostapi/services.h"
#include "platform/com/object.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/values/format.h"
#include "platform/values/values.h"

#include <QUuid>

#include <optional>

namespace host::report {
namespace {

const QString kCurrentStock = QStringLiteral("现存量查询");

ReportObserver& observer() {
  static ReportObserver instance;
  return instance;
}

// The message keys of the captions of the report's columns, in the
// statement's order.
constexpr const char* kCurrentStockColumns[] = {"Item",          "ItemName", "SizeModel",  "Warehouse",
                                                "WarehouseName", "Batch",    "DemandType", "DemandNo",
                                                "DemandLine",    "OnHand",   "Pieces",     "Reserved"};

QString text(const QString& key) { return hostapi::hostHelper().GetString(key); }

// The current-stock report's rows under their captions, each cell as its
// value's text.
ReportTable currentStockRows(const QString& title, db::Recordset& rs) {
  ReportTable table;
  table.title = title;
  for (const char* column : kCurrentStockColumns)
    table.header << text(QStringLiteral("Wareside.Host.Report.CurrentStock.") + QLatin1String(column));
  for (; !rs.Eof(); rs.MoveNext()) {
    QStringList cells;
    for (int c = 0; c < table.header.size(); ++c) {
      const QVariant value = rs.Fields(c).Value();
      cells << (value.isNull() ? QString() : value.toString());
    }
    table.rows.push_back(cells);
  }
  return table;
}

// The reports components supply the rows of (hostapi::registerComponentReport).
using hostapi::ComponentReport;

// The title a clerk reads of a report whose data class holds `stored`.
QString shownTitle(const QString& stored) {
  for (const ComponentReport& r : hostapi::componentReports())
    if (stored == r.title) return text(r.titleKey);
  return stored;
}

class EngineContext final : public hostapi::ReportContext {
 public:
  explicit EngineContext(std::shared_ptr<hostapi::VelaLogin> login) : login_(std::move(login)) {}
  std::shared_ptr<hostapi::VelaLogin> Login() const override { return login_; }
  void SetMode(int mode) override { mode_ = mode; }
  QString TargetTable() const override { return mode_ == 2 ? target_ : QString(); }
  const QString& target() const { return target_; }

 private:
  std::shared_ptr<hostapi::VelaLogin> login_;
  int mode_ = 0;
  QString target_ = QStringLiteral("tempdb..Rpt_") + QUuid::createUuid().toString(QUuid::Id128);
};

// A cell as the clerk reads it: dates as yyyy-mm-dd, numbers without
// trailing zeros.
QString reportCell(const QVariant& value) {
  if (value.isNull()) return QString();
  const int type = value.typeId();
  if (type == QMetaType::QDateTime || type == QMetaType::QDate)
    return values::format(value, QStringLiteral("yyyy-mm-dd"));
  if (type == QMetaType::Double) {
    QString number = values::format(value.toDouble(), QStringLiteral("0.######"));
    if (number.endsWith(QLatin1Char('.'))) number.chop(1);  // a whole number shows no point
    return number;
  }
  return values::text(value);
}

// The rows of a component report under the captions of the columns a clerk
// reads (hostapi::registerReportColumn).
ReportTable reportTask(const QString& title, db::Recordset& rs, int& rows) {
  ReportTable task;
  task.title = title;
  std::vector<int> shown;
  for (const hostapi::ReportColumn& column : hostapi::reportColumns())
    for (int c = 0; c < rs.Fields().Count(); ++c)
      if (rs.Fields(c).Name().compare(column.field, Qt::CaseInsensitive) == 0) {
        shown.push_back(c);
        task.header << text(column.captionKey);
      }
  if (shown.empty())
    for (int c = 0; c < rs.Fields().Count(); ++c) {
      shown.push_back(c);
      task.header << rs.Fields(c).Name();
    }
  rows = 0;
  for (; !rs.Eof(); rs.MoveNext(), ++rows) {
    QStringList cells;
    for (int c : shown) cells << reportCell(rs.Fields(c).Value());
    task.rows.push_back(cells);
  }
  return task;
}

// The rows of a component report: the data class copies them into a table
// of the engine's, read once and dropped.
ReportTable componentRows(hostapi::ReportDataClass& data, const std::shared_ptr<hostapi::VelaLogin>& login, int& rows) {
  EngineContext context(login);
  db::Connection connection;
  connection.Open(login->ConnectionString());
  try {
    data.GETSQL(context);
    db::Recordset rs = db::openText(connection, QStringLiteral("select * from ") + context.target());
    QString title = shownTitle(data.ReportTitle);
    const QString subTitle = data.StrSubTitle();
    if (!subTitle.isEmpty()) title += QStringLiteral(" - ") + subTitle;
    ReportTable task = reportTask(title, rs, rows);
    rs.Close();
    db::executeText(connection, QStringLiteral("drop table ") + context.target());
    return task;
  } catch (...) {
    try {
      db::executeText(connection, QStringLiteral("if object_id('%1') is not null drop table %1").arg(context.target()));
    } catch (...) {
      // The engine's table goes with the session at the latest.
    }
    throw;
  }
}

// The engine's report manager: a report's filter is the account's filter of
// the report's title in the report's sub-system, opened without its dialog.
class EngineReportManager final : public hostapi::ReportManager {
 public:
  EngineReportManager(std::shared_ptr<hostapi::VelaLogin> login, QString subsystem)
      : login_(std::move(login)), subsystem_(std::move(subsystem)) {}
  std::shared_ptr<hostapi::FilterSrv> ReportFilterByName(const QString& title) override {
    const QString name = QString::fromUtf16(hostapi::kFilterSrvClassName);
    if (!com::isRegistered(name)) return nullptr;
    auto filter = com::create<hostapi::FilterSrv>(name);
    QString text;
    long reserved = 1;
    try {
      filter->OpenFilter(login_, QString(), title, subsystem_, text, reserved);
    } catch (const com::Error&) {
      return nullptr;  // the report has no filter of its own
    }
    return filter;
  }

 private:
  std::shared_ptr<hostapi::VelaLogin> login_;
  QString subsystem_;
};

// A component report's data class and what its refresh needs.
struct RefreshSource {
  std::shared_ptr<hostapi::ReportDataClass> data;
  std::shared_ptr<hostapi::VelaLogin> login;
  QString subsystem;
};

// The rows of a component report anew: its data class prepares them
// (under the report's filter) and copies them into the engine's table.
std::optional<ReportTable> refreshedRows(const RefreshSource& source) {
  try {
    source.data->ObjReportManager = std::make_shared<EngineReportManager>(source.login, source.subsystem);
    source.data->mConn = std::make_shared<db::Connection>();
    source.data->mConn->Open(source.login->ConnectionString());
    const bool prepared = source.data->MoveDataDetail();
    source.data->mConn->Close();
    source.data->mConn.reset();
    if (!prepared) return std::nullopt;
    int rows = 0;
    return componentRows(*source.data, source.login, rows);
  } catch (const std::exception&) {
    source.data->mConn.reset();
    throw;
  }
}

std::optional<ComponentReport> componentReport(const QString& name) {
  for (const ComponentReport& r : hostapi::componentReports())
    if (name == r.id) return r;
  return std::nullopt;
}

// A report whose rows a component's data class supplies: the class copies
// them into the engine's table, which the window then shows.
void openComponentReport(const ComponentReport& report, const std::shared_ptr<hostapi::VelaLogin>& login,
                         const QString& subsysId, const std::shared_ptr<const hostapi::ReportOpener>& opener) {
  RefreshSource source;
  source.data = report.makeData ? report.makeData(opener) : nullptr;
  if (!source.data) throw com::Error(QStringLiteral("The report \"%1\" has no data class.").arg(report.id), 429);
  source.data->ReportTitle = report.title;
  source.login = login;
  // The report's own sub-system is its id's prefix ("SA[__]...").
  source.subsystem = report.id.section(QStringLiteral("[__]"), 0, 0);
  ReportRequest request;
  request.name = report.id;
  request.subsystem = subsysId;
  request.userId = login->cUserId();
  const ReportTable task = componentRows(*source.data, login, request.rows);
  QWidget* window = dialogsOf<ReportWindows>().showReport(task, [source] { return refreshedRows(source); });
  if (observer()) observer()(request, window);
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
                               std::shared_ptr<hostapi::FilterSrv>& filter, bool& /*flag*/,
                               std::shared_ptr<const hostapi::ReportOpener> opener) {
  if (const std::optional<ComponentReport> report = componentReport(name)) {
    if (!login) throw com::Error(QStringLiteral("The report \"%1\" needs a login.").arg(name), 5);
    openComponentReport(*report, login, subsysId, opener);
    return;
  }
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
  const ReportTable rows = currentStockRows(text(QStringLiteral("Wareside.Host.Report.CurrentStock.Title")), rs);
  request.rows = static_cast<int>(rows.rows.size());
  connection.Close();
  QWidget* window = dialogsOf<ReportWindows>().showRows(rows);
  if (observer()) observer()(request, window);
}

ReportObserver setReportObserver(ReportObserver replacement) {
  ReportObserver previous = std::move(observer());
  observer() = std::move(replacement);
  return previous;
}

void registerReportClass() {
  const QString name = QString::fromUtf16(hostapi::kPallasReportClassName);
  com::registerClassOnce(name, [] { return std::make_shared<ReportService>(); });
}

}  // namespace host::report
