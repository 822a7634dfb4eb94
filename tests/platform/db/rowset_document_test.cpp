// Save to and Open from a list document, pending changes included.

#include "db_fixture.h"

#include "platform/db/rowset_xml.h"
#include "platform/dbcore/types.h"
#include "platform/xml/dom.h"

#include <QUuid>

#include <functional>

namespace {

using dbtest::EngineItemsTest;
using dbtest::ItemsTest;
using dbtest::visibleIds;

TEST_F(ItemsTest, SaveThrowsWhenClosed) {
  db::Recordset closed;
  xml::DomDocument doc;
  EXPECT_THROW(closed.Save(doc), db::Error);
}

TEST_F(ItemsTest, ACopyWithoutRowsHasTheSameColumnsAndRowsOfItsOwn) {
  db::Recordset copy = rs_.CopyWithoutRows();
  EXPECT_EQ(copy.RecordCount(), 0);
  EXPECT_EQ(copy.ActiveConnection(), nullptr);
  ASSERT_NO_FATAL_FAILURE(dbtest::expectSameColumns(copy, rs_));

  // Its rows are its own, and go into its document as additions.
  copy.AddNew({QStringLiteral("code"), QStringLiteral("qty")}, {QStringLiteral("E01"), 1.5});
  EXPECT_EQ(copy.RecordCount(), 1);
  EXPECT_EQ(rs_.RecordCount(), 6);
  EXPECT_EQ(copy.Status(), db::adRecNew);
  xml::DomDocument doc;
  copy.Save(doc);
  EXPECT_EQ(doc.selectNodes(QStringLiteral("//rs:insert/z:row")).length(), 1);
}

TEST_F(ItemsTest, ACopyOfSomeRowsHoldsTheirPresentValuesInTheGivenOrderAsRowsRead) {
  rs_.setSort(QStringLiteral("code DESC"));  // D01 C01 B02 B01 a02 A01
  rs_.setAbsolutePosition(4);                // B01, changed but not written
  rs_.Fields(QStringLiteral("name")).setValue(QStringLiteral("Lock nut"));
  rs_.Update();

  db::Recordset copy = rs_.CopyRows({3, 0, 3, 5});
  EXPECT_EQ(copy.ActiveConnection(), nullptr);
  ASSERT_NO_FATAL_FAILURE(dbtest::expectSameColumns(copy, rs_));
  ASSERT_EQ(copy.RecordCount(), 4);
  const QStringList fields{QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("qty"), QStringLiteral("d")};
  const std::vector<QVariantList> expected = {
      {QStringLiteral("B01"), QStringLiteral("Lock nut"), QVariant(), QVariant()},
      {QStringLiteral("D01"), QStringLiteral("O'Brien"), -3.0, QDateTime(QDate(2024, 3, 5), QTime(12, 0))},
      {QStringLiteral("B01"), QStringLiteral("Lock nut"), QVariant(), QVariant()},
      {QStringLiteral("A01"), QStringLiteral("Bolt"), 10.5, QDateTime(QDate(2024, 3, 5), QTime(0, 0))}};
  for (const QVariantList& want : expected) {
    EXPECT_EQ(copy.Status(), db::adRecUnmodified);
    for (qsizetype f = 0; f < fields.size(); ++f) {
      const QVariant got = copy.Fields(fields[f]).Value();
      EXPECT_EQ(got.isNull(), want[f].isNull()) << fields[f].toStdString();
      if (!want[f].isNull()) {
        EXPECT_EQ(got.toString(), want[f].toString()) << fields[f].toStdString();
      }
    }
    copy.MoveNext();
  }

  // Its rows are its own: changing the copy leaves the source as it was.
  copy.MoveFirst();
  copy.Fields(QStringLiteral("name")).setValue(QStringLiteral("Wing nut"));
  copy.Update();
  EXPECT_EQ(rs_.Fields(QStringLiteral("name")).Value().toString(), QStringLiteral("Lock nut"));
  EXPECT_EQ(rs_.RecordCount(), 6);

  EXPECT_EQ(rs_.CopyRows({}).RecordCount(), 0);
  EXPECT_THROW(rs_.CopyRows({6}), db::Error);
  EXPECT_THROW(rs_.CopyRows({-1}), db::Error);
}

TEST_P(EngineItemsTest, DocumentRoundTripKeepsColumnsValuesAndPendingChanges) {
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

INSTANTIATE_TEST_SUITE_P(Engines, EngineItemsTest, ::testing::Values(dbtest::Engine::Sqlite, dbtest::Engine::Postgres),
                         dbtest::engineTestName);

TEST_F(ItemsTest, SaveWritesTheFilteredRowsInCursorOrder) {
  rs_.setFilter(QStringLiteral("qty > 0"));
  rs_.setSort(QStringLiteral("qty DESC"));
  xml::DomDocument doc;
  rs_.Save(doc);
  db::Recordset copy;
  copy.Open(doc);
  EXPECT_EQ(visibleIds(copy), (std::vector<int>{5, 1, 4}));
}

// A value given to a field comes back from the document as it was, both in
// a changed row (written as the change against its original) and in a new
// row (written whole).
struct KeptValue {
  const char* field;
  QVariant value;
  QMetaType::Type type;  // of the value read back; Void for null
};

class DocumentValueTest : public ItemsTest, public ::testing::WithParamInterface<KeptValue> {};

TEST_P(DocumentValueTest, ValueComesBackFromTheDocument) {
  const KeptValue& c = GetParam();
  const QString field = QString::fromLatin1(c.field);
  const QVariant before = rs_.Fields(field).Value();
  rs_.Fields(field).setValue(c.value);
  rs_.Update();
  rs_.AddNew({QStringLiteral("code"), field}, {QStringLiteral("Z01"), c.value});

  xml::DomDocument doc;
  rs_.Save(doc);
  db::Recordset copy;
  copy.Open(doc);

  auto check = [&](const char* where) {
    SCOPED_TRACE(where);
    const QVariant got = copy.Fields(field).Value();
    if (c.type == QMetaType::Void) {
      EXPECT_TRUE(got.isNull());
      return;
    }
    EXPECT_EQ(got.typeId(), static_cast<int>(c.type));
    EXPECT_EQ(got, c.value);
  };
  copy.MoveFirst();
  check("changed row");
  EXPECT_EQ(copy.Fields(field).OriginalValue(), before);
  copy.MoveLast();
  check("new row");
}

INSTANTIATE_TEST_SUITE_P(
    Values, DocumentValueTest,
    ::testing::Values(
        KeptValue{"name", QStringLiteral("a\tb\nc & <d> 'e' \"f\""), QMetaType::QString},
        KeptValue{"name", QString::fromUtf8("\xE6\x9D\x90\xE6\x96\x99 \xC3\xA9 \xCE\xA9"), QMetaType::QString},
        KeptValue{"name", QString::fromUtf8("x \xF0\x9F\x98\x80 & y"), QMetaType::QString},
        KeptValue{"name", QStringLiteral(""), QMetaType::QString}, KeptValue{"name", QVariant(), QMetaType::Void},
        KeptValue{"n", QVariant(qlonglong(2147483647)), QMetaType::LongLong},
        KeptValue{"n", QVariant(qlonglong(-5)), QMetaType::LongLong},
        KeptValue{"qty", QVariant(1234.5678), QMetaType::Double},
        KeptValue{"qty", QVariant(-0.0001), QMetaType::Double}, KeptValue{"flag", QVariant(false), QMetaType::Bool},
        KeptValue{"d", QVariant(QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59, 123))), QMetaType::QDateTime},
        KeptValue{"d", QVariant(QDateTime(QDate(999, 1, 2), QTime(0, 0))), QMetaType::QDateTime},
        KeptValue{"d", QVariant(QDateTime(QDate(1900, 2, 28), QTime(23, 0))), QMetaType::QDateTime},
        KeptValue{"d", QVariant(QDateTime(QDate(2000, 2, 29), QTime(0, 0, 1))), QMetaType::QDateTime},
        KeptValue{"d", QVariant(QDateTime(QDate(1, 1, 1), QTime(12, 0))), QMetaType::QDateTime},
        KeptValue{"d", QVariant(QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59))), QMetaType::QDateTime}));

// What a document holds is taken into the column's form on opening: currency
// to four places, GUIDs in upper case within braces.
TEST(DocumentOpenTest, ValuesTakeTheirColumnsForm) {
  db::PersistedRowset rowset;
  db::ColumnInfo money;
  money.name = QStringLiteral("price");
  money.type = db::DataType::Currency;
  db::ColumnInfo guid;
  guid.name = QStringLiteral("uid");
  guid.type = db::DataType::GUID;
  rowset.columns = {money, guid};
  db::PersistedRow row;
  row.values = {QVariant(1.23456), QVariant(QStringLiteral("6f9619ff-8b86-d011-b42d-00c04fc964ff"))};
  rowset.rows.push_back(row);
  row.state = db::RowState::Modified;
  row.original = {QVariant(2.00005), QVariant(QStringLiteral("6f9619ff-8b86-d011-b42d-00c04fc964fe"))};
  rowset.rows.push_back(row);
  xml::DomDocument doc;
  db::writeRowsetXml(rowset, doc);

  db::Recordset rs;
  rs.Open(doc);
  ASSERT_EQ(rs.RecordCount(), 2);
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
    EXPECT_DOUBLE_EQ(rs.Fields(QStringLiteral("price")).Value().toDouble(), 1.2346);
    EXPECT_EQ(rs.Fields(QStringLiteral("uid")).Value(),
              QVariant(QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}")));
  }
  rs.MoveLast();
  // Written by the system's one rounding: the decimal 2.00005 shows, half away from zero.
  EXPECT_DOUBLE_EQ(rs.Fields(QStringLiteral("price")).OriginalValue().toDouble(), 2.0001);
  EXPECT_EQ(rs.Fields(QStringLiteral("uid")).OriginalValue(),
            QVariant(QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FE}")));
}

// Documents written one after another from column sets that differ in one
// property each describe their own columns, whichever was written before.
TEST(DocumentSchemaTest, EachDocumentDescribesItsOwnColumns) {
  db::ColumnInfo base;
  base.name = QStringLiteral("iQuantity");
  base.type = db::DataType::Decimal;
  base.precision = 18;
  base.scale = 4;
  base.baseTable = QStringLiteral("rdrecords");
  base.baseColumn = QStringLiteral("iQuantity");
  struct Variant {
    const char* what;
    std::function<void(db::ColumnInfo&)> change;
    std::function<QString(const db::ColumnInfo&)> read;
  };
  const std::vector<Variant> variants = {
      {"name", [](db::ColumnInfo& c) { c.name = QStringLiteral("iNum"); },
       [](const db::ColumnInfo& c) { return c.name; }},
      {"type", [](db::ColumnInfo& c) { c.type = db::DataType::Integer; },
       [](const db::ColumnInfo& c) { return QString::number(static_cast<int>(c.type)); }},
      {"scale", [](db::ColumnInfo& c) { c.scale = 2; },
       [](const db::ColumnInfo& c) { return QString::number(c.scale); }},
      {"key", [](db::ColumnInfo& c) { c.keyColumn = true; },
       [](const db::ColumnInfo& c) { return QString::number(c.keyColumn); }},
      {"nullable", [](db::ColumnInfo& c) { c.nullable = false; },
       [](const db::ColumnInfo& c) { return QString::number(c.nullable); }},
      {"table", [](db::ColumnInfo& c) { c.baseTable = QStringLiteral("rdrecord"); },
       [](const db::ColumnInfo& c) { return c.baseTable; }},
      {"column", [](db::ColumnInfo& c) { c.baseColumn = QStringLiteral("iNum"); },
       [](const db::ColumnInfo& c) { return c.baseColumn; }},
      {"catalog", [](db::ColumnInfo& c) { c.baseCatalog = QStringLiteral("UFDATA"); },
       [](const db::ColumnInfo& c) { return c.baseCatalog; }},
  };
  auto written = [](const db::ColumnInfo& column) {
    db::PersistedRowset rowset;
    rowset.columns = {column};
    xml::DomDocument doc;
    db::writeRowsetXml(rowset, doc);
    const db::PersistedRowset read = db::readRowsetXml(doc);
    EXPECT_EQ(read.columns.size(), 1u);
    return read.columns.empty() ? db::ColumnInfo() : read.columns.front();
  };
  for (const Variant& variant : variants) {
    SCOPED_TRACE(variant.what);
    db::ColumnInfo other = base;
    variant.change(other);
    ASSERT_NE(variant.read(other), variant.read(base));
    for (int round = 0; round < 2; ++round) {
      EXPECT_EQ(variant.read(written(base)), variant.read(base));
      EXPECT_EQ(variant.read(written(other)), variant.read(other));
    }
  }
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

namespace {

// XML cannot hold a NUL, not even as a character reference: saving one is an
// error, never a value cut at the NUL, whichever way the row is written (a
// changed row, a new one).
TEST_F(ItemsTest, NulIsRefusedWhenSaved) {
  const QString bad = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
  const std::function<void(db::Recordset&)> changes[] = {
      [&](db::Recordset& rs) { rs.Fields(QStringLiteral("name")).setValue(bad); },
      [&](db::Recordset& rs) { rs.Fields(QStringLiteral("code")).setValue(QString(QChar(0))); },
      [&](db::Recordset& rs) {
        rs.AddNew({QStringLiteral("code"), QStringLiteral("name")}, {QStringLiteral("E01"), bad});
      },
  };
  for (const auto& change : changes) {
    db::Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM items ORDER BY id"), connection_, db::adOpenStatic,
            db::adLockBatchOptimistic);
    rs.MoveFirst();
    change(rs);
    rs.Update();
    xml::DomDocument doc;
    try {
      rs.Save(doc);
      ADD_FAILURE() << "no error";
    } catch (const db::Error& e) {
      EXPECT_TRUE(e.message().contains(QStringLiteral("NUL character"))) << e.message().toStdString();
    }
  }
}

}  // namespace

namespace {

using dbtest::Engine;

// A control character that XML 1.0 cannot hold, typed by the clerk, is
// refused when the recordset is saved, naming the row, the column and the
// character; nothing is written (the document stays as it was) and the
// clerk's input stays in the recordset, so that mending the one value saves
// the rest.
TEST_P(EngineItemsTest, ControlCharacterIsRefusedWhenSavedAndTheRestIsKept) {
  rs_.setAbsolutePosition(2);
  rs_.Fields(QStringLiteral("name")).setValue(QStringLiteral("Washer"));
  rs_.Update();
  rs_.setAbsolutePosition(4);
  rs_.Fields(QStringLiteral("name")).setValue(QStringLiteral("Cap") + QChar(0x1B) + QStringLiteral("nut"));
  rs_.Update();
  rs_.AddNew({QStringLiteral("code"), QStringLiteral("qty")}, {QStringLiteral("E01"), 1.5});

  xml::DomDocument doc;
  ASSERT_TRUE(doc.loadXML(QStringLiteral("<earlier/>")));
  try {
    rs_.Save(doc);
    ADD_FAILURE() << "no error";
  } catch (const db::Error& e) {
    EXPECT_TRUE(e.message().contains(QStringLiteral("row 4, column name"))) << e.message().toStdString();
    EXPECT_TRUE(e.message().contains(QStringLiteral("U+001B"))) << e.message().toStdString();
  }
  EXPECT_EQ(doc.xml(), QStringLiteral("<earlier/>"));

  EXPECT_EQ(rs_.RecordCount(), 7);
  rs_.setAbsolutePosition(4);
  rs_.Fields(QStringLiteral("name")).setValue(QStringLiteral("Cap nut"));
  rs_.Update();
  rs_.Save(doc);
  db::Recordset copy;
  copy.Open(doc);
  copy.setAbsolutePosition(2);
  EXPECT_EQ(copy.Fields(QStringLiteral("name")).Value().toString(), QStringLiteral("Washer"));
  copy.setAbsolutePosition(4);
  EXPECT_EQ(copy.Fields(QStringLiteral("name")).Value().toString(), QStringLiteral("Cap nut"));
  copy.MoveLast();
  EXPECT_EQ(copy.Fields(QStringLiteral("code")).Value().toString(), QStringLiteral("E01"));
}

// Whatever text the database gives, the saved document opens again with the
// same values: SQLite keeps a name longer than its column's declared length
// (a server refuses it), and the document then declares the longer length.
TEST_P(EngineItemsTest, TextLongerThanItsColumnSurvivesSaveAndOpen) {
  const QString longName = QStringLiteral("A name longer than twenty");  // 25 characters; the column is nvarchar(20)
  try {
    connection_.Execute(QStringLiteral("UPDATE items SET name = '%1' WHERE id = 1").arg(longName));
  } catch (const db::Error&) {
    EXPECT_EQ(GetParam(), Engine::Postgres) << "only a server holds text to its length";
  }
  db::Recordset rs;
  rs.Open(QStringLiteral("SELECT * FROM items ORDER BY id"), connection_, db::adOpenStatic, db::adLockBatchOptimistic);
  xml::DomDocument doc;
  rs.Save(doc);
  xml::DomDocument reread;
  ASSERT_TRUE(reread.loadXML(doc.xml()));
  db::Recordset copy;
  copy.Open(reread);
  ASSERT_EQ(copy.RecordCount(), rs.RecordCount());
  for (rs.MoveFirst(), copy.MoveFirst(); !rs.Eof(); rs.MoveNext(), copy.MoveNext())
    EXPECT_EQ(copy.Fields(QStringLiteral("name")).Value(), rs.Fields(QStringLiteral("name")).Value());
  EXPECT_GE(copy.Fields(QStringLiteral("name")).DefinedSize(), 20);
  if (GetParam() == Engine::Sqlite) {
    EXPECT_EQ(copy.Fields(QStringLiteral("name")).DefinedSize(), longName.size());
    copy.MoveFirst();
    EXPECT_EQ(copy.Fields(QStringLiteral("name")).Value().toString(), longName);
  }
}

}  // namespace
