// AddNew, Update, Delete, CancelUpdate, CancelBatch and field assignment.

#include "db_fixture.h"

#include "platform/dbcore/types.h"

#include <QDateTime>

namespace {

using dbtest::ItemsTest;
using dbtest::visibleIds;

// Checks how a recordset over the six-row item table handles edits that are still pending. The
// fixture opens it with batch locking and no test here calls UpdateBatch, so Update only settles a
// change inside the recordset, where Status and OriginalValue still tell it from the row as read.
// The tests edit, add or delete at the cursor, then look at EditMode, Status, RecordCount and the
// field values. A parameterized part assigns one value to one field of the first row and expects
// either the converted value or a refusal that leaves no trace.
int currentId(db::Recordset& rs) { return rs.Fields(QStringLiteral("id")).Value().toInt(); }

// The cursor starts on row 2 to show that the new record goes to the end, position 7 after six
// rows, and not next to the current one. Its fields start as Null, and OriginalValue is still Null
// after Update because the record has no stored row behind it.
TEST_F(ItemsTest, AddNewAppendsAPendingRecord) {
  rs_.setAbsolutePosition(2);
  rs_.AddNew();
  EXPECT_EQ(rs_.EditMode(), db::adEditAdd);
  EXPECT_EQ(rs_.RecordCount(), 7);
  EXPECT_EQ(rs_.AbsolutePosition(), 7);
  EXPECT_TRUE(rs_.Fields(QStringLiteral("code")).Value().isNull());
  rs_.Fields(QStringLiteral("code")).setValue(QStringLiteral("E01"));
  rs_.Fields(QStringLiteral("qty")).setValue(QStringLiteral("4.5"));
  rs_.Update();
  EXPECT_EQ(rs_.EditMode(), db::adEditNone);
  EXPECT_EQ(rs_.Status(), db::adRecNew);
  EXPECT_EQ(rs_.Fields(QStringLiteral("qty")).Value(), QVariant(4.5));
  EXPECT_TRUE(rs_.Fields(QStringLiteral("qty")).OriginalValue().isNull());
}

TEST_F(ItemsTest, AddNewWithFieldsAndValuesUpdatesAtOnce) {
  // Naming fields in the call makes AddNew finish the record itself, so no Update follows. The
  // field is found as "N" although the column is n, and the int 5 reads back as a 64-bit integer.
  rs_.AddNew({QStringLiteral("code"), QStringLiteral("N")}, {QStringLiteral("E02"), 5});
  EXPECT_EQ(rs_.EditMode(), db::adEditNone);
  EXPECT_EQ(rs_.Fields(QStringLiteral("n")).Value(), QVariant(qlonglong(5)));
  EXPECT_EQ(rs_.RecordCount(), 7);
  // A value the field cannot hold adds nothing.
  EXPECT_THROW(rs_.AddNew({QStringLiteral("code"), QStringLiteral("n")}, {QStringLiteral("E03"), QStringLiteral("x")}),
               db::Error);
  // The count is still 7 from the first call: the refused record was taken out again, and no edit
  // is left open on it.
  EXPECT_EQ(rs_.RecordCount(), 7);
  EXPECT_EQ(rs_.EditMode(), db::adEditNone);
  // One field with no value is refused: the two lists have to pair up.
  EXPECT_THROW(rs_.AddNew({QStringLiteral("code")}, {}), db::Error);
}

// Cancelling a new record removes it altogether, so the count falls from 7 back to 6 and the
// cursor returns to row 3, where AddNew was called.
TEST_F(ItemsTest, CancelUpdateAfterAddNewDropsTheRecord) {
  rs_.setAbsolutePosition(3);
  rs_.AddNew();
  rs_.Fields(QStringLiteral("code")).setValue(QStringLiteral("X"));
  rs_.CancelUpdate();
  EXPECT_EQ(rs_.RecordCount(), 6);
  EXPECT_EQ(currentId(rs_), 3);  // back where it was
}

TEST_F(ItemsTest, EditKeepsTheOriginalValue) {
  rs_.setAbsolutePosition(2);
  rs_.Fields(QStringLiteral("name")).setValue(QStringLiteral("Washer"));
  EXPECT_EQ(rs_.EditMode(), db::adEditInProgress);
  EXPECT_EQ(rs_.Fields(QStringLiteral("name")).OriginalValue().toString(), QStringLiteral("bolt washer"));
  rs_.Update();
  EXPECT_EQ(rs_.Status(), db::adRecModified);
  EXPECT_EQ(rs_.Fields(QStringLiteral("name")).Value().toString(), QStringLiteral("Washer"));
  // Update does not make the new value the original one; "bolt washer" stays available while the
  // change waits for the batch.
  EXPECT_EQ(rs_.Fields(QStringLiteral("name")).OriginalValue().toString(), QStringLiteral("bolt washer"));
}

// No move comes first, so this edits row 1, where opening leaves the cursor: 10.5 and Bolt are its
// values. One CancelUpdate takes back both assignments.
TEST_F(ItemsTest, CancelUpdateRestoresTheEditedValues) {
  rs_.Fields(QStringLiteral("qty")).setValue(99);
  rs_.Fields(QStringLiteral("name")).setValue(QVariant());
  rs_.CancelUpdate();
  EXPECT_EQ(rs_.Fields(QStringLiteral("qty")).Value(), QVariant(10.5));
  EXPECT_EQ(rs_.Fields(QStringLiteral("name")).Value().toString(), QStringLiteral("Bolt"));
  EXPECT_EQ(rs_.Status(), db::adRecUnmodified);
}

TEST_F(ItemsTest, MovingOffAnEditedRecordUpdatesIt) {
  rs_.Fields(QStringLiteral("n")).setValue(30);
  // Leaving the record does the work of Update: the edit is kept as a pending change, neither lost
  // nor refused.
  rs_.MoveNext();
  EXPECT_EQ(rs_.EditMode(), db::adEditNone);
  rs_.MovePrevious();
  EXPECT_EQ(rs_.Status(), db::adRecModified);
  EXPECT_EQ(rs_.Fields(QStringLiteral("n")).Value(), QVariant(qlonglong(30)));
}

// Delete lowers the count to 5 at once but leaves the cursor on the deleted row, where reading a
// field or deleting again throws. Once the cursor moves on to row 3, the deleted row is out of
// reach: MovePrevious goes from 3 straight to 1.
TEST_F(ItemsTest, DeletedRecordStaysCurrentUntilTheCursorMoves) {
  rs_.setAbsolutePosition(2);
  rs_.Delete();
  EXPECT_EQ(rs_.RecordCount(), 5);
  EXPECT_EQ(rs_.Status(), db::adRecDeleted);
  EXPECT_EQ(rs_.EditMode(), db::adEditDelete);
  EXPECT_FALSE(rs_.Eof());
  EXPECT_THROW(rs_.Fields(QStringLiteral("id")).Value(), db::Error);
  EXPECT_THROW(rs_.Delete(), db::Error);
  rs_.MoveNext();
  EXPECT_EQ(currentId(rs_), 3);
  rs_.MovePrevious();
  EXPECT_EQ(currentId(rs_), 1);
}

TEST_F(ItemsTest, DeleteEveryRecordInALoop) {
  rs_.MoveFirst();
  while (!rs_.Eof()) {
    rs_.Delete();
    // The move is needed after each Delete, because the deleted record stays current and a second
    // Delete on it would throw.
    rs_.MoveNext();
  }
  EXPECT_EQ(rs_.RecordCount(), 0);
  EXPECT_TRUE(rs_.Bof());
}

TEST_F(ItemsTest, DeleteSomeRecordsInALoop) {
  for (rs_.MoveFirst(); !rs_.Eof(); rs_.MoveNext()) {
    // Rows 1, 3 and 6 have the flag set. Row 5 has a Null flag, which toBool reads as false, so it
    // stays along with 2 and 4.
    if (rs_.Fields(QStringLiteral("flag")).Value().toBool()) rs_.Delete();
  }
  EXPECT_EQ(visibleIds(rs_), (std::vector<int>{2, 4, 5}));
}

// Three kinds of change are pending at once: an edit of row 1, settled by MoveNext, the deletion
// of row 2 and an added record. CancelBatch undoes all three.
TEST_F(ItemsTest, CancelBatchDropsEveryPendingChange) {
  rs_.Fields(QStringLiteral("name")).setValue(QStringLiteral("Changed"));
  rs_.MoveNext();
  rs_.Delete();
  rs_.AddNew({QStringLiteral("code")}, {QStringLiteral("E09")});
  rs_.CancelBatch();
  EXPECT_EQ(visibleIds(rs_), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  // visibleIds leaves the cursor at EOF, so it has to come back before row 1 can be read.
  rs_.MoveFirst();
  EXPECT_EQ(rs_.Fields(QStringLiteral("name")).Value().toString(), QStringLiteral("Bolt"));
  EXPECT_EQ(rs_.Status(), db::adRecUnmodified);
}

// One assignment and its outcome. For a refused value, stored is left empty and not looked at.
struct AssignCase {
  const char* field;
  QVariant value;
  bool accepted;
  QVariant stored;  // when accepted
};

// GoogleTest finds this by argument lookup and prints the case with it in failure messages.
void PrintTo(const AssignCase& c, std::ostream* os) { *os << c.field << " <- " << c.value.toString().toStdString(); }

class AssignTest : public ItemsTest, public ::testing::WithParamInterface<AssignCase> {};

TEST_P(AssignTest, ConvertsOrRefusesAndLeavesTheFieldUnchanged) {
  const AssignCase& c = GetParam();
  const QString field = QString::fromUtf8(c.field);
  const QVariant before = rs_.Fields(field).Value();
  if (c.accepted) {
    rs_.Fields(field).setValue(c.value);
    EXPECT_EQ(rs_.Fields(field).Value(), c.stored);
    // The type is compared as well because QVariant equality converts between numeric types: an
    // int 12 would equal a 64-bit 12.
    EXPECT_EQ(rs_.Fields(field).Value().typeId(), c.stored.typeId());
  } else {
    EXPECT_THROW(rs_.Fields(field).setValue(c.value), db::Error);
    EXPECT_EQ(rs_.Fields(field).Value(), before);
    // A refused value must not even open an edit; otherwise the next move would record a change
    // nobody made.
    EXPECT_EQ(rs_.EditMode(), db::adEditNone);
  }
}

// The values are converted to the column's type, not just stored. For the int column " -4 " loses
// its spaces, 2.5 rounds to 2 and true becomes -1, while 3000000000 is above 2147483647 and
// refused. Empty text is no number, though Null is accepted where the column allows it. "1,234.5"
// is read with a thousands comma. Text of 10 characters fits code and 11 does not, and a date
// without a time gets midnight.
INSTANTIATE_TEST_SUITE_P(
    Values, AssignTest,
    ::testing::Values(
        AssignCase{"n", QStringLiteral("12"), true, QVariant(qlonglong(12))},
        AssignCase{"n", QStringLiteral(" -4 "), true, QVariant(qlonglong(-4))},
        AssignCase{"n", 2.5, true, QVariant(qlonglong(2))},  // half to even
        AssignCase{"n", true, true, QVariant(qlonglong(-1))}, AssignCase{"n", QStringLiteral("abc"), false, QVariant()},
        AssignCase{"n", QString(""), false, QVariant()},
        AssignCase{"n", QVariant(qlonglong(3000000000LL)), false, QVariant()},  // beyond int
        AssignCase{"n", QVariant(QDateTime(QDate(2024, 1, 1), QTime(0, 0))), false, QVariant()},
        AssignCase{"n", QVariant(), true, QVariant()},
        AssignCase{"qty", QStringLiteral("1,234.5"), true, QVariant(1234.5)}, AssignCase{"qty", 7, true, QVariant(7.0)},
        AssignCase{"qty", QStringLiteral("1.2.3"), false, QVariant()},
        AssignCase{"code", QStringLiteral("1234567890"), true, QVariant(QStringLiteral("1234567890"))},
        AssignCase{"code", QStringLiteral("12345678901"), false, QVariant()},  // nvarchar(10)
        AssignCase{"code", 42, true, QVariant(QStringLiteral("42"))},
        AssignCase{"code", QVariant(), false, QVariant()},  // NOT NULL
        AssignCase{"name", QVariant(), true, QVariant()},
        AssignCase{"d", QStringLiteral("2024-03-01"), true, QVariant(QDateTime(QDate(2024, 3, 1), QTime(0, 0)))},
        AssignCase{"d", QStringLiteral("2024-03-01T10:20:30"), true,
                   QVariant(QDateTime(QDate(2024, 3, 1), QTime(10, 20, 30)))},
        AssignCase{"d", QVariant(QDate(2024, 5, 6)), true, QVariant(QDateTime(QDate(2024, 5, 6), QTime(0, 0)))},
        AssignCase{"d", QStringLiteral("not a date"), false, QVariant()},
        AssignCase{"d", QStringLiteral("2024-02-30"), false, QVariant()}, AssignCase{"d", 5, false, QVariant()},
        AssignCase{"flag", QStringLiteral("True"), true, QVariant(true)}, AssignCase{"flag", 0, true, QVariant(false)},
        AssignCase{"flag", QStringLiteral("maybe"), false, QVariant()}));

TEST_F(ItemsTest, AssignmentErrorNamesTheField) {
  try {
    // The text has 19 characters and the column holds 10.
    rs_.Fields(QStringLiteral("code")).setValue(QStringLiteral("far too long a code"));
    FAIL() << "no error";
  } catch (const db::Error& e) {
    EXPECT_TRUE(e.message().contains(QStringLiteral("code"))) << e.what();
  }
}

}  // namespace
