// The reservable export-order lines' part lookup: on an account of the step
// before, upgraded, each line still finds the part of its item whose free
// items are its own, as the account compares texts (no free item, a blank
// one, each of the ten alone, another case, trailing blanks), no part where
// none has its free items, every part where two compare alike, and what it
// keeps of the stock reserved to that part; the view lists the same rows as
// before the step. On both engines.

#include "host/db/account/sql_util.h"
#include "platform/db/connection.h"

#include "schema_step_fixture.h"
#include "support/print_qstring.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

// Named, as the test files of a binary are compiled together.
namespace exportlines {
namespace {

using host::sql::exec;
using host::sql::rows;
using host::sql::scalar;

constexpr int kBeforePartLookup = 30;
constexpr int kFreeItems = 10;

// One line of one export order: its item, the free items it gives by
// number (the others null) and the parts it must find (none: an empty list).
// Parts of FRX: 31 with no free item, 32 red, 33 red and L, and 40 + n with
// only free item n set to "fn"; of DUP: 36 and 37, whose free items compare
// alike.
struct PartCase {
  const char* name;
  const char* item;
  std::vector<std::pair<int, const char*>> free;
  std::vector<int> parts;
};

const PartCase kPartCases[] = {
    {"no_free_item", "FRX", {}, {31}},
    {"empty_free_items", "FRX", {{1, ""}, {2, ""}, {10, ""}}, {31}},
    {"blank_free_item", "FRX", {{1, "   "}}, {31}},
    {"the_first_free_item", "FRX", {{1, "f1"}}, {41}},
    {"the_second_free_item", "FRX", {{2, "f2"}}, {42}},
    {"the_third_free_item", "FRX", {{3, "f3"}}, {43}},
    {"the_fourth_free_item", "FRX", {{4, "f4"}}, {44}},
    {"the_fifth_free_item", "FRX", {{5, "f5"}}, {45}},
    {"the_sixth_free_item", "FRX", {{6, "f6"}}, {46}},
    {"the_seventh_free_item", "FRX", {{7, "f7"}}, {47}},
    {"the_eighth_free_item", "FRX", {{8, "f8"}}, {48}},
    {"the_ninth_free_item", "FRX", {{9, "f9"}}, {49}},
    {"the_tenth_free_item", "FRX", {{10, "f10"}}, {50}},
    {"one_free_item", "FRX", {{1, "Red"}}, {32}},
    {"free_item_of_another_case_and_trailing_blanks", "FRX", {{1, "rED  "}, {2, ""}}, {32}},
    {"two_free_items", "FRX", {{1, "Red"}, {2, "L"}}, {33}},
    {"free_item_no_part_has", "FRX", {{1, "Blue"}}, {}},
    {"item_in_other_case", "frx ", {{5, "F5"}}, {45}},
    {"two_parts_that_compare_alike", "DUP", {{1, "A"}}, {36, 37}},
    {"item_without_parts", "NOP", {}, {}},
};

void PrintTo(const PartCase& k, std::ostream* os) { *os << k.name; }

// The row number of a case's line.
int rowOf(const std::string& name) {
  int row = 0;
  for (const PartCase& each : kPartCases) {
    ++row;
    if (each.name == name) return row;
  }
  return 0;
}
int rowOf(const PartCase& k) { return rowOf(std::string(k.name)); }

// The line stock is reserved to.
const char* const kReservedLine = "one_free_item";

// Items, their parts, one export order with a line for each case (its row
// number the case's place, from 1) and stock reserved to the line of
// "one_free_item" on its own part and on another part of its item.
void linesAtStepBefore(db::Connection& c) {
  exec(c, QStringLiteral("insert into Inventory (cInvCode, cInvName, iId, cSRPolicy) values "
                         "(N'FRX', N'free item part', 41, N'LP'), (N'DUP', N'alike parts', 42, N'LP'), "
                         "(N'NOP', N'no part', 43, N'LP')"));
  exec(c, QStringLiteral("insert into bas_part (PartId, InvCode, Free1, Free2) values "
                         "(31, N'FRX', N'', N''), (32, N'FRX', N'Red', N''), (33, N'FRX', N'Red', N'L'), "
                         "(36, N'DUP', N'a', N''), (37, N'DUP', N'A ', N'')"));
  for (int n = 1; n <= kFreeItems; ++n)
    exec(c, QStringLiteral("insert into bas_part (PartId, InvCode, Free%1) values (@part, N'FRX', @free)").arg(n),
         {{QStringLiteral("@part"), 40 + n}, {QStringLiteral("@free"), QStringLiteral("f%1").arg(n)}});
  exec(c, QStringLiteral("insert into ex_order (cCode, cVerifier) values (N'EX1', N'demo')"));
  const QString order = scalar(c, QStringLiteral("select id from ex_order where cCode = N'EX1'")).toString();
  QStringList columns;
  QStringList names;
  for (int n = 1; n <= kFreeItems; ++n) {
    columns << QStringLiteral("cFree%1").arg(n);
    names << QStringLiteral("@free%1").arg(n);
  }
  const QString insert = QStringLiteral(
                             "insert into ex_orderdetail (id, iRowNo, cInvCode, iQuantity, %1) "
                             "values (@order, @row, @item, 10, %2)")
                             .arg(columns.join(QStringLiteral(", ")), names.join(QStringLiteral(", ")));
  for (const PartCase& k : kPartCases) {
    host::sql::Args args{{QStringLiteral("@order"), order},
                         {QStringLiteral("@row"), rowOf(k)},
                         {QStringLiteral("@item"), QString::fromUtf8(k.item)}};
    for (int n = 1; n <= kFreeItems; ++n) {
      const auto given = std::find_if(k.free.begin(), k.free.end(), [n](const auto& f) { return f.first == n; });
      args.push_back({names[n - 1], given == k.free.end() ? QVariant() : QVariant(QString::fromUtf8(given->second))});
    }
    exec(c, insert, args);
  }
  exec(c,
       QStringLiteral("insert into CurrentStock (ItemId, cWhCode, cInvCode, isotype, isodid, iQuantity) "
                      "select p.PartId, N'01', N'FRX', 3, convert(nvarchar(40), d.autoid), p.PartId - 28 "
                      "from ex_orderdetail d inner join bas_part p on p.PartId in (31, 32) "
                      "where d.iRowNo = @row"),
       {{QStringLiteral("@row"), rowOf(kReservedLine)}});
}

// Every column of every row of the view, in a fixed order, as text.
QStringList listedLines(db::Connection& c) {
  QStringList listed;
  for (const auto& r : rows(c, QStringLiteral("select * from EX_SaleOrderPreKeep_Batch order by irowno, partid"))) {
    QStringList values;
    for (const QVariant& v : r) values << (v.isNull() ? QStringLiteral("<null>") : v.toString());
    listed << values.join(QLatin1Char('|'));
  }
  return listed;
}

class ExportLinesPartSchemaTest : public testsupport::SchemaStepTest {
 protected:
  void SetUp() override {
    makeAndUpgrade(kBeforePartLookup, QStringLiteral("exportpartlookup.wsa"),
                   QStringLiteral("export lines part lookup"), [this](db::Connection& c) {
                     linesAtStepBefore(c);
                     before_ = listedLines(c);
                   });
  }
  QStringList before_;
};

TEST_F(ExportLinesPartSchemaTest, AnAccountOfTheStepBeforeTakesTheStepAndRecordsIt) {
  EXPECT_EQ(scalar(c_, QStringLiteral("select cName from WS_SchemaStep where iVersion = 31")).toString(),
            QStringLiteral("0031_export_lines_part_lookup.sql"));
}

TEST_F(ExportLinesPartSchemaTest, TheLinesAreListedAsBeforeTheStep) {
  ASSERT_EQ(before_.size(), int(std::size(kPartCases)) + 1) << "a row for each case, two for the parts alike";
  EXPECT_EQ(listedLines(c_), before_);
}

class ExportPartLookup : public ExportLinesPartSchemaTest, public ::testing::WithParamInterface<PartCase> {};

TEST_P(ExportPartLookup, TheLineFindsThePartsOfItsItemWithItsFreeItems) {
  const PartCase& k = GetParam();
  const int row = rowOf(k);
  ASSERT_GT(row, 0);
  std::vector<int> found;
  for (const auto& r : rows(c_,
                            QStringLiteral("select partid from EX_SaleOrderPreKeep_Batch where irowno = @row "
                                           "order by partid"),
                            {{QStringLiteral("@row"), row}})) {
    if (!r[0].isNull()) found.push_back(r[0].toInt());
  }
  EXPECT_EQ(found, k.parts);
  EXPECT_EQ(scalar(c_, QStringLiteral("select count(*) from EX_SaleOrderPreKeep_Batch where irowno = @row"),
                   {{QStringLiteral("@row"), row}})
                .toInt(),
            std::max<int>(1, int(k.parts.size())))
      << "a line without a part is listed once";
}

INSTANTIATE_TEST_SUITE_P(Cases, ExportPartLookup, ::testing::ValuesIn(kPartCases),
                         [](const ::testing::TestParamInfo<PartCase>& i) { return std::string(i.param.name); });

// The line keeps the stock reserved to it on its own part, not on another
// part of its item.
TEST_F(ExportLinesPartSchemaTest, ALineKeepsWhatIsReservedToItOnItsOwnPart) {
  const auto kept = rows(c_,
                         QStringLiteral("select partid, iPreKeepQuantity from EX_SaleOrderPreKeep_Batch "
                                        "where irowno = @row"),
                         {{QStringLiteral("@row"), rowOf(kReservedLine)}});
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0][0].toInt(), 32);
  EXPECT_DOUBLE_EQ(kept[0][1].toDouble(), 4);
}

}  // namespace
}  // namespace exportlines
