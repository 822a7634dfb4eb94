// Column sets in the account tables, through the plain SQLite runner and
// through the T-SQL runner with the account's own script.
#include "host/services/colset/column_set_store.h"
#include "support.h"

#include "platform/db/types.h"

#include <gtest/gtest.h>

namespace {

using colsettest::Account;
using colsettest::Dialect;
using host::ColumnItem;
using host::ColumnSet;
using host::ColumnSetStore;

// The caption holds Chinese text on purpose, so that each round trip also tests characters outside
// ASCII.
ColumnItem item(const char* field, int width, bool visible = true, bool sum = false) {
  ColumnItem c;
  c.field = QString::fromLatin1(field);
  c.caption = QStringLiteral("标题") + c.field;
  c.width = width;
  c.visible = visible;
  c.needSum = sum;
  return c;
}

// The three items differ so that a member lost in storage is noticed: selcol has a literal as its
// expression, invcode has a format and a descending sort, and qty is hidden, summed, editable and
// has no expression.
ColumnSet threeColumns(const char* key = "ST_Test") {
  ColumnSet set;
  set.key = QString::fromLatin1(key);
  set.name = QStringLiteral("测试列表");
  ColumnItem tick = item("selcol", 40);
  tick.expression = QStringLiteral("''");
  ColumnItem code = item("invcode", 100);
  code.expression = QStringLiteral("InvCode");
  code.format = QStringLiteral("@");
  code.orderPos = 1;
  code.orderDesc = true;
  ColumnItem qty = item("qty", 85, false, true);
  qty.editable = true;
  set.items = {tick, code, qty};
  return set;
}

// Each test runs once per dialect on an account of its own. The account must stay declared before
// the store, which is built from its connection.
class StoreTest : public ::testing::TestWithParam<Dialect> {
 protected:
  Account account{GetParam()};
  ColumnSetStore store{account.connection()};
};

TEST_P(StoreTest, WriteAndReadBack) {
  const ColumnSet set = threeColumns();
  store.write(set, QString());
  const std::optional<ColumnSet> back = store.read(QStringLiteral("ST_Test"), QString());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->key, QStringLiteral("ST_Test"));
  EXPECT_EQ(back->name, QStringLiteral("测试列表"));
  ASSERT_EQ(back->items.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    const ColumnItem& a = set.items[i];
    const ColumnItem& b = back->items[i];
    EXPECT_EQ(b.field, a.field);
    EXPECT_EQ(b.expression, a.expression);
    EXPECT_EQ(b.caption, a.caption);
    EXPECT_EQ(b.width, a.width);
    EXPECT_EQ(b.visible, a.visible);
    EXPECT_EQ(b.needSum, a.needSum);
    EXPECT_EQ(b.format, a.format);
    EXPECT_EQ(b.orderPos, a.orderPos);
    EXPECT_EQ(b.orderDesc, a.orderDesc);
    EXPECT_EQ(b.editable, a.editable);
  }
  // An expression is written with the field as its alias, while qty has none and appears by its
  // name alone. It is in the list although it is hidden, so visibility does not decide what is
  // selected.
  EXPECT_EQ(host::selectList(*back), QStringLiteral("'' as selcol,InvCode as invcode,qty"));
  // Only invcode was given a sort position, and the text uses its expression, not its field.
  EXPECT_EQ(host::orderList(*back), QStringLiteral("InvCode desc"));
}

// A set stored for Demo is found as DEMO and demo, but a user's set does not count as the default,
// which is looked up with the empty user.
TEST_P(StoreTest, KeysAndUsersCompareWithoutCase) {
  ColumnSet set = threeColumns();
  store.write(set, QStringLiteral("Demo"));
  const std::optional<ColumnSet> back = store.read(QStringLiteral("st_test"), QStringLiteral("DEMO"));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->key, QStringLiteral("ST_Test"));  // as stored
  EXPECT_TRUE(store.exists(QStringLiteral("ST_TEST"), QStringLiteral("demo")));
  EXPECT_FALSE(store.exists(QStringLiteral("ST_Test"), QString()));
}

TEST_P(StoreTest, WriteReplacesTheWholeSet) {
  store.write(threeColumns(), QString());
  ColumnSet shorter = threeColumns();
  shorter.name.clear();
  shorter.items.erase(shorter.items.begin() + 1);
  // Without invcode the set is selcol,qty, and the swap makes it qty,selcol. The second write must
  // therefore bring a new order as well as fewer items.
  std::swap(shorter.items[0], shorter.items[1]);
  store.write(shorter, QString());
  const std::optional<ColumnSet> back = store.read(QStringLiteral("ST_Test"), QString());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->name, QString());
  ASSERT_EQ(back->items.size(), 2u);
  EXPECT_EQ(back->items[0].field, QStringLiteral("qty"));
  EXPECT_EQ(back->items[1].field, QStringLiteral("selcol"));
  // Counted in the table itself, since the check is that no item row of the longer set stays
  // behind.
  EXPECT_EQ(colsettest::rows(account.connection(),
                             QStringLiteral("select count(*) from AA_ColumnSetItem where cKey = 'ST_Test'")),
            QStringList{QStringLiteral("2")});
}

// Writing replaces the old set, so a failure halfway must bring back what was there. The store
// must also close the transaction it opened, or the connection could not be used normally
// afterwards.
TEST_P(StoreTest, AFailedWriteLeavesTheStoredSetAlone) {
  store.write(threeColumns(), QString());
  ColumnSet broken = threeColumns();
  // QTY and qty count as one field because case is ignored, so the fourth item is refused.
  broken.items.push_back(item("QTY", 10));  // the same field twice
  EXPECT_THROW(store.write(broken, QString()), db::Error);
  const std::optional<ColumnSet> back = store.read(QStringLiteral("ST_Test"), QString());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->items.size(), 3u);
  EXPECT_FALSE(account.connection().InTransaction());
}

// When the caller already has a transaction open, write must neither commit nor end it. The
// caller's rollback then takes the written set away again.
TEST_P(StoreTest, WriteJoinsTheCallersTransaction) {
  db::Connection& connection = account.connection();
  connection.BeginTrans();
  store.write(threeColumns(), QString());
  EXPECT_TRUE(connection.InTransaction());
  connection.RollbackTrans();
  EXPECT_FALSE(store.exists(QStringLiteral("ST_Test"), QString()));
}

// remove answers whether there was a set to remove, so the second call gives false. The item rows
// must go along with the set, which is checked directly in the table.
TEST_P(StoreTest, RemoveTakesOnlyThatUsersSet) {
  store.write(threeColumns(), QString());
  store.write(threeColumns(), QStringLiteral("demo"));
  EXPECT_TRUE(store.remove(QStringLiteral("st_test"), QStringLiteral("DEMO")));
  EXPECT_FALSE(store.remove(QStringLiteral("ST_Test"), QStringLiteral("demo")));
  EXPECT_TRUE(store.exists(QStringLiteral("ST_Test"), QString()));
  EXPECT_EQ(colsettest::rows(account.connection(),
                             QStringLiteral("select count(*) from AA_ColumnSetItem where cUser_Id = 'demo'")),
            QStringList{QStringLiteral("0")});
}

// lookup tries the user's own set first and then the default. Width 120 marks the copy and 85 the
// default, so the number shows which one was found.
TEST_P(StoreTest, LookupOrder) {
  ColumnSet defaults = threeColumns();
  store.write(defaults, QString());
  ColumnSet mine = defaults;
  mine.items[2].visible = true;
  mine.items[2].width = 120;
  store.write(mine, QStringLiteral("demo"));

  // The user's copy over the default for him, the default for everyone else.
  EXPECT_EQ(store.lookup(QStringLiteral("ST_Test"), QStringLiteral("demo"))->items[2].width, 120);
  EXPECT_EQ(store.lookup(QStringLiteral("ST_Test"), QStringLiteral("other"))->items[2].width, 85);
  EXPECT_EQ(store.lookup(QStringLiteral("ST_Test"), QString())->items[2].width, 85);

  // A key only one user has; a key nobody has.
  store.write(threeColumns("ST_Own"), QStringLiteral("demo"));
  // There is no default for this key, so the owner finds it and everyone else gets nothing.
  EXPECT_TRUE(store.lookup(QStringLiteral("ST_Own"), QStringLiteral("demo")));
  EXPECT_FALSE(store.lookup(QStringLiteral("ST_Own"), QStringLiteral("other")));
  EXPECT_FALSE(store.lookup(QStringLiteral("ST_None"), QStringLiteral("demo")));
}

// The function turns each dialect into the last part of the test name, so a failure shows which
// runner it came from. These names must be unique and may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Dialects, StoreTest, ::testing::Values(Dialect::Sqlite, Dialect::Tsql),
                         [](const ::testing::TestParamInfo<Dialect>& info) {
                           return info.param == Dialect::Sqlite ? std::string("Sqlite") : std::string("Tsql");
                         });

}  // namespace
