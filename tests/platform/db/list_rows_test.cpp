// A recordset's rows without their list document: the same names and value
// texts a reader of the document gets back, row by row.

#include "db_fixture.h"

#include "platform/db/rowset_xml.h"
#include "platform/xml/dom.h"

#include <string>
#include <utility>
#include <vector>

namespace {

using dbtest::TempDatabase;
using Attributes = std::vector<std::pair<std::string, std::string>>;

// Checks that db::listRowsOf gives the same attribute names, texts and order as saving a recordset
// to an XML document and reading its rows back. The fixture opens a table query that returns no
// rows and keeps a rowless copy, so most tests build their rows in memory through add().
// documentRows() and listedRows() then turn the two sources into the same vectors of name and text
// pairs, which can be compared directly. Other tests cover values set on every row, edits that
// make listing return false, and a text that makes it throw.
class ListRowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    connection_ = database_.open(QStringLiteral("account.db"), db::SqlDialect::Tsql);
    connection_.Execute(
        QStringLiteral("create table v (id int identity primary key, t nvarchar(40), n int, s smallint, f float, "
                       "d decimal(28,6), m money, flag bit, dt datetime)"));
    db::Recordset shape;
    // The condition 1=2 gives the columns without rows. The literal editprop adds a column that
    // the table lacks and add() never fills, so it stays null until a test sets it.
    shape.Open(QStringLiteral("select *, 'A' as editprop from v where 1=2"), connection_, db::adOpenStatic,
               db::adLockBatchOptimistic);
    rows_ = shape.CopyWithoutRows();
  }

  // Values pair with the names by position, so a call must pass at least eight. A null leaves its
  // field unset; id and editprop are never set here.
  void add(const QVariantList& values) {
    static const QStringList names{QStringLiteral("t"),    QStringLiteral("n"), QStringLiteral("s"),
                                   QStringLiteral("f"),    QStringLiteral("d"), QStringLiteral("m"),
                                   QStringLiteral("flag"), QStringLiteral("dt")};
    rows_.AddNew();
    for (qsizetype i = 0; i < names.size(); ++i)
      if (!values[i].isNull()) rows_.Fields(names[i]).setValue(values[i]);
    rows_.Update();
  }

  // The attributes of the document's rows, as read back from it.
  static std::vector<Attributes> documentRows(db::Recordset& rs) {
    xml::DomDocument doc;
    rs.Save(doc);
    std::vector<Attributes> rows;
    for (const xml::Node& row : doc.selectNodes(QStringLiteral("//z:row"))) {
      Attributes& a = rows.emplace_back();
      row.forEachAttributeUtf8([&](const char* name, const char* value) { a.emplace_back(name, value); });
    }
    return rows;
  }

  // A listed value is resolved through the list it came from, so the pairs are built while that
  // list is at hand.
  static std::vector<Attributes> listedRows(const db::ListRows& list) {
    std::vector<Attributes> rows;
    for (const auto& row : list.rows) {
      Attributes& a = rows.emplace_back();
      for (const db::ListRows::Value& v : row) a.emplace_back(list.nameOf(v), list.textOf(v));
    }
    return rows;
  }

  // Declared first and so destroyed last, after the recordset and the connection that use the
  // database.
  TempDatabase database_;
  db::Connection connection_;
  db::Recordset rows_;
};

TEST_F(ListRowsTest, EachRowHoldsTheTextsItsDocumentGivesBack) {
  const QDateTime morning(QDate(2024, 6, 3), QTime(8, 30, 15, 250));
  // 12.3456789 has more decimals than decimal(28,6) holds, and 0.1 + 0.2 is not exactly 0.3 as a
  // double, so both sides must agree on how such numbers become text.
  add({QStringLiteral("a&b <c> 'd' \"e\""), 7, 3, 0.1 + 0.2, 12.3456789, 1.23456, true, morning});
  // An XML reader turns a raw line break or tab in an attribute into a space, so this text
  // survives only if the document escapes them.
  add({QStringLiteral("line\r\nbreak\ttab"), -2147483647, -1, 1e-7, 0.000001, -0.5, false,
       QDateTime(QDate(2024, 2, 29), QTime(0, 0))});
  add({QString::fromUtf16(u"料号 — ünïcode"), QVariant(), QVariant(), 123456789.123, QVariant(), QVariant(), QVariant(),
       QVariant()});
  add({QString(), 0, 0, -0.0, 0.0, 0.0, QVariant(), QVariant()});
  add({QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});

  db::ListRows list;
  ASSERT_TRUE(db::listRowsOf(rows_, list));
  const std::vector<Attributes> listed = listedRows(list);
  const std::vector<Attributes> documented = documentRows(rows_);
  // The count is checked first, since two empty results would also compare equal.
  ASSERT_EQ(listed.size(), 5u);
  EXPECT_EQ(listed, documented);
  // The values are there to compare: a text with what XML escapes, and the
  // row of nulls (an empty text is a value) without any attribute.
  EXPECT_EQ(listed[0].front(), (std::pair<std::string, std::string>("t", "a&b <c> 'd' \"e\"")));
  EXPECT_EQ(listed[1].front().second, "line\r\nbreak\ttab");
  EXPECT_EQ(listed[3].front(), (std::pair<std::string, std::string>("t", "")));
  EXPECT_TRUE(listed[4].empty());
}

TEST_F(ListRowsTest, EveryRowGetsAValueInItsPlaceOrAfterItsLast) {
  add({QStringLiteral("one"), 1, 1, 1.0, 1.0, 1.0, true, QVariant()});
  add({QStringLiteral("two"), 2, 2, 2.0, 2.0, 2.0, false, QVariant()});
  rows_.MoveFirst();
  // Only the first row gets an editprop, so setEveryRow must replace a value in one row and append
  // it in the other.
  rows_.Fields(QStringLiteral("editprop")).setValue(QStringLiteral("B"));
  rows_.Update();

  db::ListRows list;
  ASSERT_TRUE(db::listRowsOf(rows_, list));
  list.setEveryRow("editprop", "A");
  list.setEveryRow("mark", "x");
  const std::vector<Attributes> rows = listedRows(list);
  ASSERT_EQ(rows.size(), 2u);
  // The first row's editprop keeps its place; the second row had none.
  EXPECT_EQ(rows[0][rows[0].size() - 2], (std::pair<std::string, std::string>("editprop", "A")));
  // Mark was appended after editprop, which puts editprop second from the end in both rows.
  EXPECT_EQ(rows[1][rows[1].size() - 2], (std::pair<std::string, std::string>("editprop", "A")));
  EXPECT_EQ(rows[0].back(), (std::pair<std::string, std::string>("mark", "x")));
  EXPECT_EQ(rows[1].back(), (std::pair<std::string, std::string>("mark", "x")));
  EXPECT_EQ(rows[0].front().second, "one");
}

TEST_F(ListRowsTest, RowsWhoseDocumentHoldsMoreThanThemAreNotListed) {
  db::Recordset read;
  connection_.Execute(QStringLiteral("insert into v (t, n) values ('kept', 1)"));
  connection_.Execute(QStringLiteral("insert into v (t, n) values ('gone', 2)"));
  read.Open(QStringLiteral("select * from v order by id"), connection_, db::adOpenStatic, db::adLockBatchOptimistic);
  db::ListRows list;
  ASSERT_TRUE(db::listRowsOf(read, list));
  EXPECT_EQ(list.rows.size(), 2u);

  read.MoveFirst();
  read.Fields(QStringLiteral("t")).setValue(QStringLiteral("changed"));
  read.Update();
  // The edited row makes the call return false, not throw. The change stays in this recordset, so
  // the next one reads both rows unmodified from the table.
  EXPECT_FALSE(db::listRowsOf(read, list));

  db::Recordset other;
  other.Open(QStringLiteral("select * from v order by id"), connection_, db::adOpenStatic, db::adLockBatchOptimistic);
  other.MoveLast();
  other.Delete();
  EXPECT_FALSE(db::listRowsOf(other, list));
}

TEST_F(ListRowsTest, ARecordBeingEditedIsListedAsItsDocumentHoldsIt) {
  add({QStringLiteral("first"), 1, 1, 1.0, 1.0, 1.0, true, QVariant()});
  // No Update follows, so the second row is still being edited when it is listed. Its id is null,
  // which leaves t as its first value.
  rows_.AddNew();
  rows_.Fields(QStringLiteral("t")).setValue(QStringLiteral("pending"));
  db::ListRows list;
  ASSERT_TRUE(db::listRowsOf(rows_, list));
  ASSERT_EQ(list.rows.size(), 2u);
  EXPECT_EQ(std::string(list.textOf(list.rows[1].front())), "pending");
}

TEST_F(ListRowsTest, AValueTheDocumentRefusesIsRefused) {
  // The bell character, U+0007, cannot appear in XML 1.0 even as a character reference. The
  // recordset itself accepts it, and the refusal comes only on saving or listing.
  add({QStringLiteral("bell\a"), 1, 1, 1.0, 1.0, 1.0, true, QVariant()});
  xml::DomDocument doc;
  EXPECT_THROW(rows_.Save(doc), db::Error);
  db::ListRows list;
  EXPECT_THROW(db::listRowsOf(rows_, list), db::Error);
}

}  // namespace
