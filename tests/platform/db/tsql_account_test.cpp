// Accounts speak T-SQL: a connection opened without a chosen dialect
// translates, and recordsets over tables made in T-SQL (identity and row
// version columns) write their changes back through the translator.

#include "db_fixture.h"

#include "platform/dbcore/types.h"

namespace {

using dbtest::TempDatabase;

// Runs statements and batch edits against a temporary account database and checks what the table
// then holds. Each test gets its own database, which SetUp opens, creates a table in and fills.
// Edits wait in their recordset until UpdateBatch, so the checks query the table through a new
// recordset instead of trusting the edited one. The first fixture covers translated queries,
// identities, row versions and a conflict between two connections. The second puts difficult text
// through bound values and literals, once under each dialect.
class TsqlAccountTest : public ::testing::Test {
 protected:
  void SetUp() override {
    connection_ = database_.open(QStringLiteral("account.db"), db::SqlDialect::Tsql);
    // The inserts leave AutoID and kots to the database. The rows are numbered 1, 2 and 3 in this
    // order, and the tests rely on those numbers; row 2 has no batch, which gives isnull something
    // to replace.
    connection_.Execute(QStringLiteral(
        "create table CurrentStock (AutoID int identity(1,1) not null primary key, cWhCode nvarchar(10) not null, "
        "cInvCode nvarchar(60) not null, iQuantity decimal(28,6) null, cBatch nvarchar(60) null, kots timestamp)\n"
        "insert into CurrentStock (cWhCode, cInvCode, iQuantity, cBatch) values (N'01', N'电机-1', 10, N'B1')\n"
        "insert into CurrentStock (cWhCode, cInvCode, iQuantity, cBatch) values (N'01', N'P-2', 20, null)\n"
        "insert into CurrentStock (cWhCode, cInvCode, iQuantity, cBatch) values (N'02', N'P-3', 30, N'B3')"));
  }

  // Batch locking keeps the edits in the recordset until UpdateBatch. The order puts the cursor on
  // row 1 after opening, so one MoveNext reaches row 2.
  void openStock(db::Recordset& rs, db::Connection& connection) {
    rs.Open(QStringLiteral("select * from CurrentStock order by AutoID"), connection, db::adOpenStatic,
            db::adLockBatchOptimistic);
  }

  // "id:item:quantity" of every row, in id order.
  QStringList tableRows() {
    // A new recordset on each call sees the table itself and none of the edits still pending
    // elsewhere. Going through double drops the decimal column's trailing zeros, so a quantity of
    // 10 reads "10".
    db::Recordset rows;
    rows.Open(QStringLiteral("select AutoID, cInvCode, iQuantity from CurrentStock order by AutoID"), connection_);
    QStringList result;
    for (; !rows.Eof(); rows.MoveNext())
      result << QStringLiteral("%1:%2:%3")
                    .arg(rows.Fields(0).Value().toInt())
                    .arg(rows.Fields(1).Value().toString())
                    .arg(rows.Fields(2).Value().toDouble());
    return result;
  }

  // Declared before the connection because members are destroyed in reverse order: the connection
  // goes first, then the database it was opened on.
  TempDatabase database_;
  db::Connection connection_;
};

// The where clause differs in case from both the column name and the stored P-2 and must still
// find the row. Its batch is null, so isnull leaves only "/P-2", and 20 / 3 = 6.666... is rounded
// to 6.67 by the convert.
TEST_F(TsqlAccountTest, DefaultConnectionsRunTsql) {
  db::Recordset rs;
  rs.Open(QStringLiteral("select top 1 isnull(cBatch, N'') + N'/' + cInvCode as k, "
                         "convert(decimal(38,2), iQuantity / 3) as third from CurrentStock with (nolock) "
                         "where cinvcode = N'p-2' order by AutoID"),
          connection_);
  ASSERT_EQ(rs.RecordCount(), 1);
  EXPECT_EQ(rs.Fields(QStringLiteral("k")).Value().toString(), QStringLiteral("/P-2"));
  EXPECT_DOUBLE_EQ(rs.Fields(QStringLiteral("third")).Value().toDouble(), 6.67);
  // The value would compare equal as a plain double too, so the column's type is checked
  // separately.
  EXPECT_EQ(rs.Fields(QStringLiteral("third")).Type(), db::DataType::Numeric);
}

TEST_F(TsqlAccountTest, UpdateBatchWritesInsertsUpdatesAndDeletesAndFillsTheIdentity) {
  db::Recordset rs;
  openStock(rs, connection_);
  // Taken from row 1 before its edit, to be compared with the same row once the batch is written.
  const QVariant kotsBefore = rs.Fields(QStringLiteral("kots")).Value();
  rs.Fields(QStringLiteral("iQuantity")).setValue(11);  // row 1
  rs.Update();
  rs.MoveNext();
  rs.Delete();  // row 2
  rs.AddNew(QStringList{QStringLiteral("cWhCode"), QStringLiteral("cInvCode"), QStringLiteral("iQuantity")},
            QVariantList{QStringLiteral("03"), QStringLiteral("P-4"), 40});
  rs.UpdateBatch();

  // The cursor still stands on the added row, so this reads the number that the insert gave it.
  // Deleting row 2 frees no number: after 1 to 3 comes 4.
  EXPECT_EQ(rs.Fields(QStringLiteral("AutoID")).Value().toInt(), 4);
  EXPECT_EQ(tableRows(),
            (QStringList{QStringLiteral("1:电机-1:11"), QStringLiteral("3:P-3:30"), QStringLiteral("4:P-4:40")}));

  // Opens on row 1 again, the row the batch updated.
  db::Recordset reread;
  openStock(reread, connection_);
  EXPECT_NE(reread.Fields(QStringLiteral("kots")).Value(), kotsBefore) << "the row version moves on every update";
}

// The first edit has no conflict and could be written; only the second meets a changed row. Both
// must be missing afterwards, which shows that the batch is written whole or not at all.
TEST_F(TsqlAccountTest, ChangeByAnotherClerkMakesTheBatchFailWithNothingWritten) {
  db::Recordset rs;
  openStock(rs, connection_);
  rs.Fields(QStringLiteral("iQuantity")).setValue(5);
  rs.Update();
  rs.MoveNext();
  rs.Fields(QStringLiteral("iQuantity")).setValue(6);
  rs.Update();

  db::Connection other = database_.open(QStringLiteral("account.db"), db::SqlDialect::Tsql);
  // Takes row 2 from 20 to 19 and moves its row version, so what rs read of that row no longer
  // holds.
  other.Execute(QStringLiteral("update CurrentStock set iQuantity = iQuantity - 1 where cInvCode = N'P-2'"));

  EXPECT_THROW(rs.UpdateBatch(), db::Error);
  // Row 1 is back at 10 instead of 5, and row 2 keeps the other connection's 19.
  EXPECT_EQ(tableRows(),
            (QStringList{QStringLiteral("1:电机-1:10"), QStringLiteral("2:P-2:19"), QStringLiteral("3:P-3:30")}));
}

}  // namespace

namespace {

// Text goes into the account exactly or not at all: a leading U+FEFF comes
// back, a lone UTF-16 surrogate is an error instead of a stored '?'.
class TextFidelityTest : public ::testing::TestWithParam<bool> {
 protected:
  // The parameter picks the dialect: true for T-SQL, false for SQLite's own. The stored 'x' is
  // what the failing writes must leave in place.
  void SetUp() override {
    connection_ =
        database_.open(QStringLiteral("account.db"), GetParam() ? db::SqlDialect::Tsql : db::SqlDialect::Sqlite);
    connection_.Execute(QStringLiteral("create table t (id int not null primary key, s nvarchar(20) null)"));
    connection_.Execute(QStringLiteral("insert into t (id, s) values (1, 'x')"));
  }

  QString stored() {
    db::Recordset rs;
    rs.Open(QStringLiteral("select s from t where id = 1"), connection_);
    return rs.Fields(0).Value().toString();
  }

  dbtest::TempDatabase database_;
  db::Connection connection_;
};

TEST_P(TextFidelityTest, LeadingByteOrderMarkIsKept) {
  // Decoders often take U+FEFF at the start of a text for a byte order mark and drop it, so it has
  // to come first here.
  const QString value = QString(QChar(0xFEFF)) + QStringLiteral("A1");
  db::Recordset rs;
  rs.Open(QStringLiteral("select * from t where id = 1"), connection_, db::adOpenStatic, db::adLockBatchOptimistic);
  rs.Fields(QStringLiteral("s")).setValue(value);
  // No Update call is needed before this: UpdateBatch also takes the edit still open on the
  // current row.
  rs.UpdateBatch();
  EXPECT_EQ(stored(), value);
}

TEST_P(TextFidelityTest, LoneSurrogateIsAnError) {
  // One text ends in a high surrogate with nothing after it, the other begins with a low surrogate
  // with nothing before it.
  for (const QString& bad : {QStringLiteral("ab") + QChar(0xD83D), QString(QChar(0xDC00)) + QStringLiteral("z")}) {
    db::Recordset rs;
    rs.Open(QStringLiteral("select * from t where id = 1"), connection_, db::adOpenStatic, db::adLockBatchOptimistic);
    rs.Fields(QStringLiteral("s")).setValue(bad);
    try {
      rs.UpdateBatch();
      // Unlike FAIL, this does not leave the test, so the stored value and the second text are
      // still checked.
      ADD_FAILURE() << "no error";
    } catch (const db::Error& e) {
      // Any database failure throws db::Error, so the message has to show that the text itself was
      // refused.
      EXPECT_TRUE(e.message().contains(QStringLiteral("lone UTF-16 surrogate"))) << e.message().toStdString();
    }
    EXPECT_EQ(stored(), QStringLiteral("x"));
  }
  // A pair is one character and is stored as it is.
  const QString pair = QStringLiteral("p") + QChar(0xD83D) + QChar(0xDE00);
  // The same 0xD83D that was refused alone is valid here, because 0xDE00 completes it to U+1F600.
  db::Recordset rs;
  rs.Open(QStringLiteral("select * from t where id = 1"), connection_, db::adOpenStatic, db::adLockBatchOptimistic);
  rs.Fields(QStringLiteral("s")).setValue(pair);
  rs.UpdateBatch();
  EXPECT_EQ(stored(), pair);
}

// A literal in the statement text is held to the same rule as a bound value:
// a lone surrogate fails the statement rather than reaching SQLite as '?'.
TEST_P(TextFidelityTest, LoneSurrogateInStatementTextIsAnError) {
  // T-SQL marks a Unicode literal with N, a prefix that SQLite's own syntax does not have.
  const QString quote = GetParam() ? QStringLiteral("N'") : QStringLiteral("'");
  for (const QString& bad : {QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b"), QString(QChar(0xDFFF))}) {
    // The bad literal is tried in a read, an update and an insert, as the rule must not depend on
    // the kind of statement.
    const QString statements[] = {
        QStringLiteral("select ") + quote + bad + QStringLiteral("' as v"),
        QStringLiteral("update t set s = ") + quote + bad + QStringLiteral("' where id = 1"),
        QStringLiteral("insert into t (id, s) values (2, ") + quote + bad + QStringLiteral("')"),
    };
    for (const QString& statement : statements) {
      try {
        db::Recordset rs;
        connection_.Execute(statement, rs);
        ADD_FAILURE() << "no error: " << statement.toStdString();
      } catch (const db::Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("lone UTF-16 surrogate"))) << e.message().toStdString();
      }
    }
  }
  EXPECT_EQ(stored(), QStringLiteral("x"));
  // stored() looks at row 1 only, so a row 2 left by one of the inserts would show nowhere but in
  // this count.
  db::Recordset count;
  count.Open(QStringLiteral("select count(*) from t"), connection_);
  EXPECT_EQ(count.Fields(0).Value().toInt(), 1);
}

// Noncharacters are text like any other: a literal, a bound value and a
// stored one come back exactly (SQLite's own UTF-16 conversion would give
// U+FFFD for U+FFFE and U+FFFF).
TEST_P(TextFidelityTest, NoncharactersComeBackExactly) {
  const QString quote = GetParam() ? QStringLiteral("N'") : QStringLiteral("'");
  // The letters at both ends show that nothing next to the noncharacters is lost or moved.
  const QString value = QStringLiteral("a") + QChar(0xFFFE) + QChar(0xFFFF) + QChar(0xFDD0) + QChar(0xDBFF) +
                        QChar(0xDFFF) + QStringLiteral("z");  // the last pair is U+10FFFF
  db::Recordset selected;
  connection_.Execute(QStringLiteral("select ") + quote + value + QStringLiteral("' as v"), selected);
  EXPECT_EQ(selected.Fields(0).Value().toString(), value);

  connection_.Execute(QStringLiteral("update t set s = ") + quote + value + QStringLiteral("' where id = 1"));
  EXPECT_EQ(stored(), value);

  db::Recordset rs;
  rs.Open(QStringLiteral("select * from t where id = 1"), connection_, db::adOpenStatic, db::adLockBatchOptimistic);
  // Doubled so that it differs from what the update above stored; otherwise a batch that wrote
  // nothing would pass. The value has 7 UTF-16 units, so 14 still fit in nvarchar(20).
  rs.Fields(QStringLiteral("s")).setValue(value + value);
  rs.UpdateBatch();
  EXPECT_EQ(stored(), value + value);
}

// The function names the two runs after their dialect; without it they would show up as 0 and 1.
INSTANTIATE_TEST_SUITE_P(Runners, TextFidelityTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Tsql" : "Plain"; });

}  // namespace
