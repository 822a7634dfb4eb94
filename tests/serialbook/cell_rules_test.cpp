// The cell checks' rules as tables: the use quantity kept, the validation's
// answer by code, the limits of user-defined items, and serials chosen
// together read in the order chosen (a quote in a serial is only data).

#include "serialbook/archive_cell_rules.h"
#include "support.h"
#include "support/print_qstring.h"

#include "platform/db/recordset.h"
#include "platform/db/text_command.h"

#include <gtest/gtest.h>

namespace serialbook {
namespace {

// Runs the cell rules from tables of input and expected answer: the rounding of a use quantity,
// the answer to a validation code, and the limits on an item's length and number. None of these
// needs a database. The last test does: it takes the SQL and bound values from chosenSerialsQuery,
// points them at a temporary table on the demo connection and reads the serials back.
TEST(SerialbookCellRules, UseQuantityIsTheWholeAbsoluteValue) {
  struct Case {
    const char* typed;
    const char* kept;
  };
  // The sign is dropped before rounding and a half goes up: -0.5 becomes 0.5, then 1, and 2.5
  // gives 3 where rounding half to even would give 2. Empty text counts as 0, and a thousands
  // comma is accepted.
  const Case cases[] = {{"-2.6", "3"}, {"2.4", "2"}, {"2.5", "3"},     {"-0.5", "1"},
                        {"", "0"},     {"7", "7"},   {"1,200", "1200"}};
  for (const Case& c : cases)
    EXPECT_EQ(useQuantityText(QString::fromLatin1(c.typed)), QString::fromLatin1(c.kept)) << c.typed;
}

TEST(SerialbookCellRules, ValidationAnswersByCode) {
  const QString v = QStringLiteral("x");
  struct Case {
    int code;
    bool flag;
    ItemCheck expected;
  };
  // The flag matters for the negative codes: with it the value is emptied and a message named,
  // without it the value stays. Code 2 empties the value silently.
  const Case cases[] = {
      {-2, true, {QString(), QStringLiteral("Vela.SA.xsglsql.01.frmbillvouch.00152")}},
      {-2, false, {v, QString()}},
      {-1, true, {QString(), QStringLiteral("Vela.SA.xsglsql.01.frmbillvouch.00153")}},
      {-1, false, {v, QString()}},
      {0, true, {v, QString()}},
      {1, false, {v, QString()}},
      {2, false, {QString(), QString()}},
  };
  for (const Case& c : cases) EXPECT_EQ(itemCheckByCode(c.code, c.flag, v), c.expected) << c.code << "/" << c.flag;
  struct Limit {
    const char* value;
    bool fixed;
    int length;
    const char* type;
    const char* key;  // empty: kept
  };
  // Length counts a Chinese character as two: 序列a is 2 + 2 + 1 = 5, so it fits a fixed length of 5
  // and fails 3, its count of characters. For type "3" 2147483647 passes but -2147483648 is
  // refused; type "1" takes a number far beyond that range.
  const Limit limits[] = {
      {"序列a", true, 5, "", ""},         {"序列a", true, 3, "", "Vela.SA.xsglsql.01.frmbillvouch.00150"},
      {"2147483647", false, 0, "3", ""},  {"-2147483648", false, 0, "3", "Vela.SA.xsglsql.01.frmbillvouch.00148"},
      {"99999999999", false, 0, "1", ""},
  };
  for (const Limit& l : limits) {
    const ItemCheck got = itemLimits(QString::fromUtf8(l.value), l.fixed, l.length, QString::fromLatin1(l.type));
    EXPECT_EQ(got.messageKey, QString::fromLatin1(l.key)) << l.value;
    EXPECT_EQ(got.value, got.messageKey.isEmpty() ? QString::fromUtf8(l.value) : QString()) << l.value;
  }
}

TEST(SerialbookCellRules, ChosenSerialsComeBackInTheOrderChosen) {
  db::Connection conn = serialbooktest::openDemo();
  // A # table is visible only to the connection that created it, so the insert and the query below
  // must use this same conn.
  conn.Execute(QStringLiteral("create table #chosen (autoid int, cinvcode nvarchar(60), cinvsn nvarchar(90))"));
  // The chosen order differs from the order of insertion and of autoid (S1, S2, S'3), so rows
  // returned in table order would fail the test.
  const BoundQuery q =
      chosenSerialsQuery(QStringLiteral("PT1"), {QStringLiteral("S'3"), QStringLiteral("S1"), QStringLiteral("S2")});
  EXPECT_EQ(q.values.size(), 7);
  // The same query over a table of the view's columns.
  QString sql = q.sql;
  // Only the view's name is swapped. The serials travel separately in q.values, so their count and
  // order must stay as the query built them.
  sql.replace(QStringLiteral("v_ST_SNState"), QStringLiteral("#chosen"));
  // The doubled quote stores S'3, the same text as the bound value. PT2 also has an S1, which
  // would appear as an extra row if the query did not filter by item code.
  db::executeText(
      conn, QStringLiteral("insert into #chosen values (1, N'PT1', N'S1'), (2, N'PT1', N'S2'), (3, N'PT1', N'S''3'), "
                           "(4, N'PT2', N'S1')"));
  db::Recordset rs = db::openText(conn, sql, db::positional(q.values));
  QStringList got;
  for (; !rs.Eof(); rs.MoveNext()) got << rs.Fields(QStringLiteral("cinvsn")).Value().toString();
  EXPECT_EQ(got, (QStringList{QStringLiteral("S'3"), QStringLiteral("S1"), QStringLiteral("S2")}));
}

}  // namespace
}  // namespace serialbook
