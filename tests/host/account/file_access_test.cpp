// Account files are their owner's alone.

#include "host/services/account/file_access.h"
#include "host/services/account/account.h"
#include "host/services/account/account_admin.h"
#include "support/print_qstring.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// The permission bits of a file or folder; -1 when it does not exist.
int modeOf(const QString& path) {
  // Zeroing the struct first is only tidiness, since st is read only after stat has succeeded. A
  // link is followed, so the bits are those of its target.
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return -1;
  // The mask drops the file type: a regular file's st_mode of 0100600 comes back as 0600 and
  // compares directly with the literals in the tests.
  return int(st.st_mode & 07777);
}

// A umask that lets everybody read new files, as many systems have, for the
// test's scope.
class PermissiveUmask {
 public:
  // umask sets the new mask and returns the old one, the only way to learn it. The mask belongs to
  // the whole process, so the destructor must put it back.
  PermissiveUmask() : old_(::umask(022)) {}
  ~PermissiveUmask() { ::umask(old_); }

 private:
  mode_t old_;
};

TEST(AccountFiles, TheAccountItsCompanionsAndANewFolderAreTheOwnersAlone) {
  PermissiveUmask umask;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Neither data nor accounts exists yet, so createAccount has to make the folder before the file.
  const QString folder = dir.filePath(QStringLiteral("data/accounts"));
  const QString path = folder + QStringLiteral("/shop.wsa");
  QString error;
  ASSERT_TRUE(host::createAccount(path, host::AccountOptions{}, &error)) << error.toStdString();

  EXPECT_EQ(modeOf(folder), 0700);
  const QString files[] = {path, host::accountTempdbPath(path), host::accountSystemDatabasePath(path)};
  for (const QString& f : files) EXPECT_EQ(modeOf(f), 0600) << f.toStdString();

  // The files SQLite makes beside them while the account is open.
  auto opened = host::openAccount(host::sqliteConnectionText(path), &error);
  ASSERT_TRUE(opened.has_value()) << error.toStdString();
  host::admin::UserSpec user;
  user.id = QStringLiteral("wang");
  // These two writes touch the account and its tempdb, so that SQLite has cause to make side
  // files.
  host::admin::addUser(opened->connection, user, QStringLiteral("001"));
  opened->connection.Execute(QStringLiteral("create table tempdb..scratch (a int)"));
  // Counts the side files met, as the loop skips missing ones and would otherwise pass without
  // checking a single one.
  int seen = 0;
  for (const QString& f : files) {
    for (const QString& side : {f + QStringLiteral("-wal"), f + QStringLiteral("-shm")}) {
      if (!QFileInfo::exists(side)) continue;
      ++seen;
      EXPECT_EQ(modeOf(side), 0600) << side.toStdString();
    }
  }
  EXPECT_GT(seen, 0);
  // Closed only after the checks, because SQLite normally removes the -wal and -shm files when the
  // last connection closes.
  opened->connection.Close();
}

TEST(AccountFiles, RestrictingTightensWhatExistsAndSkipsWhatDoesNot) {
  PermissiveUmask umask;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("loose.wsa"));
  // The tempdb file is left out on purpose, to give restrictAccountFiles a companion that is
  // missing.
  for (const QString& f : {path, path + QStringLiteral("-wal"), host::accountSystemDatabasePath(path)}) {
    QFile file(f);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  // Shows that the file starts out loose: 0666 less the umask 022 is 0644. Without this the later
  // 0600 would prove nothing.
  ASSERT_EQ(modeOf(path), 0644);
  host::restrictAccountFiles(path);
  EXPECT_EQ(modeOf(path), 0600);
  EXPECT_EQ(modeOf(path + QStringLiteral("-wal")), 0600);
  EXPECT_EQ(modeOf(host::accountSystemDatabasePath(path)), 0600);
  EXPECT_EQ(modeOf(host::accountTempdbPath(path)), -1);  // not made

  const QString folder = dir.filePath(QStringLiteral("open-folder"));
  ASSERT_TRUE(QDir().mkdir(folder));
  ASSERT_EQ(modeOf(folder), 0755);
  host::makeOwnerOnlyFolder(folder);
  EXPECT_EQ(modeOf(folder), 0700);
}

}  // namespace
