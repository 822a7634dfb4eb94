// Values quoted for an XPath predicate or an SQL condition find exactly the
// value they were made from, whatever quotes it holds.

#include "platform/values/quoting.h"
#include "platform/xml/dom.h"

#include <gtest/gtest.h>

namespace {

TEST(QuotingTest, AnXPathLiteralMatchesItsValueAndNoOther) {
  const QStringList keys = {QStringLiteral("plain"), QStringLiteral("O'Neil"), QStringLiteral("say \"hi\""),
                            QStringLiteral("it's \"x\""), QStringLiteral("'"), QStringLiteral("'\"'"),
                            QStringLiteral("a' or '1'='1")};
  xml::DomDocument doc;
  QString text = QStringLiteral("<r>");
  for (int i = 0; i < keys.size(); ++i) {
    QString escaped = keys[i];
    escaped.replace('&', "&amp;").replace('"', "&quot;").replace('\'', "&apos;").replace('<', "&lt;");
    text += QStringLiteral("<row k=\"%1\" n=\"%2\"/>").arg(escaped).arg(i);
  }
  text += QStringLiteral("<row k=\"other\" n=\"x\"/></r>");
  ASSERT_TRUE(doc.loadXML(text));
  for (int i = 0; i < keys.size(); ++i) {
    SCOPED_TRACE(keys[i].toStdString());
    const xml::NodeList found = doc.selectNodes(QStringLiteral("//row[@k = %1]").arg(values::xpathLiteral(keys[i])));
    ASSERT_EQ(found.length(), 1);
    EXPECT_EQ(found.item(0).getAttribute(u"n").value_or(QString()), QString::number(i));
  }
}

TEST(QuotingTest, SqlLiteralsDoubleEveryQuote) {
  EXPECT_EQ(values::sqlLiteral(QStringLiteral("01")), QStringLiteral("N'01'"));
  EXPECT_EQ(values::sqlLiteral(QStringLiteral("a'; drop table x;--")), QStringLiteral("N'a''; drop table x;--'"));
  EXPECT_EQ(values::sqlLiteral(QString()), QStringLiteral("N''"));
  EXPECT_EQ(values::sqlLiteralList({QStringLiteral("a"), QStringLiteral("b'c")}), QStringLiteral("N'a',N'b''c'"));
  EXPECT_EQ(values::sqlLiteralList({}), QString());
}

}  // namespace
