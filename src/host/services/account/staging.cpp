#include "host/services/account/staging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QUuid>
#include <stdexcept>

namespace host {

namespace {

Q_LOGGING_CATEGORY(lcStaging, "wareside.host.staging")

const QLatin1String kLockSuffix(".lock");

QString lockPathOf(const QString& stagingPath) { return stagingPath + kLockSuffix; }

// The lock of a scratch folder, taken without waiting; null when a running
// creation holds it.
std::unique_ptr<QLockFile> tryHold(const QString& stagingPath) {
  auto lock = std::make_unique<QLockFile>(lockPathOf(stagingPath));
  // Age alone never makes a lock stale (a creation may take long); a lock
  // whose program is gone is.
  lock->setStaleLockTime(0);
  if (!lock->tryLock(0)) return nullptr;
  return lock;
}

}  // namespace

QStringList removeStagingLeftovers(const QString& folder, const QString& prefix) {
  QDir dir(folder);
  QStringList removed;
  const QStringList folders =
      dir.entryList({prefix + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
  for (const QString& name : folders) {
    const QString path = dir.filePath(name);
    std::unique_ptr<QLockFile> lock = tryHold(path);
    if (!lock) continue;  // a running creation's
    qCWarning(lcStaging) << "removing" << path << "left by an interrupted account creation";
    if (!QDir(path).removeRecursively())
      throw std::runtime_error(
          QStringLiteral("\"%1\", left by an interrupted creation, cannot be removed.").arg(path).toStdString());
    removed << path;
  }
  // Locks whose folder is gone: a creation killed before it made its folder.
  const QStringList locks = dir.entryList({prefix + QLatin1Char('*') + kLockSuffix}, QDir::Files | QDir::Hidden);
  for (const QString& name : locks) {
    const QString path = dir.filePath(name).chopped(kLockSuffix.size());
    if (QFileInfo::exists(path)) continue;
    if (std::unique_ptr<QLockFile> lock = tryHold(path)) lock->unlock();
  }
  return removed;
}

StagingFolder::StagingFolder(const QString& folder, const QString& prefix) {
  removeStagingLeftovers(folder, prefix);
  // The lock first, the folder second: a folder is never seen without its lock.
  const QString path = QDir(folder).filePath(prefix + QUuid::createUuid().toString(QUuid::Id128).left(12));
  lock_ = tryHold(path);
  if (!lock_ || !QDir().mkdir(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
    lock_.reset();
    throw std::runtime_error(QStringLiteral("No scratch folder can be made in \"%1\".").arg(folder).toStdString());
  }
  path_ = path;
}

StagingFolder::~StagingFolder() {
  QDir(path_).removeRecursively();
  lock_->unlock();
}

QString StagingFolder::filePath(const QString& name) const { return QDir(path_).filePath(name); }

}  // namespace host
