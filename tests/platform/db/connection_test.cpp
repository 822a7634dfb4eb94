// Opening connections, running texts, transactions and the lock time-out.

#include "db_fixture.h"

#include "platform/com/object.h"
#include "platform/dbcore/types.h"
#include "platform/error.h"
#include "platform/sqlite/sqlite_statement.h"

#include "platform/values/values.h"
#include "platform/xml/dom.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <functional>
#include <thread>

namespace {

using dbtest::TempDatabase;

// Exercises connections against real temporary databases: opening and closing, reuse of a closed
// handle, running texts, transactions, lock time-outs and named parameters. Fixture tests start
// from a table t with three rows, and the expected counts follow from those rows. Where it matters
// what was really committed or locked, a second connection to the same file looks at it, since the
// first would also see its own open changes. Failures are expected as db::Error, and one test
// reads errors of several layers through platform::Error.
TEST(ConnectionTest, OpensAndClosesBySchemeAndPath) {
  TempDatabase database;
  db::Connection connection;
  EXPECT_EQ(connection.State(), db::adStateClosed);
  connection.setConnectionString(database.connectionString());
  connection.Open();
  EXPECT_EQ(connection.State(), db::adStateOpen);
  EXPECT_EQ(connection.ConnectionString(), database.connectionString());
  // Opening a connection that is already open is refused, while closing a closed one further down
  // does nothing.
  EXPECT_THROW(connection.Open(), db::Error);
  connection.Close();
  EXPECT_EQ(connection.State(), db::adStateClosed);
  connection.Close();
  EXPECT_THROW(connection.Execute(QStringLiteral("SELECT 1")), db::Error);
  // Closing lets go of the database but leaves its file in place.
  EXPECT_TRUE(QFile::exists(database.path()));
}

TEST(ConnectionTest, RefusesWhatItCannotOpen) {
  TempDatabase database;
  QFile notADatabase(database.path(QStringLiteral("junk.db")));
  ASSERT_TRUE(notADatabase.open(QIODevice::WriteOnly));
  // A file of this content lacks the SQLite header. SQLite reads the header when it first needs
  // the file, not when it opens it, so Open must have looked into the file to fail here.
  notADatabase.write(QByteArray(4096, 'x'));
  notADatabase.close();
  // In order: an unknown scheme, an ADO provider string, a scheme without a path, a folder that
  // does not exist, the junk file from above and no text at all.
  const QStringList bad = {QStringLiteral("odbc2:DSN=x"),
                           QStringLiteral("Provider=SQLOLEDB;Data Source=x"),
                           QStringLiteral("sqlite:"),
                           QStringLiteral("sqlite:") + database.path(QStringLiteral("no/such/folder/a.db")),
                           QStringLiteral("sqlite:") + database.path(QStringLiteral("junk.db")),
                           QString()};
  for (const QString& text : bad) {
    db::Connection connection;
    EXPECT_THROW(connection.Open(text), db::Error) << text.toStdString();
    // A failed Open must leave the connection closed, not half open.
    EXPECT_EQ(connection.State(), db::adStateClosed);
  }
}

TEST(ConnectionTest, UsesWriteAheadLogging) {
  TempDatabase database;
  db::Connection connection = database.open();
  db::Recordset mode;
  // Asking for the mode does not change it, so the answer is what opening set up. Write-ahead
  // logging lets readers go on beside a writer, which the lock time-out test further down depends
  // on.
  connection.Execute(QStringLiteral("PRAGMA journal_mode"), mode);
  EXPECT_EQ(mode.Fields(0).Value().toString(), QStringLiteral("wal"));
}

// How many open files of this process are `path`.
int openHandles(const QString& path) {
  // The links under /proc/self/fd hold resolved paths, so the path is resolved the same way before
  // comparing. A missing file resolves to an empty text, which is kept from matching below.
  // Without /proc the list is empty and the count is 0.
  const QString target = QFileInfo(path).canonicalFilePath();
  int count = 0;
  for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files))
    if (!target.isEmpty() && fd.symLinkTarget() == target) ++count;
  return count;
}

// A closed account connection's handle serves the next open of the same
// connection string while another connection to it is open, as a new
// connection would: nothing it set, made or left open comes with it. With the
// last connection closed every handle closes, and the write-ahead log is
// folded into the file.
TEST(ConnectionTest, AClosedConnectionServesTheNextOpenAsANewOne) {
  TempDatabase database;
  db::SqliteOpenOptions options;
  options.path = database.path();
  options.create = true;
  options.applicationId = 0x5753;
  const QString text = db::sqliteConnectionString(options);
  // The file's application id, changed behind the account's connections: a
  // new open of `text` refuses a file of another id, a kept handle does not
  // look again.
  const auto stampFile = [&](qint32 id) {
    // No application id is set here and the dialect differs, so the connection string is another
    // one than `text`. This connection therefore neither uses up the kept handle nor is refused
    // because of the id.
    db::SqliteOpenOptions plain;
    plain.path = database.path();
    plain.dialect = db::SqlDialect::Sqlite;
    db::Connection stamping;
    stamping.Open(db::sqliteConnectionString(plain));
    stamping.Execute(QStringLiteral("PRAGMA application_id = %1").arg(id));
  };

  // Stays open until near the end, since a closed handle is kept just as long as another
  // connection to the same database is open.
  db::Connection holder;
  holder.Open(text);
  holder.Execute(QStringLiteral("create table t (id int primary key)"));
  {
    // Let go without Close, as a connection held by an object that ends is.
    db::Connection first;
    first.Open(text);
    // A setting of the session that must not come along: with it, the write further down would
    // fail at once instead of waiting.
    first.Execute(QStringLiteral("set lock_timeout 0"));
    dbtest::leaveSessionState(first);
  }

  // With the wrong id in the file, a real open of `text` would throw. The next Open can succeed
  // only by taking over the handle that `first` left.
  stampFile(1);
  db::Connection second;
  ASSERT_NO_THROW(second.Open(text)) << "the kept handle serves";
  // The right id is put back because second now holds the kept handle, so another has to open the
  // file itself and pass the check of the id.
  stampFile(*options.applicationId);
  db::Connection another;
  EXPECT_NO_THROW(another.Open(text));
  another.Close();
  dbtest::expectNoSessionStateLeft(second);
  // The lock time-out is the default again: a write waits for the holder's
  // short transaction instead of failing at once.
  holder.BeginTrans();
  holder.Execute(QStringLiteral("insert into t values (3)"));
  // The commit comes from a second thread because this one is blocked in the insert below. Until
  // the join, holder belongs to that thread and must not be used here.
  std::thread ending([&holder] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    holder.CommitTrans();
  });
  // EXPECT, not ASSERT: leaving the test here would destroy a thread that has not been joined, and
  // that ends the whole program.
  EXPECT_NO_THROW(second.Execute(QStringLiteral("insert into t values (4)")));
  ending.join();
  second.Close();

  // The last open connection goes, and with it the reason to keep handles. SQLite removes the -wal
  // file when the last handle closes, so a leftover file would point to one still open.
  holder.Close();
  EXPECT_EQ(openHandles(database.path()), 0) << "every handle closed with the last connection";
  EXPECT_FALSE(QFile::exists(database.path() + QStringLiteral("-wal")));
  // The same change of id as before, but now Open has to read the file and refuses it.
  stampFile(1);
  db::Connection refused;
  EXPECT_THROW(refused.Open(text), db::Error) << "nothing was kept";
}

TEST(ConnectionTest, PropertiesAreKept) {
  db::Connection connection;
  connection.setCursorLocation(db::adUseClient);
  connection.setCommandTimeout(0);
  connection.setConnectionTimeout(0);
  EXPECT_EQ(connection.CursorLocation(), db::adUseClient);
  EXPECT_EQ(connection.CommandTimeout(), 0);
  EXPECT_EQ(connection.ConnectionTimeout(), 0);
  // Copies stand for the same connection and compare equal. Two connections made separately
  // differ, even when neither was ever opened.
  db::Connection same = connection;
  EXPECT_TRUE(same == connection);
  EXPECT_FALSE(db::Connection() == connection);
}

struct ExecuteCase {
  const char* text;
  long long affected;
};

void PrintTo(const ExecuteCase& c, std::ostream* os) { *os << c.text; }

// Serves the parameterized cases and the TEST_F tests below alike. Every test gets a new database,
// so deletes and updates in one do not reach the next.
class ExecuteTest : public ::testing::TestWithParam<ExecuteCase> {
 protected:
  void SetUp() override {
    connection_ = database_.open();
    connection_.Execute(
        QStringLiteral("CREATE TABLE t (k int, v nvarchar(10));"
                       "INSERT INTO t VALUES (1, 'a'); INSERT INTO t VALUES (2, 'b');"
                       "INSERT INTO t VALUES (3, 'c');"));
  }
  TempDatabase database_;
  db::Connection connection_;
};

TEST_P(ExecuteTest, ReturnsTheRecordsAffected) {
  EXPECT_EQ(connection_.Execute(QString::fromUtf8(GetParam().text)), GetParam().affected) << GetParam().text;
}

// The count is the sum over the statements of a text: in the case of two updates, 1 row plus 2
// rows gives 3. An update that matches nothing gives 0, whereas -1 means that no statement counted
// rows, as for CREATE, SELECT or a bare comment.
INSTANTIATE_TEST_SUITE_P(
    Texts, ExecuteTest,
    ::testing::Values(ExecuteCase{"UPDATE t SET v = 'x'", 3}, ExecuteCase{"UPDATE t SET v = 'x' WHERE k = 9", 0},
                      ExecuteCase{"DELETE FROM t WHERE k > 1", 2}, ExecuteCase{"INSERT INTO t VALUES (4, 'd')", 1},
                      ExecuteCase{"UPDATE t SET v = 'y' WHERE k = 1;\r\nUPDATE t SET v = 'z' WHERE k >= 2", 3},
                      ExecuteCase{"CREATE TABLE u (a int)", -1}, ExecuteCase{"SELECT * FROM t", -1},
                      ExecuteCase{"  -- only a comment\n", -1}));

// A TEST_F on a parameterized fixture runs once and has no parameter, so neither it nor SetUp may
// call GetParam.
TEST_F(ExecuteTest, OpensTheFirstResultSet) {
  db::Recordset rows;
  // The update yields no rows and is passed over; the recordset opens on the SELECT, which already
  // sees the updated value.
  connection_.Execute(QStringLiteral("UPDATE t SET v = 'q' WHERE k = 2; SELECT k, v FROM t WHERE v = 'q'"), rows);
  ASSERT_EQ(rows.State(), db::adStateOpen);
  EXPECT_EQ(rows.RecordCount(), 1);
  EXPECT_EQ(rows.Fields(QStringLiteral("k")).Value().toInt(), 2);
  db::Recordset none;
  connection_.Execute(QStringLiteral("UPDATE t SET v = 'r'"), none);
  EXPECT_EQ(none.State(), db::adStateClosed);
  // An open recordset is replaced, as assigning the result of Execute replaces it.
  connection_.Execute(QStringLiteral("SELECT k FROM t ORDER BY k DESC"), rows);
  EXPECT_EQ(rows.RecordCount(), 3);
  EXPECT_EQ(rows.Fields(0).Value().toInt(), 3);
  // A text without a result set closes the recordset that was open, so old rows cannot be mistaken
  // for its result.
  connection_.Execute(QStringLiteral("DELETE FROM t WHERE k = 3"), rows);
  EXPECT_EQ(rows.State(), db::adStateClosed);
}

TEST_F(ExecuteTest, ErrorCarriesTheStatement) {
  try {
    connection_.Execute(QStringLiteral("UPDATE t SET v = 'a';\nUPDATE nosuch SET v = 1"));
    FAIL() << "no error";
  } catch (const db::Error& e) {
    EXPECT_TRUE(e.message().contains(QStringLiteral("nosuch"))) << e.what();
    // The error carries the failing statement alone, without the one before it or the line break
    // between them.
    EXPECT_EQ(e.statement(), QStringLiteral("UPDATE nosuch SET v = 1"));
  }
}

// Whoever shows an error reads its message and number through the one base,
// whichever layer raised it.
TEST_F(ExecuteTest, EveryLayersErrorIsReadThroughTheOneBase) {
  struct Case {
    const char* layer;
    std::function<void()> fail;
    QString inMessage;
    long number;
  };
  // Each entry raises an error in another layer and states a piece of its message and the number
  // to expect. The lambdas put off the call until the loop, where it can be caught.
  const Case cases[] = {
      {"database", [&] { connection_.Execute(QStringLiteral("UPDATE nosuch SET v = 1")); }, QStringLiteral("nosuch"),
       db::Error::DefaultNumber},
      {"values", [] { values::toBool(QStringLiteral("maybe")); }, QStringLiteral("Type mismatch"), 0},
      {"xml", [] { xml::DomDocument().createElement(u"1bad"); }, QStringLiteral("1bad"), 0},
      {"classes", [] { com::createObject(QStringLiteral("No.Such.Class")); }, QStringLiteral("No.Such.Class"), 429},
  };
  for (const Case& c : cases) {
    try {
      c.fail();
      // ADD_FAILURE notes the failure and lets the loop go on to the other layers; FAIL would end
      // the test here.
      ADD_FAILURE() << c.layer << ": no error";
    } catch (const platform::Error& e) {
      EXPECT_TRUE(e.message().contains(c.inMessage)) << c.layer << ": " << e.what();
      EXPECT_EQ(e.number(), c.number) << c.layer;
      // what() has to be the same message in UTF-8, so that code which knows just std::exception
      // shows the same text.
      EXPECT_EQ(QString::fromUtf8(e.what()), e.message()) << c.layer;
    }
  }
}

TEST_F(ExecuteTest, RollbackUndoesAndCommitKeeps) {
  connection_.BeginTrans();
  EXPECT_TRUE(connection_.InTransaction());
  connection_.Execute(QStringLiteral("DELETE FROM t"));
  connection_.RollbackTrans();
  EXPECT_FALSE(connection_.InTransaction());
  db::Recordset count;
  connection_.Execute(QStringLiteral("SELECT count(*) FROM t"), count);
  EXPECT_EQ(count.Fields(0).Value().toInt(), 3);

  // The returned nesting level is 1 again, so the rollback before has left nothing open.
  EXPECT_EQ(connection_.BeginTrans(), 1);
  connection_.Execute(QStringLiteral("DELETE FROM t WHERE k = 1"));
  connection_.CommitTrans();
  // Counting through another connection shows what was committed: 3 rows less the deleted one.
  db::Connection other = database_.open();
  db::Recordset after;
  other.Execute(QStringLiteral("SELECT count(*) FROM t"), after);
  EXPECT_EQ(after.Fields(0).Value().toInt(), 2);
}

TEST_F(ExecuteTest, TransactionRulesFollowSqlServer) {
  connection_.RollbackTrans();  // no transaction: nothing happens
  // Unlike the rollback above, a commit without a transaction is an error.
  EXPECT_THROW(connection_.CommitTrans(), db::Error);
  connection_.BeginTrans();
  try {
    connection_.BeginTrans();
    FAIL() << "nested transaction accepted";
  } catch (const db::Error& e) {
    EXPECT_EQ(e.message(), QStringLiteral("Cannot start more transactions on this session."));
  }
  // The refused second BeginTrans leaves the first transaction open, so it still has to be ended.
  EXPECT_TRUE(connection_.InTransaction());
  connection_.RollbackTrans();
}

TEST_F(ExecuteTest, ClosingRollsBackAnOpenTransaction) {
  connection_.BeginTrans();
  connection_.Execute(QStringLiteral("DELETE FROM t"));
  // The delete was never committed. The other connection finding 3 rows shows that Close undid it
  // and also released the lock.
  connection_.Close();
  db::Connection other = database_.open();
  db::Recordset count;
  other.Execute(QStringLiteral("SELECT count(*) FROM t"), count);
  EXPECT_EQ(count.Fields(0).Value().toInt(), 3);
}

TEST_F(ExecuteTest, WriterThatCannotGetTheLockGetsTheTimeOutError) {
  connection_.BeginTrans();
  // Takes the write lock and keeps it until the commit at the end. SQLite locks the database and
  // not the row, so the attempts below fail although they touch other rows.
  connection_.Execute(QStringLiteral("UPDATE t SET v = 'held' WHERE k = 1"));

  db::Connection second = database_.open();
  // Shortens the wait to a tenth of a second, as each refused write below first waits out the
  // whole time.
  second.Execute(QStringLiteral("PRAGMA busy_timeout = 100"));
  // Readers still read what was committed.
  db::Recordset read;
  second.Execute(QStringLiteral("SELECT v FROM t WHERE k = 1"), read);
  EXPECT_EQ(read.Fields(0).Value().toString(), QStringLiteral("a"));

  for (const QString& write :
       {QStringLiteral("UPDATE t SET v = 'mine' WHERE k = 2"), QStringLiteral("INSERT INTO t VALUES (9, 'z')")}) {
    try {
      second.Execute(write);
      FAIL() << "the write went through";
    } catch (const db::Error& e) {
      EXPECT_EQ(e.message(), db::lockTimeoutMessage());
      EXPECT_EQ(e.message(), QStringLiteral("Lock request time out period exceeded."));
    }
  }
  // Starting a transaction also fails while the lock is held, which shows that BeginTrans asks for
  // the write lock at once. A deferred start would succeed here and fail at the first write.
  EXPECT_THROW(second.BeginTrans(), db::Error);
  EXPECT_FALSE(second.InTransaction());

  connection_.CommitTrans();
  // The same update that timed out goes through once the lock is free, so the earlier failures
  // left the second connection usable.
  EXPECT_EQ(second.Execute(QStringLiteral("UPDATE t SET v = 'mine' WHERE k = 2")), 1);
}

// A plain SQLite text finds a named marker's value by the name without its
// prefix ("@", ":" or "$") and without case, the first value of the name
// answering; a return value answers no marker. Texts of several statements
// bind the same name in each.
TEST(PlainSqliteParameters, NamedMarkersFindTheirValueByNameWithoutPrefixOrCase) {
  TempDatabase database;
  db::SqliteOpenOptions plain;
  plain.path = database.path();
  plain.create = true;
  // Chosen explicitly, because the rules tested here are those for a text that goes to SQLite in
  // its own dialect.
  plain.dialect = db::SqlDialect::Sqlite;
  db::Connection c;
  c.Open(db::sqliteConnectionString(plain));
  c.Execute(QStringLiteral("create table t (k text, v text)"));
  struct Given {
    QString name;
    QString value;
    db::ParameterDirection direction = db::ParameterDirection::Input;
  };
  struct Case {
    const char* what;
    QString text;
    std::vector<Given> given;
    QStringList expected;  // the rows of t after the text, "k=v"
  };
  // The second case lists its values in reverse, so binding by position would give "2=1" instead
  // of "1=2". In the fourth, @a and @A are the same name and both take the first value. In the
  // fifth, the return value comes first in the list and is still passed over.
  const std::vector<Case> cases = {
      {"prefix given",
       QStringLiteral("insert into t values (@a, @b)"),
       {{QStringLiteral("@a"), QStringLiteral("1")}, {QStringLiteral("@b"), QStringLiteral("2")}},
       {QStringLiteral("1=2")}},
      {"prefix left out, markers of each kind",
       QStringLiteral("insert into t values (:a, $b)"),
       {{QStringLiteral("b"), QStringLiteral("2")}, {QStringLiteral("a"), QStringLiteral("1")}},
       {QStringLiteral("1=2")}},
      {"case ignored, beyond ASCII too",
       QStringLiteral("insert into t values (@ÄRGER, :Name)"),
       {{QStringLiteral("@name"), QStringLiteral("n")}, {QStringLiteral("@ärger"), QStringLiteral("ä")}},
       {QStringLiteral("ä=n")}},
      {"the first of a name answers",
       QStringLiteral("insert into t values (@a, @A)"),
       {{QStringLiteral("@a"), QStringLiteral("first")}, {QStringLiteral("a"), QStringLiteral("second")}},
       {QStringLiteral("first=first")}},
      {"a return value answers no marker",
       QStringLiteral("insert into t values (@a, 'x')"),
       {{QStringLiteral("@a"), QStringLiteral("returned"), db::ParameterDirection::ReturnValue},
        {QStringLiteral("@a"), QStringLiteral("given")}},
       {QStringLiteral("given=x")}},
      {"each statement of a text",
       QStringLiteral("insert into t values (@a, '1'); insert into t values (@a, '2')"),
       {{QStringLiteral("@a"), QStringLiteral("k")}},
       {QStringLiteral("k=1"), QStringLiteral("k=2")}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // The connection and table serve every case, so the rows of the case before have to go first.
    c.Execute(QStringLiteral("delete from t"));
    db::Command command;
    command.setActiveConnection(c);
    command.setCommandText(k.text);
    for (const Given& g : k.given)
      command.Parameters().Append(command.CreateParameter(g.name, db::DataType::VarWChar, g.direction, 20, g.value));
    command.Execute();
    QStringList rows;
    db::Recordset rs;
    // Ordering by rowid gives the rows in the order of insertion, which the case with two
    // statements needs for its comparison.
    c.Execute(QStringLiteral("select k, v from t order by rowid"), rs);
    for (; !rs.Eof(); rs.MoveNext())
      rows << rs.Fields(0).Value().toString() + QLatin1Char('=') + rs.Fields(1).Value().toString();
    EXPECT_EQ(rows, k.expected);
  }
  // A name without a value is refused, named in the error.
  db::Command missing;
  missing.setActiveConnection(c);
  missing.setCommandText(QStringLiteral("insert into t values (@a, @b)"));
  missing.Parameters().Append(missing.CreateParameter(QStringLiteral("@a"), db::DataType::VarWChar,
                                                      db::ParameterDirection::Input, 20, QStringLiteral("1")));
  try {
    missing.Execute();
    ADD_FAILURE() << "a marker without a value ran";
  } catch (const db::Error& e) {
    // The message names the marker with its prefix, as written in the text, so the missing
    // parameter can be found.
    EXPECT_TRUE(e.message().contains(QStringLiteral("@b"))) << e.message().toStdString();
  }
  c.Close();
}

}  // namespace
