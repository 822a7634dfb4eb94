// INSERT and UPDATE with OUTPUT inserted.column: the changed rows come back
// from the statement itself, with the keys the engine gave them and the
// values as stored (rounded to the column's scale), read as a select of the
// same rows reads them.

#include "support.h"

#include "platform/dbcore/batch.h"

#include <gtest/gtest.h>

namespace {

using tsqltest::Account;
using tsqltest::Engine;
using tsqltest::Session;

// Each test makes a Lines table holding one row with key 1, so the rows a test inserts get keys
// from 2 on, and that first row shows whether a statement touched more than it should. The tests
// then compare what OUTPUT returned with a later select of the same rows.
class Returning : public ::testing::TestWithParam<Engine> {
 protected:
  // Members are built before SetUp can skip, so the account takes what usable() returns for the
  // engine, and the skip itself is decided in SetUp.
  Returning() : account(tsqltest::usable(GetParam())) {}
  void SetUp() override {
    // A skip here returns before the table is made, and the test body then does not run.
    if (const QString why = tsqltest::skipReason(GetParam()); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
    s.run(
        QStringLiteral("create table Lines (keyid int identity(1,1) primary key, code nvarchar(20), "
                       "qty decimal(38,6), n int)"));
    s.run(QStringLiteral("insert into Lines (code, qty, n) values ('x', 1, 1)"));
  }

  // Each value of `a` as `b` holds it, in the row of `b` with the same key
  // (the first column): same type, same value.
  static void expectSameCells(const db::ResultSet& a, const db::ResultSet& b) {
    ASSERT_EQ(a.rows.size(), b.rows.size());
    ASSERT_EQ(a.columns.size(), b.columns.size());
    for (std::size_t c = 0; c < a.columns.size(); ++c) {
      EXPECT_EQ(a.columns[c].name, b.columns[c].name);
      EXPECT_EQ(a.columns[c].type, b.columns[c].type) << a.columns[c].name.toStdString();
    }
    for (std::size_t r = 0; r < a.rows.size(); ++r) {
      // b.rows.size() stands for no match, and the assertion after the search stops before it is
      // used as an index. Rows are paired by key because SQL Server promises no order for OUTPUT
      // rows.
      std::size_t in = b.rows.size();
      for (std::size_t k = 0; k < b.rows.size(); ++k)
        if (b.rows.value(k, 0) == a.rows.value(r, 0)) in = k;
      ASSERT_LT(in, b.rows.size()) << "row " << r << " is not read back";
      for (std::size_t c = 0; c < a.columns.size(); ++c) {
        const QVariant x = a.rows.value(r, c), y = b.rows.value(in, c);
        // Types are checked apart from values because QVariant compares numbers of different types
        // by value: an int 2 equals a double 2.0.
        EXPECT_EQ(x.metaType(), y.metaType()) << "row " << r << ", " << a.columns[c].name.toStdString();
        EXPECT_EQ(x, y) << "row " << r << ", " << a.columns[c].name.toStdString();
      }
    }
  }

  Account account;
  Session s{account};
};

INSTANTIATE_TEST_SUITE_P(Engines, Returning, tsqltest::bothEngines(), tsqltest::engineTestName);

TEST_P(Returning, InsertGivesTheNewKeysAndTheStoredValues) {
  // Bound by position: 2.0000005 is the qty of row 'b', and 'c' is the code of the third row.
  std::vector<db::ParamValue> params{tsqltest::param(QString(), 2.0000005),
                                     tsqltest::param(QString(), QStringLiteral("c"))};
  const db::BatchResult r =
      s.run(QStringLiteral("insert into Lines (code, qty, n) output inserted.keyid, inserted.qty as rounded, "
                           "inserted.code values ('a', 1.23456789, null), ('b', ?, 2), (?, -1.0000005, 3)"),
            params);
  ASSERT_EQ(r.resultSets.size(), 1u);
  EXPECT_EQ(r.recordsAffected, 3);
  // At scale 6 halves go away from zero: 2.0000005 gives 2.000001 and -1.0000005 gives -1.000001.
  // The lines are compared unsorted, so the rows must also come in the order of the VALUES list.
  EXPECT_EQ(
      tsqltest::lines(r.resultSets[0]),
      (QStringList{QStringLiteral("2|1.234568|a"), QStringLiteral("3|2.000001|b"), QStringLiteral("4|-1.000001|c")}));
  const db::BatchResult read =
      s.run(QStringLiteral("select keyid, qty as rounded, code from Lines where keyid > 1 order by keyid"));
  ASSERT_EQ(read.resultSets.size(), 1u);
  expectSameCells(r.resultSets[0], read.resultSets[0]);
  // the rows are there, once
  EXPECT_EQ(s.rows(QStringLiteral("select count(*), sum(n) from Lines")), QStringList{QStringLiteral("4|6")});
}

TEST_P(Returning, UpdateGivesTheChangedRowsAsChanged) {
  s.run(QStringLiteral("insert into Lines (code, qty, n) values ('a', 3, 2), ('b', 5, 2)"));
  std::vector<db::ParamValue> params{tsqltest::param(QString(), 0.1), tsqltest::param(QString(), 2)};
  // With 0.1 bound, qty 3 becomes 0.1 * 3 / 7 = 0.042857 and qty 5 becomes 0.071429. The second
  // parameter, 2, picks the two new rows and leaves the fixture's row, where n is 1.
  const db::BatchResult r =
      s.run(QStringLiteral("update Lines set qty = convert(decimal(38,6), ? * qty / 7) output inserted.keyid, "
                           "inserted.qty where n = ?"),
            params);
  ASSERT_EQ(r.resultSets.size(), 1u);
  EXPECT_EQ(r.recordsAffected, 2);
  QStringList given = tsqltest::lines(r.resultSets[0]);
  given.sort();
  EXPECT_EQ(given, (QStringList{QStringLiteral("2|0.042857"), QStringLiteral("3|0.071429")}));
  const db::BatchResult read = s.run(QStringLiteral("select keyid, qty from Lines where n = 2 order by keyid"));
  ASSERT_EQ(read.resultSets.size(), 1u);
  expectSameCells(r.resultSets[0], read.resultSets[0]);
  // the row the update left alone is as it was
  EXPECT_EQ(s.rows(QStringLiteral("select qty from Lines where keyid = 1")), QStringList{QStringLiteral("1")});
}

TEST_P(Returning, WithoutOutputAnInsertGivesNoRows) {
  const db::BatchResult r = s.run(QStringLiteral("insert into Lines (code, qty, n) values ('a', 1, 1)"));
  EXPECT_TRUE(r.resultSets.empty());
  EXPECT_EQ(r.recordsAffected, 1);
}

// Each text must fail before it writes anything: the last check still finds the one row with qty
// 1.
TEST_P(Returning, RefusesWhatNotEveryEngineGivesBack) {
  for (const char* text : {"update Lines set qty = 2 output deleted.qty where n = 1",
                           "insert into Lines (code) output inserted.* values ('a')",
                           "insert into Lines (code) output inserted.keyid into @keys values ('a')",
                           "update Lines set qty = 2 output inserted.qty from Lines l where l.n = 1",
                           "delete from Lines output deleted.keyid where n = 1"}) {
    const QString error = s.error(QString::fromLatin1(text));
    EXPECT_FALSE(error.isEmpty()) << text;
  }
  // none of them changed anything
  EXPECT_EQ(s.rows(QStringLiteral("select count(*), sum(qty) from Lines")), QStringList{QStringLiteral("1|1")});
}

}  // namespace
