// The items of a filter and the SQL they make, without a dialog.
#include "host/filter/filter_items.h"
#include "platform/com/object.h"
#include "support/print_qstring.h"

#include <gtest/gtest.h>

namespace {

using host::filter::Item;
using host::filter::ItemKind;
using host::filter::Items;

struct SqlCase {
  const char* name;
  ItemKind kind;
  const char* offered;  // comma-separated; "" none
  const char* listed;   // passed to SetValueList first when not null
  const char* value;
  const char* valueText;
  const char* sql;
};

class ItemSql : public ::testing::TestWithParam<SqlCase> {};

TEST_P(ItemSql, MakesItsCondition) {
  const SqlCase& c = GetParam();
  const QString offered = QString::fromUtf8(c.offered);
  Item item(QStringLiteral("col"), QStringLiteral("caption"), c.kind,
            offered.isEmpty() ? QStringList() : offered.split(QLatin1Char(',')));
  if (c.listed) item.SetValueList(QString::fromUtf8(c.listed));
  item.SetValue(QString::fromUtf8(c.value));
  EXPECT_EQ(item.ValueText(), QString::fromUtf8(c.valueText));
  EXPECT_EQ(item.SqlCondition(), QString::fromUtf8(c.sql));
}

const SqlCase kSqlCases[] = {
    {"Equal", ItemKind::Text, "", nullptr, "0101", "0101", "col = N'0101'"},
    {"EqualTrimmed", ItemKind::Text, "", nullptr, "  0101 ", "0101", "col = N'0101'"},
    {"EqualWide", ItemKind::Text, "是,否", nullptr, "是", "是", "col = N'是'"},
    {"QuoteDoubled", ItemKind::Text, "", nullptr, "O'Neil", "O'Neil", "col = N'O''Neil'"},
    {"QuoteCannotEndTheLiteral", ItemKind::Text, "", nullptr, "x' or 1=1 --", "x' or 1=1 --",
     "col = N'x'' or 1=1 --'"},
    {"EmptyText", ItemKind::Text, "", nullptr, "   ", "", ""},
    {"InList", ItemKind::ValueList, "0,1,3", nullptr, "0,3", "0,3", "col in ('0','3')"},
    {"InListOne", ItemKind::ValueList, "0,1,10", nullptr, "10", "10", "col in ('10')"},
    {"InListQuote", ItemKind::ValueList, "a'b,c", nullptr, "a'b", "a'b", "col in ('a''b')"},
    {"InListOnlyOffered", ItemKind::ValueList, "0,1", nullptr, "1,7", "1", "col in ('1')"},
    {"InListNone", ItemKind::ValueList, "0,1", nullptr, "", "", ""},
    {"ListSetOnTextItem", ItemKind::Text, "", "0,1,3,4,5,6,10", "3,10", "3,10", "col in ('3','10')"},
    {"DateRange", ItemKind::DateRange, "", nullptr, "2024-06-01,2024-06-30", "2024-06-01,2024-06-30",
     "col >= N'2024-06-01' and col <= N'2024-06-30'"},
    {"DateRangeNormalised", ItemKind::DateRange, "", nullptr, "2024/6/1,20240630", "2024-06-01,2024-06-30",
     "col >= N'2024-06-01' and col <= N'2024-06-30'"},
    {"DateFromOnly", ItemKind::DateRange, "", nullptr, "2024-06-01", "2024-06-01,", "col >= N'2024-06-01'"},
    {"DateToOnly", ItemKind::DateRange, "", nullptr, ",2024-06-30", ",2024-06-30", "col <= N'2024-06-30'"},
    {"DateNotADate", ItemKind::DateRange, "", nullptr, "2024-13-01,x'y", "", ""},
};

INSTANTIATE_TEST_SUITE_P(Filter, ItemSql, ::testing::ValuesIn(kSqlCases),
                         [](const auto& info) { return std::string(info.param.name); });

Items threeItems() {
  Items items;
  items.append(std::make_unique<Item>(QStringLiteral("mocode"), QStringLiteral("a"), ItemKind::Text));
  items.append(std::make_unique<Item>(QStringLiteral("creatvouchstyle"), QStringLiteral("b"), ItemKind::Text));
  items.append(std::make_unique<Item>(QStringLiteral("v_st_moallocate.invcode"), QStringLiteral("c"), ItemKind::Text));
  items.at(1).SetValue(QStringLiteral("MO1"));
  items.at(2).SetValue(QStringLiteral("发料"));
  items.at(3).SetValue(QStringLiteral("C'1"));
  return items;
}

TEST(FilterSqlText, JoinsTheItemsWithValues) {
  Items items = threeItems();
  EXPECT_EQ(items.sqlText(), QStringLiteral("mocode = N'MO1' and creatvouchstyle = N'发料' and "
                                            "v_st_moallocate.invcode = N'C''1'"));
}

TEST(FilterSqlText, LeavesOutMarkedAndFlaggedItems) {
  Items items = threeItems();
  items.at(3).Mark(1);
  items.setFlag(QStringLiteral("CreatVouchStyle"), true);  // any case
  items.setFlag(QStringLiteral("nosuchkey"), true);        // ignored
  EXPECT_EQ(items.sqlText(), QStringLiteral("mocode = N'MO1'"));
  // The items keep their own conditions: the caller reads them.
  EXPECT_EQ(items.at(3).SqlCondition(), QStringLiteral("v_st_moallocate.invcode = N'C''1'"));
  items.at(3).Mark(0);
  items.setFlag(QStringLiteral("creatvouchstyle"), false);
  EXPECT_EQ(items.sqlText(), threeItems().sqlText());
}

TEST(FilterSqlText, EmptyWithoutValues) {
  Items items;
  EXPECT_EQ(items.sqlText(), QString());
  items.append(std::make_unique<Item>(QStringLiteral("mocode"), QStringLiteral("a"), ItemKind::Text));
  EXPECT_EQ(items.sqlText(), QString());
}

TEST(FilterItems, IndexOutsideTheItemsIsAnError) {
  Items items = threeItems();
  for (int index : {0, -1, 4}) {
    try {
      items.at(index);
      ADD_FAILURE() << "no error for item " << index;
    } catch (const com::Error& e) {
      EXPECT_EQ(e.number(), 5);
    }
  }
  EXPECT_EQ(items.at(3).Key(), QStringLiteral("v_st_moallocate.invcode"));
}

}  // namespace
