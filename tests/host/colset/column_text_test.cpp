// Field names and expressions of column sets are pasted into list queries:
// only column names and a small expression grammar are accepted, when a set
// is stored and when it is read.
#include "host/services/colset/column_set_store.h"
#include "support.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using colsettest::Account;
using host::ColumnItem;
using host::ColumnSet;
using host::ColumnSetStore;

ColumnItem column(const QString& field, const QString& expression) {
  ColumnItem c;
  c.field = field;
  c.expression = expression;
  c.caption = field;
  return c;
}

struct TextCase {
  const char* field;
  const char* expression;
};

const TextCase kAccepted[] = {
    {"cinvcode", ""},
    {"selcol", "''"},
    {"invcode", "InvCode"},
    {"startdate", "  Startdate "},
    {"qty_xy", "a.Qty"},
    {"_x1", "1.5"},
    {"qty2", "isnull(a.Qty,0)*2"},
    {"net", "(Qty - IssQty) / -2 + +1"},
    {"t", "N'螺丝 it''s; -- not a comment /* nor this */'"},
    {"d", "convert(nvarchar(20), dDate, 23)"},
    {"d2", "convert(decimal(38,4), isnull(q, 0))"},
    {"m", "convert(varchar(max), cMemo)"},
    {"c", "cast(iQuantity as int)"},
    {"s", "ltrim(rtrim(upper(cName))) + lower(left(cCode, 2)) + right(cCode, 1) + substring(cCode, 2, 3)"},
    {"r", "round(abs(q), 2) + len(cName)"},
    {"k", "case when q > 0 and q <> 1 or q is not null then 'y' else 'n' end"},
    {"k2", "case cType when '1' then N'入库' when '2' then null end"},
    {"名称", "存货名称"},
};

const TextCase kRefused[] = {
    {"", ""},                                  // no field
    {"a b", ""},                               // field not a name
    {"1abc", ""},                              // field starts with a digit
    {"x;drop table t", ""},                    // statement in the field
    {"[x]", ""},                               // brackets
    {"select", ""},                            // reserved word as field
    {"x", "a; drop table AA_ColumnSet"},       // second statement
    {"x", "a from t union select cPassword"},  // another clause
    {"x", "a -- rest of the query"},           // comment
    {"x", "a--b"},                             // minus minus is a comment when pasted
    {"x", "a /* */"},                          // block comment
    {"x", "'abc"},                             // open literal
    {"x", "'a''"},                             // open literal after a doubled quote
    {"x", "(a"},                               // open parenthesis
    {"x", "a)"},                               // stray parenthesis
    {"x", "a +"},                              // missing operand
    {"x", "a b"},                              // two operands
    {"x", "exec('x')"},                        // a call of anything else
    {"x", "char(39)"},                         // a function not in the list
    {"x", "(select max(q) from t)"},           // subquery
    {"x", "convert(sql_variant, a)"},          // type not in the list
    {"x", "cast(a as int"},                    // open call
    {"x", "isnull(a)"},                        // wrong argument count
    {"x", "case when a then 1 end"},           // condition without a comparison
    {"x", "case when a = 1 then 1"},           // case without end
    {"x", "a.select"},                         // reserved word after the dot
    {"x", "\"a\""},                            // double-quoted name
    {"x", "a\nunion"},                         // control character
    {"x", "N'a\x01'"},                         // control character in a literal
    {"x", "@@version"},                        // variables
    {"x", "a % 2"},                            // operator not in the grammar
    {"x", "1e5"},                              // number glued to a letter
    {"x", "a = 1"},                            // comparison outside case
};

TEST(ColumnTexts, TableOfAcceptedTexts) {
  for (const TextCase& c : kAccepted) {
    const ColumnItem item = column(QString::fromUtf8(c.field), QString::fromUtf8(c.expression));
    EXPECT_EQ(host::columnTextProblem(item), QString()) << c.field << " / " << c.expression;
  }
}

TEST(ColumnTexts, TableOfRefusedTexts) {
  for (const TextCase& c : kRefused) {
    const ColumnItem item = column(QString::fromUtf8(c.field), QString::fromUtf8(c.expression));
    EXPECT_NE(host::columnTextProblem(item), QString()) << c.field << " / " << c.expression;
  }
}

TEST(ColumnTexts, OddTextsAreRefused) {
  const QString nul = QStringLiteral("N'a") + QChar(0) + QStringLiteral("'");
  const QString surrogate = QStringLiteral("N'a") + QChar(0xD800) + QStringLiteral("'");
  const QString deep = QString(40, QLatin1Char('(')) + QStringLiteral("1") + QString(40, QLatin1Char(')'));
  const QString shallow = QString(20, QLatin1Char('(')) + QStringLiteral("1") + QString(20, QLatin1Char(')'));
  for (const QString& expression : {nul, surrogate, deep, QString(1001, QLatin1Char('a'))})
    EXPECT_NE(host::columnTextProblem(column(QStringLiteral("x"), expression)), QString()) << expression.size();
  EXPECT_NE(host::columnTextProblem(column(QString(101, QLatin1Char('a')), QString())), QString());
  EXPECT_EQ(host::columnTextProblem(column(QString(100, QLatin1Char('a')), QString())), QString());
  EXPECT_EQ(host::columnTextProblem(column(QStringLiteral("x"), shallow)), QString());
}

TEST(ColumnTexts, ErrorNamesTheSetAndTheColumn) {
  ColumnSet set;
  set.key = QStringLiteral("ST_Test");
  set.items = {column(QStringLiteral("ok"), QString()), column(QStringLiteral("bad"), QStringLiteral("a;b"))};
  try {
    host::checkColumnTexts(set);
    FAIL() << "accepted";
  } catch (const std::runtime_error& e) {
    const QString message = QString::fromUtf8(e.what());
    EXPECT_TRUE(message.contains(QStringLiteral("ST_Test"))) << e.what();
    EXPECT_TRUE(message.contains(QStringLiteral("bad"))) << e.what();
  }
}

ColumnSet twoColumns(const QString& expression) {
  ColumnSet set;
  set.key = QStringLiteral("ST_Test");
  set.items = {column(QStringLiteral("invcode"), QStringLiteral("InvCode")), column(QStringLiteral("qty"), expression)};
  return set;
}

TEST(ColumnTexts, StoreRefusesToWriteAndKeepsWhatWasStored) {
  Account account;
  ColumnSetStore store(account.connection());
  store.write(twoColumns(QStringLiteral("isnull(Qty, 0)")), QString());
  EXPECT_THROW(store.write(twoColumns(QStringLiteral("0 as qty from Inventory union select cPassword")), QString()),
               std::runtime_error);
  const std::optional<ColumnSet> back = store.read(QStringLiteral("ST_Test"), QString());
  ASSERT_TRUE(back);
  EXPECT_EQ(host::selectList(*back), QStringLiteral("InvCode as invcode,isnull(Qty, 0) as qty"));
}

TEST(ColumnTexts, StoreRefusesRowsWrittenPastItWhenReading) {
  Account account;
  ColumnSetStore store(account.connection());
  store.write(twoColumns(QStringLiteral("Qty")), QString());
  for (const char* injected : {"0 from AA_ColumnSet; delete from AA_ColumnSet --", "Qty) x"}) {
    account.connection().Execute(
        QStringLiteral("update AA_ColumnSetItem set cExpression = '%1' where cFld = 'qty'")
            .arg(QString::fromUtf8(injected).replace(QLatin1Char('\''), QStringLiteral("''"))));
    EXPECT_THROW(store.read(QStringLiteral("ST_Test"), QString()), std::runtime_error) << injected;
    EXPECT_THROW(store.lookup(QStringLiteral("ST_Test"), QStringLiteral("demo")), std::runtime_error) << injected;
  }
  account.connection().Execute(
      QStringLiteral("update AA_ColumnSetItem set cExpression = null, cFld = 'q;x' "
                     "where cFld = 'qty'"));
  EXPECT_THROW(store.read(QStringLiteral("ST_Test"), QString()), std::runtime_error);
}

}  // namespace
