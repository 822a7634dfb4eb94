#include "platform/values/account_text.h"

#include "platform/values/text.h"

#include <QChar>
#include <QHash>
#include <algorithm>
#include <cstring>
#include <iterator>

namespace values {

namespace {

struct IgnoredRange {
  char32_t from, to;
};

// The characters the server's collation passes over as if they were not
// there: format characters (zero-width space and joiners, directional
// marks, the soft hyphen, the byte-order mark, invisible operators),
// variation selectors, tags, and the marks of a few scripts that the root
// collation ignores as well. In order. Control characters count: the server
// ignores them too, but it is never handed one (values::serverTextProblem),
// so that a code with one is never the code without it.
constexpr IgnoredRange kIgnoredInComparison[] = {
    {0x00AD, 0x00AD},   {0x034F, 0x034F},   {0x0488, 0x0489},   {0x0591, 0x05AF},   {0x05BD, 0x05BD},
    {0x05C4, 0x05C5},   {0x0600, 0x0605},   {0x0610, 0x061A},   {0x061C, 0x061C},   {0x0640, 0x0640},
    {0x06D6, 0x06DD},   {0x06DF, 0x06E4},   {0x06E7, 0x06E8},   {0x06EA, 0x06ED},   {0x070F, 0x070F},
    {0x0740, 0x0740},   {0x0743, 0x0744},   {0x0747, 0x074A},   {0x07FA, 0x07FA},   {0x0890, 0x0891},
    {0x0898, 0x089D},   {0x08CA, 0x08E2},   {0x08EA, 0x08EF},   {0x08F3, 0x08F3},   {0x0951, 0x0952},
    {0x0F18, 0x0F19},   {0x0F35, 0x0F35},   {0x0F37, 0x0F37},   {0x0F3E, 0x0F3F},   {0x0F86, 0x0F87},
    {0x0FC6, 0x0FC6},   {0x17B4, 0x17B5},   {0x17D3, 0x17D3},   {0x180A, 0x180F},   {0x1A7F, 0x1A7F},
    {0x1B6B, 0x1B73},   {0x1CD0, 0x1CE8},   {0x1CF4, 0x1CF4},   {0x1CF7, 0x1CF9},   {0x200B, 0x200F},
    {0x202A, 0x202E},   {0x2060, 0x2064},   {0x2066, 0x206F},   {0x2D7F, 0x2D7F},   {0xA670, 0xA672},
    {0xA8E0, 0xA8F1},   {0xFE00, 0xFE0F},   {0xFE21, 0xFE21},   {0xFE23, 0xFE26},   {0xFE28, 0xFE28},
    {0xFE2A, 0xFE2D},   {0xFE2F, 0xFE2F},   {0xFE73, 0xFE73},   {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},
    {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001}, {0xE0020, 0xE007F}, {0xE0100, 0xE01EF},
};

bool ignoredInComparison(char32_t c) {
  const auto after = std::upper_bound(std::begin(kIgnoredInComparison), std::end(kIgnoredInComparison), c,
                                      [](char32_t x, const IgnoredRange& r) { return x < r.from; });
  return after != std::begin(kIgnoredInComparison) && c <= std::prev(after)->to;
}

// Hiragana for katakana, and a large kana for a small one: the collation
// tells them apart only at the level it does not look at.
char32_t plainKana(char32_t c) {
  if (c >= 0x30A1 && c <= 0x30F6) c -= 0x60;
  switch (c) {
    case 0x3041:
    case 0x3043:
    case 0x3045:
    case 0x3047:
    case 0x3049:
      return c + 1;
    case 0x3063:
    case 0x3083:
    case 0x3085:
    case 0x3087:
    case 0x308E:
      return c + 1;
    case 0x3095:
      return 0x304B;
    case 0x3096:
      return 0x3051;
    default:
      break;
  }
  if (c >= 0x31F0 && c <= 0x31FF) {
    static constexpr char16_t kLarge[16] = {0x304F, 0x3057, 0x3059, 0x3068, 0x306C, 0x306F, 0x3072, 0x3075,
                                            0x3078, 0x307B, 0x3080, 0x3089, 0x308A, 0x308B, 0x308C, 0x308D};
    return kLarge[c - 0x31F0];
  }
  return c;
}

void appendCharacter(QString& out, char32_t c) {
  if (QChar::requiresSurrogates(c)) {
    out.append(QChar(QChar::highSurrogate(c)));
    out.append(QChar(QChar::lowSurrogate(c)));
  } else {
    out.append(QChar(char16_t(c)));
  }
}

QStringView accountTrimmed(QStringView text) {
  qsizetype n = text.size();
  while (n > 0 && text[n - 1] == QLatin1Char(' ')) --n;
  return text.left(n);
}

// Printable ASCII only: its key is its lower case.
bool printableAscii(QStringView text) {
  for (const QChar c : text)
    if (c.unicode() < 0x20 || c.unicode() > 0x7E) return false;
  return true;
}

char16_t asciiLowerCase(char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c; }

// The key of a text whose trailing blanks are already cut.
QString keyOfTrimmed(QStringView text) {
  if (printableAscii(text)) {
    QString out(text.size(), Qt::Uninitialized);
    QChar* to = out.data();
    for (qsizetype i = 0; i < text.size(); ++i) to[i] = QChar(asciiLowerCase(text[i].unicode()));
    return out;
  }
  // Compatibility decomposition folds width and compatibility forms; case
  // folding after it may give what decomposes again, so once more.
  const QString folded = text.toString()
                             .normalized(QString::NormalizationForm_KD)
                             .toCaseFolded()
                             .normalized(QString::NormalizationForm_KD);
  QString out;
  out.reserve(folded.size());
  const qsizetype n = folded.size();
  for (qsizetype i = 0; i < n; ++i) {
    char32_t c = folded[i].unicode();
    if (QChar::isHighSurrogate(c) && i + 1 < n && folded[i + 1].isLowSurrogate()) {
      c = QChar::surrogateToUcs4(folded[i].unicode(), folded[i + 1].unicode());
      ++i;
    }
    if (ignoredInComparison(c)) continue;
    if (c == 0x00DF || c == 0x1E9E) {  // sharp s, which simple case folding keeps
      out.append(QLatin1String("ss"));
      continue;
    }
    if (c > 0x7F && QChar::category(c) == QChar::Number_DecimalDigit) {
      const int digit = QChar::digitValue(c);
      if (digit >= 0) c = char32_t(u'0' + digit);
    }
    appendCharacter(out, plainKana(c));
  }
  return out;
}

// The key of the character of UTF-8 text `s` at byte `at`, and its length in
// bytes, when it is one that is its own key wherever it stands: printable
// ASCII (lower case) and the CJK unified ideographs of the first planes.
inline bool plainKeyAt(const char* s, qsizetype n, qsizetype at, char32_t& key, int& length) {
  const unsigned char c = static_cast<unsigned char>(s[at]);
  if (c < 0x80) {
    if (c < 0x20 || c == 0x7F) return false;
    key = (c >= 'A' && c <= 'Z') ? char32_t(c + 32) : char32_t(c);
    length = 1;
    return true;
  }
  if ((c & 0xF0) != 0xE0 || at + 2 >= n) return false;
  const unsigned char c1 = static_cast<unsigned char>(s[at + 1]), c2 = static_cast<unsigned char>(s[at + 2]);
  if ((c1 & 0xC0) != 0x80 || (c2 & 0xC0) != 0x80) return false;
  const char32_t code = (char32_t(c & 0x0F) << 12) | (char32_t(c1 & 0x3F) << 6) | char32_t(c2 & 0x3F);
  if (!((code >= 0x4E00 && code <= 0x9FFF) || (code >= 0x3400 && code <= 0x4DBF))) return false;
  key = code;
  length = 3;
  return true;
}

int signOf(int c) { return c < 0 ? -1 : (c > 0 ? 1 : 0); }

// The order of two UTF-8 texts (trailing blanks cut) by their keys.
int compareUtf8ByKeys(const char* a, qsizetype na, const char* b, qsizetype nb) {
  if (na == nb && (na == 0 || std::memcmp(a, b, static_cast<std::size_t>(na)) == 0)) return 0;
  return signOf(QStringView(keyOfTrimmed(fromUtf8(QByteArrayView(a, na))))
                    .compare(QStringView(keyOfTrimmed(fromUtf8(QByteArrayView(b, nb))))));
}

}  // namespace

QString accountTextKey(QStringView text) { return keyOfTrimmed(accountTrimmed(text)); }

int compareAccountText(QStringView a, QStringView b) {
  a = accountTrimmed(a);
  b = accountTrimmed(b);
  if (printableAscii(a) && printableAscii(b)) {
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
      const char16_t ca = asciiLowerCase(a[i].unicode()), cb = asciiLowerCase(b[i].unicode());
      if (ca != cb) return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
  }
  return signOf(QStringView(keyOfTrimmed(a)).compare(QStringView(keyOfTrimmed(b))));
}

bool sameAccountText(QStringView a, QStringView b) { return compareAccountText(a, b) == 0; }

int compareAccountTextUtf8(const char* a, qsizetype na, const char* b, qsizetype nb) {
  while (na > 0 && a[na - 1] == ' ') --na;
  while (nb > 0 && b[nb - 1] == ' ') --nb;
  // Printable ASCII and CJK ideographs are their own keys (ASCII but for
  // case), and nothing after a character changes its key: decomposition
  // keeps such a character as it is and in its place. So while both texts
  // go on with such characters, the first that differ decide. Anything else,
  // or a longer text whose rest may hold characters that do not count, goes
  // by the keys.
  const qsizetype n = na < nb ? na : nb;
  qsizetype i = 0;
  for (; i < n; ++i) {
    unsigned char ca = static_cast<unsigned char>(a[i]);
    unsigned char cb = static_cast<unsigned char>(b[i]);
    if ((ca | cb) & 0x80) break;
    if (ca < 0x20 || cb < 0x20 || ca == 0x7F || cb == 0x7F) return compareUtf8ByKeys(a, na, b, nb);
    if (ca != cb) {
      if (ca >= 'A' && ca <= 'Z') ca = static_cast<unsigned char>(ca + 32);
      if (cb >= 'A' && cb <= 'Z') cb = static_cast<unsigned char>(cb + 32);
      if (ca != cb) return ca < cb ? -1 : 1;
    }
  }
  // Past an ASCII start both texts stand at the same byte.
  qsizetype j = i;
  char32_t ka = 0, kb = 0;
  int la = 0, lb = 0;
  while (i < na && j < nb) {
    if (!plainKeyAt(a, na, i, ka, la) || !plainKeyAt(b, nb, j, kb, lb)) return compareUtf8ByKeys(a, na, b, nb);
    if (ka != kb) return ka < kb ? -1 : 1;
    i += la;
    j += lb;
  }
  const int longer = i < na ? 1 : (j < nb ? -1 : 0);
  for (; i < na; i += la)
    if (!plainKeyAt(a, na, i, ka, la)) return compareUtf8ByKeys(a, na, b, nb);
  for (; j < nb; j += lb)
    if (!plainKeyAt(b, nb, j, kb, lb)) return compareUtf8ByKeys(a, na, b, nb);
  return longer;
}

std::size_t AccountTextHash::operator()(QStringView text) const { return qHash(accountTextKey(text)); }

}  // namespace values
