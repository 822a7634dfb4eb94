/*
 * Exercises an XML tree through document and node handles: loading, XPath queries, edits,
 * serialising and saving. A typical test loads a small text, finds nodes, acts on them and
 * compares ids, attributes or the written text. Failures arrive in two ways: loading returns false
 * and fills parseError, while queries, edits and saving throw xml::Error. The later groups send
 * awkward characters along the same paths, from setting or loading to writing and loading again,
 * and expect the text back unchanged or refused with its place named.
 */
#include "platform/xml/dom.h"
#include "platform/xml/xpath_rewrite.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <algorithm>
#include <ctime>
#include <functional>
#include <limits>

namespace {

// A small list document in the form ADO writes (prefixes declared on the root).
const char* const kListXml =
    "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882' "
    "xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'>"
    "<s:Schema id='RowsetSchema'><s:ElementType name='row' content='eltOnly'>"
    "<s:AttributeType name='id' rs:number='1'><s:datatype dt:type='int' dt:maxLength='4'/></s:AttributeType>"
    "<s:AttributeType name='selcol' rs:number='2'><s:datatype dt:type='string' dt:maxLength='1'/></s:AttributeType>"
    "<s:AttributeType name='editprop' rs:number='3'><s:datatype dt:type='string' dt:maxLength='1'/></s:AttributeType>"
    "<s:AttributeType name='name' rs:number='4'><s:datatype dt:type='string' dt:maxLength='20'/></s:AttributeType>"
    "</s:ElementType></s:Schema>"
    "<rs:data>"
    "<z:row id='1' selcol='Y' name='CKCK'/>"
    "<z:row id='2' selcol='' name='ckck'/>"
    "<z:row id='3' selcol='Y' name='other' editprop=''/>"
    "<rs:insert><z:row id='4' selcol='' name='CkCk' editprop='A'/></rs:insert>"
    "</rs:data></xml>";

// Parses the sample afresh on each call, so a test can change its document, or hold two, without
// touching another's. Rows 1 to 3 are children of rs:data, while row 4 lies one level deeper under
// rs:insert; the id lists below follow from that.
xml::DomDocument listDoc() {
  xml::DomDocument doc;
  EXPECT_TRUE(doc.loadXML(QString::fromUtf8(kListXml))) << doc.parseError().reason.toStdString();
  return doc;
}

// Reduces a node list to its ids in list order, so one comparison covers which nodes were found,
// how many and in what order. A node without an id shows up as "?" instead of dropping out.
QStringList ids(const xml::NodeList& rows) {
  QStringList out;
  for (const xml::Node& r : rows) out << r.getAttribute("id").value_or(QStringLiteral("?"));
  return out;
}

// A query and the ids it must select. An empty list stands for a valid path that matches nothing,
// which is not an error.
struct XPathCase {
  const char* xpath;
  QStringList expectedIds;
};

class XPathOnListDoc : public ::testing::TestWithParam<XPathCase> {};

TEST_P(XPathOnListDoc, SelectsRowsInDocumentOrder) {
  const xml::DomDocument doc = listDoc();
  const XPathCase& c = GetParam();
  EXPECT_EQ(ids(doc.selectNodes(QString::fromUtf8(c.xpath))), c.expectedIds) << c.xpath;
  // The single-node query has to agree with the list: it returns the first match in document
  // order, or a null node if there is none.
  const xml::Node first = doc.selectSingleNode(QString::fromUtf8(c.xpath));
  if (c.expectedIds.isEmpty()) {
    EXPECT_TRUE(first.isNull());
  } else {
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first.getAttribute("id"), c.expectedIds.first());
  }
}

// Rows 1, 2 and 4 spell one name in different letter case, which is what the $ieq$ cases select.
// "//rs:data/z:row" leaves out row 4 because it steps to direct children, while "//z:row" finds
// it. Row 3 alone has an empty editprop: rows 1 and 2 lack the attribute and row 4 holds 'A'. A
// literal that itself contains $ieq$, or a double quote inside single quotes, must not confuse the
// operator.
INSTANTIATE_TEST_SUITE_P(
    Conventions, XPathOnListDoc,
    ::testing::Values(XPathCase{"//z:row", {"1", "2", "3", "4"}}, XPathCase{"//rs:data/z:row", {"1", "2", "3"}},
                      XPathCase{"//rs:data/rs:insert/z:row", {"4"}}, XPathCase{"//z:row[@selcol = 'Y']", {"1", "3"}},
                      XPathCase{"//z:row[@id = '3']", {"3"}}, XPathCase{"//z:row[@id= '2' or @id= '4']", {"2", "4"}},
                      XPathCase{"//z:row[@id='9']", {}},
                      // A null (absent) attribute is not equal to the empty string.
                      XPathCase{"//z:row[@editprop = '']", {"3"}}, XPathCase{"/xml/rs:data/z:row[2]", {"2"}},
                      // MSXML's case-insensitive equality.
                      XPathCase{"//z:row[@name $ieq$ 'ckck']", {"1", "2", "4"}},
                      XPathCase{"//z:row[@name$ieq$\"CKCK\"]", {"1", "2", "4"}},
                      XPathCase{"//z:row[@name $ieq$ 'CKC']", {}},
                      XPathCase{"//z:row[@selcol='Y' and @name $ieq$ 'ckck']", {"1"}},
                      XPathCase{"//z:row['ckck' $ieq$ @name]", {"1", "2", "4"}},
                      XPathCase{"//z:row[@name $ieq$ '$ieq$']", {}},
                      XPathCase{"//z:row[@name $ieq$ 'x' or @name $ieq$ 'OTHER']", {"3"}},
                      XPathCase{"//z:row[@name $ieq$ 'CKCK' and @selcol $ieq$ \"y\"]", {"1"}},
                      XPathCase{"//z:row[(@name) $ieq$ 'CKCK'][@id $ieq$ '4']", {"4"}},
                      XPathCase{"//z:row[@name $ieq$ 'A\"B' or @name $ieq$ \"Other\"]", {"3"}}));

TEST(XPath, SchemaNodesByQualifiedName) {
  const xml::DomDocument doc = listDoc();
  // The sample declares four columns: id, selcol, editprop and name.
  EXPECT_EQ(doc.selectNodes(QStringLiteral("//s:Schema/s:ElementType/s:AttributeType")).length(), 4);
  const xml::Node editprop = doc.selectSingleNode(QStringLiteral("//s:AttributeType[@name='editprop']"));
  ASSERT_FALSE(editprop.isNull());
  EXPECT_EQ(editprop.nodeName(), QStringLiteral("s:AttributeType"));
  // A path without a leading slash starts at the node it is called on, so this finds the datatype
  // of editprop and not that of the first column.
  const xml::Node datatype = editprop.selectSingleNode(QStringLiteral("s:datatype"));
  ASSERT_FALSE(datatype.isNull());
  EXPECT_EQ(datatype.getAttribute("dt:maxLength"), QStringLiteral("1"));
  // A relative path that matches nothing gives a null node and doesn't throw.
  EXPECT_TRUE(editprop.selectSingleNode(QStringLiteral("s:nothing")).isNull());
}

TEST(XPath, RelativeToANode) {
  const xml::DomDocument doc = listDoc();
  const xml::Node data = doc.selectSingleNode(QStringLiteral("//rs:data"));
  // Steps start at rs:data, so "z:row" selects its direct children and row 4 needs the extra step
  // through rs:insert.
  EXPECT_EQ(ids(data.selectNodes(QStringLiteral("z:row"))), (QStringList{"1", "2", "3"}));
  EXPECT_EQ(ids(data.selectNodes(QStringLiteral("rs:insert/z:row"))), (QStringList{"4"}));
}

TEST(XPath, ErrorsAreExceptionsNotCrashes) {
  const xml::DomDocument doc = listDoc();
  // The list mixes broken syntax, valid XPath whose result isn't a set of elements, an undefined
  // variable, and $ieq$ with an operand missing or a literal left open. The last kind has to fail
  // cleanly even though the operator is rewritten before evaluation.
  const QStringList bad = {
      QStringLiteral("//z:row["),
      QStringLiteral("//[@"),
      QString(),
      QStringLiteral("count(//z:row)"),  // not a node set
      QStringLiteral("//z:row/@id"),     // attributes are read with getAttribute
      QStringLiteral("//z:row[$unknown]"),
      QStringLiteral("//z:row[@name $ieq$ ]"),
      QStringLiteral("//z:row[$ieq$ 'x']"),
      QStringLiteral("//z:row[@name $ieq$ 'x]"),
  };
  for (const QString& x : bad) {
    EXPECT_THROW(doc.selectNodes(x), xml::Error) << x.toStdString();
    EXPECT_THROW(doc.selectSingleNode(x), xml::Error) << x.toStdString();
  }
  try {
    doc.selectNodes(QStringLiteral("//z:row["));
  } catch (const xml::Error& e) {
    // The loop above has already shown that this path throws; here the message has to quote the
    // path, so that a caller can tell which query failed.
    EXPECT_TRUE(e.message().contains(QStringLiteral("//z:row["))) << e.what();
  }
}

TEST(XPathRewrite, LeavesOtherTextAloneAndFoldsLiterals) {
  // Inside a literal $ieq$ is plain text, so the path comes back unchanged.
  EXPECT_EQ(xml::rewriteCaseInsensitiveEquality(QStringLiteral("//z:row[@a='$ieq$']")),
            QStringLiteral("//z:row[@a='$ieq$']"));
  const QString r = xml::rewriteCaseInsensitiveEquality(QStringLiteral("//row[@name $ieq$ 'CkCk']"));
  // The attribute's value is unknown until the query runs, so it is wrapped in translate(); the
  // literal is known now and is simply written in lower case.
  EXPECT_TRUE(r.startsWith(QStringLiteral("//row[translate(@name,'ABC"))) << r.toStdString();
  EXPECT_TRUE(r.endsWith(QStringLiteral("='ckck']"))) << r.toStdString();
  EXPECT_FALSE(r.contains(QStringLiteral("$ieq$")));
}

TEST(XPathRewrite, EachOperatorWithItsOperands) {
  // The start of the fold table is spelled out here; the rest, which reaches beyond ASCII, is
  // taken from a real rewrite below.
  const QString fold = QStringLiteral(",'ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  struct Case {
    const char* xpath;
    const char* expected;  // with T( for "translate(" and F for the fold table's tail
  };
  // An operand is taken whole, whether it is an attribute, a path or a function call with its own
  // arguments. In f(@a, 'Q') the inner 'Q' keeps its case, because translate() folds the result of
  // the call and not what goes into it. Literals keep the quote character they were written with.
  const Case cases[] = {
      {"//r[@a $ieq$ 'Xy']", "//r[T(@aF='xy']"},
      {"//r[@a$ieq$'X' or @b $ieq$ \"Y\"]", "//r[T(@aF='x' or T(@bF=\"y\"]"},
      {"//r['AB' $ieq$ c/d]", "//r['ab'=T(c/dF]"},
      {"//r[f(@a, 'Q') $ieq$ 'Q']", "//r[T(f(@a, 'Q')F='q']"},
      {"//r[@a='$ieq$' and @b $ieq$ '$IEQ$']", "//r[@a='$ieq$' and T(@bF='$ieq$']"},
      {"//r[@a $ieq$ @b $ieq$ 'Z']", "//r[T(@aF=T(@bF='z']"},  // a chain folds each operand once
  };
  // "translate(a" is 11 characters long, so mid(11) leaves what follows the operand: the two fold
  // tables, the closing parenthesis and the second operand.
  const QString tail = xml::rewriteCaseInsensitiveEquality(QStringLiteral("a $ieq$ b")).mid(11);  // after "translate(a"
  ASSERT_TRUE(tail.startsWith(fold)) << tail.toStdString();
  // Cutting behind the first closing parenthesis drops "=translate(b" and what comes after it, so
  // the tail fits behind any operand.
  const QString tableTail = tail.left(tail.indexOf(u')') + 1);
  for (const Case& c : cases) {
    QString expected = QString::fromUtf8(c.expected);
    // replace makes a single pass, so the F within the inserted alphabet isn't expanded in its
    // turn.
    expected.replace(QStringLiteral("T("), QStringLiteral("translate(")).replace(u'F', tableTail);
    EXPECT_EQ(xml::rewriteCaseInsensitiveEquality(QString::fromUtf8(c.xpath)), expected) << c.xpath;
  }
}

TEST(XPathRewrite, ManyOperatorsTakeLinearTime) {
  // 3,000 comparisons, each folding both sides: a rewrite that rescans the
  // text for each operator took seconds here.
  QString xpath = QStringLiteral("//z:row[");
  // Builds "@name $ieq$ 'Name0' or @name $ieq$ 'Name1'" and so on up to Name2999.
  for (int i = 0; i < 3000; ++i) {
    if (i > 0) xpath += QStringLiteral(" or ");
    xpath += QStringLiteral("@name $ieq$ 'Name%1'").arg(i);
  }
  xpath += u']';
  // The thread's own CPU time, best of three: a busy machine must not make a
  // linear rewrite look slow.
  QString r;
  // Starting from the largest value lets the first round's time replace it through min.
  qint64 ms = std::numeric_limits<qint64>::max();
  for (int round = 0; round < 3; ++round) {
    timespec begin{}, end{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &begin);
    r = xml::rewriteCaseInsensitiveEquality(xpath);
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
    // Seconds and nanoseconds are subtracted separately, and the second part may be negative: from
    // 1 s 900 ms to 2 s 100 ms gives 1000 - 800 = 200 ms.
    ms = std::min<qint64>(ms, (end.tv_sec - begin.tv_sec) * 1000 + (end.tv_nsec - begin.tv_nsec) / 1000000);
  }
#if defined(__SANITIZE_ADDRESS__)
  EXPECT_LT(ms, 500);  // instrumented code runs several times slower
#else
  EXPECT_LT(ms, 100);
#endif
  EXPECT_FALSE(r.contains(QStringLiteral("$ieq$")));
  // One wrapped attribute per comparison shows that none was skipped or wrapped twice; the two
  // checks below look at the last and the first of them.
  EXPECT_EQ(r.count(QStringLiteral("translate(@name,")), 3000);
  EXPECT_TRUE(r.endsWith(QStringLiteral("='name2999']"))) << r.right(40).toStdString();
  EXPECT_TRUE(r.startsWith(QStringLiteral("//z:row[translate(@name,"))) << r.left(40).toStdString();
}

TEST(XPath, CaseInsensitiveEqualityBeyondAscii) {
  xml::DomDocument doc;
  ASSERT_TRUE(doc.loadXML(QString::fromUtf8("<r><row name='ＡＢ'/><row name='ÀÉ'/><row name='ab'/></r>")));
  // Full-width letters fold among themselves, and accented ones do in the next query. They don't
  // fold to plain ASCII: 'AB' finds just the third row, or its count would be 2.
  EXPECT_EQ(doc.selectNodes(QString::fromUtf8("//row[@name $ieq$ 'ａｂ']")).length(), 1);
  EXPECT_EQ(doc.selectNodes(QString::fromUtf8("//row[@name $ieq$ 'àé']")).length(), 1);
  EXPECT_EQ(doc.selectNodes(QString::fromUtf8("//row[@name $ieq$ 'AB']")).length(), 1);
}

TEST(Attributes, WalkInDocumentOrder) {
  xml::DomDocument doc;
  ASSERT_TRUE(doc.loadXML(QStringLiteral("<r><z:row b='2' a='1' c='' 数量='3'/></r>")));
  const xml::Node row = doc.documentElement().firstChild();
  // The order is that of the source text, not alphabetical, and the empty c is listed like the
  // others.
  const std::vector<xml::Attribute> expected = {{"b", "2"}, {"a", "1"}, {"c", ""}, {QString::fromUtf8("数量"), "3"}};
  EXPECT_EQ(row.attributes(), expected);
  EXPECT_EQ(row.attributeCount(), 4);
  std::vector<xml::Attribute> raw;
  // The callback gets the raw UTF-8 name and value; copying both into QStrings lets the two ways
  // of walking be compared directly.
  row.forEachAttributeUtf8([&raw](const char* n, const char* v) {
    raw.push_back({QString::fromUtf8(n), QString::fromUtf8(v)});
  });
  EXPECT_EQ(raw, expected);
  // Names are case-sensitive.
  EXPECT_FALSE(row.getAttribute("A").has_value());
  EXPECT_EQ(row.getAttribute(QString::fromUtf8("数量")), QStringLiteral("3"));
}

TEST(Attributes, AbsentIsDistinctFromEmpty) {
  xml::DomDocument doc;
  ASSERT_TRUE(doc.loadXML(QStringLiteral("<r e=''/>")));
  xml::Node r = doc.documentElement();
  EXPECT_EQ(r.getAttribute("e"), QString(""));
  EXPECT_TRUE(r.hasAttribute("e"));
  // The raw accessor tells the cases apart by pointer: an empty value points to "", a missing
  // attribute gives nullptr. The assertion stops the test before a null pointer would be compared
  // as a string.
  ASSERT_NE(r.attributeUtf8("e"), nullptr);
  EXPECT_STREQ(r.attributeUtf8("e"), "");
  EXPECT_EQ(r.getAttribute("missing"), std::nullopt);
  EXPECT_FALSE(r.hasAttribute("missing"));
  EXPECT_EQ(r.attributeUtf8("missing"), nullptr);

  // Setting a null QString stores an empty value; it doesn't remove the attribute. Removal is a
  // call of its own, which reports whether there was anything to remove.
  r.setAttribute("n", QString());
  EXPECT_EQ(r.getAttribute("n"), QString(""));
  EXPECT_TRUE(r.removeAttribute("n"));
  EXPECT_FALSE(r.removeAttribute("n"));
  EXPECT_EQ(r.getAttribute("n"), std::nullopt);
}

TEST(Attributes, ValuesSurviveTextRoundTrip) {
  // The values hold markup characters, both kinds of quote, and line breaks and tabs. An XML
  // parser turns raw line breaks and tabs in an attribute into spaces, so they survive just if
  // they are written as references. The last value is a null string and comes back as an empty
  // one.
  const QString values[] = {QStringLiteral("a\"b'c&d<e>f"), QStringLiteral("line1\nline2\ttab\r"),
                            QString::fromUtf8("中文 数量 ‘引号’"), QStringLiteral("  padded  "), QString()};
  xml::DomDocument doc;
  ASSERT_TRUE(doc.loadXML(QStringLiteral("<r/>")));
  xml::Node r = doc.documentElement();
  int i = 0;
  for (const QString& v : values) r.setAttribute(QStringLiteral("a%1").arg(i++), v);
  xml::DomDocument again;
  ASSERT_TRUE(again.loadXML(doc.xml())) << again.parseError().reason.toStdString();
  // The counter starts again so that each name meets the value it was given above.
  i = 0;
  for (const QString& v : values)
    EXPECT_EQ(again.documentElement().getAttribute(QStringLiteral("a%1").arg(i++)), v) << v.toStdString();
}

TEST(Attributes, InvalidNamesAreRefused) {
  xml::DomDocument doc;
  ASSERT_TRUE(doc.loadXML(QStringLiteral("<r/>")));
  xml::Node r = doc.documentElement();
  // The names fail for different reasons: empty, a blank, a leading digit, or a character that
  // would break the markup. The attribute count checked below shows that no refused call left
  // anything behind.
  for (const char* name : {"", "a b", "1a", "a<b", "a=b", "a'"})
    EXPECT_THROW(r.setAttribute(name, QStringLiteral("v")), xml::Error) << name;
  EXPECT_THROW(doc.createElement("bad name"), xml::Error);
  EXPECT_EQ(r.attributeCount(), 0);
}

const char* const kRowXmlns = "xmlns:z";

TEST(Nodes, RowMovedToAnotherDocumentCarriesXmlnsZ) {
  xml::DomDocument from = listDoc();
  xml::DomDocument to = listDoc();
  // Both counters are read before the move, because moving a row changes two documents: one loses
  // it and the other gains it.
  const auto fromCount = from.modificationCount();
  const auto toCount = to.modificationCount();
  xml::Node row = from.selectSingleNode(QStringLiteral("//z:row[@id='2']"));
  xml::Node data = to.selectSingleNode(QStringLiteral("//rs:data"));
  const xml::Node moved = data.appendChild(row);

  // Gone from its old place, present in the new one.
  EXPECT_EQ(ids(from.selectNodes(QStringLiteral("//z:row"))), (QStringList{"1", "3", "4"}));
  // The target already had a row 2 of its own, so that id appears twice, with the moved row last.
  EXPECT_EQ(ids(to.selectNodes(QStringLiteral("//rs:data/z:row"))), (QStringList{"1", "2", "3", "2"}));
  EXPECT_GT(from.modificationCount(), fromCount);
  EXPECT_GT(to.modificationCount(), toCount);

  const std::vector<xml::Attribute> walk = moved.attributes();
  ASSERT_FALSE(walk.empty());
  // The row used its z prefix from the root's declaration. Away from that root it has to carry the
  // declaration itself, as its first attribute, or its text alone couldn't be read as namespaced
  // XML.
  EXPECT_EQ(walk.front(), (xml::Attribute{kRowXmlns, "#RowsetSchema"}));
  EXPECT_EQ(moved.getAttribute("name"), QStringLiteral("ckck"));
  EXPECT_TRUE(moved.xml().contains(QStringLiteral("xmlns:z=\"#RowsetSchema\""))) << moved.xml().toStdString();
  EXPECT_EQ(moved.parentNode(), data);
  // The handle passed in still reads the original, now outside its document.
  EXPECT_EQ(row.getAttribute("id"), QStringLiteral("2"));
  // After the move there are two nodes: the returned one lives in the target, while the handle
  // passed in stays on the original, which now has no parent. Code that goes on to edit the row in
  // its new place must use the returned handle.
  EXPECT_TRUE(row.parentNode().isNull());
  EXPECT_EQ(row.getAttribute(kRowXmlns), QStringLiteral("#RowsetSchema"));
}

TEST(Nodes, RemovedRowCarriesXmlnsZAndLeavesTheDocument) {
  xml::DomDocument doc = listDoc();
  xml::Node row = doc.selectSingleNode(QStringLiteral("//z:row[@id='1']"));
  const xml::Node removed = row.parentNode().removeChild(row);
  // Removal within one document hands back the same node, unlike the move to another document
  // above.
  EXPECT_EQ(removed, row);
  EXPECT_TRUE(row.parentNode().isNull());
  EXPECT_EQ(row.attributes().front(), (xml::Attribute{kRowXmlns, "#RowsetSchema"}));
  // The declaration comes before id in the written text too, not just in the attribute walk.
  EXPECT_TRUE(row.xml().startsWith(QStringLiteral("<z:row xmlns:z=\"#RowsetSchema\" id=\"1\"")))
      << row.xml().toStdString();
  EXPECT_EQ(ids(doc.selectNodes(QStringLiteral("//z:row"))), (QStringList{"2", "3", "4"}));
  EXPECT_TRUE(doc.selectSingleNode(QStringLiteral("//z:row[@id='1']")).isNull());
  EXPECT_FALSE(doc.xml().contains(QStringLiteral("id=\"1\"")));
  EXPECT_FALSE(doc.xml().contains(QStringLiteral("#detached")));
  // XPath from the removed row sees its own subtree only.
  EXPECT_EQ(row.selectNodes(QStringLiteral("//z:row")).length(), 1);
  // For a detached row "//" starts from the row itself, so the path finds that very row and
  // nothing of the document it came from.
  EXPECT_EQ(row.selectSingleNode(QStringLiteral("//z:row")), row);
  EXPECT_EQ(doc.selectSingleNode(QStringLiteral("//z:row")).getAttribute("id"), QStringLiteral("2"));
  EXPECT_TRUE(doc.selectSingleNode(QStringLiteral("//z:row[@id='1']")).isNull());
  // Put back, it is found again.
  doc.selectSingleNode(QStringLiteral("//rs:data")).appendChild(row);
  // Appending puts the row last, so the order is now 2, 3, 1 and not the original one.
  EXPECT_EQ(ids(doc.selectNodes(QStringLiteral("//rs:data/z:row"))), (QStringList{"2", "3", "1"}));
}

TEST(Nodes, CloneIsIndependentAndOutsideTheTree) {
  xml::DomDocument doc = listDoc();
  xml::Node data = doc.selectSingleNode(QStringLiteral("//rs:data"));
  const xml::Node row = doc.selectSingleNode(QStringLiteral("//z:row[@id='3']"));
  xml::Node deep = row.cloneNode(true);
  // A deep clone writes the same text as its source, yet has no parent and isn't counted by
  // queries on the document until it is appended.
  EXPECT_EQ(deep.xml(), row.xml());
  EXPECT_TRUE(deep.parentNode().isNull());
  EXPECT_EQ(doc.selectNodes(QStringLiteral("//z:row")).length(), 4);
  deep.setAttribute("id", QStringLiteral("30"));
  // Changing the clone's id leaves the source row at 3; they share no attributes.
  EXPECT_EQ(row.getAttribute("id"), QStringLiteral("3"));
  data.appendChild(deep);
  EXPECT_EQ(ids(doc.selectNodes(QStringLiteral("//rs:data/z:row"))), (QStringList{"1", "2", "3", "30"}));

  // A shallow clone keeps the element's name but none of its children.
  const xml::Node shallow = data.cloneNode(false);
  EXPECT_EQ(shallow.nodeName(), QStringLiteral("rs:data"));
  EXPECT_FALSE(shallow.hasChildNodes());
  const xml::Node deepData = data.cloneNode(true);
  // The direct rows are 1, 2, 3 and the appended 30. Row 4 was copied as well, but inside
  // rs:insert, where this path doesn't look.
  EXPECT_EQ(deepData.selectNodes(QStringLiteral("z:row")).length(), 4);

  const xml::DomDocument copy = doc.cloneDocument();
  EXPECT_EQ(copy.xml(), doc.xml());
  // The const applies to the document handle, not to the tree behind it, so nodes reached through
  // it can still be changed. The change must show in the copy and leave the source as it was.
  copy.documentElement().firstChild().setAttribute("id", QStringLiteral("changed"));
  EXPECT_NE(copy.xml(), doc.xml());
}

TEST(Nodes, TreeRulesAreEnforced) {
  xml::DomDocument doc = listDoc();
  xml::Node root = doc.documentElement();
  xml::Node data = doc.selectSingleNode(QStringLiteral("//rs:data"));
  // A document may hold a single root element.
  EXPECT_THROW(doc.appendChild(doc.createElement("second")), xml::Error);
  // Putting the root below its own descendant would make the tree a loop.
  EXPECT_THROW(data.appendChild(root), xml::Error);
  xml::Node row = doc.selectSingleNode(QStringLiteral("//z:row"));
  EXPECT_THROW(root.removeChild(row), xml::Error);  // not its child
  // The reference node has to be a child of the node that receives the new one; root is the parent
  // of data.
  EXPECT_THROW(data.insertBefore(doc.createElement("z:row"), root), xml::Error);
  EXPECT_THROW(data.appendChild(xml::Node()), xml::Error);

  xml::Node first = doc.createElement("z:row");
  first.setAttribute("id", QStringLiteral("0"));
  data.insertBefore(first, row);
  // The new row stands in front of row 1, and the refused calls before it left the other rows in
  // place.
  EXPECT_EQ(ids(data.selectNodes(QStringLiteral("z:row"))), (QStringList{"0", "1", "2", "3"}));
}

TEST(Nodes, TextAndStructure) {
  xml::DomDocument doc;
  ASSERT_TRUE(doc.loadXML(QStringLiteral("<a><b>one</b><c>two<d>three</d></c></a>")));
  const xml::Node a = doc.documentElement();
  // The text of an element joins that of its descendants in document order, with nothing put
  // between the pieces.
  EXPECT_EQ(a.text(), QStringLiteral("onetwothree"));
  EXPECT_EQ(a.childNodes().length(), 2);
  EXPECT_EQ(a.firstChild().nodeName(), QStringLiteral("b"));
  EXPECT_EQ(a.lastChild().nodeName(), QStringLiteral("c"));
  EXPECT_EQ(a.firstChild().nextSibling().nodeName(), QStringLiteral("c"));
  EXPECT_EQ(a.firstChild().firstChild().nodeType(), xml::NodeType::Text);
  xml::Node c = a.lastChild();
  // Setting text replaces the former content, the nested d element included, and the < is escaped
  // when written.
  c.setText(QStringLiteral("x<y"));
  EXPECT_EQ(c.xml(), QStringLiteral("<c>x&lt;y</c>"));
  EXPECT_EQ(doc.documentNode().nodeType(), xml::NodeType::Document);
  // The root's parent is the document node, not a null node, so a loop climbing parents passes
  // through it before it ends.
  EXPECT_EQ(a.parentNode().nodeType(), xml::NodeType::Document);
  EXPECT_TRUE(a.nextSibling().isNull());
  EXPECT_EQ(doc.childNodes().length(), 1);
}

// A broken text and the name its test instance gets.
struct Malformed {
  const char* name;
  const char* text;
};

class MalformedText : public ::testing::TestWithParam<Malformed> {};

TEST_P(MalformedText, LoadFailsWithAReason) {
  // The document starts out filled, so the checks below show that a failed load empties it and
  // doesn't leave the old content behind.
  xml::DomDocument doc = listDoc();
  EXPECT_FALSE(doc.loadXML(QString::fromUtf8(GetParam().text)));
  EXPECT_NE(doc.parseError().errorCode, 0);
  EXPECT_FALSE(doc.parseError().reason.isEmpty());
  EXPECT_TRUE(doc.documentElement().isNull());
  // Querying an empty document gives an empty list instead of throwing.
  EXPECT_TRUE(doc.selectNodes(QStringLiteral("//z:row")).isEmpty());
  // A good text afterwards loads and clears the error.
  EXPECT_TRUE(doc.loadXML(QStringLiteral("<ok/>")));
  EXPECT_EQ(doc.parseError().errorCode, 0);
}

// The lambda turns each case's name into part of the test name, which is why those names are plain
// letters: GoogleTest accepts no spaces or punctuation there.
INSTANTIATE_TEST_SUITE_P(Texts, MalformedText,
                         ::testing::Values(Malformed{"Empty", ""}, Malformed{"Unclosed", "<a>"},
                                           Malformed{"Mismatched", "<a></b>"},
                                           Malformed{"UnclosedQuote", "<a x='1></a>"},
                                           Malformed{"NoElement", "just text"}, Malformed{"TwoRoots", "<a/><b/>"},
                                           Malformed{"BadAttribute", "<a x=1/>"},
                                           Malformed{"Truncated", "<xml><rs:data><z:row id='1'/></rs:da"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Documents, ParseErrorGivesTheLine) {
  xml::DomDocument doc;
  EXPECT_FALSE(doc.loadXML(QStringLiteral("<a>\n<b>\n</a>")));
  EXPECT_EQ(doc.parseError().line, 3);
  EXPECT_TRUE(doc.parseError().reason.contains(QStringLiteral("line 3"))) << doc.parseError().reason.toStdString();
}

TEST(Documents, ModificationCountFollowsEveryChange) {
  xml::DomDocument doc = listDoc();
  // The steps run in order on one document and lean on each other: removeAttribute needs the x set
  // just before, and after removeChild the next lookup finds a different first row. Loading comes
  // last because it replaces the tree.
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"setAttribute", [&] { doc.selectSingleNode(QStringLiteral("//z:row")).setAttribute("x", QStringLiteral("1")); }},
      {"removeAttribute", [&] { doc.selectSingleNode(QStringLiteral("//z:row")).removeAttribute("x"); }},
      {"appendChild",
       [&] { doc.selectSingleNode(QStringLiteral("//rs:data")).appendChild(doc.createElement("z:row")); }},
      {"removeChild",
       [&] {
         xml::Node r = doc.selectSingleNode(QStringLiteral("//z:row"));
         r.parentNode().removeChild(r);
       }},
      {"insertBefore",
       [&] {
         xml::Node r = doc.selectSingleNode(QStringLiteral("//z:row"));
         r.parentNode().insertBefore(doc.createElement("z:row"), r);
       }},
      {"setText", [&] { doc.selectSingleNode(QStringLiteral("//rs:insert")).setText(QStringLiteral("t")); }},
      {"loadXML", [&] { doc.loadXML(QString::fromUtf8(kListXml)); }},
  };
  for (const auto& [name, change] : changes) {
    const auto before = doc.modificationCount();
    change();
    // The count has to grow, but not by exactly one, so callers can compare it for a difference
    // and no more.
    EXPECT_GT(doc.modificationCount(), before) << name;
  }
  // Reads change nothing.
  const auto before = doc.modificationCount();
  doc.selectNodes(QStringLiteral("//z:row"));
  (void)doc.xml();
  (void)doc.selectSingleNode(QStringLiteral("//z:row")).getAttribute("id");
  // Queries, serialising and attribute reads leave the counter alone; otherwise a cache keyed on
  // it would expire on each read.
  EXPECT_EQ(doc.modificationCount(), before);
}

TEST(Documents, HandlesOutliveReloadsAndTheDocument) {
  xml::Node row;
  xml::Node removed;
  {
    // The document lives in this inner block, so the checks after it run on nodes whose document
    // handle is gone.
    xml::DomDocument doc = listDoc();
    row = doc.selectSingleNode(QStringLiteral("//z:row[@id='2']"));
    removed = doc.selectSingleNode(QStringLiteral("//z:row[@id='3']"));
    removed.parentNode().removeChild(removed);
    ASSERT_TRUE(doc.loadXML(QStringLiteral("<other/>")));
    EXPECT_EQ(doc.documentElement().nodeName(), QStringLiteral("other"));
    EXPECT_EQ(row.getAttribute("name"), QStringLiteral("ckck"));  // old content, still readable
    // After the reload the row belongs to the old tree, which the document no longer holds, so it
    // has no owner to name.
    EXPECT_TRUE(row.ownerDocument().isNull());
  }
  EXPECT_EQ(row.getAttribute("name"), QStringLiteral("ckck"));
  EXPECT_EQ(removed.getAttribute("id"), QStringLiteral("3"));
  // The handle keeps its whole old tree alive, not just its own node: the parent can still be
  // reached and read.
  EXPECT_EQ(row.parentNode().nodeName(), QStringLiteral("rs:data"));
}

TEST(Documents, CopiesShareOneDocument) {
  xml::DomDocument a = listDoc();
  // Copying the handle shares the tree, so an edit through b is seen through a. cloneDocument is
  // the call that makes a separate tree.
  xml::DomDocument b = a;
  EXPECT_EQ(a, b);
  b.selectSingleNode(QStringLiteral("//z:row")).setAttribute("id", QStringLiteral("99"));
  EXPECT_EQ(a.selectSingleNode(QStringLiteral("//z:row")).getAttribute("id"), QStringLiteral("99"));
  EXPECT_EQ(a.documentElement().ownerDocument(), a);
}

TEST(Documents, BuiltFromScratch) {
  xml::DomDocument doc;
  EXPECT_TRUE(doc.documentElement().isNull());
  // appendChild returns the node in its new place, which lets the tree be built downwards one
  // handle at a time.
  xml::Node root = doc.appendChild(doc.createElement("formats"));
  xml::Node col = root.appendChild(doc.createElement("col"));
  col.setAttribute("name", QStringLiteral("qty"));
  // The written text has no XML declaration, as none was loaded or added.
  EXPECT_EQ(doc.xml(), QStringLiteral("<formats><col name=\"qty\"/></formats>"));
  EXPECT_EQ(doc.selectSingleNode(QStringLiteral("//formats/col")).getAttribute("name"), QStringLiteral("qty"));
}

TEST(Files, SaveAndLoadKeepText) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("list.xml"));
  xml::DomDocument doc = listDoc();
  doc.selectSingleNode(QStringLiteral("//z:row")).setAttribute("name", QString::fromUtf8("材料出库"));
  doc.save(path);
  xml::DomDocument again;
  ASSERT_TRUE(again.load(path)) << again.parseError().reason.toStdString();
  // Comparing the whole text covers the schema and the rows as well as the changed name, which
  // holds characters beyond ASCII.
  EXPECT_EQ(again.xml(), doc.xml());
  // A missing file makes load return false with a reason, like a text that doesn't parse; a save
  // that can't create its file throws, as the last line expects.
  EXPECT_FALSE(again.load(dir.filePath(QStringLiteral("missing.xml"))));
  EXPECT_FALSE(again.parseError().reason.isEmpty());
  EXPECT_THROW(doc.save(dir.filePath(QStringLiteral("no/such/dir/x.xml"))), xml::Error);
}

TEST(Files, DeclaredLegacyEncodingIsHonoured) {
  // Some Qt builds lack this codec, and then the input can't even be prepared, so the test is
  // skipped instead of failing.
  if (!QStringEncoder("GB18030").isValid()) GTEST_SKIP() << "this Qt has no GB18030 codec";
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("cond.xml"));
  // The encoding named in the declaration has to match the encoder used below, since the loader
  // learns from it how to read the bytes.
  const QString text =
      QString::fromUtf8("<?xml version=\"1.0\" encoding=\"GB18030\"?><c><defaultwh code=\"01\" name=\"原料库\"/></c>");
  QStringEncoder encoder("GB18030");
  const QByteArray bytes = encoder.encode(text);
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
  // Closing flushes the bytes to disk before load opens the same path.
  f.close();
  xml::DomDocument doc;
  ASSERT_TRUE(doc.load(path)) << doc.parseError().reason.toStdString();
  EXPECT_EQ(doc.selectSingleNode(QStringLiteral("//defaultwh")).getAttribute("name"), QString::fromUtf8("原料库"));
  doc.save(path);
  QFile back(path);
  ASSERT_TRUE(back.open(QIODevice::ReadOnly));
  // Saving goes back to the declared encoding and keeps the declaration, so the file is the same
  // byte for byte; written as UTF-8 its Chinese characters would differ.
  EXPECT_EQ(back.readAll(), bytes);
}

}  // namespace

namespace {

// Text in the tree is kept exactly: a value that starts with U+FEFF keeps it
// on every read, and a lone surrogate is refused instead of becoming '?'.
TEST(DomText, LeadingByteOrderMarkIsPartOfTheValue) {
  const QString bom(QChar(0xFEFF));
  xml::DomDocument doc;
  ASSERT_TRUE(doc.loadXML(QStringLiteral("<r><e/></r>")));
  xml::Node e = doc.documentElement().firstChild();
  e.setAttribute("v", bom + QStringLiteral("A"));
  e.setText(bom + QStringLiteral("T"));
  EXPECT_EQ(e.getAttribute("v"), bom + QStringLiteral("A"));
  EXPECT_EQ(e.text(), bom + QStringLiteral("T"));
  // Writing out the text node alone must keep the mark as well, though there it is the first
  // character of the output.
  EXPECT_EQ(e.firstChild().xml(), bom + QStringLiteral("T"));

  xml::DomDocument reread;
  // The second document checks the path through text: written once and parsed again, both values
  // still start with the mark.
  ASSERT_TRUE(reread.loadXML(doc.xml()));
  const xml::Node again = reread.documentElement().firstChild();
  EXPECT_EQ(again.getAttribute("v"), bom + QStringLiteral("A"));
  EXPECT_EQ(again.text(), bom + QStringLiteral("T"));
}

// A document's text is read as it stands whatever mix of one-, two-, three-
// and four-byte characters it holds and wherever they fall; a lone surrogate
// anywhere is refused at its place, a pair is one character.
TEST(DomText, EveryCharacterLoadsAsItStands) {
  // The two halves of a single character beyond U+FFFF, which takes two QChars here and four bytes
  // in UTF-8.
  const QString pair = QString(QChar(0xD83D)) + QChar(0xDE00);
  const struct {
    const char* what;
    QString value;
  } cases[] = {
      {"ascii", QStringLiteral("abcdefghij")},
      {"two-byte", QStringLiteral("a\u00e9b\u00fc\u07ffc")},
      {"three-byte", QStringLiteral("\u6750\u6599 & co\uffff\u0800")},
      {"pairs", pair + QStringLiteral("x") + pair + pair},
      {"mixed", QStringLiteral("A\u00e9") + pair + QStringLiteral("\u6750zz") + pair + QStringLiteral("q")},
      {"empty", QString()},
  };
  for (const auto& c : cases) {
    // Every offset of the value against the blocks the loader reads in
    // (up to sixteen units).
    for (int pad = 0; pad < 18; ++pad) {
      SCOPED_TRACE(std::string(c.what) + " after " + std::to_string(pad));
      // One value holds an ampersand, which must be escaped to be legal in the source; the parser
      // turns it back, so the comparison uses the unescaped value.
      const QString value = c.value.toHtmlEscaped();
      xml::DomDocument doc;
      ASSERT_TRUE(doc.loadXML(QStringLiteral("<r ") + QString(pad, QLatin1Char(' ')) + QStringLiteral("v='") + value +
                              QStringLiteral("'>") + value + QStringLiteral("</r>")));
      EXPECT_EQ(doc.documentElement().getAttribute("v"), c.value);
      EXPECT_EQ(doc.documentElement().text(), c.value);
    }
  }
  // A lone surrogate of either half, at each offset, with the place named.
  for (const char16_t lone : {char16_t(0xD800), char16_t(0xDBFF), char16_t(0xDC00), char16_t(0xDFFF)}) {
    for (int pad = 0; pad < 18; ++pad) {
      SCOPED_TRACE(std::to_string(lone) + " after " + std::to_string(pad));
      xml::DomDocument broken;
      // The é in front takes one QChar but two bytes in UTF-8, so a position counted in bytes
      // would be off by one.
      const QString before = QStringLiteral("<r v='") + QString(pad, QLatin1Char('a')) + QStringLiteral("\u00e9");
      EXPECT_FALSE(broken.loadXML(before + QChar(lone) + QStringLiteral("'/>")));
      // The place counts QChars from 1: with no padding, <r v=' and the é make 7, so the surrogate
      // is reported at 8.
      EXPECT_EQ(broken.parseError().linepos, before.size() + 1);
      EXPECT_TRUE(broken.parseError().reason.contains(QStringLiteral("U+%1").arg(int(lone), 4, 16)));
      // A high half at the very end has no partner either.
      EXPECT_FALSE(broken.loadXML(QStringLiteral("<r/>") + QString(pad, QLatin1Char(' ')) + QChar(lone)));
    }
  }
}

// A text mostly of characters beyond ASCII (which take two, three or four
// bytes each in the document) loads as it stands however large its share,
// and a lone surrogate is found at its place however far in it stands.
TEST(DomText, WideTextsLoadWhateverTheirShare) {
  const QString pair = QString(QChar(0xD83D)) + QChar(0xDE00);
  for (const QString& unit : {QStringLiteral("\u6750"), QStringLiteral("\u00e9"), pair, QStringLiteral("a\u6750")}) {
    // The counts run from a single character to thousands, so the UTF-8 form grows well beyond the
    // number of QChars: 5000 times U+6750 takes 15000 bytes.
    for (const int count : {1, 7, 40, 333, 5000}) {
      SCOPED_TRACE(std::to_string(unit.front().unicode()) + " times " + std::to_string(count));
      const QString value = unit.repeated(count);
      xml::DomDocument doc;
      ASSERT_TRUE(
          doc.loadXML(QStringLiteral("<r v='") + value + QStringLiteral("'>") + value + QStringLiteral("</r>")));
      EXPECT_EQ(doc.documentElement().getAttribute("v"), value);
      EXPECT_EQ(doc.documentElement().text(), value);
      // The bytes are compared as well as the values; the attribute is written with double quotes
      // whichever kind was loaded.
      EXPECT_EQ(doc.xmlUtf8(),
                (QStringLiteral("<r v=\"") + value + QStringLiteral("\">") + value + QStringLiteral("</r>")).toUtf8());

      const QString before = QStringLiteral("<r v='") + value;
      xml::DomDocument broken;
      // A low half is lone here even behind a complete pair, because that pair has already used up
      // its high half.
      EXPECT_FALSE(broken.loadXML(before + QChar(0xDC00) + value + QStringLiteral("'/>")));
      // With 5000 pairs the prefix is 6 + 10000 QChars long, so the place is 10007.
      EXPECT_EQ(broken.parseError().linepos, before.size() + 1);
    }
  }
}

TEST(DomText, LoneSurrogateIsRefused) {
  xml::DomDocument doc;
  ASSERT_TRUE(doc.loadXML(QStringLiteral("<r><e v='old'>old</e></r>")));
  xml::Node e = doc.documentElement().firstChild();
  const QString bad = QStringLiteral("x") + QChar(0xDBFF);
  EXPECT_THROW(e.setAttribute("v", bad), xml::Error);
  EXPECT_THROW(e.setText(bad), xml::Error);
  // The refusal comes before any change, so the old attribute and the old text are both still
  // there.
  EXPECT_EQ(e.getAttribute("v"), QStringLiteral("old"));
  EXPECT_EQ(e.text(), QStringLiteral("old"));
  // The high half refused above is accepted once its low half follows.
  const QString pair = QStringLiteral("x") + QChar(0xDBFF) + QChar(0xDFFF);
  e.setAttribute("v", pair);
  EXPECT_EQ(e.getAttribute("v"), pair);

  // A document text with one fails to load, with the place named.
  xml::DomDocument broken;
  EXPECT_FALSE(broken.loadXML(QStringLiteral("<r>\n<e v='") + QChar(0xDC01) + QStringLiteral("'/></r>")));
  EXPECT_EQ(broken.parseError().line, 2);
  EXPECT_EQ(broken.parseError().linepos, 7);
  EXPECT_TRUE(broken.parseError().reason.contains(QStringLiteral("surrogate U+dc01")))
      << broken.parseError().reason.toStdString();
  EXPECT_TRUE(broken.documentElement().isNull());
}

}  // namespace

namespace {

// XML holds neither a NUL nor another control character but tab, line feed
// and carriage return (no reference stands for them either), nor a lone
// surrogate: every way text goes into the tree refuses them, naming what and
// where, and leaves the old value; nothing is cut at the NUL, and nothing is
// written that loading would refuse.
TEST(DomText, ValuesXmlCannotHoldAreRefused) {
  struct Case {
    QString value;
    const char* named;
  };
  // Positions count from 1. Tab is allowed, so in the fifth case the error is the U+001F at
  // position 4 and not the tab at position 2.
  const Case cases[] = {
      {QStringLiteral("a") + QChar(0) + QStringLiteral("b"), "NUL character at position 2"},
      {QString(QChar(0)), "NUL character at position 1"},
      {QStringLiteral("ab") + QChar(0), "NUL character at position 3"},
      {QStringLiteral("x") + QChar(1), "control character U+0001 at position 2"},
      {QStringLiteral("a\tb\x1f"), "control character U+001F at position 4"},
      {QStringLiteral("\x0b"), "control character U+000B at position 1"},
      {QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b"), "surrogate U+d800 at position 2"},
      {QString(QChar(0xDFFF)), "surrogate U+dfff at position 1"},
  };
  for (const Case& c : cases) {
    xml::DomDocument doc;
    ASSERT_TRUE(doc.loadXML(QStringLiteral("<r><e v='old'>old</e><f/></r>")));
    xml::Node e = doc.documentElement().firstChild();
    xml::Node f = e.nextSibling();
    xml::Node text = e.firstChild();
    // Five ways in, for a present and a new attribute, for elements with and without text, and for
    // a text node itself. They run one after another on the same tree, so a setter that changed
    // something before refusing would disturb the final comparison.
    const std::function<void()> setters[] = {
        [&] { e.setAttribute("v", c.value); },  // an attribute that is there
        [&] { f.setAttribute("w", c.value); },  // a new one
        [&] { e.setText(c.value); },            // an element's text
        [&] { text.setText(c.value); },         // a text node's
        [&] { f.setText(c.value); },
    };
    for (const auto& set : setters) {
      try {
        set();
        ADD_FAILURE() << "no error for " << c.named;
      } catch (const xml::Error& error) {
        EXPECT_NE(QString::fromUtf8(error.what()).indexOf(QLatin1String(c.named)), -1) << error.what();
      }
    }
    // The f element must still be empty and without a w attribute, and e must hold its old value
    // and text.
    EXPECT_EQ(doc.xml().toStdString(), "<r><e v=\"old\">old</e><f/></r>") << c.named;
  }
}

// A name with a NUL in it is no name: it finds nothing and makes nothing.
TEST(DomText, NameWithNulFindsNothing) {
  xml::DomDocument doc;
  ASSERT_TRUE(doc.loadXML(QStringLiteral("<r a='1'><b/></r>")));
  xml::Node r = doc.documentElement();
  // Cut at the NUL, this name would be "a", which the element does have; finding nothing shows
  // that the whole name is compared.
  const QString name = QStringLiteral("a") + QChar(0) + QStringLiteral("x");
  EXPECT_FALSE(r.getAttribute(name).has_value());
  EXPECT_THROW(r.setAttribute(name, QStringLiteral("2")), xml::Error);
  // Likewise "b" exists, so a name cut short would give 1 here.
  EXPECT_EQ(r.getElementsByTagName(QStringLiteral("b") + QChar(0)).length(), 0);
  EXPECT_EQ(doc.xml().toStdString(), "<r a=\"1\"><b/></r>");
  // An XPath is not cut at a NUL either.
  EXPECT_THROW(doc.selectNodes(QStringLiteral("//b") + QChar(0) + QStringLiteral("[@x]")), xml::Error);
}

}  // namespace

namespace {

// Element text comes back from a save and a load as it was set: a carriage
// return is written as a reference (raw, loading makes it a line feed), and
// text of white space alone as references (raw, loading drops it as layout).
TEST(DomText, TextSurvivesSaveAndLoad) {
  struct Case {
    QString text;
    const char* saved;  // the element as written
  };
  // XML parsers turn a raw carriage return, alone or before a line feed, into a line feed, so it
  // is written as &#13;. The line feed behind it can stay raw. In text of nothing but white space
  // each character becomes a reference, while " a\tb\n " has letters and is written as it stands.
  const Case cases[] = {
      {QStringLiteral("a\rb"), "<t>a&#13;b</t>"},
      {QStringLiteral("a\r\nb"), "<t>a&#13;\nb</t>"},
      {QStringLiteral("\r"), "<t>&#13;</t>"},
      {QStringLiteral("\n"), "<t>&#10;</t>"},
      {QStringLiteral(" \t"), "<t>&#32;&#09;</t>"},
      {QStringLiteral(" a\tb\n "), "<t> a\tb\n </t>"},  // not white space alone: as it is
      {QStringLiteral("<&>\"'"), "<t>&lt;&amp;&gt;\"'</t>"},
  };
  for (const Case& c : cases) {
    xml::DomDocument doc;
    xml::Node root = doc.appendChild(doc.createElement("r"));
    xml::Node t = root.appendChild(doc.createElement("t"));
    t.setText(c.text);
    EXPECT_EQ(t.xml().toStdString(), c.saved);
    xml::DomDocument again;
    ASSERT_TRUE(again.loadXML(doc.xml())) << c.saved;
    EXPECT_EQ(again.documentElement().firstChild().text(), c.text) << c.saved;
    // Writing the reloaded document gives the same text again, so repeated saves don't drift.
    EXPECT_EQ(again.xml(), doc.xml()) << c.saved;
  }
}

// White space written as a reference is text and is kept on load, and stays
// so through any number of saves; white space written raw between elements
// is layout and is dropped, as before, so that indented documents read the same.
TEST(DomText, WhiteSpaceReferencesStayThroughSaves) {
  struct Case {
    const char* loaded;
    const char* saved;
    const char* text;  // of the document element
  };
  // References come out in one decimal form: &#xA; becomes &#10; and &#x9; becomes &#09;. In the
  // third case the indentation disappears and the text is "x" alone; in the fourth the line feed
  // between the two b elements is kept because it came as a reference.
  const Case cases[] = {
      {"<r a=\"1\">&#xA;</r>", "<r a=\"1\">&#10;</r>", "\n"},
      {"<r>&#32;&#x9;&#13;</r>", "<r>&#32;&#09;&#13;</r>", " \t\r"},
      {"<r>\n  <z:row xmlns:z=\"#z\" a=\"1\"/>\n  <b>x</b>\n</r>", "<r><z:row xmlns:z=\"#z\" a=\"1\"/><b>x</b></r>",
       "x"},
      {"<r><b/>&#xA;<b/></r>", "<r><b/>&#10;<b/></r>", "\n"},
  };
  for (const Case& c : cases) {
    xml::DomDocument doc;
    ASSERT_TRUE(doc.loadXML(QString::fromUtf8(c.loaded))) << c.loaded;
    EXPECT_EQ(doc.xml().toStdString(), c.saved);
    EXPECT_EQ(doc.documentElement().text().toStdString(), c.text) << c.loaded;
    xml::DomDocument again;
    ASSERT_TRUE(again.loadXML(doc.xml())) << c.saved;
    // The second load starts from the text the first one wrote; equal output shows that the saved
    // form is stable.
    EXPECT_EQ(again.xml().toStdString(), c.saved);
    EXPECT_EQ(again.documentElement().text().toStdString(), c.text) << c.saved;
  }
}

}  // namespace

namespace {

// A text with a character XML 1.0 does not have fails to load, as a text or a
// file, whether the character stands there as it is or as a reference; the
// parser would otherwise cut the value at a NUL or read U+FFFD for the rest.
// The error names the character, the element (by its number among those of
// its name: a list document's n-th z:row) and the attribute, and the line.
TEST(Documents, CharactersXmlDoesNotHaveAreRefusedOnLoad) {
  const QString rows =
      QStringLiteral("<xml><rs:data><z:row a='1'/><z:row a='2'/>\n<z:row a='3' b='%1'/></rs:data></xml>");
  struct Case {
    QString text;
    const char* named;
  };
  // References are checked by the number they stand for, in decimal or hexadecimal: 55296 is
  // 0xD800 and 31 is 0x1F. The number 4294967362 would wrap round to 66, the letter B, in 32 bits,
  // so it must be caught as too large and not read as B. The last case has the character itself
  // instead of a reference.
  const Case cases[] = {
      {rows.arg(QStringLiteral("x&#0;y")), "\"&#0;\" stands for U+0000"},
      {rows.arg(QStringLiteral("&#x0;")), "\"&#x0;\" stands for U+0000"},
      {rows.arg(QStringLiteral("&#xD800;")), "stands for U+D800"},
      {rows.arg(QStringLiteral("a&#xdfff;")), "stands for U+DFFF"},
      {rows.arg(QStringLiteral("&#55296;")), "stands for U+D800"},
      {rows.arg(QStringLiteral("&#x110000;")), "\"&#x110000;\" stands for a character beyond U+10FFFF"},
      {rows.arg(QStringLiteral("&#4294967362;")), "stands for a character beyond U+10FFFF"},  // 2^32 + 'B'
      {rows.arg(QStringLiteral("&#x1;")), "stands for U+0001"},
      {rows.arg(QStringLiteral("&#31;")), "stands for U+001F"},
      {rows.arg(QStringLiteral("&#xFFFE;")), "stands for U+FFFE"},
      {rows.arg(QStringLiteral("&#xFFFF;")), "stands for U+FFFF"},
      {rows.arg(QStringLiteral("a") + QChar(1)), "The character U+0001 is not allowed"},
  };
  for (const Case& c : cases) {
    xml::DomDocument doc;
    EXPECT_FALSE(doc.loadXML(c.text)) << c.named;
    const QString reason = doc.parseError().reason;
    EXPECT_TRUE(reason.contains(QLatin1String(c.named))) << reason.toStdString();
    EXPECT_TRUE(reason.contains(QLatin1String("in attribute \"b\" of <z:row> number 3"))) << reason.toStdString();
    EXPECT_EQ(doc.parseError().line, 2) << reason.toStdString();
    // Nothing of the document is kept, not even the two good rows before the bad one.
    EXPECT_TRUE(doc.documentElement().isNull());
  }

  // In element text, as a file in UTF-8 and in UTF-16.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString text = QStringLiteral("<r><t>ok</t><t>cut&#0;here</t></r>");
  // The byte order mark at the front is what tells the loader that this file is UTF-16, as the
  // text has no declaration.
  const QByteArray utf16 = QStringEncoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom).encode(text);
  for (const QByteArray& bytes : {text.toUtf8(), utf16}) {
    // Both rounds use the same path; opening with WriteOnly empties the file first, so nothing of
    // the longer or shorter text before remains.
    const QString path = dir.filePath(QStringLiteral("bad.xml"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    xml::DomDocument doc;
    EXPECT_FALSE(doc.load(path));
    EXPECT_TRUE(doc.parseError().reason.contains(QLatin1String("in the text of <t> number 2")))
        << doc.parseError().reason.toStdString();
  }
}

// A character XML does not have is found wherever it stands in a long run
// of ordinary text, as it is or as a reference, and so is a character that
// would be, an entity or a reference, at every place loads as it stands.
TEST(Documents, CharactersXmlDoesNotHaveAreFoundAnywhereInALongValue) {
  const QString filler(70, QLatin1Char('x'));
  // Seventy characters give 71 places, including right behind the opening quote and right before
  // the closing one.
  for (int at = 0; at <= filler.size(); ++at) {
    SCOPED_TRACE("at " + std::to_string(at));
    const QString head = QStringLiteral("<r a='") + filler.left(at);
    for (const QString& bad : {QString(QChar(0x1F)), QStringLiteral("&#1;")}) {
      xml::DomDocument doc;
      EXPECT_FALSE(doc.loadXML(head + bad + filler.mid(at) + QStringLiteral("'/>")));
      // For a reference the place is that of its ampersand: at 0 the head <r a=' is 6 characters
      // long, so both kinds are reported at 7.
      EXPECT_EQ(doc.parseError().linepos, head.size() + 1);
      EXPECT_TRUE(doc.parseError().reason.contains(QLatin1String("U+0001")) ||
                  doc.parseError().reason.contains(QLatin1String("U+001F")))
          << doc.parseError().reason.toStdString();
    }
    xml::DomDocument good;
    ASSERT_TRUE(good.loadXML(head + QStringLiteral("&amp;&#65;") + filler.mid(at) + QStringLiteral("'/>")));
    // &amp; and &#65; become "&A" at the same place, with the filler on both sides whole.
    EXPECT_EQ(good.documentElement().getAttribute("a"), filler.left(at) + QStringLiteral("&A") + filler.mid(at));
  }
}

// What XML 1.0 has loads as it stands, also at the edges of each range; text
// that looks like a reference inside a comment, a CDATA section or a
// processing instruction is no reference; UTF-16 files still load.
TEST(Documents, CharactersXmlHasLoad) {
  xml::DomDocument doc;
  ASSERT_TRUE(
      doc.loadXML(QStringLiteral("<r a='&#x9;&#xA;&#xD;&#x20;&#xD7FF;&#xE000;&#xFFFD;&#x10000;&#x10FFFF;&#65;'>"
                                 "<!-- &#0; --><![CDATA[&#x1;]]><?pi &#xD800;?>x&#32;y</r>")))
      << doc.parseError().reason.toStdString();
  // The last two characters beyond U+FFFF are written as their halves: U+10000 is D800 DC00, the
  // first such pair, and U+10FFFF is DBFF DFFF, the last.
  const QString expected = QStringLiteral("\t\n\r ") + QChar(0xD7FF) + QChar(0xE000) + QChar(0xFFFD) + QChar(0xD800) +
                           QChar(0xDC00) + QChar(0xDBFF) + QChar(0xDFFF) + QStringLiteral("A");
  EXPECT_EQ(doc.documentElement().getAttribute("a"), expected);
  // The element's content also has a comment, a CDATA section and a processing instruction; last()
  // picks the text behind them, where &#32; is a real reference and gives the space.
  EXPECT_EQ(doc.selectSingleNode(QStringLiteral("//text()[last()]")).text(), QStringLiteral("x y"));

  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("wide.xml"));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QStringEncoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom)
              .encode(QString::fromUtf8("<?xml version=\"1.0\" encoding=\"UTF-16\"?><r a=\"材料&#x9;\"/>")));
  f.close();
  xml::DomDocument wide;
  ASSERT_TRUE(wide.load(path)) << wide.parseError().reason.toStdString();
  // The tab came as a reference and so stays a tab; a raw one in an attribute would be read as a
  // space.
  EXPECT_EQ(wide.documentElement().getAttribute("a"), QString::fromUtf8("材料\t"));
}

}  // namespace
