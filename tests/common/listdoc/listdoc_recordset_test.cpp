// List documents to and from recordsets (the recordset's own Save and Open).

#include "common/listdoc/listdoc.h"
#include "platform/db/recordset.h"

#include <gtest/gtest.h>

namespace {

using listdoc::ListDoc;

// An empty voucher document, as "Select *,'A' as editprop From t where 1=2" gives it.
const char* const kTemplate =
    "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882' "
    "xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'>"
    "<s:Schema id='RowsetSchema'><s:ElementType name='row' content='eltOnly' rs:updatable='true'>"
    "<s:AttributeType name='autoid' rs:number='1' rs:nullable='true' rs:writeunknown='true'>"
    "<s:datatype dt:type='int' dt:maxLength='4' rs:precision='10' rs:fixedlength='true'/></s:AttributeType>"
    "<s:AttributeType name='cInvCode' rs:number='2' rs:nullable='true' rs:writeunknown='true'>"
    "<s:datatype dt:type='string' dt:maxLength='20'/></s:AttributeType>"
    "<s:AttributeType name='editprop' rs:number='3'>"
    "<s:datatype dt:type='string' dt:maxLength='1' rs:maybenull='false'/></s:AttributeType>"
    "<s:extends type='rs:rowbase'/></s:ElementType></s:Schema><rs:data/></xml>";

// Follows a voucher from empty template to recordset and back. Rows added through the recordset
// are pending inserts, so they come back inside rs:insert and count as plain data rows only once
// the wrappers are removed.
TEST(ListDocRecordset, RowsAddedToATemplateRecordsetBecomePlainRows) {
  ListDoc voucher = ListDoc::fromXml(QString::fromUtf8(kTemplate));
  ASSERT_TRUE(voucher.makeEditPropWritable());
  db::Recordset rs;
  voucher.toRecordset(rs);
  EXPECT_EQ(rs.RecordCount(), 0);
  // The template declares a length of 1 for editprop; makeEditPropWritable() has widened it to 2,
  // and the recordset takes that from the schema.
  EXPECT_EQ(rs.Fields(QStringLiteral("editprop")).DefinedSize(), 2);
  rs.AddNew({QStringLiteral("autoid"), QStringLiteral("cInvCode"), QStringLiteral("editprop")},
            {1, QStringLiteral("A01"), QStringLiteral("A")});
  // cInvCode is left out on purpose, to follow a null through the whole round trip.
  rs.AddNew({QStringLiteral("autoid"), QStringLiteral("editprop")}, {2, QStringLiteral("A")});

  ListDoc saved = ListDoc::fromRecordset(rs);
  // The same two rows seen two ways: the path through rs:insert finds both, while dataRows() finds
  // none before the unwrapping.
  EXPECT_EQ(saved.document().selectNodes(QStringLiteral("//rs:data/rs:insert/z:row")).length(), 2);
  EXPECT_EQ(saved.dataRows().length(), 0);
  saved.removeInsertWrappers();
  ASSERT_EQ(saved.dataRows().length(), 2);
  const xml::Node second = saved.rowByKey("autoid", QStringLiteral("2"));
  ASSERT_FALSE(second.isNull());
  EXPECT_EQ(ListDoc::value(second, "editprop"), QStringLiteral("A"));
  EXPECT_EQ(ListDoc::value(second, "cInvCode"), std::nullopt);  // null stays null

  // Opened again, the rows are ordinary (not pending) rows.
  db::Recordset again;
  saved.toRecordset(again);
  EXPECT_EQ(again.RecordCount(), 2);
  again.MoveFirst();
  // Had the wrappers stayed, this row would be a pending insert and not an unmodified one.
  EXPECT_EQ(again.Status(), db::adRecUnmodified);
  EXPECT_EQ(again.Fields(QStringLiteral("cInvCode")).Value().toString(), QStringLiteral("A01"));
}

// Row 1 has an empty cInvCode and row 2 has none. The difference must survive the way into a
// recordset and back.
TEST(ListDocRecordset, NullAndEmptyStayApart) {
  // The rows replace the template's empty rs:data element, so the schema stays the same as in the
  // test above.
  const ListDoc list = ListDoc::fromXml(QString::fromUtf8(kTemplate).replace(
      QStringLiteral("<rs:data/>"),
      QStringLiteral("<rs:data><z:row autoid='1' cInvCode='' editprop=''/><z:row autoid='2' editprop=''/></rs:data>")));
  db::Recordset rs;
  list.toRecordset(rs);
  rs.MoveFirst();
  // The null check is needed beside the text comparison, because a null value would also convert
  // to an empty text.
  EXPECT_FALSE(rs.Fields(QStringLiteral("cInvCode")).Value().isNull());
  EXPECT_EQ(rs.Fields(QStringLiteral("cInvCode")).Value().toString(), QString());
  rs.MoveNext();
  EXPECT_TRUE(rs.Fields(QStringLiteral("cInvCode")).Value().isNull());
  const ListDoc back = ListDoc::fromRecordset(rs);
  // The optional tells the cases apart: it holds an empty text for row 1 and nothing at all for
  // row 2.
  EXPECT_EQ(ListDoc::value(back.rowByKey("autoid", QStringLiteral("1")), "cInvCode"), QString(""));
  EXPECT_EQ(ListDoc::value(back.rowByKey("autoid", QStringLiteral("2")), "cInvCode"), std::nullopt);
}

TEST(ListDocRecordset, AClosedRecordsetMakesNoDocument) {
  db::Recordset closed;
  // A recordset that was never opened must raise the database error, not give an empty document.
  EXPECT_THROW(ListDoc::fromRecordset(closed), db::Error);
}

}  // namespace
