// Creating and opening accounts.

#include "fixture.h"
#include "support/sqlite_file.h"

#include "host/db/account/sql_util.h"
#include "host/services/account/account.h"
#include "platform/db/recordset.h"

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace accounttest {
namespace {

// Tests creating an account, a main database file with two companions, and opening it again from
// its connection text. Tests built on the fixture start from a finished account at path_, while
// the creation tests work in temporary folders of their own. Many checks compare the folder
// listing, or the bytes of a file, before and after a call, because a refused call must leave the
// disk as it was. The opening tests close the fixture's account before they damage, copy or remove
// its files.
QByteArray fileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Folders and hidden entries are listed too, so a leftover scratch folder whose name starts with a
// dot shows up. The iterator promises no order, so the paths are sorted to make two listings
// comparable.
QStringList filesUnder(const QString& folder) {
  QStringList out;
  QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext()) out << QDir(folder).relativeFilePath(it.next());
  out.sort();
  return out;
}

// Every table and view the account's scripts create, with the name a
// connection to the account reaches it by.
QStringList objectsOfScripts(const QString& folder, bool systemPrefix) {
  // The captured name may hold dots and brackets and ends at the first other character, so "create
  // table Ua_Account (" gives Ua_Account.
  static const QRegularExpression create(QStringLiteral("create\\s+(?:table|view)\\s+([A-Za-z0-9_.\\[\\]]+)"),
                                         QRegularExpression::CaseInsensitiveOption);
  QStringList out;
  for (const QString& name : QDir(folder).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
    QFile f(folder + QLatin1Char('/') + name);
    if (!f.open(QIODevice::ReadOnly)) continue;
    // Expansion has to come first: a placeholder such as $(T) does not fit the pattern, and tables
    // made from a foreach line would be missed.
    const QString text = host::sql::expandScript(QString::fromUtf8(f.readAll()));
    // A script whose name starts with s is taken as one for the system database.
    const bool system = name.startsWith(QLatin1Char('s'), Qt::CaseInsensitive);
    auto it = create.globalMatch(text);
    while (it.hasNext()) {
      QString object = it.next().captured(1);
      // A name without a dot gets the system database in front, so Ua_Account becomes
      // KoSystem..Ua_Account. A name that already has a qualifier is left as it is.
      if (system && systemPrefix && !object.contains(QLatin1Char('.'))) object.prepend(QStringLiteral("KoSystem.."));
      out << object;
    }
  }
  return out;
}

TEST(SchemaScript, ForeachLineRepeatsTheScriptForEachName) {
  const QString script =
      QStringLiteral("-- lines\n-- foreach T: a1 b2\ncreate table $(T) (x int);\ncreate index IX_$(T) on $(T) (x);\n");
  // The text is written out once with T as a1 and once with T as b2. That gives two tables and two
  // indexes, with neither a placeholder nor the foreach line left over.
  const QString expanded = host::sql::expandScript(script);
  EXPECT_EQ(expanded.count(QStringLiteral("create table")), 2);
  EXPECT_TRUE(expanded.contains(QStringLiteral("create table a1 (x int);")));
  EXPECT_TRUE(expanded.contains(QStringLiteral("create index IX_b2 on b2 (x);")));
  EXPECT_FALSE(expanded.contains(QStringLiteral("$(")));
  EXPECT_FALSE(expanded.contains(QStringLiteral("foreach")));

  const QString plain = QStringLiteral("create table t (x int);\n");
  // A script without a foreach line must come back unchanged.
  EXPECT_EQ(host::sql::expandScript(plain), plain);
  // The names become part of SQL statements, so one with a semicolon in it is refused.
  EXPECT_THROW(host::sql::expandScript(QStringLiteral("-- foreach T: ok x;drop\ncreate table $(T) (x int);")),
               std::runtime_error);
  // A foreach line with no names is an error too; otherwise the script would quietly shrink to
  // nothing.
  EXPECT_THROW(host::sql::expandScript(QStringLiteral("-- foreach T:\ncreate table $(T) (x int);")),
               std::runtime_error);
}

TEST_F(AccountTest, CreatesTheFilesTheTsqlLayerNames) {
  // Closing comes first, because journal files that SQLite keeps beside an open database would
  // appear in the listing.
  account_->connection.Close();
  EXPECT_EQ(filesUnder(dir_.path()), (QStringList{QStringLiteral("demo.wsa"), QStringLiteral("demo.wsa-kosystem"),
                                                  QStringLiteral("demo.wsa-tempdb")}));
  EXPECT_EQ(account_->record.accountId, QStringLiteral("001"));
  EXPECT_EQ(account_->record.accountName, QStringLiteral("Demo works"));
  EXPECT_EQ(account_->record.year, 2024);
  EXPECT_EQ(account_->record.connectionText, host::sqliteConnectionText(path_));
  // The path must survive the round trip through the connection text, as an absolute path.
  EXPECT_EQ(host::accountPathOf(account_->record.connectionText), QFileInfo(path_).absoluteFilePath());
}

TEST_F(AccountTest, EveryTableAndViewOfTheScriptsExists) {
  QStringList objects = objectsOfScripts(QStringLiteral(":/schema"), true);
  objects << objectsOfScripts(QStringLiteral(":/account"), true);
  // Without a lower bound the loop would pass on an empty list, for instance if the script folders
  // could not be read.
  ASSERT_GT(objects.size(), 30);
  for (const QString& object : objects) {
    db::Recordset rs;
    // Selecting from a view makes the database resolve the tables and columns behind it, so a view
    // with a broken reference fails here as well.
    EXPECT_NO_THROW(rs.Open(QStringLiteral("select count(*) from ") + object, conn())) << object.toStdString();
  }
}

TEST_F(AccountTest, RegistersTheAccountItsYearAndFirstUser) {
  // The account is registered by file name alone, without its folder.
  EXPECT_EQ(scalar(QStringLiteral("select cDbName from KoSystem..Ua_Account where cAcc_Id = '001'")).toString(),
            QStringLiteral("demo.wsa"));
  EXPECT_EQ(
      scalar(QStringLiteral("select count(*) from KoSystem..Ua_Period where cAcc_Id = '001' and iYear = 2024")).toInt(),
      12);
  // Period 2 is February, and 2024 is a leap year, so the period has to end on the 29th. A fixed
  // month length would fail here.
  EXPECT_EQ(
      scalar(QStringLiteral("select convert(char(10), dEnd, 120) from KoSystem..Ua_Period where iId = 2")).toString(),
      QStringLiteral("2024-02-29"));
  EXPECT_EQ(scalar(QStringLiteral("select bAdmin from KoSystem..Ua_User where cUser_Id = 'demo'")).toInt(), 1);
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from KoSystem..Ua_AccountUser where cUser_Id = 'demo'")).toInt(), 1);
  // fixed rows: the rights catalogue and the data-right kinds
  EXPECT_EQ(scalar(QStringLiteral("select bExclusive from KoSystem..ua_auth where cAuth_Id = 'ST070202'")).toInt(), 1);
  // Seven codes are listed and seven rows must come back.
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from KoSystem..ua_auth where cAuth_Id in "
                                  "('ASM0402','ST010102','ASM0411','ST021099','ST070201','ST070203','ST070204')"))
                .toInt(),
            7);
  EXPECT_EQ(scalar(QStringLiteral("select cKeyColumn from AA_DataAuthKind where cAuthKind = 'saletype'")).toString(),
            QStringLiteral("cSTCode"));
}

TEST_F(AccountTest, ASecondCreateOnTheSamePathIsRefusedAndLeavesTheAccountAlone) {
  // The 4 serves as a marker: if the second create rewrote the account, this change would be lost.
  conn().Execute(QStringLiteral("update accinformation set cValue = '4' where cSysID = 'AA' and cID = 19"));
  const QStringList before = filesUnder(dir_.path());
  QString error;
  EXPECT_FALSE(host::createAccount(path_, host::AccountOptions(), &error));
  EXPECT_TRUE(error.contains(QStringLiteral("already exists"))) << error.toStdString();
  EXPECT_EQ(filesUnder(dir_.path()), before);
  EXPECT_EQ(scalar(QStringLiteral("select cValue from accinformation where cSysID = 'AA' and cID = 19")).toString(),
            QStringLiteral("4"));
}

// Only the companion exists, not the account file itself. Creation must check all its target files
// before it makes any, so the main file must still be missing afterwards.
TEST(AccountCreation, AStrayCompanionFileBlocksCreation) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("a.wsa"));
  QFile stray(host::accountSystemDatabasePath(path));
  ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
  stray.write("x");
  stray.close();
  QString error;
  EXPECT_FALSE(host::createAccount(path, host::AccountOptions(), &error));
  EXPECT_TRUE(error.contains(QStringLiteral("already exists"))) << error.toStdString();
  EXPECT_FALSE(QFileInfo::exists(path));
}

// A creation killed while at work leaves its scratch folder beside the
// target; the next creation in that folder removes it, but never the folder
// of a creation that is still running.
TEST(AccountCreation, ScratchFoldersOfKilledCreationsAreRemovedThoseInUseAreNot) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Makes a scratch folder with an unfinished database in it and returns its full path. The lock
  // belongs beside the folder, under the same name with .lock added, so both have to disappear in
  // a cleanup.
  auto scratch = [&](const QString& name) {
    EXPECT_TRUE(QDir(dir.path()).mkdir(name));
    QFile f(dir.filePath(name + QStringLiteral("/account.db")));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("half made");
    return dir.filePath(name);
  };
  // killed: its lock names a process that is gone
  const QString killed = scratch(QStringLiteral(".wareside-new-killed1"));
  // A real process has to take the lock and end, because the lock file records the id of its
  // owner.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    QLockFile lock(killed + QStringLiteral(".lock"));
    // _exit skips the destructors, so the lock file stays on disk as it would after a kill. The
    // exit code tells the parent whether the lock was taken at all.
    _exit(lock.tryLock(0) ? 0 : 1);  // dies holding it
  }
  int status = 0;
  // Waiting also reaps the child. Until then its process id would still exist, and the lock could
  // pass for one in use.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_TRUE(QFileInfo::exists(killed + QStringLiteral(".lock")));
  // killed before it could lock, or left by a program without locks
  const QString unlocked = scratch(QStringLiteral(".wareside-new-nolock"));
  // still at work: its lock is held by a live process (this one)
  const QString live = scratch(QStringLiteral(".wareside-new-live01"));
  QLockFile liveLock(live + QStringLiteral(".lock"));
  ASSERT_TRUE(liveLock.tryLock(0));
  // somebody else's folder of another name is none of ours
  const QString other = scratch(QStringLiteral(".other-new-x"));

  QString error;
  // Creating any account in this folder sets off the cleanup; the names of the scratch folders
  // have nothing to do with a.wsa.
  ASSERT_TRUE(host::createAccount(dir.filePath(QStringLiteral("a.wsa")), host::AccountOptions(), &error))
      << error.toStdString();
  EXPECT_FALSE(QFileInfo::exists(killed));
  EXPECT_FALSE(QFileInfo::exists(killed + QStringLiteral(".lock")));
  EXPECT_FALSE(QFileInfo::exists(unlocked));
  EXPECT_TRUE(QFileInfo::exists(live + QStringLiteral("/account.db")));
  EXPECT_TRUE(QFileInfo::exists(other + QStringLiteral("/account.db")));
  // and the creation leaves nothing of its own
  for (const QString& f : filesUnder(dir.path())) {
    // Only the live folder, its content and its lock may still carry the prefix, so a scratch
    // folder of this creation's own would be noticed.
    if (f.startsWith(QLatin1String(".wareside-new-"))) {
      EXPECT_TRUE(f.startsWith(QLatin1String(".wareside-new-live01"))) << f.toStdString();
    }
  }

  // once that creation is gone too, its folder is garbage like the others
  liveLock.unlock();
  // The second creation needs another file name, because a.wsa exists by now and would be refused.
  ASSERT_TRUE(host::createAccount(dir.filePath(QStringLiteral("b.wsa")), host::AccountOptions(), &error))
      << error.toStdString();
  EXPECT_FALSE(QFileInfo::exists(live));
}

// Breaks the creation at a chosen step: every SQLite connection opened while
// it lives refuses the statements that create or fill the table or view it
// names. SQLite's own hooks, so the product code has no seam for it.
class FailingStep {
 public:
  // The target is stored before the hook is registered, so no connection can be checked against an
  // old one. SQLite then runs install on each connection it opens; the cast is there because the
  // registration takes a plain function type.
  FailingStep(int action, const char* object) {
    target() = {action, object};
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(&install));
  }
  // Connections opened after this no longer get the hook.
  ~FailingStep() { sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&install)); }
  // The registration counts for the whole process, so the end of a copy would remove the hook
  // while the original still needs it.
  FailingStep(const FailingStep&) = delete;
  FailingStep& operator=(const FailingStep&) = delete;

 private:
  // SQLite calls plain functions here and passes them no object, so the target has to be static.
  // Only one FailingStep can therefore be in use at a time.
  static std::pair<int, QString>& target() {
    static std::pair<int, QString> t;
    return t;
  }
  // SQLite asks this while it prepares a statement, and a denial makes that fail with "not
  // authorized". The object is null for some actions, hence the check, and names are compared
  // without case, as SQLite does.
  static int authorize(void*, int action, const char* object, const char*, const char*, const char*) {
    const bool hit = action == target().first && object &&
                     QString::fromUtf8(object).compare(target().second, Qt::CaseInsensitive) == 0;
    return hit ? SQLITE_DENY : SQLITE_OK;
  }
  static int install(sqlite3* db, const char**, const void*) {
    sqlite3_set_authorizer(db, &authorize, nullptr);
    return SQLITE_OK;
  }
};

TEST(AccountCreation, AFailureAtAnyStepLeavesNoFileBehind) {
  // The steps reach from the first system script to the last registration, so the cleanup is
  // tested with little and with nearly everything already made.
  const struct {
    int action;
    const char* object;
  } steps[] = {
      {SQLITE_CREATE_TABLE, "Ua_Account"},       // the system database's first script
      {SQLITE_CREATE_TABLE, "ua_auth"},          // a later system script
      {SQLITE_CREATE_VIEW, "V_CurrentStock"},    // an account script
      {SQLITE_CREATE_TABLE, "Ua_LoginSession"},  // the host's own scripts
      {SQLITE_INSERT, "Ua_AccountUser"},         // the last registration step
  };
  for (const auto& step : steps) {
    QTemporaryDir dir;
    // The folder sub does not exist yet and is made by the creation. It may stay after a failure,
    // but must be empty.
    const QString path = dir.filePath(QStringLiteral("sub/b.wsa"));
    QString error;
    bool created = false;
    {
      // The inner block removes the hook before the results are looked at, so it covers the
      // creation alone.
      FailingStep failing(step.action, step.object);
      created = host::createAccount(path, host::AccountOptions(), &error);
    }
    EXPECT_FALSE(created) << step.object;
    // The text proves that the planted refusal stopped the creation and not some other fault.
    EXPECT_TRUE(error.contains(QStringLiteral("not authorized"))) << step.object << ": " << error.toStdString();
    EXPECT_EQ(filesUnder(dir.path()), QStringList{QStringLiteral("sub")}) << step.object;
  }
}

TEST(AccountCreation, BadOptionsAreRefused) {
  struct Case {
    const char* what;
    host::AccountOptions options;
  };
  std::vector<Case> cases;
  // Each case starts from the default options and spoils a single field, so a refusal can only
  // come from that field. The id 0001 is one character longer than the fixture's 001.
  cases.push_back({"account id too long", {}});
  cases.back().options.accountId = QStringLiteral("0001");
  cases.push_back({"empty account id", {}});
  cases.back().options.accountId = QString();
  cases.push_back({"year", {}});
  cases.back().options.year = 12;
  cases.push_back({"empty first user", {}});
  cases.back().options.adminUserId = QString();
  for (const Case& c : cases) {
    QTemporaryDir dir;
    QString error;
    EXPECT_FALSE(host::createAccount(dir.filePath(QStringLiteral("c.wsa")), c.options, &error)) << c.what;
    EXPECT_FALSE(error.isEmpty()) << c.what;
    // The options must be checked before any file or folder is made.
    EXPECT_TRUE(filesUnder(dir.path()).isEmpty()) << c.what;
  }
}

// ---- opening ---------------------------------------------------------------

class OpenAccount : public AccountTest {
 protected:
  // The account files as they are, closed.
  void closeAccount() {
    // The connection is closed before the account object is dropped, so nothing holds the files
    // while a test changes them. After this conn() must not be used, but path_ and
    // connectionText() still work.
    account_->connection.Close();
    account_.reset();
  }
  // Expects the opening to fail and returns the reason, so a caller only has to look at the text.
  QString openError(const QString& text) {
    QString error;
    auto opened = host::openAccount(text, &error);
    EXPECT_FALSE(opened.has_value());
    return error;
  }
};

TEST_F(OpenAccount, ADamagedFileIsRefusedWithAClearError) {
  closeAccount();
  QFile f(path_);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  // Opening for reading and writing does not truncate, so only the first 512 bytes change and the
  // file keeps its length. SQLite's header lies in the first 100 of them, so the file no longer
  // passes for a database.
  f.write(QByteArray(512, '\x5a'));
  f.close();
  const QString error = openError(connectionText());
  EXPECT_TRUE(error.contains(QStringLiteral("damaged"))) << error.toStdString();
  EXPECT_TRUE(error.contains(path_)) << error.toStdString();
}

TEST_F(OpenAccount, AForeignDatabaseIsNotAnAccount) {
  closeAccount();
  const QString foreign = dir_.filePath(QStringLiteral("other.db"));
  sqlite3* db = nullptr;
  // SQLite creates the missing file, which gives a valid database that simply holds none of an
  // account's tables.
  ASSERT_EQ(sqlite3_open(foreign.toUtf8().constData(), &db), SQLITE_OK);
  sqlite3_exec(db, "create table notes (x int); insert into notes values (1);", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  // with the companion of a real account beside it, so that only the content tells
  QFile::copy(host::accountSystemDatabasePath(path_), host::accountSystemDatabasePath(foreign));
  QFile::remove(path_);
  // Comparing whole files also catches a change confined to the header, such as another journal
  // mode or an application id.
  const QByteArray before = fileBytes(foreign);
  const QString error = openError(host::sqliteConnectionText(foreign));
  EXPECT_TRUE(error.contains(QStringLiteral("not a Wareside account"))) << error.toStdString();
  // Refused before anything was written: still in its own journal mode, no
  // tempdb made beside it.
  EXPECT_EQ(fileBytes(foreign), before);
  EXPECT_FALSE(QFileInfo::exists(host::accountTempdbPath(foreign)));
  EXPECT_FALSE(QFileInfo::exists(foreign + QStringLiteral("-wal")));
}

// An account made before its files carried the application id is still an
// account: it opens, and its files get the id. A file without the id that is
// not plainly an account (no account information table) is refused as before.
TEST_F(OpenAccount, AnAccountMadeBeforeTheApplicationIdOpensAndIsStamped) {
  closeAccount();
  // The id is kept in the header of the database file, and 0 is what SQLite has there when none
  // was set. Opening without the create flag makes a wrong path fail instead of producing an empty
  // database.
  auto unstamp = [](const QString& file) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "PRAGMA application_id = 0", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  };
  const QStringList files{path_, host::accountSystemDatabasePath(path_), host::accountTempdbPath(path_)};
  // The id is read before it is wiped, so the test can ask for the same number at the end. If it
  // were 0 already, wiping and restoring it would prove nothing.
  const int stamped = testsupport::sqliteApplicationId(path_);
  ASSERT_NE(stamped, 0);

  // a foreign file without the id, beside an unstamped account's companions: refused, unchanged
  const QString foreign = dir_.filePath(QStringLiteral("other.wsa"));
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(foreign.toUtf8().constData(), &db), SQLITE_OK);
  sqlite3_exec(db, "create table notes (x int); insert into notes values (1);", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  QFile::copy(host::accountSystemDatabasePath(path_), host::accountSystemDatabasePath(foreign));
  // The companion loses its id as well, so that the pair looks like an old account in everything
  // but the content of the main file.
  unstamp(host::accountSystemDatabasePath(foreign));
  const QByteArray foreignBefore = fileBytes(foreign);
  // The companion is compared too, because a refused opening must not stamp either file.
  const QByteArray companionBefore = fileBytes(host::accountSystemDatabasePath(foreign));
  const QString error = openError(host::sqliteConnectionText(foreign));
  EXPECT_TRUE(error.contains(QStringLiteral("not a Wareside account"))) << error.toStdString();
  EXPECT_EQ(fileBytes(foreign), foreignBefore);
  EXPECT_EQ(fileBytes(host::accountSystemDatabasePath(foreign)), companionBefore);
  EXPECT_FALSE(QFileInfo::exists(host::accountTempdbPath(foreign)));

  // the old account itself
  for (const QString& f : files) unstamp(f);
  // Confirms the starting point; otherwise the stamps found at the end could be ones that were
  // never removed.
  for (const QString& f : files) ASSERT_EQ(testsupport::sqliteApplicationId(f), 0) << f.toStdString();
  QString why;
  auto opened = host::openAccount(connectionText(), &why);
  ASSERT_TRUE(opened.has_value()) << why.toStdString();
  EXPECT_FALSE(opened->record.accountId.isEmpty());
  // Writing to tempdb shows that this companion was attached and is usable, not merely stamped.
  EXPECT_NO_THROW(opened->connection.Execute(QStringLiteral("create table tempdb..Ko_probe (x int)")));
  // The account is closed again so that the ids are read from files no longer in use.
  opened->connection.Close();
  for (const QString& f : files) EXPECT_EQ(testsupport::sqliteApplicationId(f), stamped) << f.toStdString();
}

TEST_F(OpenAccount, AnEmptyFileIsNotAnAccountAndStaysEmpty) {
  closeAccount();
  const QString empty = dir_.filePath(QStringLiteral("empty.wsa"));
  // The temporary QFile closes at the end of the statement and leaves a file of 0 bytes. SQLite
  // accepts such a file as an empty database, so opening it raises no error of its own.
  QFile(empty).open(QIODevice::WriteOnly);
  QFile::copy(host::accountSystemDatabasePath(path_), host::accountSystemDatabasePath(empty));
  const QString error = openError(host::sqliteConnectionText(empty));
  EXPECT_TRUE(error.contains(QStringLiteral("not a Wareside account"))) << error.toStdString();
  // The size shows that the refusal came before anything was written, even a header.
  EXPECT_EQ(QFileInfo(empty).size(), 0);
  EXPECT_FALSE(QFileInfo::exists(host::accountTempdbPath(empty)));
}

TEST_F(OpenAccount, AConnectionToAVanishedAccountIsNotMadeAgain) {
  // This copy outlives the account object that closeAccount drops, and it still knows which
  // account it belonged to.
  db::Connection connection = conn();
  connection.Close();
  closeAccount();
  for (const QString& f : filesUnder(dir_.path())) {
    // The main file and tempdb go while the system database stays, so reopening finds a companion
    // but no account.
    if (f.startsWith(QLatin1String("demo.wsa")) && !f.contains(QLatin1String("kosystem")))
      QFile::remove(dir_.filePath(f));
  }
  // Reopening must throw. SQLite by default creates a missing file, which would leave an empty
  // database in the account's place.
  EXPECT_THROW(connection.Open(), db::Error);
  EXPECT_FALSE(QFileInfo::exists(path_));
  EXPECT_FALSE(QFileInfo::exists(host::accountTempdbPath(path_)));
}

TEST_F(OpenAccount, TheTempdbIsMadeAgainForARealAccount) {
  // tempdb holds only work tables: like a server's, it is made afresh when missing.
  closeAccount();
  // Only tempdb is removed. The main file and the system database still show that this is an
  // account.
  ASSERT_TRUE(QFile::remove(host::accountTempdbPath(path_)));
  QString error;
  auto opened = host::openAccount(connectionText(), &error);
  ASSERT_TRUE(opened.has_value()) << error.toStdString();
  opened->connection.Execute(QStringLiteral("create table tempdb..Ko_probe (x int)"));
  EXPECT_TRUE(QFileInfo::exists(host::accountTempdbPath(path_)));
}

TEST_F(OpenAccount, MissingFilesAndOtherConnectionTextsAreRefused) {
  closeAccount();
  const QString missing = dir_.filePath(QStringLiteral("none.wsa"));
  struct Case {
    QString text;
    QString fragment;
  };
  // The cases cover a path with no file, another kind of connection, a text without a path and a
  // path that is a folder. Each has its own message, so the user learns which it was.
  const Case cases[] = {
      {host::sqliteConnectionText(missing), QStringLiteral("does not exist")},
      {QStringLiteral("odbc:DSN=x"), QStringLiteral("not the connection text of an account")},
      {QStringLiteral("sqlite:"), QStringLiteral("not the connection text of an account")},
      {host::sqliteConnectionText(dir_.path()), QStringLiteral("is not a file")},
  };
  for (const Case& c : cases) {
    const QString error = openError(c.text);
    EXPECT_TRUE(error.contains(c.fragment)) << c.text.toStdString() << " -> " << error.toStdString();
  }
  EXPECT_FALSE(QFileInfo::exists(missing)) << "opening must not create the file";

  // The account file itself is intact here and only its system database is gone.
  QFile::remove(host::accountSystemDatabasePath(path_));
  const QString error = openError(connectionText());
  EXPECT_TRUE(error.contains(QStringLiteral("system database"))) << error.toStdString();
  // The system database must not be made anew as tempdb is: it holds the registered accounts,
  // users and rights, which an empty one would lack.
  EXPECT_FALSE(QFileInfo::exists(host::accountSystemDatabasePath(path_)));
}

}  // namespace
}  // namespace accounttest
