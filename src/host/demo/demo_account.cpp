// The demo account: an account with the demo data, the demo column sets and
// the demo users with their rights.

#include "host/account/account.h"
#include "host/account/account_admin.h"
#include "host/account/sql_util.h"
#include "host/colset/demo_column_sets.h"
#include "host/demo/demo_data.h"

#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace host {

namespace {

// The stock clerk holds every right of the stock side (the catalogue's "ST"
// subsystem): issues and transfers by order, supplementary issues, weighing,
// the order reservations, kitting and the serial-number archive. The sales
// and export sides' rights are not his.
constexpr const char* kClerkRights[] = {"ASM0402",    "ASM0411",    "ST010102",   "ST021099",   "ST03080101",
                                        "ST03080102", "ST03080201", "ST03080202", "ST030803",   "ST030804",
                                        "ST040599",   "ST070201",   "ST070202",   "ST070203",   "ST070204"};

// The clerk writes to the raw-material and parts warehouses and reads the
// consignment warehouse; the others are not his.
constexpr struct {
  const char* warehouse;
  const char* type;
} kClerkWarehouses[] = {{"01", "W"}, {"02", "W"}, {"05", "R"}};

const char* const kAccountId = "001";

QString u(const char* text) { return text ? QString::fromUtf8(text) : QString(); }

void addDemoUsers(db::Connection& c, const QString& accountId) {
  sql::inTransaction(c, [&] {
    admin::UserSpec clerk;
    clerk.id = QStringLiteral("clerk");
    clerk.name = QStringLiteral("黄丽");
    clerk.password = QStringLiteral("clerk");
    admin::addUser(c, clerk, accountId);
    for (const char* right : kClerkRights) admin::grantRight(c, accountId, clerk.id, u(right));

    admin::setDataRightControl(c, QStringLiteral("warehouse"), true);
    for (const auto& w : kClerkWarehouses)
      admin::grantDataRight(c, clerk.id, QStringLiteral("warehouse"), u(w.warehouse), u(w.type));
  });
}

// Every file an account at `path` consists of, open or closed.
QStringList filesOfAccount(const QString& path) {
  QStringList out;
  for (const QString& base : {path, accountTempdbPath(path), accountSystemDatabasePath(path)})
    out << base << base + QStringLiteral("-wal") << base + QStringLiteral("-shm") << base + QStringLiteral("-journal");
  return out;
}

}  // namespace

bool createDemoAccount(const QString& path, const DemoOptions& options, QString* error) {
  auto report = [&](int percent, const QString& step) {
    if (options.progress) options.progress(percent, step);
  };
  const QString target = QFileInfo(path).absoluteFilePath();

  report(0, QStringLiteral("Wareside.Host.Demo.Step.Account"));
  AccountOptions account;
  account.accountId = u(kAccountId);
  account.accountName = QStringLiteral("清岚电器演示账套");
  account.unitName = QStringLiteral("清岚电器制造有限公司");
  account.adminUserId = QStringLiteral("demo");
  account.adminUserName = QStringLiteral("演示管理员");
  QString why;
  // createAccount refuses an existing path and cleans up after itself; from
  // here on the files are ours to remove.
  if (!createAccount(path, account, &why)) {
    if (error) *error = why;
    return false;
  }

  try {
    auto opened = openAccount(sqliteConnectionText(target), &why);
    if (!opened) throw std::runtime_error(why.toStdString());
    try {
      DemoOptions inner;
      inner.scale = options.scale;
      if (options.progress) {
        inner.progress = [&](int percent, const QString& step) { report(5 + percent * 85 / 100, step); };
      }
      generateDemoData(opened->connection, inner);
      report(90, QStringLiteral("Wareside.Host.Demo.Step.ColumnSets"));
      installDemoColumnSets(opened->connection);
      report(95, QStringLiteral("Wareside.Host.Demo.Step.Users"));
      addDemoUsers(opened->connection, opened->record.accountId);
    } catch (...) {
      opened->connection.Close();
      throw;
    }
    opened->connection.Close();
    report(100, QStringLiteral("Wareside.Host.Demo.Step.Done"));
  } catch (const std::exception& e) {
    for (const QString& f : filesOfAccount(target)) QFile::remove(f);
    if (error)
      *error = QStringLiteral("The demo account \"%1\" was not created: %2").arg(target, QString::fromUtf8(e.what()));
    return false;
  }
  return true;
}

}  // namespace host
