// The reservable sales-order lines' part lookup: on an account of the step
// before, upgraded, each line still finds the part of its item whose free
// items are its own, as the account compares texts (no free item, a blank
// one, another case, trailing blanks), no part where none has its free
// items, every part where two compare alike, and what it keeps of the stock
// reserved to that part; the view lists the same rows as before the step.
// On both engines.

#include "host/db/account/sql_util.h"
#include "platform/db/connection.h"

#include "schema_step_fixture.h"
#include "support/print_qstring.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

using host::sql::exec;
using host::sql::rows;
using host::sql::scalar;

constexpr int kBeforePartLookup = 29;

// One line of one order: its item and free items (null: not given), and
// the parts it must find (none: an empty list).
struct PartCase {
  const char* name;
  const char* item;
  const char* free1;
  const char* free2;
  const char* free10;
  std::vector<int> parts;
};

const PartCase kPartCases[] = {
    {"no_free_item", "FRX", nullptr, nullptr, nullptr, {31}},
    {"empty_free_items", "FRX", "", "", "", {31}},
    {"blank_free_item", "FRX", "   ", nullptr, nullptr, {31}},
    {"one_free_item", "FRX", "Red", nullptr, nullptr, {32}},
    {"free_item_of_another_case_and_trailing_blanks", "FRX", "rED  ", "", nullptr, {32}},
    {"two_free_items", "FRX", "Red", "L", nullptr, {33}},
    {"the_tenth_free_item", "FRX", nullptr, nullptr, "z", {34}},
    {"free_item_no_part_has", "FRX", "Blue", nullptr, nullptr, {}},
    {"item_in_other_case", "frx ", "red", nullptr, nullptr, {32}},
    {"two_parts_that_compare_alike", "DUP", "A", nullptr, nullptr, {36, 37}},
    {"item_without_parts", "NOP", nullptr, nullptr, nullptr, {}},
};

void PrintTo(const PartCase& k, std::ostream* os) { *os << k.name; }

// The row number of a case's line.
int rowOf(const PartCase& k) {
  int row = 0;
  for (const PartCase& each : kPartCases) {
    ++row;
    if (std::string(each.name) == k.name) return row;
  }
  return 0;
}

QVariant textOrNull(const char* s) { return s ? QVariant(QString::fromUtf8(s)) : QVariant(); }

// Items, their parts, one order with a line for each case (its row number
// the case's place, from 1) and stock reserved to the line of
// "one_free_item" on its own part and on another part of its item.
void linesAtStepBefore(db::Connection& c) {
  exec(c, QStringLiteral("insert into Inventory (cInvCode, cInvName, iId, cSRPolicy) values "
                         "(N'FRX', N'free item part', 41, N'LP'), (N'DUP', N'alike parts', 42, N'LP'), "
                         "(N'NOP', N'no part', 43, N'LP')"));
  exec(c,
       QStringLiteral("insert into bas_part (PartId, InvCode, Free1, Free2, Free10) values "
                      "(31, N'FRX', N'', N'', N''), (32, N'FRX', N'Red', N'', N''), (33, N'FRX', N'Red', N'L', N''), "
                      "(34, N'FRX', N'', N'', N'Z'), (36, N'DUP', N'a', N'', N''), (37, N'DUP', N'A ', N'', N'')"));
  exec(c, QStringLiteral("insert into SO_SOMain (ID, cSOCode, cVerifier) values (1, N'SO1', N'demo')"));
  for (const PartCase& k : kPartCases)
    exec(c,
         QStringLiteral("insert into SO_SODetails (ID, cSOCode, iRowNo, cInvCode, iQuantity, idemandtype, cFree1, "
                        "cFree2, cFree10) values (1, N'SO1', @row, @item, 10, 1, @free1, @free2, @free10)"),
         {{QStringLiteral("@row"), rowOf(k)},
          {QStringLiteral("@item"), QString::fromUtf8(k.item)},
          {QStringLiteral("@free1"), textOrNull(k.free1)},
          {QStringLiteral("@free2"), textOrNull(k.free2)},
          {QStringLiteral("@free10"), textOrNull(k.free10)}});
  exec(c, QStringLiteral("insert into CurrentStock (ItemId, cWhCode, cInvCode, isotype, isodid, iQuantity) "
                         "select p.PartId, N'01', N'FRX', 1, convert(nvarchar(40), d.iSOsID), p.PartId - 28 "
                         "from SO_SODetails d inner join bas_part p on p.PartId in (31, 32) where d.iRowNo = 4"));
}

// Every column of every row of the view, in a fixed order, as text.
QStringList listedLines(db::Connection& c) {
  QStringList listed;
  for (const auto& r : rows(c, QStringLiteral("select * from SA_SaleOrderPreKeep_Batch order by irowno, partid"))) {
    QStringList values;
    for (const QVariant& v : r) values << (v.isNull() ? QStringLiteral("<null>") : v.toString());
    listed << values.join(QLatin1Char('|'));
  }
  return listed;
}

class OrderLinesPartSchemaTest : public testsupport::SchemaStepTest {
 protected:
  void SetUp() override {
    makeAndUpgrade(kBeforePartLookup, QStringLiteral("partlookup.wsa"), QStringLiteral("order lines part lookup"),
                   [this](db::Connection& c) {
                     linesAtStepBefore(c);
                     before_ = listedLines(c);
                   });
  }
  QStringList before_;
};

TEST_F(OrderLinesPartSchemaTest, AnAccountOfTheStepBeforeTakesTheStepAndRecordsIt) {
  EXPECT_EQ(scalar(c_, QStringLiteral("select cName from WS_SchemaStep where iVersion = 30")).toString(),
            QStringLiteral("0030_order_lines_part_lookup.sql"));
}

TEST_F(OrderLinesPartSchemaTest, TheLinesAreListedAsBeforeTheStep) {
  ASSERT_EQ(before_.size(), 12) << "a row for each case, two for the parts that compare alike";
  EXPECT_EQ(listedLines(c_), before_);
}

class PartLookup : public OrderLinesPartSchemaTest, public ::testing::WithParamInterface<PartCase> {};

TEST_P(PartLookup, TheLineFindsThePartsOfItsItemWithItsFreeItems) {
  const PartCase& k = GetParam();
  const int row = rowOf(k);
  ASSERT_GT(row, 0);
  std::vector<int> found;
  for (const auto& r : rows(c_,
                            QStringLiteral("select partid from SA_SaleOrderPreKeep_Batch where irowno = @row "
                                           "order by partid"),
                            {{QStringLiteral("@row"), row}})) {
    if (!r[0].isNull()) found.push_back(r[0].toInt());
  }
  EXPECT_EQ(found, k.parts);
  EXPECT_EQ(scalar(c_, QStringLiteral("select count(*) from SA_SaleOrderPreKeep_Batch where irowno = @row"),
                   {{QStringLiteral("@row"), row}})
                .toInt(),
            std::max<int>(1, int(k.parts.size())))
      << "a line without a part is listed once";
}

INSTANTIATE_TEST_SUITE_P(Cases, PartLookup, ::testing::ValuesIn(kPartCases),
                         [](const ::testing::TestParamInfo<PartCase>& i) { return std::string(i.param.name); });

// The line keeps the stock reserved to it on its own part, not on another
// part of its item.
TEST_F(OrderLinesPartSchemaTest, ALineKeepsWhatIsReservedToItOnItsOwnPart) {
  const auto kept = rows(c_, QStringLiteral("select partid, iPreKeepQuantity from SA_SaleOrderPreKeep_Batch "
                                            "where irowno = 4"));
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0][0].toInt(), 32);
  EXPECT_DOUBLE_EQ(kept[0][1].toDouble(), 4);
}

}  // namespace
