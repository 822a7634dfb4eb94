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

struct RightDef {
  const char* id;
  const char* name;
  const char* subsystem;
  const char* parent;  // nullptr: none
};

// The function rights the components register their tasks under. Accounts
// come with the issue, weighing and serial-archive rights; the reservation
// and kitting ones are added here.
constexpr RightDef kRights[] = {
    {"ASM0402", "按订单发料", "ST", "ST"},
    {"ASM0411", "补料", "ST", "ST"},
    {"ST010102", "按订单调拨", "ST", "ST"},
    {"ST021099", "出库称重", "ST", "ST"},
    {"ST070201", "序列号档案查询", "ST", "ST0702"},
    {"ST070202", "序列号档案增加修改", "ST", "ST0702"},
    {"ST070203", "序列号档案打印", "ST", "ST0702"},
    {"ST070204", "序列号档案输出", "ST", "ST0702"},
    {"ST03080101", "销售订单预留", "ST", "ST"},
    {"ST03080102", "销售订单释放预留", "ST", "ST"},
    {"ST03080201", "出口订单预留", "ST", "ST"},
    {"ST03080202", "出口订单释放预留", "ST", "ST"},
    {"ST030803", "生产订单预留", "ST", "ST"},
    {"ST030804", "委外订单预留", "ST", "ST"},
    {"ST040599", "齐套分析", "ST", "ST"},
    {"SA03012501", "销售订单批量预留", "SA", nullptr},
    {"SA03012502", "销售订单批量释放预留", "SA", nullptr},
    {"EX051401", "出口订单批量预留", "EX", nullptr},
    {"EX051402", "出口订单批量释放预留", "EX", nullptr},
};

// The stock clerk: issues, transfers, weighing, the serial archive without
// editing it, order reservations and kitting.
constexpr const char* kClerkRights[] = {"ASM0402",  "ASM0411",  "ST010102", "ST021099", "ST070201",
                                        "ST070203", "ST070204", "ST030803", "ST030804", "ST040599"};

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
    for (const RightDef& r : kRights) {
      const bool known = sql::scalar(c, QStringLiteral("select count(*) from KoSystem..ua_auth where cAuth_Id = @id"),
                                     {{QStringLiteral("@id"), u(r.id)}})
                             .toInt() > 0;
      if (!known) admin::addRight(c, u(r.id), u(r.name), u(r.subsystem), false, u(r.parent));
    }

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

  report(0, QStringLiteral("Creating the account"));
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
      report(90, QStringLiteral("Column sets"));
      installDemoColumnSets(opened->connection);
      report(95, QStringLiteral("Users and rights"));
      addDemoUsers(opened->connection, opened->record.accountId);
    } catch (...) {
      opened->connection.Close();
      throw;
    }
    opened->connection.Close();
    report(100, QStringLiteral("Done"));
  } catch (const std::exception& e) {
    for (const QString& f : filesOfAccount(target)) QFile::remove(f);
    if (error)
      *error = QStringLiteral("The demo account \"%1\" was not created: %2").arg(target, QString::fromUtf8(e.what()));
    return false;
  }
  return true;
}

}  // namespace host
