// Save to and Open from a list document, pending changes included.

#include "db_fixture.h"

#include "platform/sqlite/types.h"
#include "platform/xml/dom.h"

namespace {

using dbtest::ItemsTest;
using dbtest::visibleIds;

TEST_F(ItemsTest, SaveThrowsWhenClosed) {
  db::Recordset closed;
  xml::DomDocument doc;
  EXPECT_THROW(closed.Save(doc), db::Error);
}

TEST_F(ItemsTest, DocumentRoundTripKeepsColumnsValuesAndPendingChanges) {
  rs_.setAbsolutePosition(2);
  rs_.Fields(QStringLiteral("name")).setValue(QStringLiteral("Washer"));
  rs_.MoveNext();
  rs_.Delete();
  rs_.AddNew({QStringLiteral("code"), QStringLiteral("qty")}, {QStringLiteral("E01"), 1.5});

  xml::DomDocument doc;
  rs_.Save(doc);
  db::Recordset copy;
  copy.Open(doc);
  EXPECT_EQ(copy.ActiveConnection(), nullptr);
  EXPECT_EQ(copy.RecordCount(), 6);
  EXPECT_EQ(copy.Fields().Count(), 7);
  EXPECT_EQ(copy.Fields(QStringLiteral("code")).DefinedSize(), 10);
  EXPECT_EQ(copy.Fields(QStringLiteral("qty")).Type(), db::DataType::Numeric);

  copy.setAbsolutePosition(2);
  EXPECT_EQ(copy.Status(), db::adRecModified);
  EXPECT_EQ(copy.Fields(QStringLiteral("name")).Value().toString(), QStringLiteral("Washer"));
  EXPECT_EQ(copy.Fields(QStringLiteral("name")).OriginalValue().toString(), QStringLiteral("bolt washer"));
  EXPECT_EQ(copy.Fields(QStringLiteral("d")).Value(), QVariant(QDateTime(QDate(2024, 3, 6), QTime(8, 30))));
  copy.MoveLast();
  EXPECT_EQ(copy.Status(), db::adRecNew);
  EXPECT_EQ(copy.Fields(QStringLiteral("qty")).Value().toDouble(), 1.5);
  copy.setAbsolutePosition(4);  // id 5: nulls stay null, the empty name of id 4 stays empty
  EXPECT_TRUE(copy.Fields(QStringLiteral("name")).Value().isNull());
  copy.MovePrevious();
  EXPECT_FALSE(copy.Fields(QStringLiteral("name")).Value().isNull());

  // Given a connection, the copy writes the pending changes.
  copy.setActiveConnection(connection_);
  copy.UpdateBatch();
  db::Recordset after;
  after.Open(QStringLiteral("SELECT * FROM items ORDER BY id"), connection_);
  EXPECT_EQ(visibleIds(after), (std::vector<int>{1, 2, 4, 5, 6, 7}));
  after.setAbsolutePosition(2);
  EXPECT_EQ(after.Fields(QStringLiteral("name")).Value().toString(), QStringLiteral("Washer"));
  after.MoveLast();
  EXPECT_EQ(after.Fields(QStringLiteral("code")).Value().toString(), QStringLiteral("E01"));
}

TEST_F(ItemsTest, SaveWritesTheFilteredRowsInCursorOrder) {
  rs_.setFilter(QStringLiteral("qty > 0"));
  rs_.setSort(QStringLiteral("qty DESC"));
  xml::DomDocument doc;
  rs_.Save(doc);
  db::Recordset copy;
  copy.Open(doc);
  EXPECT_EQ(visibleIds(copy), (std::vector<int>{5, 1, 4}));
}

}  // namespace

namespace {

const QString kBom = QString(QChar(0xFEFF));

// A value that begins with U+FEFF is a value like any other: saving and
// reopening the recordset keeps the character (a decoder that takes it for a
// byte-order mark drops it on every read).
TEST_F(ItemsTest, LeadingByteOrderMarkSurvivesSaveAndOpen) {
  const QString names[] = {kBom + QStringLiteral("Bolt"), kBom, kBom + kBom + QStringLiteral("x"),
                           QStringLiteral("a") + kBom};
  for (const QString& name : names) {
    rs_.MoveFirst();
    rs_.Fields(QStringLiteral("name")).setValue(name);
    xml::DomDocument doc;
    rs_.Save(doc);
    db::Recordset copy;
    copy.Open(doc);
    EXPECT_EQ(copy.Fields(QStringLiteral("name")).Value().toString(), name) << name.size();

    // Also through the document's text, as a file on disk would carry it.
    xml::DomDocument reread;
    ASSERT_TRUE(reread.loadXML(doc.xml()));
    db::Recordset again;
    again.Open(reread);
    EXPECT_EQ(again.Fields(QStringLiteral("name")).Value().toString(), name) << name.size();
  }
}

// A lone UTF-16 surrogate has no UTF-8 form: saving it is an error naming the
// problem, never a silent '?'.
TEST_F(ItemsTest, LoneSurrogateIsRefusedWhenSaved) {
  rs_.MoveFirst();
  rs_.Fields(QStringLiteral("name")).setValue(QStringLiteral("ab") + QChar(0xD800));
  xml::DomDocument doc;
  try {
    rs_.Save(doc);
    ADD_FAILURE() << "no error";
  } catch (const db::Error& e) {
    EXPECT_TRUE(e.message().contains(QStringLiteral("surrogate U+d800 at position 3"))) << e.message().toStdString();
  }
}

}  // namespace
