// The items of a filter and the SQL they make, without a dialog.
#include "host/services/filter/filter_items.h"
#include "platform/com/object.h"
#include "platform/db/connection.h"
#include "platform/values/quoting.h"
#include "support.h"
#include "support/print_qstring.h"

#include <gtest/gtest.h>

namespace {

using host::filter::Item;
using host::filter::ItemKind;
using host::filter::Items;

// One row drives an item from construction to its SQL. valueText is what the item gives back after
// cleaning, so "  0101 " comes back as "0101", and an empty sql stands for an item that makes no
// condition.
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
  // Splitting an empty string gives a list with one empty entry, not an empty list, so a row with
  // nothing offered is passed an empty QStringList explicitly.
  Item item(QStringLiteral("col"), QStringLiteral("caption"), c.kind,
            offered.isEmpty() ? QStringList() : offered.split(QLatin1Char(',')));
  // A null listed skips the call, which an empty string would not do. The list changes how the
  // item makes its SQL: the ListSetOnTextItem row is built as Text, yet "3,10" ends as col in
  // ('3','10') instead of one equality.
  if (c.listed) item.SetValueList(QString::fromUtf8(c.listed));
  item.SetValue(QString::fromUtf8(c.value));
  EXPECT_EQ(item.ValueText(), QString::fromUtf8(c.valueText));
  EXPECT_EQ(item.SqlCondition(), QString::fromUtf8(c.sql));
}

// Three rules run through the rows. A quote inside a value is doubled, so x' or 1=1 -- stays
// inside its literal. A range keeps its comma when one end is open: "KW" reads back as "KW," and
// makes just the lower bound, ",9" just the upper. What an item can't take is dropped without an
// error: 7 is not offered by "0,1", so "1,7" becomes "1", and "2024-13-01,x'y" loses both ends and
// makes no condition.
const SqlCase kSqlCases[] = {
    {"Equal", ItemKind::Text, "", nullptr, "0101", "0101", "col = N'0101'"},
    {"EqualTrimmed", ItemKind::Text, "", nullptr, "  0101 ", "0101", "col = N'0101'"},
    {"EqualWide", ItemKind::Text, "是,否", nullptr, "是", "是", "col = N'是'"},
    {"QuoteDoubled", ItemKind::Text, "", nullptr, "O'Neil", "O'Neil", "col = N'O''Neil'"},
    {"QuoteCannotEndTheLiteral", ItemKind::Text, "", nullptr, "x' or 1=1 --", "x' or 1=1 --", "col = N'x'' or 1=1 --'"},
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
    {"TextRange", ItemKind::TextRange, "", nullptr, " A , B'1 ", "A,B'1", "col >= N'A' and col <= N'B''1'"},
    {"TextRangeFromOnly", ItemKind::TextRange, "", nullptr, "KW", "KW,", "col >= N'KW'"},
    {"TextRangeToOnly", ItemKind::TextRange, "", nullptr, ",9", ",9", "col <= N'9'"},
    {"TextRangeNone", ItemKind::TextRange, "", nullptr, " , ", "", ""},
    {"PatternAnywhere", ItemKind::Pattern, "", nullptr, " 0007 ", "0007", "col like N'%0007%'"},
    {"PatternQuoteDoubled", ItemKind::Pattern, "", nullptr, "W'0_1", "W'0_1", "col like N'%W''0_1%'"},
    {"PatternNone", ItemKind::Pattern, "", nullptr, "  ", "", ""},
};

// The row's name becomes the last part of the test's name, as in
// Filter/ItemSql.MakesItsCondition/InList. GoogleTest takes only letters, digits and underscores
// there and needs each name to be unique, so a new row must keep to that.
INSTANTIATE_TEST_SUITE_P(Filter, ItemSql, ::testing::ValuesIn(kSqlCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Builds a fresh set on each call, which lets a test change one set and compare it with another
// that was left alone.
Items threeItems() {
  Items items;
  items.append(std::make_unique<Item>(QStringLiteral("mocode"), QStringLiteral("a"), ItemKind::Text));
  items.append(std::make_unique<Item>(QStringLiteral("creatvouchstyle"), QStringLiteral("b"), ItemKind::Text));
  items.append(std::make_unique<Item>(QStringLiteral("v_st_moallocate.invcode"), QStringLiteral("c"), ItemKind::Text));
  // The first item is number 1, not 0, so these three calls reach mocode, creatvouchstyle and the
  // dotted key in the order they were appended.
  items.at(1).SetValue(QStringLiteral("MO1"));
  items.at(2).SetValue(QStringLiteral("发料"));
  items.at(3).SetValue(QStringLiteral("C'1"));
  return items;
}

// Conditions are joined with " and " in the order of appending, and each value is quoted by its
// own item: C'1 becomes N'C''1' before the parts are put together.
TEST(FilterSqlText, JoinsTheItemsWithValues) {
  Items items = threeItems();
  EXPECT_EQ(items.sqlText(), QStringLiteral("mocode = N'MO1' and creatvouchstyle = N'发料' and "
                                            "v_st_moallocate.invcode = N'C''1'"));
}

// An item can be left out in two ways, by a mark on the item itself or by a flag set through its
// key. With item 3 marked and item 2 flagged, mocode is all that remains in the joined text.
TEST(FilterSqlText, LeavesOutMarkedAndFlaggedItems) {
  Items items = threeItems();
  items.at(3).Mark(1);
  items.setFlag(QStringLiteral("CreatVouchStyle"), true);  // any case
  items.setFlag(QStringLiteral("nosuchkey"), true);        // ignored
  EXPECT_EQ(items.sqlText(), QStringLiteral("mocode = N'MO1'"));
  // The items keep their own conditions: the caller reads them.
  EXPECT_EQ(items.at(3).SqlCondition(), QStringLiteral("v_st_moallocate.invcode = N'C''1'"));
  // Taking back the mark and the flag restores the full text, so neither of them touched the
  // values the items hold.
  items.at(3).Mark(0);
  items.setFlag(QStringLiteral("creatvouchstyle"), false);
  EXPECT_EQ(items.sqlText(), threeItems().sqlText());
}

// A set with no items and a set whose one item has no value both give empty text. Null and empty
// strings compare equal in Qt, so this doesn't tell the two apart.
TEST(FilterSqlText, EmptyWithoutValues) {
  Items items;
  EXPECT_EQ(items.sqlText(), QString());
  items.append(std::make_unique<Item>(QStringLiteral("mocode"), QStringLiteral("a"), ItemKind::Text));
  EXPECT_EQ(items.sqlText(), QString());
}

TEST(FilterItems, IndexOutsideTheItemsIsAnError) {
  Items items = threeItems();
  // With three items the valid indexes are 1 to 3, so these are the nearest index below, a
  // negative one and the nearest above.
  for (int index : {0, -1, 4}) {
    try {
      items.at(index);
      // Reached only when at() returned, since a throw jumps straight to the handler.
      ADD_FAILURE() << "no error for item " << index;
    } catch (const com::Error& e) {
      EXPECT_EQ(e.number(), 5);
    }
  }
  EXPECT_EQ(items.at(3).Key(), QStringLiteral("v_st_moallocate.invcode"));
}

// An item's key is pasted into the filter's SQL as the column it compares,
// so it must be a column name (after a table or alias and "." at most) and
// nothing else: any other key is refused, naming it, before it makes SQL.
struct KeyCase {
  // Held as QString because two of the keys can't come from UTF-8 text: the null string and the
  // one ending in a lone surrogate.
  QString key;
  bool accepted;
};

// The accepted and refused rows meet at the limits: 100 characters pass and 101 don't, one dot
// passes and two don't. A reserved word is refused alone and also after a dot, so each part of a
// dotted key has to be a name of its own.
std::vector<KeyCase> keyCases() {
  const auto u = [](const char* text) { return QString::fromUtf8(text); };
  return {
      {u("mocode"), true},
      {u("DueDate"), true},
      {u("_x1"), true},
      {u("v_st_moallocate.invcode"), true},
      {u("数量"), true},  // a name of letters of another script, as column sets take it
      {QString(100, QLatin1Char('a')), true},
      {u("cinvcode'"), false},
      {u("cinvcode = N'' or 1=1 --"), false},
      {u("[cinvcode]"), false},
      {u("\"cinvcode\""), false},
      {u("cinvcode; drop table FilterItems"), false},
      {u("cinvcode--"), false},
      {u("cinvcode/**/"), false},
      {u("c invcode"), false},
      {u("cinvcode\n"), false},
      {QString(), false},
      {u(" "), false},
      {u("1cinvcode"), false},
      {u("select"), false},
      {u("t.select"), false},
      {u("a.b.c"), false},
      {u(".cinvcode"), false},
      {u("cinvcode."), false},
      {u("(cinvcode)"), false},
      {QString(101, QLatin1Char('a')), false},
      {u("cinvcode；"), false},      // full-width semicolon
      {u("０cinvcode"), false},      // full-width digit first
      {u("cinv\u00A0code"), false},  // no-break space
      {u("cinv\u200Bcode"), false},  // zero-width space
      {u("cinvcode\uFEFF"), false},  // byte-order mark
      {u("cinvcode\u0301"), false},  // combining mark
      {u("cinvcode😀"), false},       // a character outside the BMP
      {u("cinvcode") + QChar(0xD800), false},
  };
}

// The construction, the setting of the value and the making of the SQL share one try block, so a
// bad key may be refused at any of these steps. What matters is that no condition comes out of it.
TEST(FilterItemKeys, OnlyColumnNamesReachSql) {
  for (const KeyCase& c : keyCases()) {
    const std::string shown = ::testing::PrintToString(c.key);
    try {
      Item item(c.key, QStringLiteral("caption"), ItemKind::Text);
      item.SetValue(QStringLiteral("v"));
      if (c.accepted)
        EXPECT_EQ(item.SqlCondition(), c.key + QStringLiteral(" = N'v'")) << shown;
      else
        ADD_FAILURE() << "key " << shown << " reached SQL: " << item.SqlCondition().toStdString();
    } catch (const com::Error& e) {
      // An accepted key that raises an error lands here too and fails on this line.
      EXPECT_FALSE(c.accepted) << "key " << shown << " refused: " << e.what();
      // the key as it came, a lone surrogate included: the message is kept as text
      EXPECT_TRUE(e.message().contains(QLatin1Char('"') + c.key + QLatin1Char('"'))) << e.what();
    }
  }
}

// A key read from the account's filter tables is held to the same rule: the
// filter with it does not load, and the message names the key.
TEST(FilterItemKeys, AFilterWithAKeyThatIsNoNameDoesNotLoad) {
  db::Connection connection;
  connection.Open(hosttest::demoConnectionText());
  const QString id = QStringLiteral("7D1F0C55-0000-4000-8000-00000000F11E");
  const QString key = QStringLiteral("cinvcode = cinvcode or 1=1 --");
  // Both inserts run inside this transaction, and the rollback at the end takes them out again, so
  // the account is left without the broken filter.
  connection.BeginTrans();
  connection.Execute(
      QStringLiteral("insert into FilterDefs (cFilterID, cFilterName, cSubSysID) values (%1, N'keys', N'ZZ')")
          .arg(values::sqlLiteral(id)));
  // Both values are handed to one arg call, which fills the places in a single pass. A percent
  // sign inside the quoted key could therefore not be taken for another place. %1 is used twice
  // and gets the id both times.
  connection.Execute(QStringLiteral("insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind) "
                                    "values (%1, 1, N'mocode', N'a', N'text'), (%1, 2, %2, N'b', N'text')")
                         .arg(values::sqlLiteral(id), values::sqlLiteral(key)));
  try {
    // Loads on the same connection that made the inserts, because they are not committed and
    // another connection would not see them.
    Items items = Items::load(connection, id, QString(), QString());
    // Runs only if the load wrongly succeeds. Every item then gets a value, so the failure message
    // can show the SQL that the key got into.
    for (int i = 1; i <= items.count(); ++i) items.at(i).SetValue(QStringLiteral("v"));
    ADD_FAILURE() << "loaded, and its SQL is: " << items.sqlText().toStdString();
  } catch (const com::Error& e) {
    EXPECT_TRUE(e.message().contains(QLatin1Char('"') + key + QLatin1Char('"'))) << e.what();
  }
  connection.RollbackTrans();
}

}  // namespace
