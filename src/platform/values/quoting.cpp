#include "platform/values/quoting.h"

#include <stdexcept>

namespace values {

QString sqlLiteral(const QString& text) {
  QString quoted = text;
  quoted.replace(QLatin1Char('\''), QLatin1String("''"));
  return QLatin1String("N'") + quoted + QLatin1Char('\'');
}

QString sqlLiteralList(const QStringList& texts) {
  QStringList literals;
  literals.reserve(texts.size());
  for (const QString& text : texts) literals << sqlLiteral(text);
  return literals.join(QLatin1Char(','));
}

QStringList parseSqlLiteralList(const QString& list) {
  QStringList texts;
  const qsizetype n = list.size();
  qsizetype i = 0;
  auto skipBlanks = [&] {
    while (i < n && list[i].isSpace()) ++i;
  };
  auto refuse = [&] { throw std::invalid_argument("Not a quoted list: " + list.toStdString()); };
  skipBlanks();
  if (i == n) return texts;
  for (;;) {
    skipBlanks();
    if (i < n && (list[i] == QLatin1Char('N') || list[i] == QLatin1Char('n'))) ++i;
    if (i >= n || list[i] != QLatin1Char('\'')) refuse();
    ++i;
    QString text;
    for (;;) {
      if (i >= n) refuse();
      if (list[i] == QLatin1Char('\'')) {
        if (i + 1 < n && list[i + 1] == QLatin1Char('\'')) {
          text += QLatin1Char('\'');
          i += 2;
          continue;
        }
        ++i;
        break;
      }
      text += list[i++];
    }
    texts << text;
    skipBlanks();
    if (i == n) return texts;
    if (list[i] != QLatin1Char(',')) refuse();
    ++i;
  }
}

QString xpathLiteral(const QString& text) {
  if (!text.contains(QLatin1Char('\''))) return QLatin1Char('\'') + text + QLatin1Char('\'');
  if (!text.contains(QLatin1Char('"'))) return QLatin1Char('"') + text + QLatin1Char('"');
  // Both quote kinds: apostrophes go in double-quoted pieces of their own.
  QStringList parts;
  const QStringList pieces = text.split(QLatin1Char('\''));
  for (qsizetype i = 0; i < pieces.size(); ++i) {
    if (i > 0) parts << QStringLiteral("\"'\"");
    if (!pieces[i].isEmpty()) parts << QLatin1Char('\'') + pieces[i] + QLatin1Char('\'');
  }
  return QLatin1String("concat(") + parts.join(QLatin1Char(',')) + QLatin1Char(')');
}

}  // namespace values
