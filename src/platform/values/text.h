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
#include <optional>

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

// Why a text cannot go to the PostgreSQL server as the account means it, or
// nullopt when it can:
// - NUL (U+0000): the server's text cannot hold it (a literal would end the
//   statement there, and libpq would cut a bound value short without a word);
// - any other control character but tab, line feed and carriage return
//   (U+0001-U+001F, U+007F-U+009F): the server's case-insensitive collation
//   ignores them (all but vertical tab, form feed and U+0085; the class is
//   refused as one), so "SA001" followed by U+0001 would be equal to item
//   SA001, where SQLite's NOCASE tells them apart. Codes compare equal on
//   both engines only when they are equal as values::compareAccountText
//   finds them. Refusing them keeps the comparisons native (indexed columns
//   under the collation, no function per comparison); no ICU keyword makes
//   them count without counting case too, and PostgreSQL 15 has no
//   collation rules.
std::optional<QString> serverTextProblem(QStringView text);

// A numbered name: "cfree" and 3 give "cfree3". Column and parameter names are
// made this way on every line of a long run, where arg() costs too much.
QString numbered(QStringView prefix, long long n);
// The numbered names `head`from ... `head`to, each followed by `tail`, joined
// by `separator`: "b.cfree" 1 to 3 gives "b.cfree1,b.cfree2,b.cfree3", the
// column lists a statement names ten free items with.
QString numberedList(QStringView head, int from, int to, QStringView tail = {}, QStringView separator = u",");

}  // namespace values
