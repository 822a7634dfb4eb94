#include "platform/values/quoting.h"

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
