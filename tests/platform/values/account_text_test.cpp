/*
 * Checks the text comparison that follows the account's collation: which texts count as equal, how
 * they sort, and that containers built on the rule agree. One table of pairs feeds both the
 * equality test and the ordering test, so a new row is checked by both. The rule has several entry
 * points (equality, key, hash, comparison of QString and of UTF-8 bytes), and the tests hold them
 * to one another, because a lookup by one and a sort by another must not disagree.
 */
#include "platform/values/account_text.h"

#include <QSet>
#include <map>
#include <unordered_map>

#include <gtest/gtest.h>

namespace {

// same is what the rule must say in both directions; name only labels a failure.
struct AccountTextCase {
  const char* name;
  QString a, b;
  bool same;
};

// fromUtf16 reads up to the terminating zero, so a text with U+0000 inside can't be written this
// way. The escapes in the table keep invisible and full-width characters recognisable in the
// source.
QString accountText(const char16_t* text) { return QString::fromUtf16(text); }

// What the account's collation finds one text and what it tells apart.
const AccountTextCase kAccountTextCases[] = {
    {"case", accountText(u"SN-abc"), accountText(u"sn-ABC"), true},
    {"trailing blanks", accountText(u"DC-1  "), accountText(u"DC-1"), true},
    {"trailing blanks and case", accountText(u"dc-1 "), accountText(u"DC-1"), true},
    {"leading blank", accountText(u" DC-1"), accountText(u"DC-1"), false},
    {"inner blank", accountText(u"DC -1"), accountText(u"DC-1"), false},
    {"full-width letters and sign", accountText(u"\uFF33\uFF2E\uFF0D\uFF21\uFF22\uFF23"), accountText(u"SN-ABC"), true},
    {"full-width lower case", accountText(u"\uFF53\uFF4E-abc"), accountText(u"SN-ABC"), true},
    {"full-width digits", accountText(u"\uFF11\uFF12"), accountText(u"12"), true},
    {"half-width katakana", accountText(u"\uFF76\uFF9E"), accountText(u"\u30AC"), true},
    {"katakana and hiragana", accountText(u"\u30A2"), accountText(u"\u3042"), true},
    {"zero-width space", accountText(u"SN-ABC\u200B"), accountText(u"SN-ABC"), true},
    {"zero-width joiner inside", accountText(u"SN\u200D-ABC"), accountText(u"SN-ABC"), true},
    {"byte-order mark first", accountText(u"\uFEFFSN-ABC"), accountText(u"SN-ABC"), true},
    {"soft hyphen", accountText(u"SN\u00AD-ABC"), accountText(u"SN-ABC"), true},
    {"control character counts", accountText(u"SN-ABC\u0001"), accountText(u"SN-ABC"), false},
    {"tab counts", accountText(u"SN-ABC\t"), accountText(u"SN-ABC"), false},
    {"line feed counts", accountText(u"SN-ABC\n"), accountText(u"SN-ABC"), false},
    {"blank before a zero-width space counts", accountText(u"SN-ABC \u200B"), accountText(u"SN-ABC"), false},
    {"no-break space counts", accountText(u"SN-ABC\u00A0"), accountText(u"SN-ABC"), false},
    {"ideographic space is a blank, not trailing", accountText(u"SN-ABC\u3000"), accountText(u"SN-ABC"), false},
    {"ideographic space as a blank", accountText(u"A\u3000B"), accountText(u"A B"), true},
    {"accent counts", accountText(u"caf\u00E9"), accountText(u"cafe"), false},
    {"composed and decomposed accent", accountText(u"caf\u00E9"), accountText(u"cafe\u0301"), true},
    {"sharp s", accountText(u"STRA\u00DFE"), accountText(u"strasse"), true},
    {"Chinese", accountText(u"\u87BA\u4E1D"), accountText(u"\u87BA\u4E1D  "), true},
    {"Chinese differs", accountText(u"\u87BA\u4E1D"), accountText(u"\u87BA\u6BCD"), false},
    {"full-width parenthesis", accountText(u"\u87BA\u4E1D\uFF08M4\uFF09"), accountText(u"\u87BA\u4E1D(m4)"), true},
    {"empty and blanks", accountText(u""), accountText(u"   "), true},
    {"different codes", accountText(u"DC-1"), accountText(u"DC-2"), false},
    {"prefix", accountText(u"DC-1"), accountText(u"DC-10"), false},
};

TEST(AccountText, SameAsTheAccountCompares) {
  for (const AccountTextCase& c : kAccountTextCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(values::sameAccountText(c.a, c.b), c.same);
    EXPECT_EQ(values::sameAccountText(c.b, c.a), c.same);
    // Two keys must be equal exactly when the texts are the same. Storing keys in a plain QSet
    // relies on this.
    EXPECT_EQ(values::accountTextKey(c.a) == values::accountTextKey(c.b), c.same);
    EXPECT_EQ(values::compareAccountText(c.a, c.b) == 0, c.same);
    const QByteArray a = c.a.toUtf8(), b = c.b.toUtf8();
    EXPECT_EQ(values::compareAccountTextUtf8(a.constData(), a.size(), b.constData(), b.size()) == 0, c.same);
    // The hash is checked in one direction only: equal texts must hash alike or a hashed container
    // would miss them, while different texts may collide.
    if (c.same) {
      EXPECT_EQ(values::AccountTextHash()(c.a), values::AccountTextHash()(c.b));
    }
  }
}

// The order is total and the same on UTF-8 bytes as on text, and ASCII
// texts sort as their lower case: what an index of the collation needs.
TEST(AccountText, OneTotalOrderOnTextAndBytes) {
  // Every text is compared with every other and then with a third, so the work grows with the cube
  // of this list. Keep additions few and aimed at a boundary, such as a mark or an ignored
  // character after a Chinese one.
  QStringList texts;
  for (const AccountTextCase& c : kAccountTextCases) texts << c.a << c.b;
  texts << accountText(u"Ab") << accountText(u"aB\u0301") << accountText(u"ab\u200Bc") << accountText(u"abc")
        << accountText(u"AB") << accountText(u"ab\u0001") << accountText(u"a") << accountText(u"b\uFF21")
        << accountText(u"[") << accountText(u"_") << accountText(u"\u4E2Da") << accountText(u"\u4E2DB")
        << accountText(u"\u4E2D\u0301") << accountText(u"\u4E2D\u200B") << accountText(u"\u4E2D\u6587")
        << accountText(u"\u4E2D") << accountText(u"\u4E2D\uFF21") << accountText(u"\u3400") << accountText(u"\uF900");
  for (const QString& a : texts) {
    const QByteArray ua = a.toUtf8();
    for (const QString& b : texts) {
      const QByteArray ub = b.toUtf8();
      const int ab = values::compareAccountText(a, b);
      // The two comparisons must return the same number, not merely the same sign.
      EXPECT_EQ(values::compareAccountTextUtf8(ua.constData(), ua.size(), ub.constData(), ub.size()), ab)
          << a.toStdString() << " / " << b.toStdString();
      // Swapping the arguments must give the exact negative. For a text compared with itself this
      // leaves only 0.
      EXPECT_EQ(values::compareAccountText(b, a), -ab) << a.toStdString() << " / " << b.toStdString();
      for (const QString& c : texts)
        if (ab <= 0 && values::compareAccountText(b, c) <= 0) {
          // Transitivity: from a <= b and b <= c must follow a <= c. Without it std::map and
          // sorting have undefined behaviour.
          EXPECT_LE(values::compareAccountText(a, c), 0) << a.toStdString() << " / " << c.toStdString();
        }
    }
  }
  // Letters before '[' and '_' as lower case sorts them, not as upper case would.
  EXPECT_GT(values::compareAccountText(accountText(u"A"), accountText(u"[")), 0);
  // By code, 'A' (65) stands before '_' (95) but 'a' (97) after it, so the result shows which case
  // is compared.
  EXPECT_GT(values::compareAccountText(accountText(u"A"), accountText(u"_")), 0);
}

// Six spellings fall into two entries. The first five differ only in case, trailing blanks,
// full-width letters or a zero-width space; the last has a leading blank, which counts, and stays
// on its own.
TEST(AccountText, ContainersKeyedByTheRule) {
  std::unordered_map<QString, int, values::AccountTextHash, values::AccountTextEqual> hashed;
  std::map<QString, int, values::AccountTextLess> ordered;
  QSet<QString> keys;
  for (const QString& code : {accountText(u"DC-1"), accountText(u"dc-1"), accountText(u"DC-1  "),
                              accountText(u"\uFF24\uFF23-1"), accountText(u"DC-1\u200B"), accountText(u" DC-1")}) {
    ++hashed[code];
    ++ordered[code];
    keys.insert(values::accountTextKey(code));
  }
  EXPECT_EQ(hashed.size(), 2u);
  // Looked up by a spelling that was not inserted. operator[] would add a new entry with 0 if the
  // rule failed to find the old one, so the size is checked first and the 5 proves the match.
  EXPECT_EQ(hashed[accountText(u"Dc-1")], 5);
  EXPECT_EQ(ordered.size(), 2u);
  EXPECT_EQ(ordered[accountText(u"dC-1 ")], 5);
  EXPECT_EQ(keys.size(), 2);
}

}  // namespace
