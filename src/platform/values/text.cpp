/*
 * Moves text to and from UTF-8 without silent changes, checks it for a PostgreSQL server and
 * builds numbered names. Decoding takes Qt's direct conversion unless the bytes open with a
 * byte-order mark; encoding asks loneSurrogateAt first and throws where it finds one.
 * characterCode uses the same pairing test to put a character into the message of
 * serverTextProblem. The functions share no state, so they can be called in any order.
 */
#include "platform/values/text.h"

#include "platform/values/values.h"

#include <QStringDecoder>

namespace values {

QString fromUtf8(QByteArrayView bytes) {
  // Only a text that starts with EF BB BF needs the slower decoder that keeps it.
  if (bytes.size() < 3 || static_cast<unsigned char>(bytes[0]) != 0xEF ||
      static_cast<unsigned char>(bytes[1]) != 0xBB || static_cast<unsigned char>(bytes[2]) != 0xBF)
    return QString::fromUtf8(bytes);
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
  return decoder.decode(bytes);
}

qsizetype loneSurrogateAt(QStringView text) {
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text[i];
    if (!c.isSurrogate()) continue;
    // A complete pair is skipped as a whole. A low surrogate that reaches this test is therefore
    // alone, since its partner would have stepped over it.
    if (c.isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate()) {
      ++i;
      continue;
    }
    return i;
  }
  return -1;
}

QString characterCode(QStringView text, qsizetype at) {
  const QChar c = text[at];
  // `at` must be a valid index. D83D followed by DE00 gives U+1F600, while D83D at the end of the
  // text gives U+D83D.
  const char32_t code = c.isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate()
                            ? QChar::surrogateToUcs4(c, text[at + 1])
                            : c.unicode();
  return QStringLiteral("U+") + QString::number(code, 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

QByteArray toUtf8(QStringView text) {
  const qsizetype at = loneSurrogateAt(text);
  if (at >= 0)
    throw Error(QStringLiteral("The text has a lone UTF-16 surrogate U+%1 at position %2, which cannot be stored")
                    .arg(text[at].unicode(), 4, 16, QLatin1Char('0'))
                    .arg(at + 1));
  return text.toUtf8();
}

QString numbered(QStringView prefix, long long n) {
  QString out;
  // A 64-bit number takes at most 20 characters: 19 digits and a minus sign.
  out.reserve(prefix.size() + 20);
  out.append(prefix);
  out.append(QString::number(n));
  return out;
}

QString numberedList(QStringView head, int from, int to, QStringView tail, QStringView separator) {
  QString out;
  for (int i = from; i <= to; ++i) {
    if (i > from) out.append(separator);
    out.append(head);
    out.append(QString::number(i));
    out.append(tail);
  }
  return out;
}

std::optional<QString> serverTextProblem(QStringView text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    // Lone surrogates pass here too; toUtf8 is the function that refuses them.
    if (c >= 0x20 && (c < 0x7F || c > 0x9F)) continue;
    if (c == u'\t' || c == u'\n' || c == u'\r') continue;
    if (c == 0)
      return QStringLiteral(
                 "A text value holds a NUL character (U+0000) at position %1, which the PostgreSQL "
                 "server cannot store.")
          .arg(i + 1);
    return QStringLiteral(
               "A text value holds the control character %1 at position %2: text on the PostgreSQL "
               "server may hold no control character but tab, line feed and carriage return, since its "
               "case-insensitive comparisons ignore them.")
        .arg(characterCode(text, i))
        .arg(i + 1);
  }
  return std::nullopt;
}

}  // namespace values
