/*
 * Gives an account's files and their folder access rights for the owner alone, and turns a mode
 * that cannot be set into an exception.
 */
#include "host/services/account/file_access.h"

#include "host/services/account/account.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace host {

namespace {

void setMode(const QString& path, QFileDevice::Permissions mode) {
  if (!QFile::setPermissions(path, mode))
    throw std::runtime_error(QStringLiteral("The access rights of \"%1\" cannot be set.").arg(path).toStdString());
}

}  // namespace

void restrictAccountFiles(const QString& accountPath) {
  const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
  for (const QString& base :
       {accountPath, host::accountTempdbPath(accountPath), host::accountSystemDatabasePath(accountPath)}) {
    for (const QString& file :
         {base, base + QStringLiteral("-wal"), base + QStringLiteral("-shm"), base + QStringLiteral("-journal")}) {
      // A missing file is passed over, since most companions exist only at times. The first
      // failure throws and leaves the files after it as they were.
      if (QFileInfo::exists(file)) setMode(file, ownerOnly);
    }
  }
}

void makeOwnerOnlyFolder(const QString& folder) {
  if (!QDir().mkpath(folder))
    throw std::runtime_error(QStringLiteral("The folder \"%1\" cannot be created.").arg(folder).toStdString());
  // Runs for a folder that was there before too. The execute right lets the owner enter it.
  setMode(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

}  // namespace host
