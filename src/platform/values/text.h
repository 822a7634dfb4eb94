#pragma once
// Text to and from UTF-8, the form the account database and documents hold,
// without losing or changing a character on the way.
//
// Qt's own conversions are not exact for stored values: decoding drops a
// leading U+FEFF as a byte-order mark (a value that begins with it would lose
// it on every read), and encoding writes '?' for a lone UTF-16 surrogate (the
// value would change without a word). SQLite's conversion to UTF-16 is not
// exact either: it gives U+FFFD for the noncharacters U+FFFE and U+FFFF, which
// are valid text. Everything that stores or reads back a value goes through
// these two functions instead, and reads SQLite's text as UTF-8.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace values {

// The text of UTF-8 bytes, every character kept, a leading U+FEFF and
// noncharacters (U+FFFE, U+FFFF, U+FDD0...) too.
// Malformed bytes become U+FFFD, as in Qt's decoder.
QString fromUtf8(QByteArrayView bytes);

// The position of the first UTF-16 surrogate without its partner, or -1.
qsizetype loneSurrogateAt(QStringView text);

// The code of the character at `at` for a message, "U+00A0", "U+1F600": a
// surrogate pair as the one character it stands for, a lone surrogate as
// itself. It names characters that do not show, or show alike.
QString characterCode(QStringView text, qsizetype at);

// The UTF-8 of `text`. A lone surrogate has no UTF-8 form: throws
// values::Error naming its position and code rather than writing '?'.
QByteArray toUtf8(QStringView text);

// A numbered name: "cfree" and 3 give "cfree3". Column and parameter names are
// made this way on every line of a long run, where arg() costs too much.
QString numbered(QStringView prefix, long long n);

}  // namespace values
