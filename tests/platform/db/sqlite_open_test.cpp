// Opening SQLite files: the connection string's options, files made only in
// create mode, and files that are refused left exactly as they were.

#include "db_fixture.h"

#include "platform/db/sqlite_options.h"
#include "platform/sqlite/types.h"

#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace {

using dbtest::TempDatabase;

QByteArray bytesOf(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Another program's database: rollback journal, no application id of ours.
void makeForeignDatabase(const QString& path, int applicationId = 0) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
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
    int applicationId;  // 0: none
    const char* tempdb;
    const char* attached;  // "name=file" or ""
  };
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
    EXPECT_EQ(o.attached.empty() ? QString() : o.attached[0].first + u'=' + o.attached[0].second,
              QString::fromUtf8(c.attached))
        << c.text;
    const QString again = db::sqliteConnectionString(o);
    ASSERT_TRUE(again.startsWith(QLatin1String("sqlite:")));
    const db::SqliteOpenOptions back = db::parseSqliteConnectionString(again.mid(7));
    EXPECT_EQ(back.path, o.path) << c.text;
    EXPECT_EQ(back.dialect, o.dialect) << c.text;
    EXPECT_EQ(back.create, o.create) << c.text;
    EXPECT_EQ(back.applicationId, o.applicationId) << c.text;
    EXPECT_EQ(back.tempdb, o.tempdb) << c.text;
    EXPECT_EQ(back.attached, o.attached) << c.text;
  }
  EXPECT_EQ(db::parseSqliteConnectionString(QStringLiteral("{/a/x;y}}.db}")).path, QStringLiteral("/a/x;y}.db"));
  for (const char* bad : {"/a;dialect=mysql", "/a;mode=rwc", "/a;application_id=x", "/a;colour=red", "/a;attach.=x",
                          "/a;attach.main=/b", "/a;attach.tempdb=/b", "/a;tempdb=", "{/a", "/a;novalue"})
    EXPECT_THROW(db::parseSqliteConnectionString(QString::fromUtf8(bad)), db::Error) << bad;
}

// What each refused open must leave alone: no file made, none changed.
TEST(SqliteOpen, RefusedFilesAreLeftAsTheyWere) {
  TempDatabase folder;
  const QString missing = folder.path(QStringLiteral("missing.db"));
  const QString empty = folder.path(QStringLiteral("empty.db"));
  QFile(empty).open(QIODevice::WriteOnly);
  const QString foreign = folder.path(QStringLiteral("foreign.db"));
  makeForeignDatabase(foreign);
  const QString tempdb = folder.path(QStringLiteral("scratch-tempdb"));
  const QString system = folder.path(QStringLiteral("missing-system"));
  const QStringList texts = {
      QStringLiteral("sqlite:") + missing,
      QStringLiteral("sqlite:") + missing + QStringLiteral(";dialect=sqlite;tempdb=") + tempdb,
      QStringLiteral("sqlite:") + empty + QStringLiteral(";tempdb=") + tempdb,
      QStringLiteral("sqlite:") + foreign + QStringLiteral(";application_id=7;tempdb=") + tempdb,
      QStringLiteral("sqlite:") + foreign + QStringLiteral(";mode=create;application_id=7;tempdb=") + tempdb,
      QStringLiteral("sqlite:") + foreign + QStringLiteral(";attach.sys=") + system + QStringLiteral(";tempdb=") + tempdb,
  };
  const QByteArray foreignBefore = bytesOf(foreign);
  for (const QString& text : texts) {
    db::Connection connection;
    EXPECT_THROW(connection.Open(text), db::Error) << text.toStdString();
    EXPECT_EQ(connection.State(), db::adStateClosed);
    EXPECT_FALSE(QFileInfo::exists(missing)) << text.toStdString();
    EXPECT_EQ(QFileInfo(empty).size(), 0) << text.toStdString();
    EXPECT_EQ(bytesOf(foreign), foreignBefore) << text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(foreign + QStringLiteral("-wal"))) << text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(tempdb)) << text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(system)) << text.toStdString();
  }
}

// Create mode makes the file with the application id; open mode then takes
// it, makes a missing tempdb, and never makes the file again once it is gone.
TEST(SqliteOpen, CreateThenOpenThenVanish) {
  TempDatabase folder;
  const QString path = folder.path(QStringLiteral("app.db"));
  const QString tempdb = folder.path(QStringLiteral("app.db-tempdb"));
  db::SqliteOpenOptions options;
  options.path = path;
  options.applicationId = 0x1234;
  options.tempdb = tempdb;
  options.create = true;
  {
    db::Connection made;
    made.Open(db::sqliteConnectionString(options));
    made.Execute(QStringLiteral("create table t (x int)"));
    made.Execute(QStringLiteral("create table tempdb..w (x int)"));
  }
  ASSERT_TRUE(QFileInfo::exists(path));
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
  plain.Close();
  connection.Close();

  for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) QFile::remove(path + suffix);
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
  const QString own = db::sqliteConnectionString(options);
  options.tempdb = folder.path(QStringLiteral("account.db-tempdb"));
  const QString shared = db::sqliteConnectionString(options);

  db::Connection a;
  db::Connection b;
  a.Open(own);
  b.Open(own);
  a.Execute(QStringLiteral("create table tempdb..Ko_work (x int)"));
  EXPECT_NO_THROW(a.Execute(QStringLiteral("select count(*) from tempdb..Ko_work")));
  EXPECT_THROW(b.Execute(QStringLiteral("select count(*) from tempdb..Ko_work")), db::Error);

  db::Connection c;
  db::Connection d;
  c.Open(shared);
  d.Open(shared);
  c.Execute(QStringLiteral("create table tempdb..Ko_work (x int) insert into tempdb..Ko_work values (1)"));
  db::Recordset rows;
  d.Execute(QStringLiteral("select count(*) from tempdb..Ko_work"), rows);
  EXPECT_EQ(rows.Fields(0).Value().toInt(), 1);
}

}  // namespace
