// The test fault switch: the statement it picks fails as a failed write
// would, nothing of it takes effect, and every other statement runs.

#include "db_fixture.h"

#include "platform/db/command.h"
#include "platform/db/fault_switch.h"
#include "platform/db/procedures.h"

namespace {

using db::testing::StatementFault;
using dbtest::Engine;
using dbtest::TempDatabase;

// Checks the switch that makes one chosen statement fail, on SQLite and on PostgreSQL. A
// StatementFault object arms it, by a count of statements from that moment or by a piece of the
// statement's text, and it acts once, within the object's lifetime. The tests run statements with
// a fault armed, compare the error with the driver's own message for a failed write, and read
// table t back to see what took effect. Where the fault is armed matters, since statements run
// earlier are not counted.
class FaultSwitchTest : public ::testing::TestWithParam<Engine> {
 protected:
  void SetUp() override {
    // The macro returns from SetUp when it skips, so no connection is tried without a server, and
    // GoogleTest then leaves out the test body.
    DBTEST_SKIP_WITHOUT_SERVER(GetParam());
    connection_ = database_.open();
    connection_.Execute(
        dbtest::tableSql(GetParam(), QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT)")));
  }

  // The message each driver gives for a write the database could not make.
  QString failedWrite() const {
    return GetParam() == Engine::Sqlite ? QStringLiteral("disk I/O error")
                                        : QStringLiteral("could not extend file: No space left on device");
  }
  // Procedures are registered by name, outside the connection, and the probe's body refers to a
  // local variable of its test. It must not stay registered after that test ends.
  void TearDown() override { db::unregisterProcedure(QStringLiteral("prcFaultProbe")); }

  QStringList values() {
    db::Recordset rows;
    rows.Open(QStringLiteral("SELECT v FROM t ORDER BY id"), connection_);
    QStringList result;
    for (; !rows.Eof(); rows.MoveNext()) result << rows.Fields(0).Value().toString();
    return result;
  }
  // Runs `text`; the error's message and statement, or empty texts.
  std::pair<QString, QString> run(const QString& text) {
    try {
      connection_.Execute(text);
    } catch (const db::Error& e) {
      return {e.message(), e.statement()};
    }
    return {};
  }

  // Declared before the connection so that it is destroyed after it: the connection closes first,
  // then the folder or the server database goes.
  TempDatabase database_{GetParam()};
  db::Connection connection_;
};

TEST_P(FaultSwitchTest, TheNthStatementFromNowFailsAloneAndOnce) {
  const QStringList statements = {
      QStringLiteral("INSERT INTO t (v) VALUES ('a')"), QStringLiteral("INSERT INTO t (v) VALUES ('b')"),
      QStringLiteral("INSERT INTO t (v) VALUES ('c')"), QStringLiteral("INSERT INTO t (v) VALUES ('d')")};
  for (int n = 1; n <= 4; ++n) {
    SCOPED_TRACE(n);
    // Empties the table before the fault is armed, so this statement does not use up the count.
    connection_.Execute(QStringLiteral("DELETE FROM t"));
    StatementFault fault(n);
    QStringList expected;
    for (int i = 0; i < 4; ++i) {
      const auto [message, statement] = run(statements[i]);
      // The count starts at 1 and the index at 0. With n = 2 the insert of 'b' fails, and a, c and
      // d are left in the table.
      if (i + 1 == n) {
        EXPECT_EQ(message, failedWrite()) << "the driver's message for a failed write";
        EXPECT_EQ(statement, statements[i]);
      } else {
        EXPECT_TRUE(message.isEmpty()) << message.toStdString();
        expected << QString(QChar(u'a' + i));
      }
    }
    EXPECT_TRUE(fault.fired());
    EXPECT_EQ(fault.failedStatement(), statements[n - 1]);
    EXPECT_EQ(values(), expected);
  }
  // Gone with its object, and a count below 1 arms nothing.
  StatementFault none(0);
  // The loop's last fault was destroyed with its round, so a failure here could not come from it.
  EXPECT_TRUE(run(QStringLiteral("INSERT INTO t (v) VALUES ('e')")).first.isEmpty());
  EXPECT_FALSE(none.fired());
}

TEST_P(FaultSwitchTest, TheFirstStatementContainingATextFails) {
  // The text differs in case from the statements on purpose. The insert of 'a' does not contain it
  // and runs; the first insert of 'b' fails and its repeat goes through.
  StatementFault fault(QStringLiteral("values ('B')"));
  EXPECT_TRUE(run(QStringLiteral("INSERT INTO t (v) VALUES ('a')")).first.isEmpty());
  EXPECT_EQ(run(QStringLiteral("INSERT INTO t (v) VALUES ('b')")).first, failedWrite()) << "matched in any case";
  EXPECT_TRUE(run(QStringLiteral("INSERT INTO t (v) VALUES ('b')")).first.isEmpty()) << "only the first";
  EXPECT_EQ(values(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

TEST_P(FaultSwitchTest, AFailureInsideATransactionLeavesItToTheCaller) {
  connection_.Execute(QStringLiteral("INSERT INTO t (v) VALUES ('old')"));
  // The DELETE is the first statement counted and the INSERT the second; BeginTrans does not
  // count.
  StatementFault fault(2);
  connection_.BeginTrans();
  connection_.Execute(QStringLiteral("DELETE FROM t"));
  EXPECT_THROW(connection_.Execute(QStringLiteral("INSERT INTO t (v) VALUES ('new')")), db::Error);
  EXPECT_TRUE(connection_.InTransaction()) << "the transaction is still open, as after a real failure";
  connection_.RollbackTrans();
  // The DELETE had worked inside the transaction, so 'old' is back only because the caller rolled
  // back.
  EXPECT_EQ(values(), QStringList{QStringLiteral("old")});
}

TEST_P(FaultSwitchTest, CommandsProceduresAndBatchUpdatesAreStatements) {
  int probes = 0;
  db::registerProcedure(QStringLiteral("prcFaultProbe"), {}, [&](db::Connection&, db::ProcedureArgs&) {
    ++probes;
    return QVariant();
  });
  {
    StatementFault fault(QStringLiteral("prcfaultprobe"));
    db::Command command;
    command.setActiveConnection(connection_);
    command.setCommandType(db::adCmdStoredProc);
    command.setCommandText(QStringLiteral("prcFaultProbe"));
    // The fault strikes before the procedure's body is entered, so the probe counter stays at 0.
    // The same command then runs normally, as the fault is used up.
    EXPECT_THROW(command.Execute(), db::Error);
    EXPECT_EQ(probes, 0) << "the procedure did not run";
    command.Execute();
    EXPECT_EQ(probes, 1);
  }
  {
    // A bound command counts as one statement.
    StatementFault fault(1);
    db::Command command;
    command.setActiveConnection(connection_);
    command.setCommandType(db::adCmdText);
    command.setCommandText(QStringLiteral("INSERT INTO t (v) VALUES (?)"));
    command.Parameters().Append(command.CreateParameter(QString(), db::DataType::VarWChar,
                                                        db::ParameterDirection::Input, 0, QStringLiteral("x")));
    EXPECT_THROW(command.Execute(), db::Error);
    EXPECT_TRUE(values().isEmpty());
  }
  connection_.Execute(QStringLiteral("INSERT INTO t (v) VALUES ('p'); INSERT INTO t (v) VALUES ('q')"));
  db::Recordset rs;
  rs.Open(QStringLiteral("SELECT id, v FROM t ORDER BY id"), connection_, db::adOpenStatic, db::adLockBatchOptimistic);
  rs.Fields(QStringLiteral("v")).setValue(QStringLiteral("P"));
  // Under batch locking this keeps the change in the recordset; the table still holds 'p' until
  // UpdateBatch.
  rs.Update();
  rs.MoveNext();
  rs.Fields(QStringLiteral("v")).setValue(QStringLiteral("Q"));
  rs.Update();
  {
    // The second row change fails: the batch writes neither row.
    StatementFault fault(2);
    // The change to 'P' is the first statement of the batch and the change to 'Q' the second. When
    // the second fails, the first must be undone as well, so the table still reads p and q.
    EXPECT_THROW(rs.UpdateBatch(), db::Error);
    EXPECT_TRUE(fault.failedStatement().startsWith(QStringLiteral("UPDATE"))) << fault.failedStatement().toStdString();
  }
  EXPECT_EQ(values(), (QStringList{QStringLiteral("p"), QStringLiteral("q")}));
}

INSTANTIATE_TEST_SUITE_P(Engines, FaultSwitchTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         dbtest::engineTestName);

}  // namespace
