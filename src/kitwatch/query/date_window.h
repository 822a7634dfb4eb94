#pragma once
// The outlook's date window of the selection form as rules on its two
// texts: what leaving a box does (blank: the login date; a date out of
// order carries over to the other box; no date: emptied) and the date text
// a picked or typed date becomes.

#include <QString>

namespace kitwatch {

// The leaving check of box `box` (`first`: the first date, else the last)
// with the other box `other`. False when the text was no date: the box is
// then empty and the caller tells the clerk.
bool leaveDateBox(QString& box, QString& other, bool first, const QString& loginDate);

// A date text written yyyy-MM-dd; "" when it is no date.
QString FormatDate(const QString& text);

}  // namespace kitwatch
