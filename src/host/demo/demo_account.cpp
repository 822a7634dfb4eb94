// The demo account: an account with the demo data, the demo column sets and
// the demo users with their rights.

#include "host/db/account/sql_util.h"
#include "host/demo/demo_builders.h"
#include "host/demo/demo_captions.h"
#include "host/demo/demo_column_sets.h"
#include "host/demo/demo_data.h"
#include "host/services/account/account.h"
#include "host/services/account/account_admin.h"
#include "host/services/account/file_access.h"
#include "host/services/account/staging.h"
#include "platform/db/postgres_options.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <algorithm>
#include <optional>
#include <stdexcept>

namespace host {

namespace {

// The stock clerk holds every right of the stock side (the catalogue's "ST"
// subsystem): issues and transfers by order, supplementary issues, weighing,
// the order reservations, kitting and the serial-number archive. The sales
// and export sides' rights are not his.
constexpr const char* kClerkRights[] = {"ASM0402",    "ASM0411",    "ST010102",   "ST021099", "ST03080101",
                                        "ST03080102", "ST03080201", "ST03080202", "ST030803", "ST030804",
                                        "ST040599",   "ST070201",   "ST070202",   "ST070203", "ST070204"};

// The clerk writes to the raw-material and parts warehouses and reads the
// consignment warehouse; the others are not his.
constexpr struct {
  const char* warehouse;
  const char* type;
} kClerkWarehouses[] = {{"01", "W"}, {"02", "W"}, {"05", "R"}};

const char* const kAccountId = "001";

// The sales clerk reserves and releases sales orders, writes to the parts
// and finished-goods warehouses, and holds data rights on the industrial
// fans and their special-order parts, three customers and the sales
// department only. Those rights restrict him once the account controls
// items, customers and departments (the demo leaves that off, as it would
// restrict every user).
constexpr const char* kSalesRights[] = {"ST03080101", "ST03080102"};
constexpr const char* kSalesWarehouses[] = {"02", "04"};
constexpr const char* kSalesItems[] = {"FG004", "FG007", "SA003", "PT003", "PT031"};
constexpr const char* kSalesCustomers[] = {"C001", "C002", "C003"};
constexpr const char* kSalesDepartments[] = {"05"};

using demo::u;

}  // namespace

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

    admin::UserSpec sales;
    sales.id = QStringLiteral("sales");
    sales.name = QStringLiteral("孙丽娟");
    sales.password = QStringLiteral("sales");
    admin::addUser(c, sales, accountId);
    for (const char* right : kSalesRights) admin::grantRight(c, accountId, sales.id, u(right));
    for (const char* w : kSalesWarehouses)
      admin::grantDataRight(c, sales.id, QStringLiteral("warehouse"), u(w), QStringLiteral("W"));
    const auto grantIds = [&](const QString& kind, const QString& table, const QString& key, const auto& codes) {
      for (const char* code : codes) {
        const QVariant id = sql::scalar(c, QStringLiteral("select iId from %1 where %2 = @code").arg(table, key),
                                        {{QStringLiteral("@code"), u(code)}});
        if (id.isNull()) demo::lacking(QStringLiteral("%1 %2").arg(table, u(code)));
        admin::grantDataRight(c, sales.id, kind, id.toString(), QStringLiteral("W"));
      }
    };
    grantIds(QStringLiteral("inventory"), QStringLiteral("Inventory"), QStringLiteral("cInvCode"), kSalesItems);
    grantIds(QStringLiteral("customer"), QStringLiteral("Customer"), QStringLiteral("cCusCode"), kSalesCustomers);
    for (const char* d : kSalesDepartments)
      admin::grantDataRight(c, sales.id, QStringLiteral("department"), u(d), QStringLiteral("W"));
  });
}

namespace {

// Every file an account at `path` consists of, open or closed.
QStringList filesOfAccount(const QString& path) {
  QStringList out;
  for (const QString& base : {path, accountTempdbPath(path), accountSystemDatabasePath(path)})
    out << base << base + QStringLiteral("-wal") << base + QStringLiteral("-shm") << base + QStringLiteral("-journal");
  return out;
}

// The companions of an account, in the order they are moved into place (the
// account file itself comes last).
QStringList companionsOf(const QString& path) {
  return {host::accountTempdbPath(path), host::accountSystemDatabasePath(path)};
}

// The demo account is built in a folder of its own beside the target,
// ".<file name>.building-XXXXXX" (a StagingFolder), and moved into place only
// when whole. A folder of that name that no running creation holds is what an
// interrupted creation left: garbage.
QString stagingPrefix(const QString& target) {
  const QFileInfo info(target);
  return QLatin1Char('.') + info.fileName() + QStringLiteral(".building-");
}

void removeLeftovers(const QString& target) {
  const QFileInfo info(target);
  if (removeStagingLeftovers(info.absolutePath(), stagingPrefix(target)).isEmpty()) return;
  // Interrupted while moving into place: companions are moved before the
  // account file, so companions without their account are that creation's.
  if (QFileInfo::exists(target)) return;
  for (const QString& f : filesOfAccount(target)) {
    if (QFileInfo::exists(f) && !QFile::remove(f))
      throw std::runtime_error(
          QStringLiteral("\"%1\", left by an interrupted creation, cannot be removed.").arg(f).toStdString());
  }
}

void moveOrThrow(const QString& from, const QString& to) {
  if (!QFile::rename(from, to))
    throw std::runtime_error(QStringLiteral("\"%1\" cannot be moved to \"%2\".").arg(from, to).toStdString());
}

// Fills the account the connection text names, which createAccount has just made.
void fillDemoAccount(const QString& connectionText, const DemoOptions& options,
                     const std::function<void(int, const QString&)>& report) {
  QString why;
  auto opened = openAccount(connectionText, &why);
  if (!opened) throw std::runtime_error(why.toStdString());
  try {
    // One day for every step of the demo.
    const QDate today = demo::demoDay(options.today, demo::accountYear(opened->connection));
    DemoOptions inner;
    inner.scale = options.scale;
    inner.extraSalesOrderLines = options.extraSalesOrderLines;
    inner.today = today;
    if (options.progress) {
      inner.progress = [&](int percent, const QString& step) { report(5 + percent * 85 / 100, step); };
    }
    generateDemoData(opened->connection, inner);
    const DemoBuildContext context{.account = opened->connection,
                                   .accountId = opened->record.accountId,
                                   .today = today,
                                   .report = report,
                                   .scale = inner.scale,
                                   .extraSalesOrderLines = extraSalesOrderLinesOf(inner)};
    for (const DemoBuilder& builder : accountDemoBuilders()) builder.build(context);
  } catch (...) {
    opened->connection.Close();
    throw;
  }
  opened->connection.Close();
}

AccountOptions demoAccountOptions() {
  AccountOptions account;
  account.accountId = u(kAccountId);
  account.accountName = QStringLiteral("清岚电器演示账套");
  account.unitName = QStringLiteral("清岚电器制造有限公司");
  account.adminUserId = QStringLiteral("demo");
  account.adminUserName = QString::fromUtf8(kDemoClerkName);
  return account;
}

// The demo account in an empty database of a PostgreSQL server: all or
// nothing, the database emptied again when the filling fails.
bool createServerDemoAccount(const QString& connectionText, const DemoOptions& options, QString* error,
                             const std::function<void(int, const QString&)>& report) {
  bool made = false;
  try {
    report(0, QStringLiteral("Wareside.Host.Demo.Step.Account"));
    QString why;
    if (!createAccount(connectionText, demoAccountOptions(), &why)) throw std::runtime_error(why.toStdString());
    made = true;
    fillDemoAccount(connectionText, options, report);
  } catch (const std::exception& e) {
    QString cleanup;
    if (made) {
      try {
        removeServerAccount(connectionText);
      } catch (const std::exception& gone) {
        cleanup = QStringLiteral(" (what was made could not be removed: %1)").arg(QString::fromUtf8(gone.what()));
      }
    }
    if (error)
      *error = QStringLiteral("The demo account was not created: %1%2").arg(QString::fromUtf8(e.what()), cleanup);
    return false;
  }
  report(100, QStringLiteral("Wareside.Host.Demo.Step.Done"));
  return true;
}

}  // namespace

bool createDemoAccount(const QString& path, const DemoOptions& options, QString* error) {
  auto report = [&](int percent, const QString& step) {
    if (options.progress) options.progress(percent, step);
  };
  if (db::isPostgresConnectionString(path)) return createServerDemoAccount(path, options, error, report);
  const QString target = QFileInfo(path).absoluteFilePath();
  const QString folder = QFileInfo(target).absolutePath();
  QStringList moved;
  // Declared before the work so that cleaning up after a failure happens
  // under the lock, and the staging folder goes before the lock does.
  std::optional<QLockFile> lock;
  std::optional<StagingFolder> staging;
  try {
    if (path.trimmed().isEmpty()) throw std::runtime_error("No path was given for the demo account.");
    if (!QFileInfo::exists(folder)) makeOwnerOnlyFolder(folder);
    // One creation at a time per target: a second program waits, and then
    // finds the account made. A lock whose program died is taken over.
    lock.emplace(folder + QLatin1Char('/') + stagingPrefix(target) + QStringLiteral("lock"));
    lock->setStaleLockTime(0);
    if (!lock->lock())
      throw std::runtime_error(
          QStringLiteral("The demo account \"%1\" cannot be locked for its creation.").arg(target).toStdString());
    removeLeftovers(target);
    for (const QString& f : filesOfAccount(target)) {
      if (QFileInfo::exists(f))
        throw std::runtime_error(
            QStringLiteral("\"%1\" already exists: the demo account is never made over an existing file.")
                .arg(f)
                .toStdString());
    }

    staging.emplace(folder, stagingPrefix(target));
    const QString staged = staging->filePath(QFileInfo(target).fileName());

    report(0, QStringLiteral("Wareside.Host.Demo.Step.Account"));
    QString why;
    if (!createAccount(staged, demoAccountOptions(), &why)) throw std::runtime_error(why.toStdString());
    fillDemoAccount(sqliteConnectionText(staged), options, report);
    restrictAccountFiles(staged);
    for (const QString& f : filesOfAccount(staged).mid(1)) {
      if (QFileInfo::exists(f) && !companionsOf(staged).contains(f))
        throw std::runtime_error(QStringLiteral("The demo account was not closed cleanly (%1).").arg(f).toStdString());
    }

    // Into place: companions first, the account file last, so that the
    // account's name never stands for less than the whole account.
    const QStringList from = companionsOf(staged);
    const QStringList to = companionsOf(target);
    for (qsizetype i = 0; i < from.size(); ++i) {
      if (!QFileInfo::exists(from[i])) continue;
      moveOrThrow(from[i], to[i]);
      moved << to[i];
    }
    moveOrThrow(staged, target);
  } catch (const std::exception& e) {
    for (const QString& f : moved) QFile::remove(f);
    if (error)
      *error = QStringLiteral("The demo account \"%1\" was not created: %2").arg(target, QString::fromUtf8(e.what()));
    return false;
  }
  // The account is in place and whole: nothing after this may take it away.
  report(100, QStringLiteral("Wareside.Host.Demo.Step.Done"));
  return true;
}

bool createReservationScaleAccount(const QString& path, int extraOrderLines, QString* error) {
  DemoOptions options;
  options.extraSalesOrderLines = std::max(0, extraOrderLines);
  return createDemoAccount(path, options, error);
}

}  // namespace host
