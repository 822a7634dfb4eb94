/*
 * Turns a resource script into batches and executes them. runScript reads the file, expandScript
 * writes out its foreach blocks, and batches cuts the result at the GO lines. Expansion comes
 * first because a repeated block may hold GO lines of its own, which then part its copies too.
 */
#include "host/db/account/sql_util.h"

#include "platform/db/recordset.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <stdexcept>

namespace host::sql {

// A line holding just GO, in either case, parts two batches, and blank pieces are dropped. The
// text is not parsed, so such a line inside a block comment or a literal parts it as well.
QStringList batches(const QString& script) {
  static const QRegularExpression go(QStringLiteral("^\\s*go\\s*$"),
                                     QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
  QStringList out;
  for (const QString& part : script.split(go)) {
    if (!part.trimmed().isEmpty()) out << part;
  }
  return out;
}

namespace {

// A script of several sections: each block from a foreach line to its
// "-- end foreach" line is repeated, the text outside the blocks is kept once.
QString expandSections(const QString& script, const QRegularExpression& endLine) {
  static const QRegularExpression start(QStringLiteral("^--\\s*foreach\\s+\\w+\\s*:.*$"),
                                        QRegularExpression::MultilineOption);
  QString out;
  qsizetype from = 0;
  while (true) {
    const QRegularExpressionMatch s = start.match(script, from);
    if (!s.hasMatch()) break;
    const QRegularExpressionMatch e = endLine.match(script, s.capturedEnd(0));
    if (!e.hasMatch()) throw std::runtime_error("A foreach block has no \"-- end foreach\" line.");
    out += script.mid(from, s.capturedStart(0) - from);
    // The piece stops short of its end line, so expandScript takes its single-block path and does
    // not come back here.
    out += expandScript(script.mid(s.capturedStart(0), e.capturedStart(0) - s.capturedStart(0)));
    from = e.capturedEnd(0);
  }
  return out + script.mid(from);
}

}  // namespace

QString expandScript(const QString& script) {
  static const QRegularExpression endLine(QStringLiteral("^--\\s*end\\s+foreach\\s*$"),
                                          QRegularExpression::MultilineOption);
  // Without an end line the first foreach covers the whole script, text above it included: "--
  // foreach T: A B" over "drop table $(T)" gives "drop table A", then "drop table B".
  if (endLine.match(script).hasMatch()) return expandSections(script, endLine);
  static const QRegularExpression directive(QStringLiteral("^--\\s*foreach\\s+(\\w+)\\s*:(.*)$"),
                                            QRegularExpression::MultilineOption);
  static const QRegularExpression plainName(QStringLiteral("^\\w+$"));
  const QRegularExpressionMatch m = directive.match(script);
  if (!m.hasMatch()) return script;
  const QString placeholder = QStringLiteral("$(") + m.captured(1) + QLatin1Char(')');
  const QStringList values = m.captured(2).split(QLatin1Char(' '), Qt::SkipEmptyParts);
  if (values.isEmpty()) throw std::runtime_error("A foreach line names no values.");
  QString body = script;
  body.remove(m.capturedStart(0), m.capturedLength(0));
  QStringList copies;
  for (const QString& value : values) {
    // The value is pasted into the SQL as text, not bound as a parameter, so it must consist of
    // word characters.
    if (!plainName.match(value).hasMatch())
      throw std::runtime_error(
          QStringLiteral("The foreach value \"%1\" is not a plain name.").arg(value).toStdString());
    copies << QString(body).replace(placeholder, value);
  }
  return copies.join(QLatin1Char('\n'));
}

void runScript(db::Connection& connection, const QString& resourcePath) {
  QFile file(resourcePath);
  if (!file.open(QIODevice::ReadOnly))
    throw std::runtime_error(QStringLiteral("The script %1 cannot be read.").arg(resourcePath).toStdString());
  try {
    const QString text = expandScript(QString::fromUtf8(file.readAll()));
    // A batch that throws ends the loop; undoing the earlier ones is left to the caller's
    // transaction.
    for (const QString& batch : batches(text)) connection.Execute(batch);
  } catch (const db::Error& e) {
    throw std::runtime_error(
        QStringLiteral("The script %1 failed: %2").arg(QFileInfo(resourcePath).fileName(), e.message()).toStdString());
  }
}

}  // namespace host::sql
