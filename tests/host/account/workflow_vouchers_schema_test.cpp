// The workflow's vouchers: an account of the step before takes them when
// opened; every voucher type the engine knows names a head table, key and
// code column that exist, with the workflow columns its hooks write, and a
// head view; a block of a schema script repeated by its foreach line stands
// beside text that stands once. On both engines.

#include "host/db/account/sql_util.h"
#include "platform/db/recordset.h"
#include "platform/values/values.h"

#include "schema_step_fixture.h"
#include "support/print_qstring.h"

#include <gtest/gtest.h>

namespace {

// Each test starts from an account that SetUp has made and upgraded, so the queries through the
// inherited c_ see the tables as the schema steps leave them.
class WorkflowVouchersSchemaTest : public testsupport::SchemaStepTest {
 protected:
  void SetUp() override {
    makeAndUpgrade(12, QStringLiteral("workflow.wsa"), QStringLiteral("workflow vouchers schema"));
  }
};

TEST_F(WorkflowVouchersSchemaTest, EveryVoucherTypeNamesAHeadWithTheWorkflowColumnsAndAView) {
  // The loop reads these columns by position: t[0] the type, t[1] the table, t[2] the key, t[3]
  // the code column. A changed select list must keep that order.
  const auto types = host::sql::rows(c_, QStringLiteral("select cBizObjectId, cTable, cKey, cCodeColumn from "
                                                        "WF_VoucherType order by iOrder"));
  // A fatal check, since an empty result would let the loop below pass without testing anything.
  ASSERT_EQ(types.size(), 22u);
  for (const auto& t : types) {
    const QString type = values::text(t[0]);
    SCOPED_TRACE(type.toStdString());
    const QStringList columns = columnsOf(values::text(t[1]));
    // The lookup is case-sensitive and columnsOf is matched against lower-case names, so the key
    // and code column are lowered first.
    QStringList wanted{values::text(t[2]).toLower(),
                       values::text(t[3]).toLower(),
                       "iverifystate",
                       "ireturncount",
                       "iswfcontrolled",
                       "kots",
                       "chandler",
                       "chandledate"};
    // Types with this prefix keep their state in istatus, with dveridate and bconfirmed beside it;
    // the others need cstate.
    if (type.startsWith(QLatin1String("ZrJCGH")))
      wanted << "istatus"
             << "dveridate"
             << "bconfirmed";
    else
      wanted << "cstate";
    if (!type.startsWith(QLatin1String("ZrJCGH"))) wanted << "cverfier";
    for (const QString& c : wanted) EXPECT_TRUE(columns.contains(c)) << c.toStdString();
  }
  EXPECT_TRUE(columnsOf(QStringLiteral("ZrWq_PO_QuoteMain")).contains(QStringLiteral("cverifier")));
  // The list is searched for a whole name, so a longer column name that merely ends in "id" would
  // not fail this.
  EXPECT_FALSE(columnsOf(QStringLiteral("ZrWq_PO_QuoteDetails")).contains(QStringLiteral("id")));
  // This list is fixed rather than read from WF_VoucherType, so a new type's view is covered only
  // once it is added here.
  for (const char* view : {"SA_InvPriceJustMainView", "SA_CusPriceJustMainView", "SaleBillVouchZT", "SA_QuoHead",
                           "Sales_FHD_T", "Sales_DXFH_T", "Sales_DXJS_T", "ExpenseVouchT", "SalePayVouchT",
                           "v_XX_Voucher", "v_Zr_Wq_BorrowOut", "v_Zr_Wq_BorrowIn", "v_Zr_Wq_BorrowOutChange",
                           "v_Zr_Wq_BorrowInChange", "v_Zr_Wq_BorrowOutBack", "v_Zr_Wq_BorrowInBack", "SaleOrderQ"}) {
    SCOPED_TRACE(view);
    const QStringList columns = columnsOf(QString::fromLatin1(view));
    EXPECT_TRUE(columns.contains(QStringLiteral("iverifystate")));
    EXPECT_TRUE(columns.contains(QStringLiteral("kots")));
  }
}

TEST(SchemaScriptSections, ForeachBlocksRepeatAndTheTextBetweenThemStandsOnce) {
  // T has two values and U three, which gives two tables and three views; the alter between the
  // blocks stays single.
  const QString script = QStringLiteral(
      "-- head\n-- foreach T: a1 b2\ncreate table $(T) (x int);\n-- end foreach\nalter table a1 add y int;\n"
      "-- foreach U: c3 d4 e5\ncreate view v_$(U) as select 1 as x;\n-- end foreach\n");
  const QString expanded = host::sql::expandScript(script);
  EXPECT_EQ(expanded.count(QStringLiteral("create table")), 2);
  EXPECT_EQ(expanded.count(QStringLiteral("alter table a1 add y int;")), 1);
  EXPECT_EQ(expanded.count(QStringLiteral("create view")), 3);
  EXPECT_TRUE(expanded.contains(QStringLiteral("create view v_e5 as")));
  EXPECT_FALSE(expanded.contains(QStringLiteral("$(")));
  EXPECT_FALSE(expanded.contains(QStringLiteral("foreach")));
  // The first block is well formed; the second declares U but its body never uses $(U), and that
  // must throw rather than repeat identical text.
  EXPECT_THROW(
      host::sql::expandScript(QStringLiteral("-- foreach T: a\nx $(T);\n-- end foreach\n-- foreach U: b\ny;\n")),
      std::runtime_error);
}

}  // namespace
