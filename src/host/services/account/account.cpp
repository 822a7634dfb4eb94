#include "host/services/account/account.h"

#include "host/db/account/account_upgrade.h"
#include "host/db/account/sql_util.h"
#include "host/services/account/file_access.h"
#include "host/services/account/password.h"
#include "host/services/account/staging.h"
#include "platform/db/postgres_options.h"
#include "platform/db/sqlite_options.h"
#include "platform/db/types.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace host {

namespace {

// The scripts of a resource folder in name order.
QStringList scriptsIn(const QString& folder) {
  QStringList out;
  const QStringList names = QDir(folder).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
  for (const QString& name : names) out << folder + QLatin1Char('/') + name;
  return out;
}

bool isSystemScript(const QString& resourcePath) {
  return QFileInfo(resourcePath).fileName().startsWith(QLatin1Char('s'), Qt::CaseInsensitive);
}

// Marks every database file of an account (the account, its tempdb and its
// system database), so that a file of any other program is refused before
// the driver changes anything in it.
constexpr qint32 kAccountApplicationId = 0x57534131;

QStringList companionsOf(const QString& path) { return {accountTempdbPath(path), accountSystemDatabasePath(path)}; }

// How the driver opens the account file at `path`, with its companions. Only
// account creation opens in create mode.
db::SqliteOpenOptions accountOpenOptions(const QString& path, bool create) {
  db::SqliteOpenOptions o;
  o.path = QFileInfo(path).absoluteFilePath();
  o.create = create;
  o.applicationId = kAccountApplicationId;
  o.tempdb = accountTempdbPath(o.path);
  o.attached.emplace_back(QStringLiteral("kosystem"), accountSystemDatabasePath(o.path));
  // Accounts made before their files carried the id: plainly accounts when
  // they hold the tables openAccount reads first.
  if (!create) {
    o.unstamped.emplace_back(QStringLiteral("main"), QStringLiteral("accinformation"));
    o.unstamped.emplace_back(QStringLiteral("kosystem"), QStringLiteral("Ua_Account"));
  }
  return o;
}

// Files SQLite keeps beside a database while it is open in WAL mode.
QStringList walFilesOf(const QString& path) {
  return {path + QStringLiteral("-wal"), path + QStringLiteral("-shm"), path + QStringLiteral("-journal")};
}

QString existingFileAmong(const QStringList& paths) {
  for (const QString& p : paths) {
    if (QFileInfo::exists(p)) return p;
  }
  return QString();
}

QStringList everyFileOf(const QString& path) {
  QStringList all{path};
  all << walFilesOf(path);
  for (const QString& c : companionsOf(path)) all << c << walFilesOf(c);
  return all;
}

void checkOptions(const AccountOptions& o) {
  const QString id = o.accountId.trimmed();
  if (id.isEmpty() || id.size() > 3)
    throw std::runtime_error(
        QStringLiteral("The account id \"%1\" must have 1 to 3 characters.").arg(o.accountId).toStdString());
  if (o.accountName.size() > 60) throw std::runtime_error("The account name is longer than 60 characters.");
  if (o.year != 0 && (o.year < 1900 || o.year > 9999))
    throw std::runtime_error(QStringLiteral("The account year %1 is not a year.").arg(o.year).toStdString());
  const QString user = o.adminUserId.trimmed();
  if (user.isEmpty() || user.size() > 20)
    throw std::runtime_error("The account's first user needs an id of 1 to 20 characters.");
}

// The system database, built with itself as the main database.
void buildSystemDatabase(const QString& scratchPath) {
  db::SqliteOpenOptions o;
  o.path = scratchPath;
  o.create = true;
  o.applicationId = kAccountApplicationId;
  db::Connection c;
  c.setCommandTimeout(0);
  c.Open(db::sqliteConnectionString(o));
  sql::inTransaction(c, [&] {
    for (const QString& script : scriptsIn(QStringLiteral(":/schema"))) {
      if (isSystemScript(script)) sql::runScript(c, script);
    }
  });
  c.Close();
}

// Registers the account in its system database: its id and name, the
// periods of its year and its first user, holding every right.
void registerAccount(db::Connection& c, const AccountOptions& o, const QString& name, const QString& databaseName) {
  const QString accId = o.accountId.trimmed();
  const int year = o.year != 0 ? o.year : QDate::currentDate().year();
  sql::exec(
      c,
      QStringLiteral("insert into KoSystem..Ua_Account (cAcc_Id, cAcc_Name, cUnitName, cDbName, dCreate, bDisabled) "
                     "values (@acc, @name, @unit, @db, getdate(), 0)"),
      {{QStringLiteral("@acc"), accId},
       {QStringLiteral("@name"), name},
       {QStringLiteral("@unit"), o.unitName.isEmpty() ? QVariant() : QVariant(o.unitName)},
       {QStringLiteral("@db"), databaseName}});
  for (int month = 1; month <= 12; ++month) {
    const QDate begin(year, month, 1);
    const QDate end = begin.addMonths(1).addDays(-1);
    sql::exec(c,
              QStringLiteral("insert into KoSystem..Ua_Period (cAcc_Id, iYear, iId, dBegin, dEnd) "
                             "values (@acc, @year, @month, @begin, @end)"),
              {{QStringLiteral("@acc"), accId},
               {QStringLiteral("@year"), year},
               {QStringLiteral("@month"), month},
               {QStringLiteral("@begin"), QDateTime(begin, QTime(0, 0))},
               {QStringLiteral("@end"), QDateTime(end, QTime(0, 0))}});
  }
  const QString user = o.adminUserId.trimmed();
  sql::exec(
      c,
      QStringLiteral("insert into KoSystem..Ua_User (cUser_Id, cUser_Name, cPassword, cLanguage, bAdmin, bDisabled) "
                     "values (@user, @name, @pwd, N'zh-CN', 1, 0)"),
      {{QStringLiteral("@user"), user},
       {QStringLiteral("@name"), o.adminUserName.isEmpty() ? user : o.adminUserName},
       {QStringLiteral("@pwd"), o.adminPassword.isEmpty() ? QVariant() : QVariant(password::hash(o.adminPassword))}});
  sql::exec(c, QStringLiteral("insert into KoSystem..Ua_AccountUser (cAcc_Id, cUser_Id) values (@acc, @user)"),
            {{QStringLiteral("@acc"), accId}, {QStringLiteral("@user"), user}});
}

// Writes the views of a new account anew, as an upgrade writes them, on a
// connection of its own once its tables are committed (applySchemaSteps).
void writeNewAccountViews(const QString& connectionText, int schemaVersion) {
  db::Connection c;
  c.setCommandTimeout(0);
  c.Open(connectionText);
  sql::inTransaction(c, [&] { writeViewsAnew(c, schemaSteps(), schemaVersion); });
  c.Close();
}

void buildAccountDatabase(const QString& accountPath, const AccountOptions& o, const QString& databaseName) {
  db::Connection c;
  c.setCommandTimeout(0);
  c.Open(db::sqliteConnectionString(accountOpenOptions(accountPath, true)));
  sql::inTransaction(c, [&] {
    for (const QString& script : accountBaseScripts()) sql::runScript(c, script);
    applySchemaSteps(c, 0, o.schemaVersion);
    const QString name =
        o.accountName.trimmed().isEmpty() ? QFileInfo(accountPath).completeBaseName() : o.accountName.trimmed();
    registerAccount(c, o, name, databaseName);
  });
  c.Close();
  writeNewAccountViews(db::sqliteConnectionString(accountOpenOptions(accountPath, false)), o.schemaVersion);
}

void moveOrThrow(const QString& from, const QString& to) {
  if (!QFile::rename(from, to))
    throw std::runtime_error(QStringLiteral("The file \"%1\" cannot be written.").arg(to).toStdString());
}

// Reads what `opened` (its connection open) is, as its system database
// registers it: the account whose database is `databaseName`, or the only
// one. False with `why` ("is not ...") when it is not an account.
bool readAccountRecord(OpenedAccount& opened, const QString& databaseName, QString& why) {
  try {
    // Both databases must hold what every account has.
    sql::scalar(opened.connection, QStringLiteral("select count(*) from accinformation"));
    const auto accounts = sql::rows(
        opened.connection,
        QStringLiteral(
            "select cAcc_Id, cAcc_Name, cDbName from KoSystem..Ua_Account where bDisabled = 0 order by cAcc_Id"));
    const std::vector<QVariant>* chosen = nullptr;
    for (const auto& row : accounts) {
      if (row[2].toString().compare(databaseName, Qt::CaseInsensitive) == 0) chosen = &row;
    }
    if (!chosen && accounts.size() == 1) chosen = &accounts.front();
    if (!chosen) {
      why = QStringLiteral("is not registered as an account in its system database.");
      return false;
    }
    opened.record.accountId = (*chosen)[0].toString();
    opened.record.accountName = (*chosen)[1].toString();
    opened.record.databaseName = (*chosen)[2].toString();
    opened.record.year = sql::scalar(opened.connection,
                                     QStringLiteral("select max(iYear) from KoSystem..Ua_Period where cAcc_Id = @acc"),
                                     {{QStringLiteral("@acc"), opened.record.accountId}})
                             .toInt();
  } catch (const std::exception& e) {
    why = QStringLiteral("is not a Wareside account or is damaged: %1").arg(QString::fromStdString(e.what()));
    return false;
  }
  return true;
}

// Brings the opened account (`shown` names it in messages) up to this
// program's schema, or refuses it, unchanged, when a later build made it.
bool bringUpToDate(OpenedAccount& opened, const QString& shown, QString* error, OpenProblem* problem) {
  QString message;
  try {
    const SchemaUpgrade upgrade = upgradeAccount(opened.connection, opened.record.accountId);
    if (!upgrade.newer) return true;
    if (problem) {
      problem->kind = OpenProblem::Newer;
      problem->accountVersion = upgrade.from;
      problem->programVersion = programSchemaVersion();
    }
    message = QStringLiteral(
                  "%1 was made by a later version of Wareside (schema version %2, this program knows up to %3); "
                  "it was left unchanged.")
                  .arg(shown)
                  .arg(upgrade.from)
                  .arg(programSchemaVersion());
  } catch (const std::exception& e) {
    if (problem) problem->kind = OpenProblem::UpgradeFailed;
    message = QStringLiteral("%1 could not be brought up to this program's schema; it was left unchanged: %2")
                  .arg(shown, QString::fromStdString(e.what()));
  }
  opened.connection.Close();
  if (error) *error = message;
  return false;
}

// An account on a PostgreSQL server: its database holds the account's tables,
// the system database's as schema kosystem and the work tables' as schema
// tempdb. The database is looked at before anything is made in it (the
// T-SQL connection makes tempdb when missing), so that another database is
// refused unchanged.
std::optional<OpenedAccount> openServerAccount(const QString& connectionText, QString* error, OpenProblem* problem) {
  auto fail = [&](const QString& message) -> std::optional<OpenedAccount> {
    if (error) *error = message;
    return std::nullopt;
  };
  db::PgOpenOptions options;
  try {
    options = db::parsePostgresConnectionString(connectionText);
  } catch (const db::Error& e) {
    return fail(QStringLiteral("The account's connection text is not usable: %1").arg(e.message()));
  }
  options.dialect = db::PgDialect::Postgres;
  QString database;
  try {
    db::Connection probe;
    probe.Open(db::postgresConnectionString(options));
    const auto found = sql::rows(
        probe,
        QStringLiteral(
            "SELECT current_database(), "
            "(SELECT count(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
            " WHERE lower(c.relname) = 'accinformation' AND n.nspname NOT IN ('pg_catalog', 'information_schema')), "
            "(SELECT count(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
            " WHERE lower(c.relname) = 'ua_account' AND lower(n.nspname) = 'kosystem')"));
    database = found.at(0).at(0).toString();
    if (found.at(0).at(1).toLongLong() == 0 || found.at(0).at(2).toLongLong() == 0)
      return fail(QStringLiteral("The database \"%1\" is not a Wareside account (it holds no account tables); "
                                 "it was left unchanged.")
                      .arg(database));
  } catch (const db::Error& e) {
    return fail(QStringLiteral("The account cannot be opened: %1").arg(e.message()));
  }
  options.dialect = db::PgDialect::Tsql;
  OpenedAccount opened;
  opened.record.connectionText = db::postgresConnectionString(options);
  opened.connection.setCommandTimeout(0);
  try {
    opened.connection.Open(opened.record.connectionText);
  } catch (const db::Error& e) {
    return fail(QStringLiteral("The account cannot be opened: %1").arg(e.message()));
  }
  QString why;
  if (!readAccountRecord(opened, database, why)) {
    opened.connection.Close();
    return fail(QStringLiteral("The database \"%1\" %2").arg(database, why));
  }
  if (!bringUpToDate(opened, QStringLiteral("The database \"%1\"").arg(database), error, problem)) return std::nullopt;
  return opened;
}

// The user tables and views of the server database, by schema.
const char* const kUserRelations =
    "SELECT n.nspname, c.relname, c.relkind FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
    "WHERE c.relkind IN ('r', 'v', 'p') AND n.nspname NOT IN ('pg_catalog', 'information_schema') "
    "AND n.nspname NOT LIKE 'pg\\_%'";

QString quoted(const QString& name) { return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"'; }

// Drops every table and view of the database and the schemas an account
// adds, leaving the database as empty as before the account was made.
void emptyServerDatabase(db::Connection& plain) {
  plain.Execute(QStringLiteral("DROP SCHEMA IF EXISTS kosystem CASCADE; DROP SCHEMA IF EXISTS tempdb CASCADE"));
  for (const auto& row : sql::rows(plain, QString::fromLatin1(kUserRelations))) {
    const QString kind = row[2].toString() == QLatin1String("v") ? QStringLiteral("VIEW") : QStringLiteral("TABLE");
    plain.Execute(QStringLiteral("DROP %1 IF EXISTS %2.%3 CASCADE")
                      .arg(kind, quoted(row[0].toString()), quoted(row[1].toString())));
  }
}

// Makes a new account in the empty database the connection text names. The
// system database's tables are made by its scripts and then moved into the
// schema kosystem, where T-SQL's KoSystem.. names find them; everything the
// creation made is dropped again when it fails, leaving the database empty.
void createServerAccount(const QString& connectionText, const AccountOptions& o) {
  db::PgOpenOptions options = db::parsePostgresConnectionString(connectionText);
  options.dialect = db::PgDialect::Postgres;
  db::Connection plain;
  plain.Open(db::postgresConnectionString(options));
  const QString database = sql::scalar(plain, QStringLiteral("SELECT current_database()")).toString();
  if (!sql::rows(plain, QString::fromLatin1(kUserRelations)).empty())
    throw std::runtime_error(QStringLiteral("The database \"%1\" is not empty: a new account is made only in an empty "
                                            "database; it was left unchanged.")
                                 .arg(database)
                                 .toStdString());
  bool made = false;
  try {
    plain.Execute(QStringLiteral("CREATE SCHEMA kosystem"));
    made = true;
    options.dialect = db::PgDialect::Tsql;
    db::Connection c;
    c.setCommandTimeout(0);
    c.Open(db::postgresConnectionString(options));
    sql::inTransaction(c, [&] {
      for (const QString& script : scriptsIn(QStringLiteral(":/schema"))) {
        if (isSystemScript(script)) sql::runScript(c, script);
      }
    });
    sql::inTransaction(plain, [&] {
      for (const auto& row : sql::rows(plain, QString::fromLatin1(kUserRelations))) {
        if (row[0].toString() != QLatin1String("public")) continue;
        const QString kind = row[2].toString() == QLatin1String("v") ? QStringLiteral("VIEW") : QStringLiteral("TABLE");
        plain.Execute(QStringLiteral("ALTER %1 public.%2 SET SCHEMA kosystem").arg(kind, quoted(row[1].toString())));
      }
    });
    sql::inTransaction(c, [&] {
      for (const QString& script : accountBaseScripts()) sql::runScript(c, script);
      applySchemaSteps(c, 0, o.schemaVersion);
      registerAccount(c, o, o.accountName.trimmed().isEmpty() ? database : o.accountName.trimmed(), database);
    });
    c.Close();
    writeNewAccountViews(db::postgresConnectionString(options), o.schemaVersion);
  } catch (...) {
    if (made) {
      try {
        emptyServerDatabase(plain);
      } catch (const db::Error&) {
        // the server went: what it had not committed is gone with the connection
      }
    }
    throw;
  }
}

}  // namespace

void removeServerAccount(const QString& connectionText) {
  db::PgOpenOptions options = db::parsePostgresConnectionString(connectionText);
  options.dialect = db::PgDialect::Postgres;
  db::Connection plain;
  plain.Open(db::postgresConnectionString(options));
  emptyServerDatabase(plain);
}

QString accountTempdbPath(const QString& path) { return path + QStringLiteral("-tempdb"); }

QString accountSystemDatabasePath(const QString& path) { return path + QStringLiteral("-kosystem"); }

QString sqliteConnectionText(const QString& path) {
  return db::sqliteConnectionString(accountOpenOptions(path, false));
}

QString accountPathOf(const QString& connectionText) {
  const QString text = connectionText.trimmed();
  const int colon = text.indexOf(QLatin1Char(':'));
  if (colon <= 0 || text.left(colon).trimmed().compare(QLatin1String("sqlite"), Qt::CaseInsensitive) != 0)
    return QString();
  try {
    return db::parseSqliteConnectionString(text.mid(colon + 1)).path;
  } catch (const db::Error&) {
    return QString();
  }
}

bool createAccount(const QString& path, const AccountOptions& options, QString* error) {
  ensureAccountResources();
  if (db::isPostgresConnectionString(path)) {
    try {
      checkOptions(options);
      createServerAccount(path, options);
      return true;
    } catch (const std::exception& e) {
      if (error) *error = QStringLiteral("The account was not created: %1").arg(QString::fromStdString(e.what()));
      return false;
    }
  }
  const QString target = QFileInfo(path).absoluteFilePath();
  QStringList moved;
  try {
    if (path.trimmed().isEmpty()) throw std::runtime_error("No path was given for the new account.");
    checkOptions(options);
    const QString existing = existingFileAmong(everyFileOf(target));
    if (!existing.isEmpty())
      throw std::runtime_error(
          QStringLiteral("\"%1\" already exists: a new account is never made over an existing file.")
              .arg(existing)
              .toStdString());
    const QString folder = QFileInfo(target).absolutePath();
    // A folder made for the account is its owner's alone; an existing one is the user's to set.
    if (!QFileInfo::exists(folder)) makeOwnerOnlyFolder(folder);
    if (!QDir().mkpath(folder))
      throw std::runtime_error(QStringLiteral("The folder \"%1\" cannot be created.").arg(folder).toStdString());

    // Everything is built in a staging folder beside the target and moved in
    // place only when complete, so that nobody opens a half-made account.
    // What killed creations left there goes first.
    const StagingFolder staging(folder, QStringLiteral(".wareside-new-"));
    const QString scratchSystem = staging.filePath(QStringLiteral("system.db"));
    const QString stagedAccount = staging.filePath(QStringLiteral("account.db"));

    buildSystemDatabase(scratchSystem);
    const QString leftOpen = existingFileAmong(walFilesOf(scratchSystem));
    if (!leftOpen.isEmpty())
      throw std::runtime_error(
          QStringLiteral("The system database was not closed cleanly (%1).").arg(leftOpen).toStdString());
    moveOrThrow(scratchSystem, accountSystemDatabasePath(stagedAccount));

    buildAccountDatabase(stagedAccount, options, QFileInfo(target).fileName());
    QStringList staged{stagedAccount};
    staged << companionsOf(stagedAccount);
    for (const QString& f : staged) {
      const QString wal = existingFileAmong(walFilesOf(f));
      if (!wal.isEmpty())
        throw std::runtime_error(QStringLiteral("The new account was not closed cleanly (%1).").arg(wal).toStdString());
    }

    // Readable by the owner only before anybody else could see them.
    restrictAccountFiles(stagedAccount);
    // Companions first: an account file never appears without them.
    const QString lateComer = existingFileAmong(everyFileOf(target));
    if (!lateComer.isEmpty())
      throw std::runtime_error(QStringLiteral("\"%1\" appeared while the account was being made; it is left alone.")
                                   .arg(lateComer)
                                   .toStdString());
    const QStringList finals = companionsOf(target);
    const QStringList stagedCompanions = companionsOf(stagedAccount);
    for (int i = 0; i < finals.size(); ++i) {
      if (!QFileInfo::exists(stagedCompanions[i])) continue;
      moveOrThrow(stagedCompanions[i], finals[i]);
      moved << finals[i];
    }
    moveOrThrow(stagedAccount, target);
    moved << target;
    return true;
  } catch (const std::exception& e) {
    for (const QString& f : moved) QFile::remove(f);
    if (error)
      *error = QStringLiteral("The account \"%1\" was not created: %2").arg(target, QString::fromStdString(e.what()));
    return false;
  }
}

std::optional<OpenedAccount> openAccount(const QString& connectionText, QString* error, OpenProblem* problem) {
  if (problem) *problem = OpenProblem();
  auto fail = [&](const QString& message) -> std::optional<OpenedAccount> {
    if (error) *error = message;
    return std::nullopt;
  };
  if (db::isPostgresConnectionString(connectionText)) return openServerAccount(connectionText, error, problem);
  const QString rawPath = accountPathOf(connectionText);
  if (rawPath.isEmpty())
    return fail(QStringLiteral("\"%1\" is not the connection text of an account: expected \"sqlite:<account file>\".")
                    .arg(connectionText));
  const QFileInfo info(rawPath);
  const QString path = info.absoluteFilePath();
  if (!info.exists()) return fail(QStringLiteral("The account file \"%1\" does not exist.").arg(path));
  if (!info.isFile()) return fail(QStringLiteral("\"%1\" is not a file.").arg(path));
  const QString system = accountSystemDatabasePath(path);
  if (!QFileInfo(system).isFile())
    return fail(
        QStringLiteral("\"%1\" is not a Wareside account: its system database \"%2\" is missing.").arg(path, system));

  OpenedAccount opened;
  opened.record.path = path;
  opened.record.connectionText = sqliteConnectionText(path);
  opened.connection.setCommandTimeout(0);
  try {
    opened.connection.Open(opened.record.connectionText);
  } catch (const std::exception& e) {
    // The driver refuses a file that is not an account's before it changes anything.
    return fail(QStringLiteral("\"%1\" is not a Wareside account or is damaged; it was left unchanged: %2")
                    .arg(path, QString::fromStdString(e.what())));
  }
  QString why;
  if (!readAccountRecord(opened, info.fileName(), why)) {
    opened.connection.Close();
    return fail(QStringLiteral("\"%1\" %2").arg(path, why));
  }
  if (!bringUpToDate(opened, QStringLiteral("\"%1\"").arg(path), error, problem)) return std::nullopt;
  return opened;
}

}  // namespace host
