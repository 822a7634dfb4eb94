// The lock procedures on the demo account: the recalculation leaves totals
// that agree with their journal unwritten and sets the others to their
// journal's sums; the keep-quantity procedures refuse a demand that is no
// line of their order kind (a key spelled otherwise than the line's id names
// none), as a table of cases.

#include "host/db/lock/lock_procedures.h"

#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/values/values.h"
#include "support/demo_account.h"
#include "support/print_qstring.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

using host::reservation::registerLockProcedures;
using host::reservation::USP_STPELockCal;

class LockProcedures : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString text = testsupport::demoAccount();
    ASSERT_FALSE(text.isEmpty());
    conn_.Open(text);
    registerLockProcedures();
  }
  void TearDown() override { conn_.Close(); }

  void exec(const QString& sql, const QVariantList& values = {}) {
    db::executeText(conn_, sql, db::positional(values));
  }
  QString first(const QString& sql) {
    db::Recordset rs = db::openText(conn_, sql);
    return rs.Eof() ? QString() : values::text(rs.Fields(0).Value());
  }
  QString totals() {
    QStringList out;
    db::Recordset rs =
        db::openText(conn_, QStringLiteral("select autoid, iquantity, inum from ST_PELockedSum order by autoid"));
    for (; !rs.Eof(); rs.MoveNext())
      out << QStringLiteral("%1|%2|%3")
                 .arg(rs.Fields(0).Value().toInt())
                 .arg(rs.Fields(1).Value().toDouble())
                 .arg(rs.Fields(2).Value().toDouble());
    return out.join(QLatin1Char('\n'));
  }

  db::Connection conn_;
};

TEST_F(LockProcedures, RecalculationWritesOnlyTotalsThatDifferFromTheirJournal) {
  const QString before = totals();
  ASSERT_FALSE(before.isEmpty()) << "the demo account holds lock totals";
  EXPECT_LE(USP_STPELockCal(conn_), 0) << "a consistent account is not written";
  EXPECT_EQ(totals(), before);

  // A total that strays from its journal, one with a null batch in its
  // journal, and one without journal rows.
  exec(
      QStringLiteral("insert into ST_PELockedSum (itemid, cwhcode, cinvcode, cbatch, isotype, isodid, iquantity, inum) "
                     "values (660001, 'RCW', 'RCA', '', 1, '77', 9, 1), (660002, 'RCW', 'RCA', '', 1, '78', 4, 0)"));
  exec(QStringLiteral(
      "insert into ST_PELockedDetail (ItemId, cWhCode, cInvCode, cBatch, iSoType, isodid, iQuantity, iNum, "
      "itype) values (660001, 'RCW', 'RCA', null, 1, '77', 5, 2, 0), (660001, 'RCW', 'RCA', '', 1, '77', -2, 0, 1)"));
  conn_.BeginTrans();
  conn_.Execute(QStringLiteral(" exec USP_STPELockCal '' "));
  conn_.CommitTrans();
  EXPECT_EQ(first(QStringLiteral("select iquantity from ST_PELockedSum where itemid = 660001")).toDouble(), 3);
  EXPECT_EQ(first(QStringLiteral("select inum from ST_PELockedSum where itemid = 660001")).toDouble(), 2);
  EXPECT_EQ(first(QStringLiteral("select iquantity from ST_PELockedSum where itemid = 660002")).toDouble(), 4);
  EXPECT_LE(USP_STPELockCal(conn_), 0) << "nothing is left to set";
  exec(QStringLiteral("delete from ST_PELockedDetail where ItemId = 660001"));
  exec(QStringLiteral("delete from ST_PELockedSum where itemid in (660001, 660002)"));
}

struct KeepCase {
  const char* name;
  const char* procedure;
  int isotype;
  const char* demand;  // "so" a sales-order line, "ex" an export-order line, else the id itself
  bool refused;
  const char* spelled = "%1";  // how the demand key writes the line's id
};

const KeepCase kKeepCases[] = {
    {"sales_line", "USP_SCMUpdOrderKeepQty_SA", 1, "so", false},
    {"sales_no_line", "USP_SCMUpdOrderKeepQty_SA", 1, "-7", true},
    {"sales_other_type_not_checked", "USP_SCMUpdOrderKeepQty_SA", 3, "-7", false},
    {"export_line", "USP_SCMUpdOrderKeepQty_EX", 3, "ex", false},
    {"export_no_line", "USP_SCMUpdOrderKeepQty_EX", 3, "-7", true},
    {"export_sales_line_not_checked", "USP_SCMUpdOrderKeepQty_EX", 1, "-7", false},
    // A key names the line whose id it writes out, as the account compares
    // texts: trailing blanks aside, and nothing else.
    {"sales_line_trailing_blanks", "USP_SCMUpdOrderKeepQty_SA", 1, "so", false, "%1  "},
    {"export_line_trailing_blank", "USP_SCMUpdOrderKeepQty_EX", 3, "ex", false, "%1 "},
    {"sales_line_leading_zero", "USP_SCMUpdOrderKeepQty_SA", 1, "so", true, "0%1"},
    {"sales_line_leading_blank", "USP_SCMUpdOrderKeepQty_SA", 1, "so", true, " %1"},
    {"sales_code_that_is_no_number", "USP_SCMUpdOrderKeepQty_SA", 1, "so", true, "L-%1"},
    {"sales_more_digits_than_an_id", "USP_SCMUpdOrderKeepQty_SA", 1, "so", true, "99999999999999999999%1"},
};

class KeepQuantity : public LockProcedures, public ::testing::WithParamInterface<KeepCase> {};

TEST_P(KeepQuantity, RefusesADemandThatIsNoLineOfItsKind) {
  const KeepCase& k = GetParam();
  if (first(QStringLiteral("select count(*) from ex_orderdetail")).toInt() == 0)
    exec(QStringLiteral("insert into ex_orderdetail (id, iRowNo, cInvCode) values (1, 1, 'RCA')"));
  QString demand = QString::fromLatin1(k.demand);
  if (demand == QLatin1String("so")) demand = first(QStringLiteral("select min(iSOsID) from SO_SODetails"));
  if (demand == QLatin1String("ex")) demand = first(QStringLiteral("select min(autoid) from ex_orderdetail"));
  ASSERT_FALSE(demand.isEmpty());
  demand = QString::fromLatin1(k.spelled).arg(demand);
  exec(QStringLiteral("if object_id('tempdb..#STStockPElockWB') is not null drop table #STStockPElockWB"));
  exec(QStringLiteral("select cast('RCA' as nvarchar(60)) as cinvcode, cast(? as smallint) as isotype, "
                      "cast(? as nvarchar(40)) as isodid, 1.0 as iquantity, 0.0 as inum into #STStockPElockWB"),
       {k.isotype, demand});
  QString error;
  QString said = QStringLiteral("unset");
  try {
    said = first(QStringLiteral("declare @errmsg as nvarchar(4000) \r\n exec %1 @errmsg output\r\n select @errmsg")
                     .arg(QString::fromLatin1(k.procedure)));
  } catch (const std::exception& e) {
    error = QString::fromStdString(e.what());
  }
  if (k.refused) {
    EXPECT_TRUE(error.endsWith(demand)) << error.toStdString();
  } else {
    EXPECT_EQ(error, QString());
    EXPECT_EQ(said, QString());
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, KeepQuantity, ::testing::ValuesIn(kKeepCases),
                         [](const ::testing::TestParamInfo<KeepCase>& i) { return std::string(i.param.name); });

}  // namespace
