/*
 * Checks list documents as XML: reading rows and columns, the voucher conventions for added and
 * default rows, and the lookup of rows by key. Most tests start from one fixed schema with three
 * small rows, or from an empty template written by the rowset code. Changes that fail are checked
 * to leave the text as it was. The key lookup is compared with a plain XPath search, including
 * after edits that bypass ListDoc.
 */
#include "common/listdoc/listdoc.h"
#include "platform/db/rowset_xml.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {

using listdoc::ListDoc;

// The schema part only: the root element stays open, and document() adds the rows and the closing
// tag. It declares four columns, and rs:maybenull stands in it twice, which the test of its
// removal relies on.
const char* const kHeader =
    "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882' "
    "xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'>"
    "<s:Schema id='RowsetSchema'><s:ElementType name='row' content='eltOnly' rs:updatable='true'>"
    "<s:AttributeType name='selcol' rs:number='1' rs:writeunknown='true'>"
    "<s:datatype dt:type='string' dt:maxLength='1' rs:maybenull='false'/></s:AttributeType>"
    "<s:AttributeType name='modid' rs:number='2' rs:maybenull='false'>"
    "<s:datatype dt:type='int' dt:maxLength='4' rs:precision='10' rs:fixedlength='true'/></s:AttributeType>"
    "<s:AttributeType name='cInvCode' rs:number='3' rs:nullable='true'>"
    "<s:datatype dt:type='string' dt:maxLength='20'/></s:AttributeType>"
    "<s:AttributeType name='editprop' rs:number='4' rs:nullable='true'>"
    "<s:datatype dt:type='string' dt:maxLength='1'/></s:AttributeType>"
    "<s:extends type='rs:rowbase'/></s:ElementType></s:Schema>";

// `rows` has to bring its own rs:data element, since nothing here adds one.
QString document(const char* rows) {
  return QString::fromUtf8(kHeader) + QString::fromUtf8(rows) + QStringLiteral("</xml>");
}

// The cInvCode values cover three cases: a text in row 1, null in row 2 and the empty text in row
// 3. Rows 1 and 3 are chosen, row 2 is not.
ListDoc threeRows() {
  return ListDoc::fromXml(
      document("<rs:data>"
               "<z:row selcol='Y' modid='1' cInvCode='A01'/>"
               "<z:row selcol='' modid='2'/>"
               "<z:row selcol='Y' modid='3' cInvCode=''/>"
               "</rs:data>"));
}

// A row without the column gives "<null>", so a missing key shows up in a failed comparison and
// isn't mistaken for an empty one.
QStringList keys(const xml::NodeList& rows, const char* column = "modid") {
  QStringList out;
  for (const xml::Node& r : rows) out << r.getAttribute(column).value_or(QStringLiteral("<null>"));
  return out;
}

// ------------------------------------------------------------------ rows, nulls, chosen rows, column names

TEST(ListDocRows, NullIsAnAbsentAttribute) {
  const ListDoc list = threeRows();
  const xml::Node second = list.rowByKey("modid", QStringLiteral("2"));
  ASSERT_FALSE(second.isNull());
  EXPECT_EQ(ListDoc::value(second, "cInvCode"), std::nullopt);
  // An XPath test against '' finds the empty value, not the null one.
  EXPECT_EQ(keys(list.document().selectNodes(QStringLiteral("//z:row[@cInvCode = '']"))), QStringList{"3"});
  // Row 3 has the attribute with no text, so the optional holds a value, unlike that of row 2.
  EXPECT_EQ(ListDoc::value(list.rowByKey("modid", QStringLiteral("3")), "cInvCode"), QString(""));
}

TEST(ListDocRows, RowsAndChosenRows) {
  const ListDoc list = threeRows();
  EXPECT_EQ(list.rowCount(), 3);
  // Only rows whose selcol is 'Y' count as chosen; row 2 has an empty selcol.
  EXPECT_EQ(keys(list.chosenRows()), (QStringList{"1", "3"}));
  EXPECT_EQ(list.chosenCount(), 2);
  EXPECT_EQ(keys(list.dataRows()), (QStringList{"1", "2", "3"}));
}

// The chosen rows go into a document of their own with the same columns, and the source keeps all
// its rows. With nothing chosen, the schema and the rs:data element must still be there.
TEST(ListDocRows, ChosenDocument) {
  const ListDoc list = threeRows();
  const ListDoc chosen = list.chosenDocument();
  EXPECT_EQ(keys(chosen.rows()), (QStringList{"1", "3"}));
  EXPECT_EQ(chosen.columnNames(), list.columnNames());
  EXPECT_EQ(list.rowCount(), 3);  // the source is untouched
  EXPECT_FALSE(chosen.xml().contains(QStringLiteral("modid=\"2\"")));

  // Nothing chosen: a document with its schema and no z:row at all.
  ListDoc none = threeRows();
  // Emptying selcol in every row takes back the choice without removing any row from the source.
  for (const xml::Node& r : none.rows()) none.setValue(r, "selcol", QString());
  const ListDoc empty = none.chosenDocument();
  EXPECT_EQ(empty.rowCount(), 0);
  EXPECT_FALSE(empty.xml().contains(QStringLiteral("z:row")));
  EXPECT_EQ(empty.columnNames().size(), 4);
  EXPECT_FALSE(empty.document().selectSingleNode(QStringLiteral("//rs:data")).isNull());
}

// One exact name is matched with its case, so callers that don't know the spelling pass several.
// Those are tried in the order given, and the first one present gives the value.
TEST(ListDocRows, ColumnsAreCaseSensitiveAndFoundUnderSpellings) {
  const ListDoc list = threeRows();
  const xml::Node row = list.rowByKey("modid", QStringLiteral("1"));
  EXPECT_EQ(ListDoc::value(row, "cinvcode"), std::nullopt);
  EXPECT_EQ(ListDoc::value(row, "cInvCode"), QStringLiteral("A01"));
  struct Case {
    std::initializer_list<QAnyStringView> spellings;
    std::optional<QString> value;
  };
  // The last case shows the order at work: selcol and cInvCode both exist in row 1, and the result
  // is "Y", not "A01".
  const Case cases[] = {
      {{"CINVCODE", "cinvcode", "cInvCode"}, QStringLiteral("A01")},
      {{"cInvCode", "CINVCODE"}, QStringLiteral("A01")},
      {{"INVCODE", "invcode"}, std::nullopt},
      {{"selcol", "cInvCode"}, QStringLiteral("Y")},
  };
  for (const Case& c : cases) EXPECT_EQ(ListDoc::valueOf(row, c.spellings), c.value);
  EXPECT_EQ(list.findColumn({"CINVCODE", "cinvcode", "cInvCode", "invcode"}), QStringLiteral("cInvCode"));
  // No spelling fits, so the result is an empty name and not an error.
  EXPECT_EQ(list.findColumn({"INVCODE", "invcode"}), QString());
  EXPECT_EQ(list.columnNames(), (QStringList{"selcol", "modid", "cInvCode", "editprop"}));
}

// A column's type may stand on a datatype element inside it, as for dvdate, or on the
// AttributeType itself, as for inum. Columns without a type, and names the schema doesn't have,
// count as text.
TEST(ListDocRows, OnlyTextColumnsHoldTheEmptyText) {
  const ListDoc list = ListDoc::fromXml(
      QString::fromUtf8(kHeader).replace(
          QStringLiteral("<s:extends"),
          QStringLiteral(
              "<s:AttributeType name='inum' rs:number='5' dt:type='number'/>"
              "<s:AttributeType name='dvdate' rs:number='6'><s:datatype dt:type='dateTime'/></s:AttributeType>"
              "<s:AttributeType name='cmemo' rs:number='7'/><s:extends")) +
      QStringLiteral("<rs:data/></xml>"));
  const struct {
    const char16_t* column;
    bool text;
  } cases[] = {{u"selcol", true}, {u"cInvCode", true}, {u"cmemo", true},   {u"absent", true},
               {u"modid", false}, {u"inum", false},    {u"dvdate", false}, {u"cinvcode", true}};
  // "cinvcode" differs from the declared column in case only, so it is treated as an unknown name
  // and gives true for that reason.
  for (const auto& c : cases)
    EXPECT_EQ(list.holdsText(QStringView(c.column)), c.text) << QString::fromUtf16(c.column).toStdString();
}

// ------------------------------------------------------------------ voucher documents: editprop, pending inserts,
// default row

// An empty voucher document as "Select *,'A' as editprop From t where 1=2" gives it.
xml::DomDocument emptyTemplate() {
  // Built through the rowset writer and not from a fixed text, so these tests also depend on the
  // schema that writer produces. No rows are added, so the template holds columns only.
  db::PersistedRowset rs;
  db::ColumnInfo id;
  id.name = QStringLiteral("autoid");
  id.type = db::DataType::Integer;
  db::ColumnInfo code;
  code.name = QStringLiteral("cInvCode");
  code.type = db::DataType::VarWChar;
  code.definedSize = 20;
  db::ColumnInfo editprop;
  editprop.name = QStringLiteral("editprop");
  editprop.type = db::DataType::VarWChar;
  editprop.definedSize = 1;
  // editprop is a constant in the query, so it can't be null, unlike the other two columns.
  editprop.maybeNull = false;
  rs.columns = {id, code, editprop};
  xml::DomDocument doc;
  db::writeRowsetXml(rs, doc);
  return doc;
}

// The change has to reach the schema in two places: the column is marked writable, and its length
// goes from 1 to 2. It is checked in the XML and again as the rowset reader sees it.
TEST(ListDocConventions, EditPropMadeWritable) {
  ListDoc list(emptyTemplate());
  ASSERT_TRUE(list.makeEditPropWritable());
  const xml::Node type = list.document().selectSingleNode(QStringLiteral("//s:AttributeType[@name='editprop']"));
  EXPECT_EQ(type.getAttribute("rs:writeunknown"), QStringLiteral("true"));
  EXPECT_EQ(type.selectSingleNode(QStringLiteral("s:datatype")).getAttribute("dt:maxLength"), QStringLiteral("2"));
  // The rowset reads the new length back.
  const db::PersistedRowset rs = db::readRowsetXml(list.document());
  // Index 2 is editprop, the third column of the template.
  EXPECT_EQ(rs.columns[2].definedSize, 2);
  EXPECT_TRUE(rs.columns[2].writeUnknown);

  // Renaming the column in the schema gives a document without editprop; the call then reports
  // false.
  ListDoc without = threeRows();
  without.document()
      .selectSingleNode(QStringLiteral("//s:AttributeType[@name='editprop']"))
      .setAttribute("name", QStringLiteral("other"));
  EXPECT_FALSE(without.makeEditPropWritable());
}

// Added rows are pending inserts until the wrappers go. In between, a path that expects rows
// directly under rs:data misses them, while a search at any depth finds them.
TEST(ListDocConventions, RowsAddedToATemplateSitInsideRsInsertUntilUnwrapped) {
  ListDoc list(emptyTemplate());
  list.makeEditPropWritable();
  list.addRow({{"autoid", "1"}, {"cInvCode", "A01"}, {"editprop", "A"}});
  list.addRow({{"autoid", "2"}, {"editprop", "A"}});
  const xml::DomDocument doc = list.document();
  EXPECT_EQ(doc.selectNodes(QStringLiteral("//rs:data/rs:insert/z:row")).length(), 2);
  // Both rows share a single wrapper; the second addRow() must not open another.
  EXPECT_EQ(doc.selectNodes(QStringLiteral("//rs:insert")).length(), 1);
  EXPECT_EQ(doc.selectNodes(QStringLiteral("//rs:data/z:row")).length(), 0);
  EXPECT_EQ(list.rowCount(), 2);  // "//z:row" sees them
  // ADO reads them as pending inserts.
  const db::PersistedRowset pending = db::readRowsetXml(doc);
  ASSERT_EQ(pending.rows.size(), 2u);
  EXPECT_EQ(pending.rows[0].state, db::RowState::Inserted);

  // Unwrapping moves the rows up without losing their order, their values or the null in row 2.
  list.removeInsertWrappers();
  EXPECT_FALSE(list.xml().contains(QStringLiteral("<rs:insert>")));
  EXPECT_EQ(keys(list.dataRows(), "autoid"), (QStringList{"1", "2"}));
  EXPECT_EQ(ListDoc::value(list.rowByKey("autoid", QStringLiteral("1")), "cInvCode"), QStringLiteral("A01"));
  EXPECT_EQ(ListDoc::value(list.rowByKey("autoid", QStringLiteral("2")), "cInvCode"), std::nullopt);
  const db::PersistedRowset plain = db::readRowsetXml(list.document());
  ASSERT_EQ(plain.rows.size(), 2u);
  // The same rows, read again, are now existing rows and no longer inserts.
  EXPECT_EQ(plain.rows[1].state, db::RowState::Unchanged);
}

// An extra attribute on rs:insert makes the unwrapping fail. The error must leave the text and the
// row exactly as they were, not half unwrapped.
TEST(ListDocConventions, UnwrappingThatWouldBreakTheTextKeepsTheRows) {
  ListDoc list(emptyTemplate());
  list.addRow({{"autoid", "1"}});
  list.document().selectSingleNode(QStringLiteral("//rs:insert")).setAttribute("note", QStringLiteral("x"));
  const QString before = list.xml();
  EXPECT_THROW(list.removeInsertWrappers(), xml::Error);
  EXPECT_EQ(list.xml(), before);
  EXPECT_EQ(list.rowCount(), 1);
}

// A column name with a space can't be an XML attribute name, and the refused row must not stay
// behind empty. A document without rs:data has no place for a row, which is an error too.
TEST(ListDocConventions, AddRowNeedsRsDataAndValidNames) {
  ListDoc list(emptyTemplate());
  EXPECT_THROW(list.addRow({{"bad name", "1"}}), xml::Error);
  EXPECT_EQ(list.rowCount(), 0);
  ListDoc noData = ListDoc::fromXml(QStringLiteral("<root/>"));
  EXPECT_THROW(noData.addRow({{"a", "1"}}), xml::Error);
}

TEST(ListDocConventions, DefaultRowInjected) {
  // The last value holds the characters that XML must escape, to show that values are escaped on
  // the way in and read back unchanged.
  const std::vector<xml::Attribute> defaults = {{"editprop", ""},
                                                {"dproductquantity", "1.00"},
                                                {"brdflag", "0"},
                                                {"biscomplement", "0"},
                                                {"cMemo", "a&b<c>\"d'"}};
  ListDoc list(emptyTemplate());
  ASSERT_TRUE(list.injectDefaultRow(defaults));
  ASSERT_EQ(list.rowCount(), 1);
  const xml::Node row = list.dataRows().item(0);
  // The comparison covers names, values and their order, and includes columns that the template's
  // schema doesn't declare.
  EXPECT_EQ(ListDoc::columnValues(row), defaults);

  // Into a document that has rows, the default row comes first.
  ListDoc withRows = threeRows();
  ASSERT_TRUE(withRows.injectDefaultRow({{"modid", "0"}}));
  EXPECT_EQ(keys(withRows.rows()), (QStringList{"0", "1", "2", "3"}));

  // A bad name leaves the document as it was.
  const QString before = withRows.xml();
  EXPECT_THROW(withRows.injectDefaultRow({{"no good", "1"}}), xml::Error);
  EXPECT_EQ(withRows.xml(), before);

  ListDoc noData = ListDoc::fromXml(QStringLiteral("<root/>"));
  // A missing rs:data is reported by false here, where addRow() throws, and the document isn't
  // changed.
  EXPECT_FALSE(noData.injectDefaultRow(defaults));
  EXPECT_EQ(noData.xml(), QStringLiteral("<root/>"));
}

// ------------------------------------------------------------------ moved rows, schema flags, other host documents

TEST(ListDocConventions, AttributeWalkSkipsTheRowNamespace) {
  // Moving a row node between documents can leave a namespace declaration among its attributes.
  // Code that walks the attributes as columns has to skip it.
  ListDoc from = threeRows();
  ListDoc to = ListDoc::fromXml(document("<rs:data/>"));
  xml::Node data = to.document().selectSingleNode(QStringLiteral("//rs:data"));
  const xml::Node moved = data.appendChild(from.rowByKey("modid", QStringLiteral("1")));
  // Makes sure the declaration really is there, and first; otherwise the comparison below would
  // prove nothing about skipping it.
  ASSERT_EQ(moved.attributes().front().name, QStringLiteral("xmlns:z"));
  const std::vector<xml::Attribute> expected = {{"selcol", "Y"}, {"modid", "1"}, {"cInvCode", "A01"}};
  EXPECT_EQ(ListDoc::columnValues(moved), expected);
  EXPECT_TRUE(ListDoc::isNamespaceDeclaration(u"xmlns:z"));
  EXPECT_TRUE(ListDoc::isNamespaceDeclaration(u"xmlns"));
  // Only "xmlns" itself or the prefix "xmlns:" marks a declaration, so a column whose name merely
  // begins with these letters is kept.
  EXPECT_FALSE(ListDoc::isNamespaceDeclaration(u"xmlnsx"));
  // Both documents' key lookups follow the move.
  EXPECT_TRUE(from.rowByKey("modid", QStringLiteral("1")).isNull());
  EXPECT_EQ(to.rowByKey("modid", QStringLiteral("1")), moved);
}

TEST(ListDocConventions, MaybeNullRemovedEverywhere) {
  ListDoc list = threeRows();
  // Needs more than one occurrence, so that removing just the first would not pass.
  ASSERT_GT(list.xml().count(QStringLiteral("rs:maybenull")), 1);
  list.removeMaybeNull();
  EXPECT_FALSE(list.xml().contains(QStringLiteral("rs:maybenull")));
  EXPECT_EQ(list.columnNames().size(), 4);
}

TEST(ListDocConventions, OtherHostDocumentsUseTheSameVocabulary) {
  // No schema here, and the rows sit below elements of their own, not directly under rs:data. Row
  // lookup and key search work at any depth, and the parent tells which group a row belongs to.
  const ListDoc check = ListDoc::fromXml(
      QStringLiteral("<xml xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'><rs:data>"
                     "<zeroout><zerocaption>c</zerocaption><z:row cinvcode='A'/><z:row cinvcode='B'/></zeroout>"
                     "<toplow><z:row cinvcode='C'/></toplow></rs:data></xml>"));
  EXPECT_EQ(keys(check.rows(), "cinvcode"), (QStringList{"A", "B", "C"}));
  EXPECT_EQ(check.document().selectNodes(QStringLiteral("//rs:data/zeroout/z:row")).length(), 2);
  EXPECT_EQ(check.document().selectSingleNode(QStringLiteral("//rs:data/zeroout/zerocaption")).text(),
            QStringLiteral("c"));
  EXPECT_EQ(check.rowByKey("cinvcode", QStringLiteral("C")).parentNode().nodeName(), QStringLiteral("toplow"));
}

TEST(ListDocConventions, MalformedTextIsRefused) {
  EXPECT_THROW(ListDoc::fromXml(QStringLiteral("<xml><rs:data>")), xml::Error);
}

// A character XML does not have, written as a reference, makes a text that is
// no list document: it is refused naming the row and the column, instead of
// read as a value cut at a NUL or with U+FFFD in place of the character. A
// default row with such a character is refused too, the document kept.
TEST(ListDocConventions, CharactersXmlDoesNotHaveAreRefused) {
  // A NUL, half of a surrogate pair, a number past the last Unicode character and a control
  // character: XML 1.0 allows none of them, even as a reference.
  for (const char* reference : {"&#0;", "&#xD800;", "&#x110000;", "&#x1F;"}) {
    const QString text = document(
                             "<rs:data><z:row selcol='Y' modid='1' cInvCode='A01'/>"
                             "<z:row selcol='' modid='2' cInvCode='B%1C'/></rs:data>")
                             .arg(QLatin1String(reference));
    // Caught by hand and not with EXPECT_THROW, because the message has to be checked as well: it
    // must name the reference, the column and the row, counted from 1.
    try {
      ListDoc::fromXml(text);
      ADD_FAILURE() << "no error for " << reference;
    } catch (const xml::Error& e) {
      EXPECT_TRUE(e.message().contains(QStringLiteral("\"%1\" stands for").arg(QLatin1String(reference))))
          << e.message().toStdString();
      EXPECT_TRUE(e.message().contains(QLatin1String("in attribute \"cInvCode\" of <z:row> number 2")))
          << e.message().toStdString();
    }
  }

  ListDoc list = ListDoc::fromXml(document("<rs:data/>"));
  const QString before = list.xml();
  // Here the character itself is passed, not a reference, so the check has to work on values as
  // well as on parsed text.
  EXPECT_THROW(list.injectDefaultRow({{QStringLiteral("cInvCode"), QStringLiteral("A") + QChar(1)}}), xml::Error);
  EXPECT_EQ(list.xml(), before);
  EXPECT_EQ(list.rowCount(), 0);
}

// ------------------------------------------------------------------ the key index

// What "//z:row[@column = 'value']" finds: the oracle for the index.
xml::Node byXPath(const ListDoc& list, const char* column, const QString& value) {
  // Gives the first match in document order, the same rule the index keeps for duplicate keys. The
  // value goes into the path unescaped, so it must not contain an apostrophe.
  return list.document().selectSingleNode(QStringLiteral("//z:row[@%1 = '%2']").arg(QLatin1String(column), value));
}

// Starts at -1 and usually runs past the keys in use, so keys that no row has are compared too;
// both sides must then give a null node.
void expectIndexMatchesXPath(const ListDoc& list, const char* column, int maxKey) {
  for (int k = -1; k <= maxKey; ++k) {
    const QString key = QString::number(k);
    EXPECT_EQ(list.rowByKey(column, key), byXPath(list, column, key)) << column << "=" << k;
  }
}

// Adding, removing and re-keying through ListDoc must show in the next lookup. The first
// comparison builds the index, so the later steps test a change to an existing one.
TEST(ListDocIndex, FollowsChangesMadeThroughListDoc) {
  ListDoc list = threeRows();
  expectIndexMatchesXPath(list, "modid", 5);
  const xml::Node added = list.addRow({{"selcol", ""}, {"modid", "4"}});
  EXPECT_EQ(list.rowByKey("modid", QStringLiteral("4")), added);
  list.removeRow(list.rowByKey("modid", QStringLiteral("2")));
  EXPECT_TRUE(list.rowByKey("modid", QStringLiteral("2")).isNull());
  // Re-keying has two sides: the old key must find nothing and the new key must find the same row.
  list.setValue(list.rowByKey("modid", QStringLiteral("3")), "modid", QStringLiteral("30"));
  EXPECT_TRUE(list.rowByKey("modid", QStringLiteral("3")).isNull());
  EXPECT_EQ(ListDoc::value(list.rowByKey("modid", QStringLiteral("30")), "cInvCode"), QString(""));
  // Setting nullopt removes the attribute, so the row stays in the document but no key finds it.
  list.setValue(list.rowByKey("modid", QStringLiteral("30")), "modid", std::nullopt);
  EXPECT_TRUE(list.rowByKey("modid", QStringLiteral("30")).isNull());
  expectIndexMatchesXPath(list, "modid", 40);
  // A second key column has its own index.
  EXPECT_EQ(ListDoc::value(list.rowByKey("cInvCode", QStringLiteral("A01")), "modid"), QStringLiteral("1"));
  EXPECT_THROW(list.removeRow(xml::Node()), xml::Error);
  // This row comes from another document. It has a key that exists here as well, yet it is refused
  // and not matched by that key.
  EXPECT_THROW(list.removeRow(threeRows().rowByKey("modid", QStringLiteral("1"))), xml::Error);
}

// Rows a and b share key 1 and c has key 2. Removing a leaves b as the first. Giving c key 1
// changes nothing, as b stands before it. Moving b to key 9 finally brings c forward.
TEST(ListDocIndex, DuplicateKeysGiveTheFirstRowInDocumentOrder) {
  ListDoc list =
      ListDoc::fromXml(document("<rs:data><z:row modid='1' n='a'/><z:row modid='1' n='b'/>"
                                "<z:row modid='2' n='c'/></rs:data>"));
  EXPECT_EQ(ListDoc::value(list.rowByKey("modid", QStringLiteral("1")), "n"), QStringLiteral("a"));
  list.removeRow(list.rowByKey("modid", QStringLiteral("1")));
  EXPECT_EQ(ListDoc::value(list.rowByKey("modid", QStringLiteral("1")), "n"), QStringLiteral("b"));
  list.setValue(list.rowByKey("modid", QStringLiteral("2")), "modid", QStringLiteral("1"));
  EXPECT_EQ(ListDoc::value(list.rowByKey("modid", QStringLiteral("1")), "n"), QStringLiteral("b"));
  list.setValue(list.rowByKey("modid", QStringLiteral("1")), "modid", QStringLiteral("9"));
  EXPECT_EQ(ListDoc::value(list.rowByKey("modid", QStringLiteral("1")), "n"), QStringLiteral("c"));
  expectIndexMatchesXPath(list, "modid", 10);
}

TEST(ListDocIndex, RebuiltAfterChangesMadeOutsideListDoc) {
  ListDoc list = threeRows();
  // `doc` refers to the same document as `list`, so the edits below change the list without
  // ListDoc being called.
  xml::DomDocument doc = list.document();
  ASSERT_FALSE(list.rowByKey("modid", QStringLiteral("1")).isNull());  // index built

  // The edits build on each other, so their order matters. The keys go from 1, 2, 3 to 11, 2, 3,
  // then 11, 3, then 11, 3, 5, then 11, 5 with one row left without a key. The reload brings back
  // 1, 2, 3, and the last edit adds 7.
  const std::vector<std::pair<const char*, std::function<void()>>> edits = {
      {"re-key",
       [&] {
         doc.selectSingleNode(QStringLiteral("//z:row[@modid='1']")).setAttribute("modid", QStringLiteral("11"));
       }},
      {"remove",
       [&] {
         xml::Node r = doc.selectSingleNode(QStringLiteral("//z:row[@modid='2']"));
         r.parentNode().removeChild(r);
       }},
      {"add clone",
       [&] {
         // Only the clone gets key 5; the original keeps 3, which the next edit looks for.
         xml::Node r = doc.selectSingleNode(QStringLiteral("//z:row[@modid='3']")).cloneNode(true);
         r.setAttribute("modid", QStringLiteral("5"));
         doc.selectSingleNode(QStringLiteral("//rs:data")).appendChild(r);
       }},
      {"remove key attribute",
       [&] { doc.selectSingleNode(QStringLiteral("//z:row[@modid='3']")).removeAttribute("modid"); }},
      {"reload", [&] { doc.loadXML(threeRows().xml()); }},
      {"wrapper removal",
       [&] {
         list.addRow({{"modid", "7"}});
         ListDoc other(doc);  // a second wrapper changes the same document
         other.removeInsertWrappers();
       }},
  };
  for (const auto& [name, edit] : edits) {
    SCOPED_TRACE(name);
    edit();
    // Compared after every edit, which also builds the index again before the next one has to
    // outdate it.
    expectIndexMatchesXPath(list, "modid", 12);
  }
}

// Mixes changes made through ListDoc with changes made on the nodes directly. The seed is fixed,
// so a failure can be repeated. With 30 possible keys and 400 rounds, duplicates are common, and
// the order among them is tested too.
TEST(ListDocIndex, RandomChangesAgreeWithXPath) {
  ListDoc list = ListDoc::fromXml(document("<rs:data/>"));
  std::mt19937 rng(7);
  for (int i = 0; i < 400; ++i) {
    const QString key = QString::number(rng() % 30);
    // The lookup in each round keeps the index in use between changes; without it, one build at
    // the end could hide an index that wasn't updated.
    const xml::Node row = list.rowByKey("modid", key);
    switch (rng() % 5) {
      // Two of the five cases add a row and only one removes one, so the document tends to grow.
      case 0:
      case 1:
        list.addRow({{"modid", key}, {"n", QString::number(i)}});
        break;
      case 2:
        if (row) list.removeRow(row);
        break;
      case 3:
        if (row) list.setValue(row, "modid", QString::number(rng() % 30));
        break;
      default:
        if (row) {
          xml::Node r = row;  // outside ListDoc
          r.setAttribute("modid", QString::number(rng() % 30));
        }
        break;
    }
    // Runs at rounds 0, 50 and so on up to 350, so lookups meet rows inside the wrapper as well as
    // unwrapped ones.
    if (i % 50 == 0) list.removeInsertWrappers();
  }
  // Keys run from 0 to 29, so -1 and 30 check that a missing key finds nothing.
  expectIndexMatchesXPath(list, "modid", 30);
}

}  // namespace
