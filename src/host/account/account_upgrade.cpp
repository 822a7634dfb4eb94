#include "host/account/account_upgrade.h"

#include "host/account/account.h"
#include "host/account/sql_util.h"
#include "platform/db/types.h"

#include <algorithm>
#include <stdexcept>

namespace host {

namespace {

// A step that runs one script of src/host/schema/steps (":/steps/<file>").
SchemaStep scriptStep(int version, const char* file) {
  const QString path = QStringLiteral(":/steps/") + QLatin1String(file);
  return {version, QString::fromLatin1(file), [path](db::Connection& c) { sql::runScript(c, path); }};
}

void checkOrder(const std::vector<SchemaStep>& steps) {
  for (size_t i = 0; i < steps.size(); ++i) {
    if (steps[i].version != int(i) + 1 || !steps[i].apply)
      throw std::logic_error("The schema steps must be numbered 1, 2, 3 ... in order, each with its work.");
  }
}

int lastVersion(const std::vector<SchemaStep>& steps) { return steps.empty() ? 0 : steps.back().version; }

}  // namespace

// The steps of the account schema, oldest first.
//
// To add one (a component's new tables, views, columns or rows): write its
// T-SQL as src/host/schema/steps/<next number>_<what>.sql (it runs on both
// engines through the translator; system tables are KoSystem..<name>), list
// the file in steps.qrc and add a line below with the next number. Never
// edit a step that has been released, nor the base scripts: accounts made
// before already have them and would not take the change. A step runs once
// in every account, inside the transaction of the whole upgrade, so a step
// that fails leaves the account as it was. A step that also changes the
// system database (KoSystem..) should do so in a way that may run twice
// ("if object_id(...) is null create table ..."): an embedded account's two
// files are committed one after the other, and a crash between them could
// keep that part without the recorded version.
const std::vector<SchemaStep>& schemaSteps() {
  static const std::vector<SchemaStep> steps = [] {
    ensureAccountResources();
    std::vector<SchemaStep> s = {
        scriptStep(1, "0001_schema_steps.sql"),
        scriptStep(2, "0002_sales_reservation.sql"),
        scriptStep(3, "0003_reservation_vouchers.sql"),
        scriptStep(4, "0004_tracked_receipt_lines.sql"),
        scriptStep(5, "0005_column_set_editable.sql"),
        scriptStep(6, "0006_production_order_lines_view.sql"),
        scriptStep(7, "0007_current_stock_filter.sql"),
        scriptStep(8, "0008_tracked_receipt_running_total.sql"),
        scriptStep(9, "0009_order_lines_estimable.sql"),
        scriptStep(10, "0010_export_reservation.sql"),
        scriptStep(11, "0011_order_material_reservation.sql"),
        scriptStep(12, "0012_sales_documents.sql"),
        scriptStep(13, "0013_kitting_explosion.sql"),
        scriptStep(14, "0014_barcode_scanning.sql"),
        scriptStep(15, "0015_serial_archive.sql"),
        scriptStep(16, "0016_workflow_vouchers.sql"),
        scriptStep(17, "0017_parcel_weighing.sql"),
        scriptStep(18, "0018_serial_state.sql"),
        scriptStep(19, "0019_kitting_documents.sql"),
        scriptStep(20, "0020_kitting_selection.sql"),
        scriptStep(21, "0021_purchase_documents.sql"),
        scriptStep(22, "0022_dispatch_line_link.sql"),
        scriptStep(23, "0023_kitting_filter_items.sql"),
        scriptStep(24, "0024_workflow_approval_right.sql"),
        scriptStep(25, "0025_serial_archive_items.sql"),
    };
    checkOrder(s);
    return s;
  }();
  return steps;
}

int programSchemaVersion() { return lastVersion(schemaSteps()); }

int accountSchemaVersion(db::Connection& connection) {
  const bool recorded =
      sql::scalar(connection, QStringLiteral("select case when object_id(N'WS_SchemaStep') is null then 0 else 1 end"))
          .toInt() == 1;
  if (!recorded) return 0;
  return sql::scalar(connection, QStringLiteral("select isnull(max(iVersion), 0) from WS_SchemaStep")).toInt();
}

void applySchemaSteps(db::Connection& connection, int from, int upTo, const std::vector<SchemaStep>& steps) {
  checkOrder(steps);
  for (const SchemaStep& step : steps) {
    if (step.version <= from || (upTo >= 0 && step.version > upTo)) continue;
    try {
      step.apply(connection);
      sql::exec(connection, QStringLiteral("insert into WS_SchemaStep (iVersion, cName) values (@version, @name)"),
                {{QStringLiteral("@version"), step.version}, {QStringLiteral("@name"), step.name}});
    } catch (const std::exception& e) {
      throw std::runtime_error(QStringLiteral("The schema step %1 (%2) failed: %3")
                                   .arg(step.version)
                                   .arg(step.name, QString::fromStdString(e.what()))
                                   .toStdString());
    }
  }
}

SchemaUpgrade upgradeAccount(db::Connection& connection, const QString& accountId, const std::vector<SchemaStep>& steps) {
  checkOrder(steps);
  const int target = lastVersion(steps);
  SchemaUpgrade result;
  result.from = result.to = accountSchemaVersion(connection);
  if (result.from > target) result.newer = true;
  if (result.from >= target) return result;
  sql::inTransaction(connection, [&] {
    // The account's registration row is the upgrade's lock: a second program
    // opening the account waits here (on SQLite the transaction itself
    // waits), then reads the version the first one left.
    sql::rows(connection, QStringLiteral("select cAcc_Id from KoSystem..Ua_Account with (updlock) where cAcc_Id = @acc"),
              {{QStringLiteral("@acc"), accountId}});
    result.from = accountSchemaVersion(connection);
    if (result.from > target) result.newer = true;
    if (result.from >= target) return;
    applySchemaSteps(connection, result.from, target, steps);
  });
  result.to = result.newer ? result.from : std::max(result.from, target);
  return result;
}

}  // namespace host
