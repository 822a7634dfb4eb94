/*
 * Passes date reading to the shared reader and writes dates as ISO text, leaving out the fraction
 * when the milliseconds are zero.
 */
#include "platform/dbcore/date_text.h"

#include "platform/values/dates.h"

namespace db {

QDateTime parseDateTimeText(QStringView text) { return values::dateTimeFromText(text); }

QString dateTimeText(const QDateTime& value) {
  if (value.time().msec() != 0) return value.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
  return value.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

}  // namespace db
