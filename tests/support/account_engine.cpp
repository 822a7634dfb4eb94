#include "account_engine.h"

#include "host/services/account/account.h"
#include "platform/db/db_fixture.h"
#include "platform/db/postgres_options.h"

#include <gtest/gtest.h>
#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QUrl>
#include <memory>
#include <optional>

namespace testsupport {
namespace {

// The databases the binary made on the server, dropped after its last test.
std::unique_ptr<dbtest::PostgresDatabases>& serverDatabases() {
  static std::unique_ptr<dbtest::PostgresDatabases> databases;
  return databases;
}

class AccountEngineEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (accountServerMissing()) GTEST_SKIP() << "WARESIDE_PG is not set: no PostgreSQL server for the accounts";
  }
  // Drops them while the binary's own objects may still hold connections:
  // the server ends those first.
  void TearDown() override { serverDatabases().reset(); }
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new AccountEngineEnvironment);

}  // namespace

AccountEngine accountEngine() {
  static const AccountEngine engine =
      qEnvironmentVariable("WARESIDE_TEST_ENGINE").compare(QLatin1String("postgres"), Qt::CaseInsensitive) == 0
          ? AccountEngine::Postgres
          : AccountEngine::Sqlite;
  return engine;
}

QString failedWriteMessage() {
  return onPostgres() ? QStringLiteral("could not extend file: No space left on device")
                      : QStringLiteral("disk I/O error");
}

bool accountServerMissing() { return onPostgres() && dbtest::postgresServer().isEmpty(); }

QString newAccountTarget(const QString& folder, const QString& name) {
  if (!onPostgres()) return QDir(folder).filePath(name);
  if (accountServerMissing()) {
    ADD_FAILURE() << "an account on PostgreSQL was asked for, but WARESIDE_PG is not set";
    return QString();
  }
  static int made = 0;
  if (!serverDatabases()) serverDatabases() = std::make_unique<dbtest::PostgresDatabases>();
  const QString database = serverDatabases()->database(QStringLiteral("%1_%2").arg(++made).arg(name));
  return dbtest::postgresConnectionString(database, QStringLiteral("tsql"));
}

namespace {

// Whose templates an account kind has: the test binary's own, or, for a
// kind the program's libraries alone make, every binary's of the build tree
// (`stamp` then names the libraries' build).
struct TemplateOwner {
  QString stamp;  // empty: the binary's own
  bool shared() const { return !stamp.isEmpty(); }
};

// A template's names: `family` is the same for every build of its owner
// (templates of the family but of another build are stale), `name` this
// build's and today's (the demo data is dated by the day it is made).
struct TemplateName {
  QString family, name;
};
TemplateName templateName(const QString& prefix, const QString& kind, const TemplateOwner& owner) {
  const QFileInfo exe(QStringLiteral("/proc/self/exe"));
  const QString origin =
      (owner.shared() ? QStringLiteral(WARESIDE_SHARED_TEMPLATES) : exe.canonicalFilePath()) + u'\n' + kind;
  const QByteArray key = QCryptographicHash::hash(origin.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
  const QString family = prefix + QString::fromLatin1(key);
  const QString build = owner.shared() ? owner.stamp : QString::number(exe.lastModified().toMSecsSinceEpoch());
  return {family,
          family + QStringLiteral("_%1_%2").arg(build, QDate::currentDate().toString(QStringLiteral("yyyyMMdd")))};
}

// Marks database `name` as a template, or as none (a template cannot be
// dropped); where the server does not let this user, the template is found
// under the lock below instead.
void markTemplate(db::Connection& admin, const QString& name, bool mark) {
  try {
    admin.Execute(QStringLiteral("ALTER DATABASE \"%1\" IS_TEMPLATE %2").arg(name, mark ? u"true" : u"false"));
  } catch (const db::Error&) {
  }
}

// The template of `kind` for this build of its owner, made when missing;
// other binaries' processes and this binary's other tests wait while one of
// them makes it.
QString serverTemplate(const QString& kind, const TemplateOwner& owner, const AccountMaker& make, QString* error) {
  const auto [family, name] = templateName(QStringLiteral("wstpl_"), kind, owner);
  // A template is marked as one only once it is made whole: found so by the
  // server's database factory, it is copied without a session of this
  // process on the maintenance database.
  if (const std::optional<QString> known = dbtest::askDatabaseFactory(QStringLiteral("template ") + name);
      known && *known == QLatin1String("1"))
    return name;
  db::Connection& admin = dbtest::serverAdmin();
  const QString lockKey = QStringLiteral("hashtext('%1')").arg(family);  // a hex name: no quote in it
  admin.Execute(QStringLiteral("SELECT pg_advisory_lock(%1)").arg(lockKey));
  QString made;
  try {
    db::Recordset rs;
    rs.Open(QStringLiteral("SELECT datname FROM pg_database WHERE datname LIKE '%1\\_%%'").arg(family), admin);
    bool exists = false;
    QStringList stale;
    for (; !rs.Eof(); rs.MoveNext()) {
      const QString found = rs.Fields(0).Value().toString();
      if (found == name)
        exists = true;
      else
        stale << found;
    }
    rs.Close();
    for (const QString& old : stale) {
      markTemplate(admin, old, false);
      admin.Execute(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(old));
    }
    if (!exists) {
      admin.Execute(QStringLiteral("CREATE DATABASE \"%1\"").arg(name));
      const QString text = dbtest::postgresConnectionString(name, QStringLiteral("tsql"));
      if (make(text, error)) {
        made = name;
        // the server copies no database a session is on: the sessions the
        // making left for reuse go first
        db::closeIdleConnections();
        markTemplate(admin, name, true);
      } else {
        admin.Execute(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(name));
      }
    } else {
      made = name;
      markTemplate(admin, name, true);
    }
  } catch (const std::exception& e) {
    if (error) *error = QString::fromUtf8(e.what());
    made.clear();
  }
  admin.Execute(QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(lockKey));
  return made;
}

// The SQLite side of the same: the account file `fileName` of `kind`, made
// once per build of its owner in a folder beside the binary (or, shared, in
// the build tree's), from where each account is a copy of its files. The
// file name is part of the template (an account registers its file's name).
QString fileTemplate(const QString& fileName, const QString& kind, const TemplateOwner& owner, const AccountMaker& make,
                     QString* error) {
  const QDir root(owner.shared() ? QStringLiteral(WARESIDE_SHARED_TEMPLATES)
                                 : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath() +
                                       QStringLiteral("/account-templates"));
  if (!root.mkpath(QStringLiteral("."))) {
    if (error) *error = QStringLiteral("the folder %1 cannot be made").arg(root.path());
    return QString();
  }
  const auto [family, name] = templateName(QStringLiteral("wstpl_"), kind + u'\n' + fileName, owner);
  const QString made = root.filePath(name + u'/' + fileName);
  QLockFile lock(root.filePath(family + QStringLiteral(".lock")));
  lock.setStaleLockTime(0);
  if (!lock.lock()) {
    if (error) *error = QStringLiteral("the template lock %1 cannot be taken").arg(root.filePath(family));
    return QString();
  }
  if (QFileInfo::exists(made)) return made;
  for (const QString& stale : root.entryList({family + QStringLiteral("_*")}, QDir::Dirs | QDir::Hidden))
    QDir(root.filePath(stale)).removeRecursively();
  // Made under another name and renamed whole: a maker killed half-way
  // leaves only a folder the next one removes.
  const QString building = root.filePath(family + QStringLiteral("_building"));
  QDir(building).removeRecursively();
  if (!QDir().mkpath(building)) {
    if (error) *error = QStringLiteral("the folder %1 cannot be made").arg(building);
    return QString();
  }
  if (!make(QDir(building).filePath(fileName), error)) {
    QDir(building).removeRecursively();
    return QString();
  }
  if (!QDir().rename(building, root.filePath(name))) {
    if (error) *error = QStringLiteral("the template %1 cannot be put in place").arg(root.filePath(name));
    return QString();
  }
  return made;
}

// Copies the account file `source` with its companions to `target`.
bool copyAccount(const QString& source, const QString& target, QString* error) {
  const QStringList from{source, host::accountTempdbPath(source), host::accountSystemDatabasePath(source)};
  const QStringList to{target, host::accountTempdbPath(target), host::accountSystemDatabasePath(target)};
  for (qsizetype i = from.size() - 1; i >= 0; --i) {
    if (!QFileInfo::exists(from[i])) continue;
    if (!QFile::copy(from[i], to[i])) {
      if (error) *error = QStringLiteral("%1 cannot be copied to %2").arg(from[i], to[i]);
      return false;
    }
  }
  return true;
}

}  // namespace

namespace {

QString serverAccount(const QString& name, const QString& kind, const TemplateOwner& owner, const AccountMaker& make,
                      QString* error) {
  if (dbtest::postgresServer().isEmpty()) {
    if (error) *error = QStringLiteral("WARESIDE_PG is not set");
    return QString();
  }
  static int made = 0;
  if (!serverDatabases()) serverDatabases() = std::make_unique<dbtest::PostgresDatabases>();
  const QString copyName = QStringLiteral("%1_%2").arg(++made).arg(name);
  // A template made whole by an earlier process is copied in one request.
  if (const QString copied =
          serverDatabases()->copyOfTemplate(copyName, templateName(QStringLiteral("wstpl_"), kind, owner).name);
      !copied.isEmpty())
    return dbtest::postgresConnectionString(copied, QStringLiteral("tsql"));
  const QString source = serverTemplate(kind, owner, make, error);
  if (source.isEmpty()) return QString();
  try {
    const QString database = serverDatabases()->copy(copyName, source);
    return dbtest::postgresConnectionString(database, QStringLiteral("tsql"));
  } catch (const std::exception& e) {
    if (error) *error = QString::fromUtf8(e.what());
    return QString();
  }
}

QString account(const QString& folder, const QString& name, const QString& kind, const TemplateOwner& owner,
                const AccountMaker& make, QString* error) {
  if (!onPostgres()) {
    const QString path = newAccountTarget(folder, name);
    const QString source = fileTemplate(QFileInfo(path).fileName(), kind, owner, make, error);
    if (source.isEmpty()) return QString();
    return copyAccount(source, path, error) ? path : QString();
  }
  return serverAccount(name, kind, owner, make, error);
}

}  // namespace

QString newAccount(const QString& folder, const QString& name, const QString& kind, const AccountMaker& make,
                   QString* error) {
  return account(folder, name, kind, {}, make, error);
}

QString newSharedAccount(const QString& folder, const QString& name, const QString& kind, const QString& stamp,
                         const AccountMaker& make, QString* error) {
  return account(folder, name, kind, {stamp}, make, error);
}

QString newServerAccount(const QString& name, const QString& kind, const AccountMaker& make, QString* error) {
  return serverAccount(name, kind, {}, make, error);
}

void removeAccount(const QString& target) {
  if (target.isEmpty()) return;
  if (!onPostgres()) {
    // the file, its tempdb and system database, and their journals
    const QFileInfo file(target);
    QDir folder = file.absoluteDir();
    for (const QString& name : folder.entryList({file.fileName() + u'*'}, QDir::Files | QDir::Hidden))
      folder.remove(name);
    return;
  }
  if (!serverDatabases()) return;
  const QString database = QUrl(target).path().mid(1);
  try {
    serverDatabases()->drop(database);
  } catch (const db::Error& e) {
    // left for the binary's end, where every database it made is dropped
    qWarning("the account %s was not dropped: %s", qPrintable(database), qPrintable(e.message()));
  }
}

QString accountConnectionText(const QString& target) {
  return onPostgres() ? target : host::sqliteConnectionText(target);
}

db::Connection openAccountNative(const QString& target) {
  QString text;
  if (onPostgres()) {
    db::PgOpenOptions options = db::parsePostgresConnectionString(target);
    options.dialect = db::PgDialect::Postgres;
    text = db::postgresConnectionString(options);
  } else {
    text = host::sqliteConnectionText(target) + QStringLiteral(";dialect=sqlite");
  }
  db::Connection connection;
  connection.Open(text);
  return connection;
}

}  // namespace testsupport
