/*
 * Checks and rewrites date texts, reading them through values::dateOf; a text that gives no valid
 * date becomes empty.
 */
#include "kitwatch/query/date_window.h"

#include "platform/values/dates.h"

namespace kitwatch {

bool leaveDateBox(QString& box, QString& other, bool first, const QString& loginDate) {
  if (box.trimmed().isEmpty()) {
    box = loginDate;
    return true;
  }
  const QDate mine = values::dateOf(box);
  if (!mine.isValid()) {
    box.clear();
    return false;
  }
  const QDate theirs = values::dateOf(other);
  // Leaving the first box with 2024-05-10 while the last holds 2024-05-01 copies 2024-05-10 over;
  // an unreadable other box is left alone.
  if (theirs.isValid() && (first ? mine > theirs : mine < theirs)) other = box;
  return true;
}

QString FormatDate(const QString& text) {
  const QDate d = values::dateOf(text);
  return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

}  // namespace kitwatch
