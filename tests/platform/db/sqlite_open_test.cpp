// Opening SQLite files: the connection string's options, files made only in
// create mode, and files that are refused left exactly as they were.

#include "db_fixture.h"
#include "support/sqlite_file.h"

#include "platform/db/sqlite_options.h"
#include "platform/dbcore/types.h"

#include <sqlite3.h>
#include <QFile>
#include <QFileInfo>

namespace {

using dbtest::TempDatabase;

QByteArray bytesOf(const QString& path) {
  // A file that cannot be opened reads as empty, the same as a file of no bytes.
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Another program's database: rollback journal, no application id of ours.
void makeForeignDatabase(const QString& path, int applicationId = 0) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
  // SQLite's own default for application_id is 0, so with the default argument the file looks like
  // one whose program never set an id.
  const QByteArray sql = "PRAGMA application_id = " + QByteArray::number(applicationId) +
                         "; create table notes (x int); insert into notes values (1);";
  EXPECT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
}

TEST(SqliteOptions, ReadAndWrittenBack) {
  struct Case {
    const char* text;
    db::SqlDialect dialect;
    bool create;
    // The parser keeps the id as an optional; the table uses 0 for an absent one, which is why the
    // check below goes through value_or(0).
    int applicationId;  // 0: none
    const char* tempdb;
    const char* attached;  // "name=file" or ""
  };
  // Among the rules covered: keys and dialect names ignore case, an id may be hexadecimal (0x10 is
  // 16), and a value in braces may contain a semicolon, with }} standing for one closing brace.
  const Case cases[] = {
      {"/a/b.db", db::SqlDialect::Tsql, false, 0, "", ""},
      {"/a/b.db;dialect=sqlite", db::SqlDialect::Sqlite, false, 0, "", ""},
      {"/a/b.db;DIALECT=TSQL;mode=create", db::SqlDialect::Tsql, true, 0, "", ""},
      {"/a/b.db;application_id=0x10;tempdb=/a/t", db::SqlDialect::Tsql, false, 16, "/a/t", ""},
      {"/a/b.db;attach.kosystem=/a/k", db::SqlDialect::Tsql, false, 0, "", "kosystem=/a/k"},
      {"{/a/x;y}}.db};mode=open", db::SqlDialect::Tsql, false, 0, "", ""},
  };
  for (const Case& c : cases) {
    const db::SqliteOpenOptions o = db::parseSqliteConnectionString(QString::fromUtf8(c.text));
    EXPECT_EQ(o.dialect, c.dialect) << c.text;
    EXPECT_EQ(o.create, c.create) << c.text;
    EXPECT_EQ(o.applicationId.value_or(0), c.applicationId) << c.text;
    EXPECT_EQ(o.tempdb, QString::fromUtf8(c.tempdb)) << c.text;
    // This looks at the first attached file only, enough for a table with at most one per case;
    // the comparison after the round trip covers the whole list.
    EXPECT_EQ(o.attached.empty() ? QString() : o.attached[0].first + u'=' + o.attached[0].second,
              QString::fromUtf8(c.attached))
        << c.text;
    const QString again = db::sqliteConnectionString(o);
    ASSERT_TRUE(again.startsWith(QLatin1String("sqlite:")));
    // The parser takes the text after the "sqlite:" prefix, which is 7 characters long, while the
    // writer includes it. Comparing the options rather than the strings leaves the writer free in
    // its order and quoting.
    const db::SqliteOpenOptions back = db::parseSqliteConnectionString(again.mid(7));
    EXPECT_EQ(back.path, o.path) << c.text;
    EXPECT_EQ(back.dialect, o.dialect) << c.text;
    EXPECT_EQ(back.create, o.create) << c.text;
    EXPECT_EQ(back.applicationId, o.applicationId) << c.text;
    EXPECT_EQ(back.tempdb, o.tempdb) << c.text;
    EXPECT_EQ(back.attached, o.attached) << c.text;
    EXPECT_EQ(back.unstamped, o.unstamped) << c.text;
  }
  const db::SqliteOpenOptions marked =
      db::parseSqliteConnectionString(QStringLiteral("/a;unstamped.main=info;UNSTAMPED.sys={t;x}"));
  // The schema names lose their key prefix and keep the order in which they were given. The braces
  // let the table name t;x hold a semicolon.
  const std::vector<std::pair<QString, QString>> markers{{QStringLiteral("main"), QStringLiteral("info")},
                                                         {QStringLiteral("sys"), QStringLiteral("t;x")}};
  EXPECT_EQ(marked.unstamped, markers);
  EXPECT_EQ(db::parseSqliteConnectionString(db::sqliteConnectionString(marked).mid(7)).unstamped, markers);
  EXPECT_EQ(db::parseSqliteConnectionString(QStringLiteral("{/a/x;y}}.db}")).path, QStringLiteral("/a/x;y}.db"));
  // Each text breaks one rule: an unknown dialect, mode or key, an id that is no number, an empty
  // name or value, a schema name already taken (main, tempdb), an unclosed brace, a part without
  // "=", or two markers for one schema.
  for (const char* bad : {"/a;dialect=mysql", "/a;mode=rwc", "/a;application_id=x", "/a;colour=red", "/a;attach.=x",
                          "/a;attach.main=/b", "/a;attach.tempdb=/b", "/a;tempdb=", "{/a", "/a;novalue",
                          "/a;unstamped.=t", "/a;unstamped.main=", "/a;unstamped.main=t;unstamped.main=u"})
    EXPECT_THROW(db::parseSqliteConnectionString(QString::fromUtf8(bad)), db::Error) << bad;
}

// What each refused open must leave alone: no file made, none changed.
TEST(SqliteOpen, RefusedFilesAreLeftAsTheyWere) {
  TempDatabase folder;
  const QString missing = folder.path(QStringLiteral("missing.db"));
  const QString empty = folder.path(QStringLiteral("empty.db"));
  // Opening for writing is enough to make a file of zero bytes. SQLite itself would accept such a
  // file as a new, empty database, so the refusal has to come from the code that opens it.
  QFile(empty).open(QIODevice::WriteOnly);
  const QString foreign = folder.path(QStringLiteral("foreign.db"));
  makeForeignDatabase(foreign);
  const QString tempdb = folder.path(QStringLiteral("scratch-tempdb"));
  const QString system = folder.path(QStringLiteral("missing-system"));
  // In turn: a missing file in either dialect, an empty file, a foreign file whose id 0 is not the
  // 7 asked for, the same in create mode, which must not take over an existing file, and a
  // companion file that does not exist.
  const QStringList texts = {
      QStringLiteral("sqlite:") + missing,
      QStringLiteral("sqlite:") + missing + QStringLiteral(";dialect=sqlite;tempdb=") + tempdb,
      QStringLiteral("sqlite:") + empty + QStringLiteral(";tempdb=") + tempdb,
      QStringLiteral("sqlite:") + foreign + QStringLiteral(";application_id=7;tempdb=") + tempdb,
      QStringLiteral("sqlite:") + foreign + QStringLiteral(";mode=create;application_id=7;tempdb=") + tempdb,
      QStringLiteral("sqlite:") + foreign + QStringLiteral(";attach.sys=") + system + QStringLiteral(";tempdb=") +
          tempdb,
  };
  const QByteArray foreignBefore = bytesOf(foreign);
  for (const QString& text : texts) {
    db::Connection connection;
    EXPECT_THROW(connection.Open(text), db::Error) << text.toStdString();
    EXPECT_EQ(connection.State(), db::adStateClosed);
    EXPECT_FALSE(QFileInfo::exists(missing)) << text.toStdString();
    EXPECT_EQ(QFileInfo(empty).size(), 0) << text.toStdString();
    // Comparing after every attempt ties a change to the text that caused it. Turning on
    // write-ahead logging alone would alter the file's header and so show here.
    EXPECT_EQ(bytesOf(foreign), foreignBefore) << text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(foreign + QStringLiteral("-wal"))) << text.toStdString();
    // The scratch database must not be made before the other files have been accepted, or a
    // refused open would leave it behind.
    EXPECT_FALSE(QFileInfo::exists(tempdb)) << text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(system)) << text.toStdString();
  }
}

// A file made before files carried the application id (id 0) is taken as
// the application's only when it holds the marker table named for its schema,
// and is stamped only when every file has passed: a foreign file, or one
// beside a foreign companion, stays byte for byte as it was.
TEST(SqliteOpen, UnstampedFilesAreTakenOnlyWithTheirMarker) {
  TempDatabase folder;
  auto make = [&](const QString& name, const char* table) {
    const QString path = folder.path(name);
    sqlite3* db = nullptr;
    // EXPECT is used here because a failing ASSERT returns without a value, which a lambda that
    // returns a path cannot do.
    EXPECT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    const QByteArray sql = QByteArray("create table ") + table + " (x int); insert into " + table + " values (1);";
    EXPECT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    return path;
  };
  // The tables are named Info and Users but the markers info and users, so a marker has to match
  // without regard to case.
  const QString ours = make(QStringLiteral("ours.db"), "Info");
  const QString oursSys = make(QStringLiteral("ours-sys.db"), "Users");
  const QString foreign = make(QStringLiteral("foreign.db"), "notes");
  const QString foreignSys = make(QStringLiteral("foreign-sys.db"), "notes");
  const QString tempdb = folder.path(QStringLiteral("ours-tempdb"));
  auto text = [&](const QString& main, const QString& sys) {
    // The three-argument arg() fills the places by number in one pass: %1 is the main file, %2 the
    // tempdb and %3 the attached file, whatever their order in the text.
    return QStringLiteral("sqlite:%1;application_id=7;tempdb=%2;attach.sys=%3;unstamped.main=info;unstamped.sys=users")
        .arg(main, tempdb, sys);
  };

  struct Refused {
    QString main, sys;
  };
  // The two mixed pairs matter most: one file would pass alone, so stamping it before the other
  // was examined would change its bytes even though the open fails.
  for (const Refused& r : {Refused{foreign, oursSys}, Refused{ours, foreignSys}, Refused{foreign, foreignSys}}) {
    const QByteArray mainBefore = bytesOf(r.main);
    const QByteArray sysBefore = bytesOf(r.sys);
    db::Connection connection;
    // A try block rather than EXPECT_THROW, because the message is checked too: an error for some
    // other reason must not count as the refusal.
    try {
      connection.Open(text(r.main, r.sys));
      ADD_FAILURE() << "opened " << r.main.toStdString() << " with " << r.sys.toStdString();
    } catch (const db::Error& e) {
      EXPECT_TRUE(e.message().contains(QLatin1String("belongs to another application"))) << e.message().toStdString();
    }
    EXPECT_EQ(bytesOf(r.main), mainBefore) << r.main.toStdString();
    EXPECT_EQ(bytesOf(r.sys), sysBefore) << r.sys.toStdString();
    EXPECT_FALSE(QFileInfo::exists(r.main + QStringLiteral("-wal"))) << r.main.toStdString();
  }
  // without markers nothing unstamped is taken
  {
    db::Connection connection;
    // Both files do hold their marker tables, but this connection string names no markers, so id 0
    // is simply not the 7 asked for.
    EXPECT_THROW(connection.Open(QStringLiteral("sqlite:%1;application_id=7;attach.sys=%2").arg(ours, oursSys)),
                 db::Error);
    EXPECT_EQ(testsupport::sqliteApplicationId(ours), 0);
  }

  // an unstamped tempdb beside them, as the files' first program left it
  make(QStringLiteral("ours-tempdb"), "Ko_work");
  {
    // The block ends the connection's life before the ids are read from the files below.
    db::Connection connection;
    connection.Open(text(ours, oursSys));
    db::Recordset rows;
    connection.Execute(QStringLiteral("select count(*) from Info"), rows);
    EXPECT_EQ(rows.Fields(0).Value().toInt(), 1);
  }
  EXPECT_EQ(testsupport::sqliteApplicationId(ours), 7);
  EXPECT_EQ(testsupport::sqliteApplicationId(oursSys), 7);
  // The tempdb is stamped as well, though the connection string names no marker for it.
  EXPECT_EQ(testsupport::sqliteApplicationId(tempdb), 7);
  // and the next open is an ordinary one
  db::Connection again;
  // This string has no markers and is accepted, while the same files were refused without them
  // earlier: the id now in each file is enough.
  EXPECT_NO_THROW(
      again.Open(QStringLiteral("sqlite:%1;application_id=7;tempdb=%2;attach.sys=%3").arg(ours, tempdb, oursSys)));
}

// Create mode makes the file with the application id; open mode then takes
// it, makes a missing tempdb, and never makes the file again once it is gone.
TEST(SqliteOpen, CreateThenOpenThenVanish) {
  TempDatabase folder;
  const QString path = folder.path(QStringLiteral("app.db"));
  const QString tempdb = folder.path(QStringLiteral("app.db-tempdb"));
  db::SqliteOpenOptions options;
  options.path = path;
  // Any id but 0 would do here; 0 is what SQLite reports for a file that was never given one.
  options.applicationId = 0x1234;
  options.tempdb = tempdb;
  options.create = true;
  {
    db::Connection made;
    made.Open(db::sqliteConnectionString(options));
    made.Execute(QStringLiteral("create table t (x int)"));
    // The T-SQL name tempdb..w puts the table into the file named as tempdb.
    made.Execute(QStringLiteral("create table tempdb..w (x int)"));
  }
  ASSERT_TRUE(QFileInfo::exists(path));
  // Removing it proves that create mode had made the file, and sets up the next step, in which
  // open mode has to make it anew.
  ASSERT_TRUE(QFile::remove(tempdb));

  options.create = false;
  db::Connection connection;
  connection.Open(db::sqliteConnectionString(options));
  EXPECT_TRUE(QFileInfo::exists(tempdb));
  connection.Execute(QStringLiteral("insert into t values (1)"));
  options.dialect = db::SqlDialect::Sqlite;
  db::Connection plain;
  plain.Open(db::sqliteConnectionString(options));
  db::Recordset id;
  plain.Execute(QStringLiteral("PRAGMA application_id"), id);
  EXPECT_EQ(id.Fields(0).Value().toInt(), 0x1234);
  plain.Execute(QStringLiteral("PRAGMA tempdb.application_id"), id);
  EXPECT_EQ(id.Fields(0).Value().toInt(), 0x1234);
  plain.Execute(QStringLiteral("PRAGMA tempdb.journal_mode"), id);
  EXPECT_EQ(id.Fields(0).Value().toString(), QStringLiteral("wal"));
  // work tables are scratch: no flush per commit; the account keeps its own
  plain.Execute(QStringLiteral("PRAGMA tempdb.synchronous"), id);
  // SQLite numbers these settings 0 for OFF, 1 for NORMAL and 2 for FULL. They are kept per schema
  // of a connection, so main and tempdb can differ.
  EXPECT_EQ(id.Fields(0).Value().toInt(), 0);
  plain.Execute(QStringLiteral("PRAGMA main.synchronous"), id);
  EXPECT_GE(id.Fields(0).Value().toInt(), 1);
  // Both connections are closed before the files go: an open handle would block the removal on
  // Windows, and elsewhere would keep the deleted file alive.
  plain.Close();
  connection.Close();

  // The empty suffix stands for the database itself. The results are not checked, since SQLite
  // normally removes the other two files when the last connection closes.
  for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
    QFile::remove(path + suffix);
  // No string is given this time. The one this connection was opened with was built with create
  // off, so the missing file must be an error and not a new, empty database.
  EXPECT_THROW(connection.Open(), db::Error);
  EXPECT_FALSE(QFileInfo::exists(path));
}

// T-SQL always has a tempdb: the file the connection string names, shared by
// every connection that names it, else one of the connection's own.
TEST(SqliteOpen, TempdbIsSharedOnlyThroughTheFileNamed) {
  TempDatabase folder;
  db::SqliteOpenOptions options;
  options.path = folder.path();
  options.create = true;
  // This string is built before options.tempdb is set, so it names no tempdb. Both strings name
  // the same main file, so only the tempdb can make the difference below.
  const QString own = db::sqliteConnectionString(options);
  options.tempdb = folder.path(QStringLiteral("account.db-tempdb"));
  const QString shared = db::sqliteConnectionString(options);

  db::Connection a;
  db::Connection b;
  a.Open(own);
  b.Open(own);
  a.Execute(QStringLiteral("create table tempdb..Ko_work (x int)"));
  // The same query succeeds on the connection that made the table, so the failure on the other one
  // shows a separate tempdb and not a query that is wrong in itself.
  EXPECT_NO_THROW(a.Execute(QStringLiteral("select count(*) from tempdb..Ko_work")));
  EXPECT_THROW(b.Execute(QStringLiteral("select count(*) from tempdb..Ko_work")), db::Error);

  db::Connection c;
  db::Connection d;
  c.Open(shared);
  d.Open(shared);
  // The name Ko_work is used again while the first connection still has its own table of that
  // name, and the two do not clash. The batch holds two statements with no separator, as T-SQL
  // allows.
  c.Execute(QStringLiteral("create table tempdb..Ko_work (x int) insert into tempdb..Ko_work values (1)"));
  db::Recordset rows;
  d.Execute(QStringLiteral("select count(*) from tempdb..Ko_work"), rows);
  EXPECT_EQ(rows.Fields(0).Value().toInt(), 1);
}

// Statement journals, temporary tables and sorts of a connection stay in
// memory: a statement inside a long transaction writes no journal file.
TEST(SqliteOpen, TemporaryFilesStayInMemory) {
  TempDatabase folder;
  db::SqliteOpenOptions options;
  options.path = folder.path();
  options.create = true;
  options.dialect = db::SqlDialect::Sqlite;
  options.tempdb = folder.path(QStringLiteral("account.db-tempdb"));
  db::Connection c;
  c.Open(db::sqliteConnectionString(options));
  db::Recordset rows;
  // The setting belongs to the connection and is not stored in the file, so it has to be made at
  // each open. SQLite's default is 0, which leaves the choice to how the library was built.
  c.Execute(QStringLiteral("PRAGMA temp_store"), rows);
  EXPECT_EQ(rows.Fields(0).Value().toInt(), 2);  // MEMORY
}

}  // namespace
