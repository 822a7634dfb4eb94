// Both engines find the same texts equal: the account's collation folds case,
// width and trailing blanks and passes over characters that do not show
// (PostgreSQL by its ICU collation, SQLite by values::compareAccountText in
// its NOCASE), in comparisons, grouping, joins and unique keys alike.

#include "support.h"

#include <gtest/gtest.h>

namespace {

using tsqltest::Account;
using tsqltest::Engine;
using tsqltest::Session;

// Two spellings and whether the collation must hold them equal. `name` serves only to label a
// failure.
struct CollationPair {
  const char* name;
  const char16_t* a;
  const char16_t* b;
  bool same;
};

const CollationPair kCollationPairs[] = {
    {"case", u"SN-abc", u"sn-ABC", true},
    {"trailing blanks", u"DC-1  ", u"dc-1", true},
    {"leading blank", u" DC-1", u"DC-1", false},
    {"full width", u"\uFF33\uFF2E-\uFF21\uFF22\uFF23", u"SN-ABC", true},
    {"full-width sign", u"SN\uFF0DABC", u"sn-abc", true},
    {"full-width parentheses", u"\u87BA\u4E1D\uFF08M4\uFF09", u"\u87BA\u4E1D(m4)", true},
    {"half-width katakana", u"\uFF76\uFF9E", u"\u30AC", true},
    {"zero-width space", u"SN-ABC\u200B", u"SN-ABC", true},
    {"zero-width joiner inside", u"SN\u200D-ABC", u"SN-ABC", true},
    {"byte-order mark", u"\uFEFFSN-ABC", u"SN-ABC", true},
    {"blank before a zero-width space", u"SN-ABC \u200B", u"SN-ABC", false},
    {"no-break space at the end", u"SN-ABC\u00A0", u"SN-ABC", false},
    {"accent", u"caf\u00E9", u"cafe", false},
    {"another code", u"DC-1", u"DC-10", false},
};

QString pairsScript() {
  QString sql = QStringLiteral(
      "create table CollPairs (id int not null primary key, a nvarchar(40), b nvarchar(40))\n"
      "insert into CollPairs values ");
  int id = 0;
  for (const CollationPair& p : kCollationPairs) {
    // `id` is still 0 at the first pair, so no comma comes before it.
    if (id) sql += QLatin1Char(',');
    // Both texts go in through one arg() call, which fills its markers together, so a percent sign
    // and digit inside the first text could not be taken for the second's marker.
    sql += QStringLiteral("(%1, N'%2', N'%3')").arg(++id).arg(QString::fromUtf16(p.a), QString::fromUtf16(p.b));
  }
  return sql;
}

class AccountCollation : public ::testing::TestWithParam<Engine> {
 protected:
  void SetUp() override {
    // Skipping in SetUp keeps the test body from running, so no Account is made there for an
    // engine that cannot be used.
    if (const QString why = tsqltest::skipReason(GetParam()); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
  }
};

INSTANTIATE_TEST_SUITE_P(Engines, AccountCollation, tsqltest::bothEngines(), tsqltest::engineTestName);

// Each pair compared as columns, as a column and a constant, joined, grouped
// and counted distinct: all as the table says.
TEST_P(AccountCollation, PairsCompareAlikeOnBothEngines) {
  Account account(GetParam());
  Session s(account);
  s.run(pairsScript());
  const QStringList equal =
      s.rows(QStringLiteral("select id, case when a = b then 1 else 0 end from CollPairs order by id"));
  // The left join keeps a row for every id, and count(y.id) passes over NULL, so an unequal pair
  // reads 0 instead of dropping out of the list.
  const QStringList joined = s.rows(QStringLiteral(
      "select x.id, count(y.id) from CollPairs x left join CollPairs y on y.id = x.id and y.b = x.a group by x.id "
      "order by x.id"));
  // UNION removes duplicates under the collation: the "case" pair gives "1|1", while "accent",
  // whose two texts stay apart, gives "13|2".
  const QStringList grouped = s.rows(QStringLiteral(
      "select id, (select count(*) from (select a as t from CollPairs where id = p.id union select b from CollPairs "
      "where id = p.id) u) from CollPairs p order by id"));
  // Checked first because value() below gives an empty text past the end of a list.
  ASSERT_EQ(equal.size(), int(std::size(kCollationPairs)));
  int id = 0;
  for (const CollationPair& p : kCollationPairs) {
    SCOPED_TRACE(p.name);
    const QString n = QString::number(++id);
    EXPECT_EQ(equal.value(id - 1), n + (p.same ? QStringLiteral("|1") : QStringLiteral("|0")));
    EXPECT_EQ(joined.value(id - 1), n + (p.same ? QStringLiteral("|1") : QStringLiteral("|0")));
    EXPECT_EQ(grouped.value(id - 1), n + (p.same ? QStringLiteral("|1") : QStringLiteral("|2")));
    const QString constant = QStringLiteral("select count(*) from CollPairs where id = %1 and a = N'%2'")
                                 .arg(id)
                                 .arg(QString::fromUtf16(p.b));
    EXPECT_EQ(s.rows(constant), QStringList{p.same ? QStringLiteral("1") : QStringLiteral("0")});
  }
}

// A key under the collation refuses a second spelling of a stored code.
TEST_P(AccountCollation, AUniqueKeyRefusesAnotherSpelling) {
  Account account(GetParam());
  Session s(account);
  s.run(
      QStringLiteral("create table CollSerials (sn nvarchar(40) not null, constraint PK_CollSerials primary key (sn))\n"
                     "insert into CollSerials values (N'SN-ABC')"));
  for (const char16_t* other : {u"\uFF33\uFF2E-\uFF21\uFF22\uFF23", u"sn-abc", u"SN-ABC\u200B"}) {
    const QString spelling = QString::fromUtf16(other);
    // error() gives an empty text when the statement succeeds, so a text that is not empty means
    // the key refused the spelling.
    EXPECT_FALSE(s.error(QStringLiteral("insert into CollSerials values (N'%1')").arg(spelling)).isEmpty())
        << spelling.toStdString();
  }
  EXPECT_TRUE(s.error(QStringLiteral("insert into CollSerials values (N'SN-ABD')")).isEmpty());
  // SN-ABC and SN-ABD: the three refused inserts left no row behind.
  EXPECT_EQ(s.rows(QStringLiteral("select count(*) from CollSerials")), QStringList{QStringLiteral("2")});
}

}  // namespace
