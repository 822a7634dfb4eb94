// Values quoted for an XPath predicate or an SQL condition find exactly the
// value they were made from, whatever quotes it holds.

#include "platform/values/quoting.h"
#include "platform/xml/dom.h"

#include <gtest/gtest.h>

namespace {

TEST(QuotingTest, AnXPathLiteralMatchesItsValueAndNoOther) {
  // XPath 1.0 has no escape for a quote inside a literal, so the keys hold no quote, one kind, and
  // both kinds together. The last one, put between single quotes as it stands, would make the
  // predicate true for every row.
  const QStringList keys = {QStringLiteral("plain"),       QStringLiteral("O'Neil"), QStringLiteral("say \"hi\""),
                            QStringLiteral("it's \"x\""),  QStringLiteral("'"),      QStringLiteral("'\"'"),
                            QStringLiteral("a' or '1'='1")};
  xml::DomDocument doc;
  QString text = QStringLiteral("<r>");
  for (int i = 0; i < keys.size(); ++i) {
    QString escaped = keys[i];
    // The ampersand goes first: replaced later, it would escape the entities just put in, turning
    // &quot; into &amp;quot;.
    escaped.replace('&', "&amp;").replace('"', "&quot;").replace('\'', "&apos;").replace('<', "&lt;");
    text += QStringLiteral("<row k=\"%1\" n=\"%2\"/>").arg(escaped).arg(i);
  }
  text += QStringLiteral("<row k=\"other\" n=\"x\"/></r>");
  ASSERT_TRUE(doc.loadXML(text));
  for (int i = 0; i < keys.size(); ++i) {
    SCOPED_TRACE(keys[i].toStdString());
    const xml::NodeList found = doc.selectNodes(QStringLiteral("//row[@k = %1]").arg(values::xpathLiteral(keys[i])));
    // One match proves the predicate is not too wide; the n attribute then proves it is the right
    // row.
    ASSERT_EQ(found.length(), 1);
    EXPECT_EQ(found.item(0).getAttribute(u"n").value_or(QString()), QString::number(i));
  }
}

TEST(QuotingTest, SqlLiteralsDoubleEveryQuote) {
  EXPECT_EQ(values::sqlLiteral(QStringLiteral("01")), QStringLiteral("N'01'"));
  EXPECT_EQ(values::sqlLiteral(QStringLiteral("a'; drop table x;--")), QStringLiteral("N'a''; drop table x;--'"));
  // A null string gives an empty literal, not the keyword NULL.
  EXPECT_EQ(values::sqlLiteral(QString()), QStringLiteral("N''"));
  EXPECT_EQ(values::sqlLiteralList({QStringLiteral("a"), QStringLiteral("b'c")}), QStringLiteral("N'a',N'b''c'"));
  EXPECT_EQ(values::sqlLiteralList({}), QString());
}

TEST(QuotingTest, QuotedListsReadBackStrictly) {
  struct Case {
    QString text;
    QStringList texts;
  };
  // Blanks around items are skipped, the N prefix is optional in either case, and a doubled quote
  // reads as one. A blank text is an empty list, while '' is a list of one empty text.
  const Case good[] = {
      {"", {}},
      {"   ", {}},
      {"'1'", {"1"}},
      {"'1001','1002'", {"1001", "1002"}},
      {" '1' , '2' ", {"1", "2"}},
      {"'a''b'", {"a'b"}},
      {"''", {""}},
      {"N'A01',N'A02'", {"A01", "A02"}},
      {" n'O''Neil' , 'x,y' ", {"O'Neil", "x,y"}},
      {"N''", {""}},
  };
  for (const Case& c : good) EXPECT_EQ(values::parseSqlLiteralList(c.text), c.texts) << c.text.toStdString();
  for (const char* bad :
       {"A01", "N'A01", "'1',", "'1' '2'", "'1');delete from x--", "N'1',,N'2'", "X'1'", ",N'01'", "'a'b'"})
    EXPECT_THROW(values::parseSqlLiteralList(QString::fromLatin1(bad)), std::invalid_argument) << bad;
  // What sqlLiteralList makes reads back unchanged.
  const QStringList texts = {"01", "O'Neil", "", "a,b", "'; drop table x; --"};
  // The comma and the quote inside texts must not split or end an item.
  EXPECT_EQ(values::parseSqlLiteralList(values::sqlLiteralList(texts)), texts);
}

}  // namespace
