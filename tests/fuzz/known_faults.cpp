// Faults known and not mended on this branch: first the faults found by
// fuzzing that are being mended elsewhere, then those this fuzzer found
// beyond them. The runs skip the inputs that hit them (counting each
// reason), so that everything else still runs; delete an entry once its fix
// is merged, and its inputs, including the found ones in fuzz_test.cpp, run.

#include "fuzz.h"

#include <algorithm>

namespace fuzz {

namespace {

// Binary operators outside string literals.
int operatorCount(const QString& text) {
  int count = 0;
  bool quoted = false;
  for (const QChar c : text) {
    if (c == QLatin1Char('\'')) quoted = !quoted;
    else if (!quoted && QStringLiteral("+-*/%&|^=<>").contains(c)) ++count;
  }
  return count;
}

int nestingDepth(const QString& text) {
  int depth = 0;
  int deepest = 0;
  for (const QChar c : text) {
    if (c == QLatin1Char('(')) deepest = std::max(deepest, ++depth);
    else if (c == QLatin1Char(')') && depth > 0) --depth;
  }
  return deepest;
}

bool hasLoneSurrogate(const QString& text) { return !QStringView(text).isValidUtf16(); }

// SQLite refuses chains of more than about a hundred terms with an error of
// its own; the emitter overflows from about 10,000 (700 under the sanitizers).
bool longOperatorChain(const QString& text) { return operatorCount(text) >= 300; }

// A start or length past the 64-bit range is read as its largest value
// (9999999999999999999, 1e308).
bool substringOfHugeNumber(const QString& text) {
  if (!text.contains(QLatin1String("substring"), Qt::CaseInsensitive)) return false;
  int run = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    run = c.isDigit() ? run + 1 : 0;
    if (run >= 10) return true;
    if ((c == QLatin1Char('e') || c == QLatin1Char('E')) && i > 0 && text[i - 1].isDigit()) {
      qsizetype k = i + 1;
      if (k < text.size() && text[k] == QLatin1Char('+')) ++k;
      if (k + 1 < text.size() && text[k].isDigit() && text[k + 1].isDigit()) return true;
    }
  }
  return false;
}

bool nulOrLoneSurrogate(const QString& text) { return text.contains(QChar(0)) || hasLoneSurrogate(text); }

bool hasFffeOrFfff(const QString& text) {
  return text.contains(QChar(0xFFFE)) || text.contains(QChar(0xFFFF));
}

bool whiteSpaceReference(const QString& text) {
  static const char* const references[] = {"&#xA;", "&#10;", "&#x9;", "&#9;", "&#xD;", "&#13;", "&#x20;", "&#32;"};
  return std::any_of(std::begin(references), std::end(references),
                     [&](const char* r) { return text.contains(QLatin1String(r), Qt::CaseInsensitive); });
}

bool hasCarriageReturn(const QString& text) { return text.contains(QLatin1Char('\r')); }

// A number of 16 or more significant digits (a double's text keeps 15).
bool longNumber(const QString& text) {
  int digits = 0;
  for (const QChar c : text) {
    if (c.isDigit() && c.unicode() < 0x80) {
      if (++digits >= 16) return true;
    } else if (c != QLatin1Char('.')) {
      digits = 0;
    }
  }
  return false;
}

// From about 30,000 levels (4,000 under the sanitizers).
bool deepFilter(const QString& text) { return nestingDepth(text) >= 1000; }

bool manyIeq(const QString& text) { return text.count(QLatin1String("$ieq$")) >= 300; }

bool startsWithByteOrderMark(const QString& text) { return text.startsWith(QChar(0xFEFF)); }

}  // namespace

const std::vector<KnownFault>& knownFaults() {
  static const std::vector<KnownFault> faults = {
      {"tsql", "a long chain of binary operators overflows the stack of the emitter and of the syntax tree's destructor",
       longOperatorChain},
      {"tsql", "substring with a huge start overflows a signed integer (start plus length)", substringOfHugeNumber},
      {"tsql-literal", "a lone surrogate is stored as '?' without an error", hasLoneSurrogate},
      {"filter", "deeply nested parentheses overflow the stack of the filter parser", deepFilter},
      {"xpath", "the $ieq$ rewrite takes quadratic time in the number of operators", manyIeq},
      {"dom-value", "a value beginning with U+FEFF loses it when read", startsWithByteOrderMark},
      {"rowset-value", "a value beginning with U+FEFF loses it when read", startsWithByteOrderMark},
      // Found by this fuzzer beyond those, reported, not yet mended. XML cannot hold a NUL or a lone surrogate, yet the DOM takes them without
      // an error and the saved text cuts the value at the NUL or has "?" in place
      // of the surrogate.
      {"dom-value", "a NUL or a lone surrogate in a value is cut off or turned into '?' without an error",
       nulOrLoneSurrogate},
      {"rowset-value", "a NUL or a lone surrogate in a value is cut off or turned into '?' without an error",
       nulOrLoneSurrogate},
      {"tsql-literal", "U+FFFE or U+FFFF in a value comes back as U+FFFD", hasFffeOrFfff},
      {"dom-value", "a carriage return in element text is saved as it is and read back as a line feed",
       hasCarriageReturn},
      {"dom", "text of white space alone written as a character reference (&#xA;) is kept when loaded, saved "
              "as the raw character and dropped by the next load", whiteSpaceReference},
      {"rowset", "a number of more than 15 significant digits is saved with 15, so the reopened value differs",
       longNumber},
  };
  return faults;
}

const KnownFault* knownFault(const QString& target, const QString& input) {
  for (const KnownFault& fault : knownFaults())
    if (target == QLatin1String(fault.target) && fault.hits(input)) return &fault;
  return nullptr;
}

}  // namespace fuzz
