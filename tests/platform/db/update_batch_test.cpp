// UpdateBatch against a real database file, with a second connection playing
// another clerk.

#include "db_fixture.h"

#include "platform/db/fault_switch.h"
#include "platform/dbcore/types.h"

#include <sqlite3.h>
#include <atomic>
#include <cstring>

namespace {

using dbtest::Engine;
using dbtest::TempDatabase;

class UpdateBatchTest : public ::testing::TestWithParam<Engine> {
 protected:
  void SetUp() override {
    DBTEST_SKIP_WITHOUT_SERVER(GetParam());
    connection_ = database_.open();
    connection_.Execute(table(QStringLiteral(
        "CREATE TABLE stock (autoid INTEGER PRIMARY KEY, cwhcode nvarchar(10) NOT NULL, cinvcode nvarchar(20) "
        "NOT NULL, iquantity real, dvdate datetime, cmemo nvarchar(50));"
        "INSERT INTO stock (cwhcode, cinvcode, iquantity, dvdate) VALUES ('01', 'P-1', 10, '2024-03-05 00:00:00');"
        "INSERT INTO stock (cwhcode, cinvcode, iquantity, dvdate) VALUES ('01', 'P-2', 20, '2024-03-05T00:00:00');"
        "INSERT INTO stock (cwhcode, cinvcode, iquantity, dvdate) VALUES ('02', 'P-3', 30, NULL);")));
  }

  QString table(const QString& sql) const { return dbtest::tableSql(GetParam(), sql); }

  void openStock() {
    rs_.Open(QStringLiteral("SELECT * FROM stock ORDER BY autoid"), connection_, db::adOpenStatic,
             db::adLockBatchOptimistic);
  }

  // "autoid:cinvcode:iquantity" for every row of the table, in id order.
  QStringList tableRows() {
    db::Recordset rows;
    rows.Open(QStringLiteral("SELECT autoid, cinvcode, iquantity, cmemo FROM stock ORDER BY autoid"), connection_);
    QStringList result;
    for (; !rows.Eof(); rows.MoveNext()) {
      QString text = QStringLiteral("%1:%2:%3")
                         .arg(rows.Fields(0).Value().toInt())
                         .arg(rows.Fields(1).Value().toString())
                         .arg(rows.Fields(2).Value().toDouble());
      if (!rows.Fields(3).Value().isNull()) text += u':' + rows.Fields(3).Value().toString();
      result << text;
    }
    return result;
  }

  void seek(const QString& cinvcode) {
    rs_.MoveFirst();
    rs_.Find(QStringLiteral("cinvcode = '%1'").arg(cinvcode));
    ASSERT_FALSE(rs_.Eof()) << cinvcode.toStdString();
  }

  TempDatabase database_{GetParam()};
  db::Connection connection_;
  db::Recordset rs_;
};

TEST_P(UpdateBatchTest, ColumnsDescribeTheBaseTable) {
  openStock();
  const db::ColumnInfo& id = rs_.Fields(QStringLiteral("autoid")).Info();
  EXPECT_EQ(id.baseTable, QStringLiteral("stock"));
  EXPECT_TRUE(id.keyColumn);
  EXPECT_TRUE(id.autoIncrement);
  const db::ColumnInfo& code = rs_.Fields(QStringLiteral("cinvcode")).Info();
  EXPECT_FALSE(code.nullable);
  EXPECT_EQ(code.type, db::DataType::VarWChar);
  EXPECT_EQ(code.definedSize, 20);
  EXPECT_TRUE(rs_.Fields(QStringLiteral("cmemo")).IsNullable());
}

TEST_P(UpdateBatchTest, WritesInsertsUpdatesAndDeletes) {
  openStock();
  seek(QStringLiteral("P-1"));
  rs_.Fields(QStringLiteral("iquantity")).setValue(15);
  rs_.Fields(QStringLiteral("cmemo")).setValue(QStringLiteral("counted"));
  rs_.Update();
  seek(QStringLiteral("P-2"));
  rs_.Delete();
  rs_.AddNew({QStringLiteral("cwhcode"), QStringLiteral("cinvcode"), QStringLiteral("iquantity")},
             {QStringLiteral("03"), QStringLiteral("P-4"), 40});
  rs_.AddNew({QStringLiteral("cwhcode"), QStringLiteral("cinvcode")}, {QStringLiteral("03"), QStringLiteral("P-5")});
  rs_.UpdateBatch();

  EXPECT_EQ(tableRows(), (QStringList{QStringLiteral("1:P-1:15:counted"), QStringLiteral("3:P-3:30"),
                                      QStringLiteral("4:P-4:40"), QStringLiteral("5:P-5:0")}));
  // The identities of the new rows came back, and nothing is pending any more.
  rs_.MoveLast();
  EXPECT_EQ(rs_.Fields(QStringLiteral("autoid")).Value(), QVariant(qlonglong(5)));
  EXPECT_EQ(rs_.Status(), db::adRecUnmodified);
  rs_.MovePrevious();
  EXPECT_EQ(rs_.Fields(QStringLiteral("autoid")).Value(), QVariant(qlonglong(4)));
  EXPECT_EQ(rs_.RecordCount(), 4);
  rs_.UpdateBatch();  // nothing left to write
  EXPECT_EQ(tableRows().size(), 4);
}

TEST_P(UpdateBatchTest, ConflictingChangeWritesNothing) {
  openStock();
  seek(QStringLiteral("P-1"));
  rs_.Fields(QStringLiteral("iquantity")).setValue(12);  // written before the conflict is met, then undone
  rs_.AddNew({QStringLiteral("cwhcode"), QStringLiteral("cinvcode")}, {QStringLiteral("03"), QStringLiteral("P-9")});
  seek(QStringLiteral("P-2"));
  rs_.Fields(QStringLiteral("iquantity")).setValue(25);
  rs_.Update();

  // Another clerk changes the same row in between.
  db::Connection other = database_.open();
  EXPECT_EQ(other.Execute(QStringLiteral("UPDATE stock SET iquantity = 21 WHERE cinvcode = 'P-2'")), 1);

  try {
    rs_.UpdateBatch();
    FAIL() << "no error";
  } catch (const db::Error& e) {
    EXPECT_EQ(e.message(), QStringLiteral("Row cannot be located for updating. Some values may have been changed "
                                          "since it was last read."));
  }
  EXPECT_EQ(tableRows(),
            (QStringList{QStringLiteral("1:P-1:10"), QStringLiteral("2:P-2:21"), QStringLiteral("3:P-3:30")}));
  // The changes are still pending.
  EXPECT_EQ(rs_.Status(), db::adRecModified);
  rs_.MoveFirst();
  EXPECT_EQ(rs_.Status(), db::adRecModified);
  EXPECT_EQ(rs_.RecordCount(), 4);
}

TEST_P(UpdateBatchTest, RowDeletedByAnotherClerkCannotBeLocated) {
  openStock();
  seek(QStringLiteral("P-3"));
  rs_.Delete();
  db::Connection other = database_.open();
  other.Execute(QStringLiteral("DELETE FROM stock WHERE cinvcode = 'P-3'"));
  EXPECT_THROW(rs_.UpdateBatch(), db::Error);
}

TEST_P(UpdateBatchTest, ChangeToAnotherColumnByAnotherClerkIsKept) {
  openStock();
  seek(QStringLiteral("P-1"));
  rs_.Fields(QStringLiteral("iquantity")).setValue(11);
  rs_.Update();
  db::Connection other = database_.open();
  other.Execute(QStringLiteral("UPDATE stock SET cmemo = 'other' WHERE cinvcode = 'P-1'"));
  rs_.UpdateBatch();
  EXPECT_EQ(tableRows().front(), QStringLiteral("1:P-1:11:other"));
}

TEST_P(UpdateBatchTest, RunsInsideTheOpenTransaction) {
  openStock();
  seek(QStringLiteral("P-1"));
  rs_.Fields(QStringLiteral("iquantity")).setValue(99);
  connection_.BeginTrans();
  connection_.Execute(QStringLiteral("UPDATE stock SET cmemo = 'in transaction' WHERE autoid = 3"));
  rs_.UpdateBatch();
  EXPECT_EQ(tableRows().front(), QStringLiteral("1:P-1:99"));
  connection_.RollbackTrans();
  EXPECT_EQ(tableRows(),
            (QStringList{QStringLiteral("1:P-1:10"), QStringLiteral("2:P-2:20"), QStringLiteral("3:P-3:30")}));
}

TEST_P(UpdateBatchTest, FailureInsideATransactionKeepsItsEarlierWork) {
  openStock();
  seek(QStringLiteral("P-2"));
  rs_.Fields(QStringLiteral("iquantity")).setValue(22);
  rs_.AddNew({QStringLiteral("cwhcode"), QStringLiteral("cinvcode")}, {QStringLiteral("03"), QStringLiteral("P-8")});
  db::Connection other = database_.open();
  other.Execute(QStringLiteral("UPDATE stock SET iquantity = 0 WHERE autoid = 2"));

  connection_.BeginTrans();
  connection_.Execute(QStringLiteral("UPDATE stock SET cmemo = 'kept' WHERE autoid = 3"));
  EXPECT_THROW(rs_.UpdateBatch(), db::Error);
  EXPECT_TRUE(connection_.InTransaction());
  connection_.CommitTrans();
  EXPECT_EQ(tableRows(),
            (QStringList{QStringLiteral("1:P-1:10"), QStringLiteral("2:P-2:0"), QStringLiteral("3:P-3:30:kept")}));
}

TEST_P(UpdateBatchTest, LaterBatchesOfATableWriteAfterAFailedOneAndASchemaChange) {
  // Every batch inserts one row through the same columns.
  auto insert = [&](const QVariant& code) {
    db::Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM stock WHERE 1 = 2"), connection_, db::adOpenStatic,
            db::adLockBatchOptimistic);
    rs.AddNew({QStringLiteral("cwhcode"), QStringLiteral("cinvcode"), QStringLiteral("iquantity")},
              {QStringLiteral("04"), code, 1});
    rs.UpdateBatch();
  };
  insert(QStringLiteral("P-4"));
  EXPECT_THROW(insert(QVariant()), db::Error);  // no item code: refused
  connection_.BeginTrans();
  insert(QStringLiteral("P-5"));
  connection_.RollbackTrans();
  connection_.Execute(table(QStringLiteral("ALTER TABLE stock ADD cnote nvarchar(10)")));
  insert(QStringLiteral("P-6"));
  connection_.BeginTrans();
  insert(QStringLiteral("P-7"));
  connection_.CommitTrans();

  QStringList items;
  db::Recordset rows;
  rows.Open(QStringLiteral("SELECT cinvcode, cnote FROM stock WHERE cwhcode = '04' ORDER BY cinvcode"), connection_);
  for (; !rows.Eof(); rows.MoveNext()) {
    EXPECT_TRUE(rows.Fields(1).Value().isNull());
    items << rows.Fields(0).Value().toString();
  }
  EXPECT_EQ(items, (QStringList{QStringLiteral("P-4"), QStringLiteral("P-6"), QStringLiteral("P-7")}));
}

// A batch locates rows by the table's key as it is now: after the table was
// made again with a wider key, by this connection (also inside a
// transaction, after the table was written in it) or by another. Two rows
// share all but the key's last column; a narrower key would find both and
// write nothing.
TEST_P(UpdateBatchTest, KeyIsTheTablesAfterItWasMadeAgain) {
  db::Connection other = database_.open();
  const QStringList columns{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")};
  auto makeAndEdit = [&](db::Connection& maker, int keyWidth, bool inTransaction) {
    SCOPED_TRACE(keyWidth);
    const QString last = columns[keyWidth - 1];
    if (inTransaction) connection_.BeginTrans();
    QStringList second{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")};
    second[keyWidth - 1] = QStringLiteral("2");
    maker.Execute(table(QStringLiteral("DROP TABLE IF EXISTS pairs;"
                                       "CREATE TABLE pairs (a int NOT NULL, b int NOT NULL, c int NOT NULL, "
                                       "d int NOT NULL, v int, PRIMARY KEY (%1));"
                                       "INSERT INTO pairs (a, b, c, d, v) VALUES (1, 1, 1, 1, 0);"
                                       "INSERT INTO pairs (a, b, c, d, v) VALUES (%2, 0);")
                            .arg(columns.mid(0, keyWidth).join(u','), second.join(u','))));
    db::Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM pairs ORDER BY %1").arg(last), connection_, db::adOpenStatic,
            db::adLockBatchOptimistic);
    rs.MoveLast();
    rs.Fields(QStringLiteral("v")).setValue(5);
    EXPECT_NO_THROW(rs.UpdateBatch());
    if (inTransaction) connection_.CommitTrans();
    db::Recordset check;
    check.Open(QStringLiteral("SELECT v FROM pairs ORDER BY %1").arg(last), connection_);
    std::vector<int> values;
    for (; !check.Eof(); check.MoveNext()) values.push_back(check.Fields(0).Value().toInt());
    EXPECT_EQ(values, (std::vector<int>{0, 5}));
  };
  // In one transaction: written with one key, then made again with a wider one.
  connection_.BeginTrans();
  makeAndEdit(connection_, 1, false);
  makeAndEdit(connection_, 2, false);
  connection_.CommitTrans();
  makeAndEdit(connection_, 1, false);
  makeAndEdit(connection_, 2, false);
  makeAndEdit(other, 3, false);
  makeAndEdit(connection_, 4, true);
}

// Many new rows in one batch, given different columns (a column a row is not
// given takes its default): each row reads back its own identity, in the
// order the rows were added. On a server they go in a few statements of many
// rows, not one statement a row.
TEST_P(UpdateBatchTest, ManyNewRowsReadBackTheirOwnIdentities) {
  constexpr int kRows = 1200;
  openStock();
  for (int i = 0; i < kRows; ++i) {
    QStringList columns{QStringLiteral("cwhcode"), QStringLiteral("cinvcode")};
    QVariantList values{QStringLiteral("05"), QStringLiteral("N-%1").arg(i)};
    if (i % 3 != 0) {
      columns << QStringLiteral("iquantity");
      values << i;
    }
    if (i % 4 == 1) {
      columns << QStringLiteral("cmemo");
      values << QStringLiteral("m%1").arg(i);
    }
    rs_.AddNew(columns, values);
  }
  {
    // On a server, 1,200 rows as three statements: the fourth is never reached.
    db::testing::StatementFault counter(GetParam() == Engine::Postgres ? 4 : 0);
    rs_.UpdateBatch();
    EXPECT_FALSE(counter.fired());
  }
  QHash<QString, QString> stored;  // cinvcode -> "autoid:iquantity:cmemo"
  db::Recordset rows;
  rows.Open(QStringLiteral("SELECT autoid, cinvcode, iquantity, cmemo FROM stock WHERE cwhcode = '05'"), connection_);
  for (; !rows.Eof(); rows.MoveNext())
    stored.insert(rows.Fields(1).Value().toString(),
                  QStringLiteral("%1:%2:%3")
                      .arg(rows.Fields(0).Value().toString(), rows.Fields(2).Value().toString(),
                           rows.Fields(3).Value().toString()));
  ASSERT_EQ(stored.size(), kRows);
  int seen = 0;
  for (rs_.MoveFirst(); !rs_.Eof(); rs_.MoveNext()) {
    const QString code = rs_.Fields(QStringLiteral("cinvcode")).Value().toString();
    if (!code.startsWith(QLatin1String("N-"))) continue;
    const int i = code.mid(2).toInt();
    SCOPED_TRACE(code.toStdString());
    EXPECT_EQ(rs_.Status(), db::adRecUnmodified);
    EXPECT_EQ(stored.value(code), QStringLiteral("%1:%2:%3")
                                      .arg(rs_.Fields(QStringLiteral("autoid")).Value().toString(),
                                           i % 3 != 0 ? QString::number(i) : QString(),
                                           i % 4 == 1 ? QStringLiteral("m%1").arg(i) : QString()));
    ++seen;
  }
  EXPECT_EQ(seen, kRows);
}

// Counts the statements that read a row back by its rowid on every SQLite
// connection opened while it lives.
class RowidReadsCounted {
 public:
  RowidReadsCounted() {
    reads() = 0;
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(&watch));
  }
  ~RowidReadsCounted() { sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&watch)); }
  RowidReadsCounted(const RowidReadsCounted&) = delete;
  RowidReadsCounted& operator=(const RowidReadsCounted&) = delete;
  int count() const { return reads(); }

 private:
  static std::atomic<int>& reads() {
    static std::atomic<int> n{0};
    return n;
  }
  static int traced(unsigned, void*, void*, void* text) {
    if (text && std::strstr(static_cast<const char*>(text), "WHERE rowid = ?")) ++reads();
    return 0;
  }
  static int watch(sqlite3* db, const char**, const sqlite3_api_routines*) {
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &traced, nullptr);
    return SQLITE_OK;
  }
};

// New rows of a table whose key the database numbers take the number each
// was given; where that number is the row's own rowid (an identity column),
// it is known from the insert and no row is read back for it. A key that is
// the rowid but not declared an identity is still read back.
TEST_P(UpdateBatchTest, NewRowsTakeTheIdentityTheirInsertGaveThem) {
  struct Case {
    const char* name;
    const char* create;  // a table `lots` with the key `id` and the text `code`
    int rowidReads;      // statements reading a new row back by rowid, on SQLite
  };
  const Case cases[] = {
      {"identity", "CREATE TABLE lots (id INTEGER PRIMARY KEY AUTOINCREMENT, code nvarchar(10))", 0},
      {"rowid key", "CREATE TABLE lots (id INTEGER PRIMARY KEY, code nvarchar(10))", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    connection_.Execute(QStringLiteral("DROP TABLE IF EXISTS lots"));
    QString create = QString::fromLatin1(c.create);
    // a server's identity is one kind of column, however it is declared here
    if (GetParam() != Engine::Sqlite) create.remove(QLatin1String(" AUTOINCREMENT"));
    connection_.Execute(table(create));
    // numbers not starting at 1, and not the ones the rows are added in
    connection_.Execute(
        QStringLiteral("INSERT INTO lots (code) VALUES ('gone-1');"
                       "INSERT INTO lots (code) VALUES ('kept');"
                       "INSERT INTO lots (code) VALUES ('gone-2');"
                       "DELETE FROM lots WHERE code LIKE 'gone%'"));
    RowidReadsCounted reads;
    db::Connection writer = database_.open();
    db::Recordset rs;
    rs.Open(QStringLiteral("SELECT id, code FROM lots ORDER BY id"), writer, db::adOpenStatic,
            db::adLockBatchOptimistic);
    ASSERT_TRUE(rs.Fields(0).Info().autoIncrement);
    for (const char* code : {"a", "b", "c"})
      rs.AddNew(QStringList{QStringLiteral("code")}, QVariantList{QString::fromLatin1(code)});
    rs.UpdateBatch();
    if (GetParam() == Engine::Sqlite) {
      EXPECT_EQ(reads.count(), c.rowidReads);
    }
    QHash<QString, qlonglong> stored;
    db::Recordset rows;
    rows.Open(QStringLiteral("SELECT id, code FROM lots"), connection_);
    for (; !rows.Eof(); rows.MoveNext())
      stored.insert(rows.Fields(1).Value().toString(), rows.Fields(0).Value().toLongLong());
    ASSERT_EQ(stored.size(), 4);
    QStringList seen;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
      const QString code = rs.Fields(1).Value().toString();
      seen << code;
      EXPECT_EQ(rs.Fields(0).Value().toLongLong(), stored.value(code, -1)) << code.toStdString();
      if (code != QLatin1String("kept")) {
        EXPECT_GT(rs.Fields(0).Value().toLongLong(), stored.value(QStringLiteral("kept"))) << code.toStdString();
      }
    }
    EXPECT_EQ(seen,
              (QStringList{QStringLiteral("kept"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    writer.Close();
  }
}

// New rows that all give the same columns go in one statement whose text is
// the same whatever their count, so that it is planned once for every batch
// of the table; every value arrives as given (quotes, backslashes, line
// breaks, text of any script, NULL, times to the millisecond, fractions).
TEST_P(UpdateBatchTest, NewRowsOfOneShapeKeepEveryValueInOneTextWhateverTheirCount) {
  const QStringList columns{QStringLiteral("cwhcode"), QStringLiteral("cinvcode"), QStringLiteral("iquantity"),
                            QStringLiteral("dvdate"), QStringLiteral("cmemo")};
  const QVariantList memos{QStringLiteral("it's \"q\" \\ and \\\\"), QStringLiteral("tab\tline\nend\r"),
                           QStringLiteral("库存 ä €"), QString(""), QVariant()};
  const QVariantList quantities{1.5, -0.125, 1e-7, QVariant(), 123456789.25};
  const QDateTime day(QDate(2024, 3, 5), QTime(13, 4, 5, 678));
  QStringList texts;
  for (const int count : {3, 5}) {
    SCOPED_TRACE(count);
    const auto add = [&](db::Recordset& rs) {
      for (int i = 0; i < count; ++i)
        rs.AddNew(columns, {QStringLiteral("07"), QStringLiteral("S%1-%2").arg(count).arg(i), quantities[i],
                            i == 1 ? QVariant() : QVariant(day.addDays(i)), memos[i]});
    };
    {
      db::Recordset refused;
      refused.Open(QStringLiteral("SELECT * FROM stock WHERE 1 = 2"), connection_, db::adOpenStatic,
                   db::adLockBatchOptimistic);
      add(refused);
      db::testing::StatementFault fault(1);
      EXPECT_THROW(refused.UpdateBatch(), db::Error);
      texts << fault.failedStatement();
    }
    db::Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM stock WHERE 1 = 2"), connection_, db::adOpenStatic,
            db::adLockBatchOptimistic);
    add(rs);
    rs.UpdateBatch();
    db::Recordset rows;
    rows.Open(QStringLiteral("SELECT cinvcode, iquantity, dvdate, cmemo, autoid FROM stock WHERE cinvcode LIKE 'S%1-%' "
                             "ORDER BY cinvcode")
                  .arg(count),
              connection_);
    int i = 0;
    for (rs.MoveFirst(); !rows.Eof(); rows.MoveNext(), rs.MoveNext(), ++i) {
      ASSERT_LT(i, count);
      EXPECT_EQ(rows.Fields(0).Value().toString(), QStringLiteral("S%1-%2").arg(count).arg(i));
      EXPECT_EQ(rows.Fields(1).Value().isNull(), quantities[i].isNull());
      EXPECT_DOUBLE_EQ(rows.Fields(1).Value().toDouble(), quantities[i].toDouble());
      EXPECT_EQ(rows.Fields(2).Value().toDateTime(), i == 1 ? QDateTime() : day.addDays(i));
      EXPECT_EQ(rows.Fields(3).Value().isNull(), memos[i].isNull());
      EXPECT_EQ(rows.Fields(3).Value().toString(), memos[i].toString());
      EXPECT_EQ(rs.Fields(QStringLiteral("autoid")).Value(), rows.Fields(4).Value());
    }
    EXPECT_EQ(i, count);
  }
  EXPECT_EQ(texts[0], texts[1]);

  // A control character the server's text cannot hold is refused as it is
  // in a row alone, and none of the rows is written.
  db::Recordset bad;
  bad.Open(QStringLiteral("SELECT * FROM stock WHERE 1 = 2"), connection_, db::adOpenStatic, db::adLockBatchOptimistic);
  for (int i = 0; i < 3; ++i)
    bad.AddNew(columns, {QStringLiteral("07"), QStringLiteral("X-%1").arg(i), 1, day,
                         i == 1 ? QStringLiteral("bell\x07") : QStringLiteral("plain")});
  if (GetParam() == Engine::Postgres)
    EXPECT_THROW(bad.UpdateBatch(), db::Error);
  else
    EXPECT_NO_THROW(bad.UpdateBatch());
  db::Recordset written;
  written.Open(QStringLiteral("SELECT count(*) FROM stock WHERE cinvcode LIKE 'X-%'"), connection_);
  EXPECT_EQ(written.Fields(0).Value().toInt(), GetParam() == Engine::Postgres ? 0 : 3);
}

// New rows that set different columns, in turn and more sets than a batch
// keeps statements for, each write their own values into their own columns
// and leave the others to their defaults: NULL, or in a second table the 7
// of column e (on a server the rows go as one document only where what a
// row leaves out is NULL alone: a row without e still takes 7).
TEST_P(UpdateBatchTest, NewRowsOfManyShapesInTurnKeepTheirOwnValues) {
  const QStringList optional{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"),
                             QStringLiteral("e")};
  const auto valueOf = [](int column, int row) -> QVariant {
    switch (column) {
      case 0:
        return row * 10 + 1;
      case 1:
        return QStringLiteral("b%1").arg(row);
      case 2:
        return row + 0.5;
      case 3:
        return QStringLiteral("d%1").arg(row);
      default:
        return -row;
    }
  };
  // Rows take the 32 sets of the optional columns twice, the sets of one
  // round in a different order than the other's.
  constexpr int kRows = 64;
  const auto shapeOf = [](int row) { return row < 32 ? row : (row * 7) % 32; };
  for (const QString& eDefault : {QString(), QStringLiteral(" DEFAULT 7")}) {
    SCOPED_TRACE(eDefault.toStdString());
    const QString shapes = eDefault.isEmpty() ? QStringLiteral("shapes") : QStringLiteral("shapes_defaulted");
    connection_.Execute(table(QStringLiteral("CREATE TABLE %1 (autoid INTEGER PRIMARY KEY, code nvarchar(10) NOT "
                                             "NULL, a int, b nvarchar(10), c real, d nvarchar(10), e int%2)")
                                  .arg(shapes, eDefault)));
    db::Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM %1 WHERE 1 = 2").arg(shapes), connection_, db::adOpenStatic,
            db::adLockBatchOptimistic);
    for (int row = 0; row < kRows; ++row) {
      rs.AddNew();
      rs.Fields(QStringLiteral("code")).setValue(QStringLiteral("R%1").arg(row, 2, 10, QLatin1Char('0')));
      for (int column = 0; column < optional.size(); ++column)
        if (shapeOf(row) & (1 << column)) rs.Fields(optional[column]).setValue(valueOf(column, row));
    }
    rs.UpdateBatch();

    db::Recordset rows;
    rows.Open(QStringLiteral("SELECT code, a, b, c, d, e FROM %1 ORDER BY code").arg(shapes), connection_);
    int row = 0;
    for (; !rows.Eof(); rows.MoveNext(), ++row) {
      ASSERT_LT(row, kRows);
      SCOPED_TRACE(row);
      EXPECT_EQ(rows.Fields(0).Value().toString(), QStringLiteral("R%1").arg(row, 2, 10, QLatin1Char('0')));
      for (int column = 0; column < optional.size(); ++column) {
        const QVariant value = rows.Fields(column + 1).Value();
        if (shapeOf(row) & (1 << column))
          EXPECT_EQ(value.toString(), valueOf(column, row).toString()) << optional[column].toStdString();
        else if (column == 4 && !eDefault.isEmpty())
          EXPECT_EQ(value.toString(), QStringLiteral("7"));
        else
          EXPECT_TRUE(value.isNull()) << optional[column].toStdString();
      }
    }
    EXPECT_EQ(row, kRows);
  }
}

// One bad row among many new ones (a code the table already holds, which
// its unique key refuses) fails the whole batch: none of the rows stays, in
// a transaction of the batch's own or in the caller's, whose earlier work is
// kept.
TEST_P(UpdateBatchTest, OneBadRowAmongManyNewOnesWritesNone) {
  connection_.Execute(
      table(QStringLiteral("CREATE TABLE parts (autoid INTEGER PRIMARY KEY, "
                           "code nvarchar(10) NOT NULL UNIQUE, qty real)")));
  connection_.Execute(QStringLiteral("INSERT INTO parts (code, qty) VALUES ('B-700', 1)"));
  const auto partRows = [&] {
    db::Recordset rows;
    rows.Open(QStringLiteral("SELECT count(*) FROM parts"), connection_);
    return rows.Fields(0).Value().toInt();
  };
  for (const bool inTransaction : {false, true}) {
    SCOPED_TRACE(inTransaction);
    db::Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM parts WHERE 1 = 2"), connection_, db::adOpenStatic,
            db::adLockBatchOptimistic);
    for (int i = 0; i < 900; ++i)
      rs.AddNew({QStringLiteral("code"), QStringLiteral("qty")}, {QStringLiteral("B-%1").arg(i), i});
    if (inTransaction) {
      connection_.BeginTrans();
      connection_.Execute(QStringLiteral("UPDATE stock SET cmemo = 'kept' WHERE autoid = 3"));
    }
    EXPECT_THROW(rs.UpdateBatch(), db::Error);
    if (inTransaction) {
      EXPECT_TRUE(connection_.InTransaction());
      connection_.CommitTrans();
    }
    EXPECT_EQ(partRows(), 1);
    EXPECT_EQ(tableRows(), (QStringList{QStringLiteral("1:P-1:10"), QStringLiteral("2:P-2:20"),
                                        inTransaction ? QStringLiteral("3:P-3:30:kept") : QStringLiteral("3:P-3:30")}));
  }
}

TEST_P(UpdateBatchTest, TableWithoutKeyIsLocatedByAllOriginalValues) {
  connection_.Execute(
      table(QStringLiteral("CREATE TABLE notes (ckey nvarchar(10), dday datetime, ivalue int);"
                           "INSERT INTO notes VALUES ('a', '2024-03-05T00:00:00', 1);"
                           "INSERT INTO notes VALUES ('b', '2024-03-06 00:00:00', 2);")));
  db::Recordset notes;
  notes.Open(QStringLiteral("SELECT * FROM notes"), connection_, db::adOpenStatic, db::adLockBatchOptimistic);
  notes.Fields(QStringLiteral("ivalue")).setValue(10);  // row 'a', whose date is stored with a T
  notes.MoveNext();
  notes.Delete();
  notes.UpdateBatch();

  db::Recordset check;
  check.Open(QStringLiteral("SELECT ckey, ivalue FROM notes"), connection_);
  ASSERT_EQ(check.RecordCount(), 1);
  EXPECT_EQ(check.Fields(0).Value().toString(), QStringLiteral("a"));
  EXPECT_EQ(check.Fields(1).Value().toInt(), 10);
}

TEST_P(UpdateBatchTest, DuplicateRowsWithoutKeyAreNotBothChanged) {
  connection_.Execute(
      table(QStringLiteral("CREATE TABLE twins (ckey nvarchar(10), ivalue int);"
                           "INSERT INTO twins VALUES ('a', 1); INSERT INTO twins VALUES ('a', 1);")));
  db::Recordset twins;
  twins.Open(QStringLiteral("SELECT * FROM twins"), connection_, db::adOpenStatic, db::adLockBatchOptimistic);
  twins.Fields(QStringLiteral("ivalue")).setValue(5);
  EXPECT_THROW(twins.UpdateBatch(), db::Error);
  db::Recordset check;
  check.Open(QStringLiteral("SELECT sum(ivalue) AS total FROM twins"), connection_);
  EXPECT_EQ(check.Fields(0).Value().toInt(), 2);
}

TEST_P(UpdateBatchTest, NeedsOneBaseTableAndAConnection) {
  connection_.Execute(
      table(QStringLiteral("CREATE TABLE wh (cwhcode nvarchar(10) PRIMARY KEY, cwhname nvarchar(20));"
                           "INSERT INTO wh VALUES ('01', 'Main');")));
  db::Recordset joined;
  joined.Open(QStringLiteral("SELECT s.autoid, s.iquantity, w.cwhname FROM stock s JOIN wh w ON w.cwhcode = s.cwhcode"),
              connection_, db::adOpenStatic, db::adLockBatchOptimistic);
  joined.Fields(QStringLiteral("iquantity")).setValue(1);
  EXPECT_THROW(joined.UpdateBatch(), db::Error);

  db::Recordset computed;
  computed.Open(QStringLiteral("SELECT count(*) AS n FROM stock"), connection_, db::adOpenStatic,
                db::adLockBatchOptimistic);
  computed.Fields(0).setValue(7);
  EXPECT_THROW(computed.UpdateBatch(), db::Error);

  openStock();
  rs_.Fields(QStringLiteral("iquantity")).setValue(1);
  rs_.setActiveConnection(nullptr);
  EXPECT_EQ(rs_.ActiveConnection(), nullptr);
  EXPECT_THROW(rs_.UpdateBatch(), db::Error);
  rs_.setActiveConnection(connection_);
  rs_.UpdateBatch();
  EXPECT_EQ(tableRows().front(), QStringLiteral("1:P-1:1"));
}

INSTANTIATE_TEST_SUITE_P(Engines, UpdateBatchTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         dbtest::engineTestName);

}  // namespace
