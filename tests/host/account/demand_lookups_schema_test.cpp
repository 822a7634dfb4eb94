// The demand lookups: on an account of the step before, upgraded, a PE lock
// total still names the order and line of its demand exactly where its
// demand key, compared as the account compares texts, is the line's id
// written out (trailing blanks aside); a key that is no number, or a number
// spelled otherwise, names no line and fails nothing. Stock reserved to a
// line is still what the line keeps. On both engines.

#include "host/db/account/sql_util.h"
#include "platform/db/connection.h"

#include "schema_step_fixture.h"
#include "support/print_qstring.h"

#include <gtest/gtest.h>

namespace {

using host::sql::exec;
using host::sql::rows;
using host::sql::scalar;

constexpr int kStepBefore = 26;

// The rows the upgrade must carry: an item, a sales order with two lines
// and an export order with one, made at the step before.
void ordersAtStepBefore(db::Connection& c) {
  exec(c, QStringLiteral(
              "insert into Inventory (cInvCode, cInvName, iId, cSRPolicy) values (N'PEX', N'pe item', 2, N'PE')"));
  exec(c, QStringLiteral("insert into bas_part (PartId, InvCode) values (21, N'PEX')"));
  exec(c, QStringLiteral("insert into SO_SOMain (ID, cSOCode, cVerifier) values (1, N'SO1', N'demo')"));
  for (int row : {1, 2})
    exec(c,
         QStringLiteral("insert into SO_SODetails (ID, cSOCode, iRowNo, cInvCode, iQuantity, idemandtype) "
                        "values (1, N'SO1', @row, N'PEX', 10, 1)"),
         {{QStringLiteral("@row"), row}});
  exec(c, QStringLiteral("insert into ex_order (cCode) values (N'EX1')"));
  exec(c, QStringLiteral("insert into ex_orderdetail (id, iRowNo, cInvCode) select id, 3, N'PEX' from ex_order"));
}

class DemandLookupsSchemaTest : public testsupport::SchemaStepTest {
 protected:
  void SetUp() override {
    makeAndUpgrade(kStepBefore, QStringLiteral("lookups.wsa"), QStringLiteral("demand lookups"), ordersAtStepBefore);
  }
  QString salesLine(int row) {
    return scalar(c_, QStringLiteral("select iSOsID from SO_SODetails where iRowNo = %1").arg(row)).toString();
  }
};

TEST_F(DemandLookupsSchemaTest, AnAccountOfTheStepBeforeTakesTheStepAndRecordsIt) {
  EXPECT_EQ(scalar(c_, QStringLiteral("select cName from WS_SchemaStep where iVersion = 27")).toString(),
            QStringLiteral("0027_demand_lookups.sql"));
}

// How a lock's demand key is spelled, from the id of the line it means:
// %1 stands for the id.
struct Spelling {
  const char* name;
  int type;
  const char* key;
  bool exportLine;   // the id is the export line's, else the second sales line's
  const char* code;  // the order the lock names, "" for none
  int row;           // and its line number
};

const Spelling kSpellings[] = {
    {"sales_line", 1, "%1", false, "SO1", 2},
    {"sales_line_trailing_blanks", 1, "%1   ", false, "SO1", 2},
    {"leading_zero_names_no_line", 1, "0%1", false, "", 0},
    {"leading_blank_names_no_line", 1, " %1", false, "", 0},
    {"sign_names_no_line", 1, "+%1", false, "", 0},
    {"code_that_is_no_number", 1, "L-%1", false, "", 0},
    {"number_beyond_any_id", 1, "40000000000%1", false, "", 0},
    {"more_digits_than_an_id_holds", 1, "99999999999999999999%1", false, "", 0},
    {"empty_key", 1, "", false, "", 0},
    {"export_line", 3, "%1", true, "EX1", 3},
    {"demand_class_of_a_line_id", 4, "%1", false, "", 0},
};

class LockSpelling : public DemandLookupsSchemaTest, public ::testing::WithParamInterface<Spelling> {};

TEST_P(LockSpelling, ALockNamesTheLineItsKeyIsTheIdOf) {
  const Spelling& s = GetParam();
  const QString id =
      s.exportLine ? scalar(c_, QStringLiteral("select autoid from ex_orderdetail")).toString() : salesLine(2);
  ASSERT_FALSE(id.isEmpty());
  const QString key = QString::fromLatin1(s.key).arg(id);
  exec(c_,
       QStringLiteral("insert into ST_PELockedSum (itemid, cwhcode, cinvcode, isotype, isodid, iquantity) "
                      "values (21, N'01', N'PEX', @type, @key, 6)"),
       {{QStringLiteral("@type"), s.type}, {QStringLiteral("@key"), key}});
  const auto lock = rows(c_, QStringLiteral("select csocode, isoseq, isodid, iquantity from v_ST_PELockedSum"));
  ASSERT_EQ(lock.size(), 1u) << "one row per lock total";
  EXPECT_EQ(lock[0][0].toString(), QString::fromLatin1(s.code));
  EXPECT_EQ(lock[0][0].isNull(), *s.code == 0);
  if (s.row)
    EXPECT_EQ(lock[0][1].toInt(), s.row);
  else
    EXPECT_TRUE(lock[0][1].isNull());
  EXPECT_EQ(lock[0][2].toString(), key) << "the key is listed as stored";
  EXPECT_DOUBLE_EQ(lock[0][3].toDouble(), 6);
}

INSTANTIATE_TEST_SUITE_P(Cases, LockSpelling, ::testing::ValuesIn(kSpellings),
                         [](const ::testing::TestParamInfo<Spelling>& i) { return std::string(i.param.name); });

// Each line keeps what is locked for it, however the trailing blanks of
// its key, and not its neighbour's; the locks list under their line.
TEST_F(DemandLookupsSchemaTest, EachLineKeepsWhatIsLockedForIt) {
  exec(c_,
       QStringLiteral("insert into ST_PELockedSum (itemid, cwhcode, cinvcode, isotype, isodid, iquantity) "
                      "values (21, N'01', N'PEX', 1, @one, 4), (21, N'02', N'PEX', 1, @two, 3), "
                      "(21, N'03', N'PEX', 1, @twoSpaced, 2)"),
       {{QStringLiteral("@one"), salesLine(1)},
        {QStringLiteral("@two"), salesLine(2)},
        {QStringLiteral("@twoSpaced"), salesLine(2) + QStringLiteral(" ")}});
  const auto kept =
      rows(c_, QStringLiteral("select irowno, iPreKeepQuantity from SA_SaleOrderPreKeep_Batch order by irowno"));
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_DOUBLE_EQ(kept[0][1].toDouble(), 4);
  EXPECT_DOUBLE_EQ(kept[1][1].toDouble(), 5);
  const auto lines = rows(c_, QStringLiteral("select isoseq, sum(iquantity) from v_ST_PELockedSum group by isoseq "
                                             "order by isoseq"));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0][0].toInt(), 1);
  EXPECT_DOUBLE_EQ(lines[0][1].toDouble(), 4);
  EXPECT_EQ(lines[1][0].toInt(), 2);
  EXPECT_DOUBLE_EQ(lines[1][1].toDouble(), 5);
}

}  // namespace
