// The builders' index of a list row's attributes answers as the row itself
// does: every name as getAttribute reads it, absent names and a null row as
// absent, and another row once it is indexed.

#include "issuedesk/core/voucher_builder_base.h"
#include "platform/values/text.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

using issuedesk::buildsteps::RowAttributes;

// What the index gives for `name`, as getAttribute gives it.
std::optional<QString> indexed(const RowAttributes& index, const QString& name) {
  // A null pointer means the name is absent, while a pointer to an empty string is a value.
  // Testing the pointer, not the text, keeps b="" apart from a missing b.
  const char* value = index.find(name.toStdString());
  if (!value) return std::nullopt;
  return values::fromUtf8(value);
}

xml::Node rowOf(const xml::DomDocument& document, int position) {
  return document.selectNodes(QStringLiteral("//z:row")).item(position);
}

// The expected answers are not written out: each asked name is also read with getAttribute from
// the same row, and the two optionals must agree, on nullopt as well as on text.
TEST(RowAttributes, AnswersEveryNameAsTheRowDoes) {
  QString many;
  // Builds a0="v0" to a39="v39", so in the case that uses it a39 is the last name present, and a40
  // and the bare prefix a must come back absent.
  for (int i = 0; i < 40; ++i) many += QStringLiteral(" a%1=\"v%1\"").arg(i);
  const struct Case {
    const char* name;
    QString row;
    QStringList asked;
  } cases[] = {
      {"empty and blank values are values",
       QStringLiteral("<z:row a=\"1\" b=\"\" c=\" \"/>"),
       {"a", "b", "c", "d", "A", ""}},
      {"text beyond ASCII and escaped markup",
       QStringLiteral("<z:row cwhname=\"%1\" cmemo=\"a &amp; &quot;b&quot; &lt;c&gt;\"/>")
           .arg(QString::fromUtf16(u"原料仓")),
       {"cwhname", "cmemo", "cwh"}},
      {"no attributes", QStringLiteral("<z:row/>"), {"a", ""}},
      {"more names than the first table holds",
       QStringLiteral("<z:row%1/>").arg(many),
       {"a0", "a7", "a8", "a31", "a39", "a40", "a"}},
      {"names that differ in case or by a prefix",
       QStringLiteral("<z:row cinvcode=\"x\" cInvCode=\"y\" cinvcode1=\"z\"/>"),
       {"cinvcode", "cInvCode", "cinvcode1", "cinvcod"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    xml::DomDocument document;
    // The wrapper declares the z and rs prefixes, which a namespace-aware parser needs before it
    // accepts z:row.
    ASSERT_TRUE(document.loadXML(QStringLiteral("<xml xmlns:z=\"#RowsetSchema\"><rs:data xmlns:rs=\"urn:rs\">") +
                                 c.row + QStringLiteral("</rs:data></xml>")));
    const xml::Node row = rowOf(document, 0);
    // Without this stop a row that was not found could answer absent on both sides and let the
    // comparisons pass.
    ASSERT_FALSE(row.isNull());
    RowAttributes index;
    index.index(row);
    for (const QString& name : c.asked) EXPECT_EQ(indexed(index, name), row.getAttribute(name)) << name.toStdString();
  }
}

// One index object is used throughout, so anything left from an earlier row would show in a later
// answer.
TEST(RowAttributes, ANullRowHasNoAttributesAndAnotherRowIsReadAnew) {
  xml::DomDocument document;
  ASSERT_TRUE(
      document.loadXML(QStringLiteral("<xml xmlns:z=\"#RowsetSchema\"><rs:data xmlns:rs=\"urn:rs\">"
                                      "<z:row a=\"1\" b=\"2\"/><z:row a=\"3\" c=\"4\"/></rs:data></xml>")));
  RowAttributes index;
  EXPECT_EQ(indexed(index, QStringLiteral("a")), std::nullopt);  // nothing indexed yet
  index.index(xml::Node());
  EXPECT_EQ(indexed(index, QStringLiteral("a")), std::nullopt);
  index.index(rowOf(document, 0));
  EXPECT_EQ(indexed(index, QStringLiteral("b")), QStringLiteral("2"));
  // The second row has no b. Had the first row's entries survived, b would still answer 2 here.
  index.index(rowOf(document, 1));
  EXPECT_EQ(indexed(index, QStringLiteral("a")), QStringLiteral("3"));
  EXPECT_EQ(indexed(index, QStringLiteral("b")), std::nullopt);
  EXPECT_EQ(indexed(index, QStringLiteral("c")), QStringLiteral("4"));
  // Going back to the first row must restore a to 1 and drop c, which only the second row has.
  index.index(rowOf(document, 0));
  EXPECT_EQ(indexed(index, QStringLiteral("a")), QStringLiteral("1"));
  EXPECT_EQ(indexed(index, QStringLiteral("c")), std::nullopt);
}

}  // namespace
