// Faults known and not mended on this branch: first the faults found by
// fuzzing that are being mended elsewhere, then those this fuzzer found
// beyond them. The runs skip the inputs that hit them (counting each
// reason), so that everything else still runs; delete an entry once its fix
// is merged, and its inputs, including the found ones in fuzz_test.cpp, run.

#include "fuzz.h"

#include <algorithm>

namespace fuzz {

namespace {

bool hasLoneSurrogate(const QString& text) { return !QStringView(text).isValidUtf16(); }

bool hasNul(const QString& text) { return text.contains(QChar(0)); }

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

}  // namespace

const std::vector<KnownFault>& knownFaults() {
  static const std::vector<KnownFault> faults = {
      {"tsql-literal", "a lone surrogate is stored as '?' without an error", hasLoneSurrogate},
      // XML cannot hold a NUL, yet the DOM takes it without an error and the
      // saved text cuts the value at the NUL.
      {"dom-value", "a NUL in a value is cut off without an error", hasNul},
      {"rowset-value", "a NUL in a value is cut off without an error", hasNul},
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
