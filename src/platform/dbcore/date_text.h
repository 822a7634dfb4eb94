#pragma once
// Dates as the SQLite account stores them: ISO text, "2024-03-05 00:00:00"
// or "2024-03-05T00:00:00", optionally with a fraction of a second; read by
// the one date reader of platform/values.

#include <QDateTime>
#include <QString>
#include <QStringView>

namespace db {

// A date text as values::dateTimeFromText reads it (the one reader of date
// text: ISO dates with or without a time, yyyymmdd, m/d/y, month names, a
// time alone). An invalid QDateTime when the text is not a date.
QDateTime parseDateTimeText(QStringView text);

// "yyyy-MM-dd hh:mm:ss", with ".zzz" when the time has milliseconds.
QString dateTimeText(const QDateTime& value);

}  // namespace db
