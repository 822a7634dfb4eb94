#pragma once
// Format pictures for numbers and dates, as the components use them.
//
// Number pictures: '0' (a digit always shown), '#' (a digit shown when
// significant), ',' between digit places (thousands grouping) and one '.'
// (decimal point), e.g. "#,##0.00", "0.00", "#,##0", "####0.000". The number
// is rounded half away from zero to the picture's decimal places (as the
// decimal number it shows). An empty picture gives the general form (up to 15
// significant digits). Any other character in a number picture throws
// values::Error.
//
// Date pictures (letters in any case): yyyy, yy, m, mm (month; minutes right
// after an hour or right before seconds), d, dd, h, hh (24 hours), n, nn
// (minutes), s, ss; characters other than letters are copied. Other letters
// throw values::Error.

#include <QString>
#include <QVariant>

class QDate;
class QDateTime;

namespace values {

QString format(double number, const QString& picture);
QString format(const QDateTime& dateTime, const QString& picture);
QString format(const QDate& date, const QString& picture);
// A null gives the empty text; numbers, Booleans (-1/0) and numeric texts take
// number pictures; dates and date texts (as values::parseDateText reads them)
// take date pictures; any other text comes
// back unchanged. A number with a date picture or a date with a number picture
// throws values::Error("Type mismatch").
QString format(const QVariant& value, const QString& picture);

// The picture for a number of decimal places: "#,##0" or "0", followed by "."
// and that many zeros when the count is above 0 (a negative count is 0).
QString decimalPicture(int decimals, bool grouped);

// Calendar-date check of a compact date: 8 digits "yyyymmdd", or 6 digits
// "yymmdd" read as 20yy. Gives "yyyy-mm-dd" for a valid calendar date (years
// 100 to 9999), else the empty text (also for any other length or a non-digit).
QString dateFromDigits(const QString& digits);

}  // namespace values
