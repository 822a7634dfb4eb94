/*
 * Strips invisible characters from a code, tests whether a text can be a code, and renders one
 * with its control characters spelled out. Cleaning and rendering walk the text by code point, so
 * a surrogate pair stays whole. The group separator fares differently in each: cleaning drops it,
 * the test accepts it, and rendering puts it in angle brackets.
 */
#include "platform/values/codes.h"

#include "platform/values/text.h"

#include <utility>

namespace values {

namespace {

constexpr char32_t kGroupSeparator = 0x1D;

// Unicode's Default_Ignorable_Code_Point property (DerivedCoreProperties),
// as ranges of code points.
struct PointRange {
  char32_t first;
  char32_t last;
};
// Insert new ranges in ascending order: the lookup gives up at the first range that starts above
// the character, so a misplaced one could be missed.
constexpr PointRange kDefaultIgnorable[] = {
    {0x00AD, 0x00AD}, {0x034F, 0x034F}, {0x061C, 0x061C},   {0x115F, 0x1160},   {0x17B4, 0x17B5},   {0x180B, 0x180F},
    {0x200B, 0x200F}, {0x202A, 0x202E}, {0x2060, 0x206F},   {0x3164, 0x3164},   {0xFE00, 0xFE0F},   {0xFEFF, 0xFEFF},
    {0xFFA0, 0xFFA0}, {0xFFF0, 0xFFF8}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
};

bool isDefaultIgnorable(char32_t c) {
  for (const PointRange& r : kDefaultIgnorable) {
    if (c < r.first) return false;  // the ranges are in order
    if (c <= r.last) return true;
  }
  return false;
}

bool isControlCharacter(char16_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// The code point at `i` and how many UTF-16 units it takes: a surrogate pair
// is one character, a lone surrogate stands for itself.
std::pair<char32_t, qsizetype> pointAt(QStringView text, qsizetype i) {
  const QChar c = text.at(i);
  if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
    return {QChar::surrogateToUcs4(c, text.at(i + 1)), 2};
  return {c.unicode(), 1};
}

}  // namespace

QString cleanedCode(QStringView code) {
  QString out;
  out.reserve(code.size());
  for (qsizetype i = 0; i < code.size();) {
    const auto [point, units] = pointAt(code, i);
    // Other control characters stay in, so isCodeText still refuses them after cleaning.
    if (!isDefaultIgnorable(point) && point != kGroupSeparator) out.append(code.mid(i, units));
    i += units;
  }
  return out;
}

bool isCodeText(QStringView code) {
  if (loneSurrogateAt(code) >= 0) return false;
  for (const QChar c : code) {
    if (isControlCharacter(c.unicode()) && c.unicode() != kGroupSeparator) return false;
  }
  return true;
}

QString visibleCode(QStringView code) {
  QString out;
  for (qsizetype i = 0; i < code.size();) {
    const auto [point, units] = pointAt(code, i);
    // The pair test has to come first: cut to 16 bits, U+20005 would become 0x0005 and pass for a
    // control character.
    const bool shown = units == 2 || !(isControlCharacter(char16_t(point)) || QChar(char16_t(point)).isSurrogate());
    if (shown)
      out.append(code.mid(i, units));
    else
      out += QLatin1Char('<') + characterCode(code, i) + QLatin1Char('>');
    i += units;
  }
  return out;
}

}  // namespace values
