#pragma once
// QStrings in GoogleTest failure messages as their text in quotes.

#include <QString>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
