// Moving through a recordset: BOF/EOF, Move, AbsolutePosition, bookmarks,
// Find and clones.

#include "db_fixture.h"

#include "platform/dbcore/types.h"

#include <algorithm>

namespace {

using dbtest::ItemsTest;
using dbtest::visibleIds;

// Exercises the recordset cursor over the fixture's six items, whose ids run from 1 to 6 in their
// initial order. Tests move rs_ by steps, positions, bookmarks or searches, then read the id under
// the cursor through this helper, which throws when no record is current. Two parameterised suites
// run tables of Move and Find cases. The remaining tests cover clones that share rows but not
// position or filter, field lookup by name and index, null against empty text, and what a closed
// recordset refuses.
int currentId(db::Recordset& rs) { return rs.Fields(QStringLiteral("id")).Value().toInt(); }

TEST_F(ItemsTest, WalksForwardAndBackward) {
  EXPECT_EQ(rs_.RecordCount(), 6);
  EXPECT_FALSE(rs_.Bof());
  EXPECT_EQ(currentId(rs_), 1);
  rs_.MoveLast();
  EXPECT_EQ(currentId(rs_), 6);
  std::vector<int> backwards;
  // Each id is read before the step back. The step from record 1 lands on BOF and ends the loop,
  // so all six ids are collected.
  for (; !rs_.Bof(); rs_.MovePrevious()) backwards.push_back(currentId(rs_));
  EXPECT_EQ(backwards, (std::vector<int>{6, 5, 4, 3, 2, 1}));
  EXPECT_EQ(rs_.AbsolutePosition(), db::adPosBOF);
  // Reaching BOF is allowed, but moving back again from there is an error, as is reading a field
  // with no current record.
  EXPECT_THROW(rs_.MovePrevious(), db::Error);
  EXPECT_THROW(rs_.Fields(QStringLiteral("id")).Value(), db::Error);
  // BOF lies before the first record, so one step forward gives record 1, not record 2.
  rs_.MoveNext();
  EXPECT_EQ(currentId(rs_), 1);
  rs_.MoveLast();
  rs_.MoveNext();
  EXPECT_TRUE(rs_.Eof());
  EXPECT_EQ(rs_.AbsolutePosition(), db::adPosEOF);
  EXPECT_THROW(rs_.MoveNext(), db::Error);
}

struct MoveCase {
  int from;  // 1-based start position
  long long by;
  // Holds either a 1-based position or one of the constants adPosBOF and adPosEOF.
  long long to;  // AbsolutePosition after the move
};

// googletest finds this by argument-dependent lookup and uses it to show the case in its output,
// such as "5 by 2".
void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.from << " by " << c.by; }

class MoveTest : public ItemsTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveTest, MovesRelativeToTheCurrentRecord) {
  rs_.setAbsolutePosition(GetParam().from);
  rs_.Move(GetParam().by);
  EXPECT_EQ(rs_.AbsolutePosition(), GetParam().to);
}

// With six records, 5 + 1 = 6 is still the last one, while 5 + 2 = 7 is past it and gives EOF, as
// does any larger step. At the other end 2 - 1 = 1 is a record and 2 - 2 = 0 gives BOF.
INSTANTIATE_TEST_SUITE_P(Moves, MoveTest,
                         ::testing::Values(MoveCase{1, 2, 3}, MoveCase{4, -3, 1}, MoveCase{3, 0, 3}, MoveCase{5, 1, 6},
                                           MoveCase{5, 2, db::adPosEOF}, MoveCase{5, 100, db::adPosEOF},
                                           MoveCase{2, -1, 1}, MoveCase{2, -2, db::adPosBOF}));

TEST_F(ItemsTest, EmptyRecordsetIsBothBofAndEof) {
  db::Recordset empty;
  empty.Open(QStringLiteral("SELECT * FROM items WHERE 1 = 2"), connection_);
  EXPECT_EQ(empty.State(), db::adStateOpen);
  EXPECT_TRUE(empty.Bof());
  EXPECT_TRUE(empty.Eof());
  EXPECT_EQ(empty.RecordCount(), 0);
  empty.MoveFirst();  // no error on an empty recordset
  empty.MoveLast();
  // MoveFirst and MoveLast do nothing here, but a relative move starts from EOF and is refused.
  EXPECT_THROW(empty.MoveNext(), db::Error);
  // The columns are described even though the query returned no row.
  EXPECT_EQ(empty.Fields().Count(), 7);
  EXPECT_EQ(empty.Fields(QStringLiteral("qty")).Type(), db::DataType::Numeric);
}

TEST_F(ItemsTest, AbsolutePositionOutOfRangeIsRefused) {
  // Valid positions run from 1 to the record count, so 0 and 7 are the nearest values outside the
  // range.
  EXPECT_THROW(rs_.setAbsolutePosition(0), db::Error);
  EXPECT_THROW(rs_.setAbsolutePosition(7), db::Error);
  rs_.setAbsolutePosition(6);
  EXPECT_EQ(currentId(rs_), 6);
}

TEST_F(ItemsTest, BookmarkSurvivesSortAndFilter) {
  rs_.setAbsolutePosition(3);
  const QVariant mark = rs_.Bookmark();
  rs_.setSort(QStringLiteral("qty DESC"));
  rs_.MoveFirst();
  rs_.setBookmark(mark);
  EXPECT_EQ(currentId(rs_), 3);
  // The bookmark follows the row, not its position: item 3 was third and is now sixth of six.
  EXPECT_EQ(rs_.AbsolutePosition(), 6);  // qty DESC puts the null last
  rs_.setFilter(QStringLiteral("qty <> Null"));
  EXPECT_THROW(rs_.setBookmark(mark), db::Error);  // the row is filtered out
  // Bookmarks are numbers, so this one has the right type but matches no row, while the text below
  // has the wrong type. Both raise an error.
  EXPECT_THROW(rs_.setBookmark(QVariant(999.0)), db::Error);
  EXPECT_THROW(rs_.setBookmark(QVariant(QStringLiteral("x"))), db::Error);
}

struct FindCase {
  const char* criteria;
  // Records to pass over before the first comparison; with 0 the starting record itself is tested.
  long long skip;
  int direction;
  int startPosition;  // 1-based current record before Find
  // An int holds a constant such as adBookmarkFirst, while a double is a row's own bookmark.
  QVariant start;     // null = the current record
  int expectedId;     // 0 = not found
};

void PrintTo(const FindCase& c, std::ostream* os) { *os << c.criteria << " skip " << c.skip; }

class FindTest : public ItemsTest, public ::testing::WithParamInterface<FindCase> {};

TEST_P(FindTest, FindsFromWhereItStarts) {
  const FindCase& c = GetParam();
  rs_.setAbsolutePosition(c.startPosition);
  rs_.Find(QString::fromUtf8(c.criteria), c.skip, c.direction, c.start);
  if (c.expectedId == 0) {
    // A failed search leaves the cursor past the end it was heading for: EOF when searching
    // forward, BOF when searching backward.
    EXPECT_TRUE(c.direction == db::adSearchForward ? rs_.Eof() : rs_.Bof()) << c.criteria;
  } else {
    ASSERT_FALSE(rs_.Eof() || rs_.Bof()) << c.criteria;
    EXPECT_EQ(currentId(rs_), c.expectedId) << c.criteria;
  }
}

// Only items 3 and 4 match 'b*'. Searching forward from 3 with a skip of 1 therefore gives 4, and
// backward from 4 with the same skip gives 3. Where a start bookmark is given it overrides the
// current record: qty > 50 is searched with the cursor on 6, yet it begins at the first record and
// finds 5.
INSTANTIATE_TEST_SUITE_P(
    Searches, FindTest,
    ::testing::Values(FindCase{"code LIKE 'b*'", 0, db::adSearchForward, 1, QVariant(), 3},
                      FindCase{"code LIKE 'b*'", 0, db::adSearchForward, 3, QVariant(),
                               3},  // the current record counts
                      FindCase{"code LIKE 'b*'", 1, db::adSearchForward, 3, QVariant(), 4},  // unless skipped
                      FindCase{"code LIKE 'b*'", 0, db::adSearchForward, 5, QVariant(), 0},
                      FindCase{"code LIKE 'b*'", 0, db::adSearchBackward, 6, QVariant(), 4},
                      FindCase{"code LIKE 'b*'", 1, db::adSearchBackward, 4, QVariant(), 3},
                      FindCase{"code LIKE 'b*'", 0, db::adSearchBackward, 2, QVariant(), 0},
                      FindCase{"qty > 50", 0, db::adSearchForward, 6, QVariant(int(db::adBookmarkFirst)), 5},
                      FindCase{"qty < 5", 0, db::adSearchBackward, 1, QVariant(int(db::adBookmarkLast)), 6},
                      FindCase{"name = Null", 0, db::adSearchForward, 1, QVariant(), 5},
                      FindCase{"n = 7", 0, db::adSearchForward, 1, QVariant(2.0), 3}));  // from the bookmark of row 2

TEST_F(ItemsTest, FindTakesOneComparisonOnly) {
  EXPECT_THROW(rs_.Find(QStringLiteral("code = 'A01' AND n = 3")), db::Error);
  EXPECT_THROW(rs_.Find(QStringLiteral("nosuch = 1")), db::Error);
  EXPECT_THROW(rs_.Find(QString()), db::Error);
  // The refused searches must leave the cursor where it was.
  EXPECT_EQ(currentId(rs_), 1);
}

TEST_F(ItemsTest, CloneHasItsOwnPositionAndFilter) {
  rs_.setFilter(QStringLiteral("qty > 0"));
  db::Recordset clone = rs_.Clone();
  // The clone starts without the filter set on rs_, so it counts all six items.
  EXPECT_EQ(clone.Filter(), QString());
  EXPECT_EQ(clone.RecordCount(), 6);
  clone.MoveLast();
  EXPECT_EQ(currentId(clone), 6);
  EXPECT_EQ(currentId(rs_), 1);
  EXPECT_EQ(clone.ActiveConnection() != nullptr, true);

  // The clone shares the rows: an edit in one shows in the other.
  clone.MoveFirst();
  clone.Fields(QStringLiteral("name")).setValue(QStringLiteral("Hex bolt"));
  clone.Update();
  EXPECT_EQ(rs_.Fields(QStringLiteral("name")).Value().toString(), QStringLiteral("Hex bolt"));
  // The row's status is shared along with its values, so rs_ reports the change made through the
  // clone.
  EXPECT_EQ(rs_.Status(), db::adRecModified);

  // Bookmarks are shared too.
  clone.setAbsolutePosition(4);
  // Position 4 in the unfiltered clone is item 4. The bookmark carries the row across, although
  // rs_ is filtered and counts its positions differently.
  rs_.setBookmark(clone.Bookmark());
  EXPECT_EQ(currentId(rs_), 4);

  // A delete through the clone disappears from the other cursor.
  clone.setBookmark(rs_.Bookmark());
  clone.Delete();
  // The filter on rs_ still holds, so only items 1 and 5 remain visible there, while the clone
  // counts five of the six.
  EXPECT_EQ(visibleIds(rs_), (std::vector<int>{1, 5}));
  EXPECT_EQ(clone.RecordCount(), 5);
}

TEST_F(ItemsTest, FieldsByIndexAndByName) {
  EXPECT_EQ(rs_.Fields().Count(), 7);
  EXPECT_EQ(rs_.Fields(1).Name(), QStringLiteral("code"));
  EXPECT_EQ(rs_.Fields(QStringLiteral("CODE")).Value().toString(), QStringLiteral("A01"));
  EXPECT_EQ(rs_.Fields()[QStringLiteral("Name")].Value().toString(), QStringLiteral("Bolt"));
  // Indexes start at 0, so 1 is the second column and 7 is one past the last.
  EXPECT_THROW(rs_.Fields(7), db::Error);
  try {
    rs_.Fields(QStringLiteral("cInvCode"));
    FAIL() << "no error";
  } catch (const db::Error& e) {
    // The message ends with the name that was asked for, so a missing column can be identified
    // from the error alone.
    EXPECT_EQ(e.message(),
              QStringLiteral("Item cannot be found in the collection corresponding to the requested name or "
                             "ordinal. (cInvCode)"));
  }
}

// Two columns whose names differ only in case: any spelling of the name,
// the second column's own included, gives the first of them.
TEST_F(ItemsTest, ANameSharedByTwoColumnsGivesTheFirst) {
  db::Recordset twice;
  twice.Open(QStringLiteral("SELECT 1 AS qty, 2 AS QTY, 3 AS \" Qty \""), connection_);
  for (const QString& name : {QStringLiteral("qty"), QStringLiteral("QTY"), QStringLiteral(" Qty ")}) {
    SCOPED_TRACE(name.toStdString());
    // The value shows which column answered: " Qty " is the third column's exact name, yet the
    // result is 1 and not 3.
    EXPECT_EQ(twice.Fields(name).Value().toInt(), 1);
    EXPECT_EQ(twice.Fields().Item(name).Name(), QStringLiteral("qty"));
  }
}

// A spelling asked for again gives the same answer as the first time, the
// missing one the same error; a recordset opened again over other columns
// answers for its new columns.
TEST_F(ItemsTest, ASpellingAskedAgainGivesTheSameAnswer) {
  // Gives the found column's name or the error's message, so that hits and misses can share one
  // table of expected texts.
  const auto lookup = [](const db::Recordset& rs, const QString& name) {
    try {
      return rs.Fields(name).Name();
    } catch (const db::Error& e) {
      return e.message();
    }
  };
  const QString missing = QStringLiteral(
      "Item cannot be found in the collection corresponding to the requested name or ordinal. (cInvCode)");
  const std::vector<std::pair<QString, QString>> cases = {
      {QStringLiteral("code"), QStringLiteral("code")},
      {QStringLiteral("CODE"), QStringLiteral("code")},
      {QStringLiteral(" Name "), QStringLiteral("name")},
      {QStringLiteral("cInvCode"), missing},
  };
  // The rounds interleave four spellings, so each is asked again after the others, and the missing
  // one must fail the same way every time.
  for (int round = 0; round < 3; ++round)
    for (const auto& [name, expected] : cases) {
      SCOPED_TRACE(name.toStdString() + " round " + std::to_string(round));
      EXPECT_EQ(lookup(rs_, name), expected);
    }
  db::Recordset clone = rs_.Clone();
  EXPECT_EQ(lookup(clone, QStringLiteral("CODE")), QStringLiteral("code"));

  // A name over characters the caller changes between lookups is read anew.
  char16_t text[] = u"code";
  // fromRawData does not copy, so raw keeps pointing at the array. Each copy_n below changes its
  // characters while address and length stay the same, and an answer remembered by address would
  // be stale.
  const QString raw = QString::fromRawData(reinterpret_cast<const QChar*>(text), 4);
  EXPECT_EQ(lookup(rs_, raw), QStringLiteral("code"));
  std::copy_n(u"Name", 4, text);
  EXPECT_EQ(lookup(rs_, raw), QStringLiteral("name"));
  std::copy_n(u"cInv", 4, text);
  EXPECT_EQ(
      lookup(rs_, raw),
      QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal. (cInv)"));

  // An open recordset refuses Open, so it is closed first. The new columns reverse two earlier
  // answers: cInvCode is now found and CODE is now missing.
  rs_.Close();
  rs_.Open(QStringLiteral("SELECT 1 AS cInvCode, 2 AS Other"), connection_);
  EXPECT_EQ(lookup(rs_, QStringLiteral("cInvCode")), QStringLiteral("cInvCode"));
  EXPECT_EQ(rs_.Fields(QStringLiteral("CINVCODE")).Value().toInt(), 1);
  EXPECT_EQ(
      lookup(rs_, QStringLiteral("CODE")),
      QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal. (CODE)"));
}

TEST_F(ItemsTest, NullIsNotEmptyText) {
  rs_.setAbsolutePosition(4);
  const QVariant empty = rs_.Fields(QStringLiteral("name")).Value();
  EXPECT_FALSE(empty.isNull());
  // A null QString equals an empty one in Qt, so this comparison alone would not tell the two
  // apart; the isNull check above does.
  EXPECT_EQ(empty.toString(), QString());
  rs_.setAbsolutePosition(5);
  EXPECT_TRUE(rs_.Fields(QStringLiteral("name")).Value().isNull());
}

TEST_F(ItemsTest, ClosedRecordsetRefusesWork) {
  rs_.Close();
  EXPECT_EQ(rs_.State(), db::adStateClosed);
  EXPECT_THROW(rs_.RecordCount(), db::Error);
  EXPECT_THROW(rs_.MoveFirst(), db::Error);
  EXPECT_THROW(rs_.Fields(QStringLiteral("id")), db::Error);
  // Asking for the whole collection does not throw on a closed recordset; it is simply empty,
  // whereas asking for a field by name is refused.
  EXPECT_EQ(rs_.Fields().Count(), 0);
  rs_.Open(QStringLiteral("SELECT id FROM items"), connection_);
  EXPECT_EQ(rs_.RecordCount(), 6);
  // The recordset can be opened again after Close, but a second Open without a Close in between is
  // an error.
  EXPECT_THROW(rs_.Open(QStringLiteral("SELECT id FROM items"), connection_), db::Error);
}

}  // namespace
