// Commands with parameters, and stored procedures written in C++.

#include "db_fixture.h"

#include "platform/db/command.h"
#include "platform/db/procedures.h"
#include "platform/dbcore/types.h"

namespace {

using dbtest::Engine;
using dbtest::TempDatabase;

// sp_getID as the host's numbering procedure behaves: reserves iAmount ids
// of a voucher type and returns the last one and the first of the next block.
QVariant getId(db::Connection& connection, db::ProcedureArgs& args) {
  // Both commands run on the connection handed in, so the reading and the update belong to
  // whatever transaction the caller has open.
  db::Command read;
  read.setActiveConnection(connection);
  read.setCommandType(db::adCmdText);
  // The question mark takes the first parameter by position, so the name "type" given below plays
  // no part in the binding.
  read.setCommandText(QStringLiteral("SELECT iFatherId FROM ua_identity WHERE cVouchType = ?"));
  read.Parameters().Append(read.CreateParameter(QStringLiteral("type"), db::DataType::VarChar,
                                                db::ParameterDirection::Input, 50,
                                                args.value(QStringLiteral("VouchType"))));
  db::Recordset current = read.Execute();
  // An unknown voucher type ends here with return value -1, before the table or the outputs are
  // touched.
  if (current.Eof()) return -1;
  // With a stored 100 and an amount of 3 this is 103, which becomes both the new stored value and
  // @MaxID. Arguments are found with or without the "@" of their registered names.
  const long long last = current.Fields(0).Value().toLongLong() + args.value(QStringLiteral("@iAmount")).toLongLong();
  db::Command write;
  write.setActiveConnection(connection);
  write.setCommandText(QStringLiteral("UPDATE ua_identity SET iFatherId = @last WHERE cVouchType = @type"));
  write.Parameters().Append(
      write.CreateParameter(QStringLiteral("@last"), db::DataType::Integer, db::ParameterDirection::Input, 0, last));
  write.Parameters().Append(write.CreateParameter(QStringLiteral("@type"), db::DataType::VarChar,
                                                  db::ParameterDirection::Input, 50,
                                                  args.value(QStringLiteral("VouchType"))));
  write.Execute();
  // The outputs are set after the update has run, so an update that throws leaves them unset. For
  // the example above they are 103 and 104.
  args.setValue(QStringLiteral("@MaxID"), last);
  args.setValue(QStringLiteral("MaxIDs"), last + 1);
  // An empty value counts as success: the caller's return value parameter then reads 0.
  return QVariant();
}

// Runs its tests once for each engine, against a counter table whose single row starts at 100; the
// ids expected below are counted from there. Procedures are registered by name outside the
// fixture's own objects, so what a test registers has to be taken out again before the next one.
class CommandTest : public ::testing::TestWithParam<Engine> {
 protected:
  void SetUp() override {
    // Comes first, so that a run without the server does not go on to register the procedure or
    // open the connection.
    DBTEST_SKIP_WITHOUT_SERVER(GetParam());
    // The order of these names matters: a caller's arguments are matched to them by position, and
    // the procedure then asks for them by name.
    db::registerProcedure(QStringLiteral("sp_getID"),
                          {QStringLiteral("@RemoteId"), QStringLiteral("@cAcc_Id"), QStringLiteral("@VouchType"),
                           QStringLiteral("@iAmount"), QStringLiteral("@MaxID"), QStringLiteral("@MaxIDs")},
                          getId);
    connection_ = database_.open();
    connection_.Execute(
        dbtest::tableSql(GetParam(), QStringLiteral("CREATE TABLE ua_identity (cVouchType nvarchar(50), iFatherId int);"
                                                    "INSERT INTO ua_identity VALUES ('rd', 100);")));
  }
  void TearDown() override { db::unregisterProcedure(QStringLiteral("sp_getID")); }

  // Builds a fresh command for a call of sp_getID. Executing writes outputs and return value back
  // into the command's parameters, which is where the tests read them.
  db::Command getIdCommand(int amount) {
    db::Command cmd;
    cmd.setActiveConnection(connection_);
    cmd.setCommandType(db::adCmdStoredProc);
    cmd.setCommandText(QStringLiteral("sp_getID"));
    auto& p = cmd.Parameters();
    // The return value stands at index 0 but does not take up one of the procedure's positions, so
    // seven parameters serve six registered names.
    p.Append(cmd.CreateParameter(QStringLiteral("RETURN_VALUE"), db::DataType::Integer,
                                 db::ParameterDirection::ReturnValue));
    p.Append(cmd.CreateParameter(QStringLiteral("@RemoteId"), db::DataType::VarChar, db::ParameterDirection::Input, 2,
                                 QStringLiteral("00")));
    p.Append(cmd.CreateParameter(QStringLiteral("@cAcc_Id"), db::DataType::VarChar, db::ParameterDirection::Input, 3,
                                 QStringLiteral("001")));
    p.Append(cmd.CreateParameter(QStringLiteral("@VouchType"), db::DataType::VarChar, db::ParameterDirection::Input, 50,
                                 QStringLiteral("rd")));
    p.Append(cmd.CreateParameter(QStringLiteral("@iAmount"), db::DataType::Integer, db::ParameterDirection::Input, 0,
                                 amount));
    p.Append(cmd.CreateParameter(QStringLiteral("@MaxID"), db::DataType::Integer, db::ParameterDirection::Output));
    p.Append(cmd.CreateParameter(QStringLiteral("@MaxIDs"), db::DataType::Integer, db::ParameterDirection::Output));
    return cmd;
  }

  // Reads through connection_ itself, so it also sees changes that this connection has not yet
  // committed.
  long long storedId() {
    db::Recordset rows;
    connection_.Execute(QStringLiteral("SELECT iFatherId FROM ua_identity"), rows);
    return rows.Fields(0).Value().toLongLong();
  }

  // Declared before the connection, so it is destroyed after it and the connection is gone before
  // its database is.
  TempDatabase database_{GetParam()};
  db::Connection connection_;
};

TEST_P(CommandTest, StoredProcedureWritesOutputsAndReturnValue) {
  db::Command cmd = getIdCommand(3);
  cmd.Execute();
  EXPECT_EQ(cmd.Parameters()[QStringLiteral("@MaxID")].Value().toLongLong(), 103);
  // The collection finds @MaxIDs although the prefix is missing and the case differs. The value is
  // one past the last reserved id, 103 + 1.
  EXPECT_EQ(cmd.Parameters()[QStringLiteral("maxids")].Value().toLongLong(), 104);
  EXPECT_EQ(cmd.Parameters()[0].Value().toInt(), 0);
  EXPECT_EQ(cmd.Parameters()[QStringLiteral("@iAmount")].Value().toInt(), 3);  // inputs stay
  EXPECT_EQ(storedId(), 103);
}

TEST_P(CommandTest, ParametersGoByPositionLikeAdo) {
  // Names that differ from the procedure's do not matter: the order does.
  db::Command cmd = getIdCommand(2);
  // Index 0 is skipped because it is the return value. The names become p1 to p6, so p5 is the
  // parameter that was @MaxID, and 100 + 2 arrives there.
  for (int i = 1; i < cmd.Parameters().Count(); ++i) cmd.Parameters()[i].setName(QStringLiteral("p%1").arg(i));
  cmd.Execute();
  EXPECT_EQ(cmd.Parameters()[QStringLiteral("p5")].Value().toLongLong(), 102);
}

// The procedure's update is visible as 105 inside the transaction and gone after the rollback.
// That holds because the procedure is given the caller's connection; one of its own would not be
// undone here.
TEST_P(CommandTest, ProcedureRunsInsideTheTransaction) {
  connection_.BeginTrans();
  db::Command cmd = getIdCommand(5);
  cmd.Execute();
  EXPECT_EQ(storedId(), 105);
  connection_.RollbackTrans();
  EXPECT_EQ(storedId(), 100);
}

TEST_P(CommandTest, ProcedureNamesAreCaseInsensitive) {
  // Upper case, an owner prefix and brackets lead to the same registration. Each pass reserves one
  // id, so 103 at the end shows that the procedure ran three times.
  for (const QString& name :
       {QStringLiteral("SP_GETID"), QStringLiteral("dbo.sp_getid"), QStringLiteral("[sp_GetID]")}) {
    db::Command cmd = getIdCommand(1);
    cmd.setCommandText(name);
    cmd.Execute();
  }
  EXPECT_EQ(storedId(), 103);
  EXPECT_TRUE(db::isProcedureRegistered(QStringLiteral("Sp_GetId")));
}

TEST_P(CommandTest, UnknownProcedureIsNamed) {
  db::Command cmd;
  cmd.setActiveConnection(connection_);
  cmd.setCommandType(db::adCmdStoredProc);
  cmd.setCommandText(QStringLiteral("prcMaterialOutStock"));
  try {
    cmd.Execute();
    FAIL() << "no error";
  } catch (const db::Error& e) {
    // The message quotes the name in the caller's spelling.
    EXPECT_EQ(e.message(), QStringLiteral("Could not find stored procedure 'prcMaterialOutStock'."));
  }
}

// With the extra argument there are seven inputs and outputs for six registered names. The counter
// still at 100 shows that the call fails without a lasting effect on the table.
TEST_P(CommandTest, TooManyArgumentsAreRefused) {
  db::Command cmd = getIdCommand(1);
  cmd.Parameters().Append(
      cmd.CreateParameter(QStringLiteral("@extra"), db::DataType::Integer, db::ParameterDirection::Input, 0, 1));
  EXPECT_THROW(cmd.Execute(), db::Error);
  EXPECT_EQ(storedId(), 100);
}

TEST_P(CommandTest, ProcedureCanReturnRows) {
  db::registerProcedure(QStringLiteral("prcList"), {QStringLiteral("@min")},
                        [](db::Connection&, db::ProcedureArgs& args) {
                          // The procedure builds its result by hand: a column description and rows
                          // whose values follow the order of the columns. The argument 1 plus 6
                          // gives the 7 read below, which tells it apart from the return value 5.
                          db::ResultSet rows;
                          rows.columns.push_back(db::ColumnInfo{});
                          rows.columns[0].name = QStringLiteral("v");
                          rows.columns[0].type = db::DataType::Integer;
                          rows.rows.push_back({QVariant(args.value(QStringLiteral("min")).toLongLong() + 6)});
                          args.resultSets().push_back(rows);
                          return QVariant(5);
                        });
  db::Command cmd;
  cmd.setActiveConnection(connection_);
  cmd.setCommandType(db::adCmdStoredProc);
  cmd.setCommandText(QStringLiteral("prcList"));
  cmd.Parameters().Append(
      cmd.CreateParameter(QStringLiteral("@return"), db::DataType::Integer, db::ParameterDirection::ReturnValue));
  cmd.Parameters().Append(
      cmd.CreateParameter(QStringLiteral("@min"), db::DataType::Integer, db::ParameterDirection::Input, 0, 1));
  db::Recordset rows = cmd.Execute();
  // Taken out before the checks, because a failing ASSERT leaves the test at once and would leave
  // the procedure registered for later tests.
  db::unregisterProcedure(QStringLiteral("prcList"));
  ASSERT_EQ(rows.State(), db::adStateOpen);
  EXPECT_EQ(rows.Fields(QStringLiteral("v")).Value().toInt(), 7);
  EXPECT_EQ(cmd.Parameters()[QStringLiteral("@return")].Value().toInt(), 5);
}

TEST_P(CommandTest, TextCommandBindsByNameAndPosition) {
  connection_.Execute(
      dbtest::tableSql(GetParam(), QStringLiteral("CREATE TABLE t (a int, b nvarchar(10), c datetime)")));
  db::Command insert;
  insert.setActiveConnection(connection_);
  insert.setCommandType(db::adCmdText);
  // Four markers are spread over two statements, and the parameters are used up across the whole
  // text: the first three go to the first INSERT and the value 2 to the second. The affected count
  // adds up both, 1 + 1.
  insert.setCommandText(QStringLiteral("INSERT INTO t VALUES (?, ?, ?); INSERT INTO t VALUES (?, 'x', NULL)"));
  for (const QVariant& value : {QVariant(1), QVariant(QStringLiteral("it's")),
                                QVariant(QDateTime(QDate(2024, 3, 5), QTime(8, 0))), QVariant(2)})
    insert.Parameters().Append(
        insert.CreateParameter(QString(), db::DataType::Variant, db::ParameterDirection::Input, 0, value));
  long long affected = 0;
  insert.Execute(&affected);
  EXPECT_EQ(affected, 2);

  db::Command select;
  select.setActiveConnection(connection_);
  // The parameters are appended in the opposite order of the markers. Bound by position, the text
  // would land in a and no row would match; the one row found shows that names decide, without
  // regard to prefix or case.
  select.setCommandText(QStringLiteral("SELECT b, c FROM t WHERE a = @A AND b = :b"));
  select.Parameters().Append(select.CreateParameter(QStringLiteral("@b"), db::DataType::VarWChar,
                                                    db::ParameterDirection::Input, 10, QStringLiteral("it's")));
  select.Parameters().Append(
      select.CreateParameter(QStringLiteral("@a"), db::DataType::Integer, db::ParameterDirection::Input, 0, 1));
  db::Recordset rows = select.Execute();
  ASSERT_EQ(rows.RecordCount(), 1);
  EXPECT_EQ(rows.Fields(QStringLiteral("c")).Value(), QVariant(QDateTime(QDate(2024, 3, 5), QTime(8, 0))));

  // A marker with no parameter of its name is an error; it is not quietly bound as NULL.
  db::Command missing;
  missing.setActiveConnection(connection_);
  missing.setCommandText(QStringLiteral("SELECT * FROM t WHERE a = @nosuch"));
  EXPECT_THROW(missing.Execute(), db::Error);
}

TEST_P(CommandTest, ParameterCollectionFindsByNameOrIndex) {
  db::Command cmd = getIdCommand(1);
  // Seven parameters, the return value included, give the indexes 0 to 6, so index 7 below is the
  // first one out of range.
  EXPECT_EQ(cmd.Parameters().Count(), 7);
  EXPECT_EQ(cmd.Parameters()[QStringLiteral("vouchtype")].Value().toString(), QStringLiteral("rd"));
  EXPECT_THROW(cmd.Parameters()[QStringLiteral("@nosuch")], db::Error);
  EXPECT_THROW(cmd.Parameters()[7], db::Error);
  // A command that was never given a connection throws on Execute.
  db::Command detached;
  EXPECT_THROW(detached.Execute(), db::Error);
}

// The dialect is the connection's own: a T-SQL connection dispatches "exec"
// inside a batch to the registered procedure, on the same connection, while
// a plain connection to the same file, open at the same time, does not know
// the statement.
TEST_P(CommandTest, DialectIsChosenByEachConnection) {
  db::Connection tsql = database_.open(QStringLiteral("account.db"), db::SqlDialect::Tsql);
  // The procedure below keeps a reference to this local, so it must be unregistered before the
  // test ends.
  QString seen;
  db::registerProcedure(QStringLiteral("prcEcho"), {QStringLiteral("@text")},
                        [&seen](db::Connection& conn, db::ProcedureArgs& args) {
                          seen = args.value(QStringLiteral("@text")).toString();
                          conn.Execute(QStringLiteral("update ua_identity set iFatherId = 1"));
                          return QVariant();
                        });
  tsql.Execute(QStringLiteral("exec prcEcho N'hello'"));
  EXPECT_EQ(seen, QStringLiteral("hello"));
  // Read through connection_, not tsql, so it also shows that the procedure's update was committed
  // and can be seen from outside.
  EXPECT_EQ(storedId(), 1);
  EXPECT_THROW(tsql.Execute(QStringLiteral("exec prcNone N'x'")), db::Error);
  // T-SQL's own syntax reaches only the T-SQL connection.
  EXPECT_NO_THROW(tsql.Execute(QStringLiteral("select top 1 isnull(iFatherId, 0) from ua_identity")));
  EXPECT_THROW(connection_.Execute(QStringLiteral("select top 1 isnull(iFatherId, 0) from ua_identity")), db::Error);

  db::Connection plain = database_.open();
  // The procedure is still registered at this point, so the refusal comes from the connection's
  // dialect. The unchanged text in seen confirms that it did not run.
  EXPECT_THROW(plain.Execute(QStringLiteral("exec prcEcho N'again'")), db::Error);
  EXPECT_EQ(seen, QStringLiteral("hello"));
  db::unregisterProcedure(QStringLiteral("prcEcho"));
}

// The name generator labels each instance by its engine, so that a failure shows which one it
// belongs to.
INSTANTIATE_TEST_SUITE_P(Engines, CommandTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         dbtest::engineTestName);

}  // namespace
