#pragma once
// Dates as the SQLite account stores them: ISO text, "2024-03-05 00:00:00"
// or "2024-03-05T00:00:00", optionally with a fraction of a second.

#include <QDateTime>
#include <QString>
#include <QStringView>

namespace db {

// Reads "yyyy-mm-dd" optionally followed by " " or "T" and "hh:mm[:ss[.fff]]"
// (one or two digits for month, day and hour; "/" also separates the date's
// parts). Blanks around are allowed. An invalid QDateTime when the text is not
// such a date or names no calendar day.
QDateTime parseDateTimeText(QStringView text);

// The local date-time of `date` and `time`, as QDateTime(date, time) but
// without asking the C library for the zone again for one already built.
QDateTime localDateTime(const QDate& date, const QTime& time);

// "yyyy-MM-dd hh:mm:ss", with ".zzz" when the time has milliseconds.
QString dateTimeText(const QDateTime& value);

}  // namespace db
