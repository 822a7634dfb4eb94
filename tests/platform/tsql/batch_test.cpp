// Batches around stored procedures and parameters: EXEC with positional,
// named and output arguments, return values, a procedure called without
// EXEC, #temp tables seen by procedures, caller parameters, rows affected.

#include "support.h"

#include <gtest/gtest.h>

namespace {

using tsqltest::Account;
using tsqltest::Engine;
using tsqltest::param;
using tsqltest::Session;

// Looks an argument up by name, ignoring case, and gives null when none bears it. The pointer
// leads into `args`, so it holds only while that vector is not resized.
db::ParamValue* find(std::vector<db::ParamValue>& args, const char* name) {
  for (db::ParamValue& p : args)
    if (p.name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return &p;
  return nullptr;
}

// On each engine: SQLite always, PostgreSQL when WARESIDE_PG names a server.
class Procedures : public ::testing::TestWithParam<Engine> {
 protected:
  void SetUp() override {
    if (const QString why = tsqltest::skipReason(GetParam()); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
    // sp_getID: reserves ids; outputs by position 5 and 6
    account.addProcedure(QStringLiteral("sp_getID"), [this](Session&, std::vector<db::ParamValue>& args) {
      calls << QStringLiteral("sp_getID");
      EXPECT_EQ(args.size(), 6u);
      // The fourth argument says how many ids to reserve. `next` carries on from call to call
      // within one test and starts at 100 in each, since the fixture is made anew.
      next += args[3].value.toInt();
      args[4].value = next;
      args[5].value = next * 10;
      db::BatchResult r;
      r.returnValue = 0;
      return r;
    });
    // reads the caller's #temp table on the same connection and reports through @errmsg
    account.addProcedure(QStringLiteral("USP_SCMUpdOrderKeepQty_EX"),
                         [this](Session& s, std::vector<db::ParamValue>& args) {
                           calls << QStringLiteral("keepqty");
                           // `s` is the session handed to the procedure; the count succeeds only
                           // if that session can see the caller's #temp table.
                           const QStringList n = s.rows(QStringLiteral("select count(*) from #STStockPElockWB"));
                           // The name is tried first; when no argument bears it, the first
                           // argument takes the message, and a call without arguments reports
                           // nothing.
                           if (db::ParamValue* p = find(args, "@errmsg"))
                             p->value = QStringLiteral("rows=") + n.value(0);
                           else if (!args.empty())
                             args[0].value = QStringLiteral("rows=") + n.value(0);
                           return db::BatchResult();
                         });
    account.addProcedure(QStringLiteral("Zr_Rb_Proc_QL_DD_SA"), [this](Session&, std::vector<db::ParamValue>& args) {
      QStringList values;
      for (const db::ParamValue& p : args) values << p.value.toString();
      // The values are joined in the order received, so a test can compare order, quoting and
      // blanks in one text.
      calls << QStringLiteral("dd_sa(%1)").arg(values.join(QLatin1Char(',')));
      db::BatchResult r;
      db::ResultSet rs;
      db::ColumnInfo c;
      c.name = QStringLiteral("cSOcode");
      rs.columns.push_back(c);
      rs.rows.push_back({QVariant(QStringLiteral("S1"))});
      r.resultSets.push_back(rs);
      return r;
    });
    account.addProcedure(QStringLiteral("named_args"), [this](Session&, std::vector<db::ParamValue>& args) {
      QStringList values;
      for (const db::ParamValue& p : args) values << p.name + QLatin1Char('=') + tsqltest::show(p.value);
      calls << values.join(QLatin1Char(','));
      db::BatchResult r;
      r.returnValue = 7;
      return r;
    });
    // The return type is written out because a lambda that only throws would otherwise be deduced
    // to return void.
    account.addProcedure(QStringLiteral("failing"), [](Session&, std::vector<db::ParamValue>&) -> db::BatchResult {
      throw db::Error(QStringLiteral("procedure failed"));
    });
  }

  // Members are built before SetUp runs, so the account already exists when the skip is decided.
  // The session is built from the account and must stay declared after it, which also destroys it
  // first.
  Account account{tsqltest::usable(GetParam())};
  Session s{account};
  // The handlers add a line for each call, which lets a test tell that a procedure ran once and
  // with which arguments.
  QStringList calls;
  int next = 100;
};

TEST_P(Procedures, OutputArgumentsReachVariables) {
  // Reserving 2 from 100 gives 102 for the first output and ten times that, 1020, for the second;
  // the final select shows that both reached the caller's variables.
  EXPECT_EQ(s.rows(QStringLiteral("declare @MaxID int, @MaxIDs int exec sp_getID '00', '001', 'rd', 2, @MaxID output, "
                                  "@MaxIDs output select @MaxID, @MaxIDs")),
            QStringList{QStringLiteral("102|1020")});
}

TEST_P(Procedures, BatchWithDeclareExecAndOutputSeesTempTable) {
  // SELECT INTO makes the table with one row and the next batch adds another, hence "rows=2" from
  // the procedure. The table has to outlive the batch that made it.
  s.run(QStringLiteral("select cinvcode = 'A', iquantity = 1.0 into #STStockPElockWB"));
  s.run(QStringLiteral("insert into #STStockPElockWB values ('B', 2)"));
  EXPECT_EQ(
      s.rows(QStringLiteral("declare @errmsg as nvarchar(4000)\r\nexec USP_SCMUpdOrderKeepQty_EX @errmsg output\r\n"
                            "select @errmsg")),
      QStringList{QStringLiteral("rows=2")});
}

TEST_P(Procedures, BareCallAsFirstStatement) {
  // T-SQL lets EXEC be left out only for the first statement of a batch. Within the N'...' literal
  // the doubled quotes stand for single ones and the leading blank is kept, as the expected call
  // text shows.
  const db::BatchResult r =
      s.run(QStringLiteral("Zr_Rb_Proc_QL_DD_SA 'TempViZiru_k_Temp7','TempViZiru_k_curqty_actual',"
                           "N' cwhcode in (''01'')','2024-05-01'"));
  ASSERT_EQ(calls.size(), 1);
  EXPECT_EQ(calls[0].toStdString(),
            "dd_sa(TempViZiru_k_Temp7,TempViZiru_k_curqty_actual, cwhcode in ('01'),2024-05-01)");
  ASSERT_EQ(r.resultSets.size(), 1u);
  EXPECT_EQ(tsqltest::lines(r.resultSets[0]), QStringList{QStringLiteral("S1")});
}

TEST_P(Procedures, NamedArgumentsReturnValueAndVariables) {
  const db::BatchResult r =
      s.run(QStringLiteral("declare @rc int, @v nvarchar(10) set @v = N'x' "
                           "exec @rc = named_args @a = 1, @b = @v, @c = -2.5, @d = null "
                           "select @rc"));
  ASSERT_EQ(calls.size(), 1);
  EXPECT_EQ(calls[0].toStdString(), "@a=1,@b=x,@c=-2.5,@d=NULL");
  // The select comes last in the batch, so its result is the last set. The 7 must arrive both in
  // @rc and as the batch's own return value.
  EXPECT_EQ(tsqltest::lines(r.resultSets.back()), QStringList{QStringLiteral("7")});
  EXPECT_EQ(r.returnValue.toInt(), 7);
}

TEST_P(Procedures, ProcedureErrorEndsTheBatch) {
  // The text thrown by the procedure must reach the caller unchanged.
  EXPECT_EQ(s.error(QStringLiteral("exec failing select 1")).toStdString(), "procedure failed");
}

TEST_P(Procedures, PositionalParameterAsOutputArgument) {
  std::vector<db::ParamValue> params = {
      param(QString(), QStringLiteral("00")),
      param(QString(), QStringLiteral("001")),
      param(QString(), QStringLiteral("rd")),
      param(QString(), 1, db::DataType::Integer),
      param(QString(), QVariant(), db::DataType::Integer, db::ParameterDirection::Output),
      param(QString(), QVariant(), db::DataType::Integer, db::ParameterDirection::Output)};
  // Outputs are written back into `params`, so it has to be a variable that can be read after the
  // run. Reserving 1 from 100 gives 101 and 1010.
  s.run(QStringLiteral("exec sp_getID ?, ?, ?, ?, ? output, ? output"), params, true);
  EXPECT_EQ(params[4].value.toInt(), 101);
  EXPECT_EQ(params[5].value.toInt(), 1010);
}

class Parameters : public ::testing::TestWithParam<Engine> {
 protected:
  void SetUp() override {
    if (const QString why = tsqltest::skipReason(GetParam()); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
    // The mixed case of the codes and the NULL date matter to the tests below, as does the count
    // of three rows.
    s.run(
        QStringLiteral("create table T (code nvarchar(20), qty decimal(28,6), d datetime) "
                       "insert into T values ('A', 1, '2024-01-01'), ('b', 2, '2024-02-01'), ('C', 3, null)"));
  }
  Account account{tsqltest::usable(GetParam())};
  Session s{account};
};

TEST_P(Parameters, NamedParametersAreVariables) {
  // A parameter's name works with or without the leading @. The code 'B' finds the row stored as
  // 'b', which comes back as stored, with 2 + 2.5 = 4.5.
  std::vector<db::ParamValue> params = {param(QStringLiteral("@code"), QStringLiteral("B"), db::DataType::VarWChar),
                                        param(QStringLiteral("qty"), 2.5, db::DataType::Double)};
  const db::BatchResult r = s.run(QStringLiteral("select code, qty + @qty from T where code = @code"), params, true);
  EXPECT_EQ(tsqltest::lines(r.resultSets[0]), QStringList{QStringLiteral("b|4.5")});
}

TEST_P(Parameters, PositionalMarkersBindInOrder) {
  // Only 'b', dated 1 February, is later than 15 January. The row 'C' has a NULL date, which no
  // comparison accepts, so it comes in through the second marker; swapped bindings would not give
  // this result.
  std::vector<db::ParamValue> params = {param(QString(), QDateTime(QDate(2024, 1, 15), QTime(0, 0))),
                                        param(QString(), QStringLiteral("c"))};
  const db::BatchResult r =
      s.run(QStringLiteral("select code from T where d > ? or code = ? order by code"), params, true);
  EXPECT_EQ(tsqltest::lines(r.resultSets[0]), (QStringList{QStringLiteral("b"), QStringLiteral("C")}));
}

TEST_P(Parameters, OutputParameterOfTheBatch) {
  std::vector<db::ParamValue> params = {
      param(QStringLiteral("@total"), QVariant(), db::DataType::Numeric, db::ParameterDirection::Output)};
  // The parameter serves as a variable the batch assigns to: 1 + 2 + 3 gives 6.
  s.run(QStringLiteral("select @total = sum(qty) from T"), params, true);
  EXPECT_DOUBLE_EQ(params[0].value.toDouble(), 6.0);
}

TEST_P(Parameters, MissingPositionalValueIsAnError) {
  EXPECT_TRUE(s.error(QStringLiteral("select code from T where code = ?")).contains(QLatin1String("No value given")));
}

TEST_P(Parameters, RecordsAffectedCountsChangedRows) {
  // 'A' equals 'a' under the collation, so two of the three rows change.
  EXPECT_EQ(s.run(QStringLiteral("update T set code = code where code <> 'a'")).recordsAffected, 2);
  // An update that matches nothing reports 0, which differs from the -1 of a batch that counts no
  // changes.
  EXPECT_EQ(s.run(QStringLiteral("update T set qty = 0 where 1=2")).recordsAffected, 0);
  // Counts add up over the batch: one row deleted and two inserted. Four rows remain, which is
  // what SELECT INTO reports at the end.
  EXPECT_EQ(s.run(QStringLiteral("delete T where code = 'c' insert into T (code) values ('x'), ('y')")).recordsAffected,
            3);
  EXPECT_EQ(s.run(QStringLiteral("select * from T")).recordsAffected, -1);
  EXPECT_EQ(s.run(QStringLiteral("select * into #copy from T")).recordsAffected, 4);
}

TEST_P(Parameters, NocountSuppressesCounts) {
  EXPECT_EQ(s.run(QStringLiteral("set nocount on update T set qty = 1")).recordsAffected, -1);
  // Counting is switched back on explicitly, in the same session that switched it off.
  EXPECT_EQ(s.run(QStringLiteral("set nocount off update T set qty = 1")).recordsAffected, 3);
}

TEST_P(Parameters, FailedStatementLeavesNoHalfMadeTable) {
  // the new table of SELECT INTO goes away with its failing insert
  EXPECT_FALSE(s.error(QStringLiteral("select code, qty / 0 as q into #half from T")).isEmpty());
  // object_id gives NULL for a name that does not exist, so 1 means that #half is gone.
  EXPECT_EQ(s.rows(QStringLiteral("select case when object_id('tempdb..#half') is null then 1 else 0 end")),
            QStringList{QStringLiteral("1")});
}

INSTANTIATE_TEST_SUITE_P(Engines, Procedures, tsqltest::bothEngines(), tsqltest::engineTestName);
INSTANTIATE_TEST_SUITE_P(Engines, Parameters, tsqltest::bothEngines(), tsqltest::engineTestName);

}  // namespace
