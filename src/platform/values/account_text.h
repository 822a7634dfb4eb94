#pragma once
// A text as the account compares it. The account's texts compare as SQL
// Server's case-insensitive collation compares them, and PostgreSQL's
// ws_nocase collation (ICU root at level 2, trailing blanks cut before it
// compares) is the engine that states the rule most fully:
// - trailing blanks (U+0020) do not count, leading ones do;
// - case does not count (full folding: "ß" is "ss");
// - width does not count: a full-width "ＳＮ-１" is "SN-1", a half-width
//   katakana its full-width form, a compatibility form its plain one;
// - characters that show nothing do not count: the zero-width space and
//   joiners, the soft hyphen, the byte-order mark, variation selectors;
//   control characters count (the server is never handed one: see
//   values::serverTextProblem);
// - hiragana and katakana, and small and large kana, are one;
// - a decimal digit of any script is its digit.
// Accents count, as does a blank anywhere but at the end.
//
// SQLite's NOCASE collation compares through compareAccountTextUtf8, and
// every map or set in memory that matches texts read from the account keys
// them by accountTextKey (or the functors below), so that both engines and
// the program agree on which texts are one.

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <cstddef>

namespace values {

// The key of `text`: equal for two texts exactly when the account compares
// them equal. Not for display.
QString accountTextKey(QStringView text);

// Whether the account compares `a` and `b` equal.
bool sameAccountText(QStringView a, QStringView b);

// -1, 0 or 1: a total order whose equal texts are those sameAccountText
// finds equal (the order of the keys, by UTF-16 code unit).
int compareAccountText(QStringView a, QStringView b);

// The same on UTF-8 bytes, as SQLite hands them to a collation. A text of
// ASCII letters, digits and signs is compared without a key being made.
int compareAccountTextUtf8(const char* a, qsizetype na, const char* b, qsizetype nb);

// For unordered and ordered containers keyed by texts the account compares.
struct AccountTextHash {
  std::size_t operator()(QStringView text) const;
};
struct AccountTextEqual {
  bool operator()(QStringView a, QStringView b) const { return sameAccountText(a, b); }
};
struct AccountTextLess {
  bool operator()(QStringView a, QStringView b) const { return compareAccountText(a, b) < 0; }
};

}  // namespace values
