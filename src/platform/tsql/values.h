#pragma once
// SQL Server's value semantics on the values SQLite stores: conversions,
// decimal rounding, text comparison under the default collation, date
// styles, LIKE patterns. Used both by the SQL functions registered on each
// connection and by the translator when it converts literals in advance.

#include <QByteArray>
#include <QString>
#include <stdexcept>

#include "platform/error.h"

namespace tsql::value {

// A run-time error with SQL Server's message ("Divide by zero error encountered.").
class SqlError : public platform::Error {
 public:
  explicit SqlError(const QString& message) : platform::Error(message) {}
};

// One value as SQLite holds it.
struct Value {
  enum class Kind : unsigned char { Null, Int, Real, Text, Blob };
  Kind kind = Kind::Null;
  long long i = 0;
  double r = 0;
  QString s;
  QByteArray b;

  static Value null() { return {}; }
  static Value integer(long long v) {
    Value x;
    x.kind = Kind::Int;
    x.i = v;
    return x;
  }
  static Value real(double v) {
    Value x;
    x.kind = Kind::Real;
    x.r = v;
    return x;
  }
  static Value text(const QString& v) {
    Value x;
    x.kind = Kind::Text;
    x.s = v;
    return x;
  }
  static Value blob(const QByteArray& v) {
    Value x;
    x.kind = Kind::Blob;
    x.b = v;
    return x;
  }
  bool isNull() const { return kind == Kind::Null; }
  bool isNumber() const { return kind == Kind::Int || kind == Kind::Real; }
  double asDouble() const { return kind == Kind::Int ? double(i) : r; }
};

// Source class codes passed to the conversion functions (the translator's
// TypeClass values), so that a run-time conversion knows what the value was.
enum SourceClass : int {
  SrcUnknown = 0,
  SrcText = 2,
  SrcInt = 3,
  SrcBit = 4,
  SrcDecimal = 5,
  SrcMoney = 6,
  SrcFloat = 7,
  SrcDate = 8,
  SrcBinary = 9,
  SrcGuid = 10,
};

// Text comparison of the default collation: the account's own
// (values::compareAccountText: case, width, trailing blanks and characters
// that show nothing do not count). The first works on UTF-8 bytes as SQLite
// hands them over.
int collateCompare(const char* a, int na, const char* b, int nb);
int collateCompare(const QString& a, const QString& b);

// Rounds half away from zero to `scale` decimals (negative: left of the
// point), and truncates; both by values::roundTo, the system's one rounding.
double roundHalfAway(double v, int scale);
double truncateTo(double v, int scale);

// Number from text the way an implicit conversion reads it ("" is 0,
// blanks trimmed, exponent allowed). Throws SqlError naming the text.
Value numberFromText(const QString& text, const char* targetType = "int");
// Any value as a number for arithmetic and comparison (NULL stays NULL).
Value toNumber(const Value& v, const char* targetType = "int");

Value toInt(const Value& v, const QString& typeName = QStringLiteral("int"));
Value toBit(const Value& v);
Value toDecimal(const Value& v, int precision, int scale);
Value toMoney(const Value& v);
Value toFloat(const Value& v);
Value toDateTime(const Value& v, int style = 0);
// `length` -1 = max; `fixed` pads with blanks; `style` as CONVERT's third
// argument; `source`/`sourceScale` describe the value's type when known.
Value toText(const Value& v, int length, bool fixed, int style, int source, int sourceScale);
Value toBinary(const Value& v, int length, bool fixed);

// Comparison with SQL Server's implicit conversions (text against number
// compares numbers); both values non-null.
int compare(const Value& a, const Value& b);

// '+': concatenation of two texts, else numeric addition.
Value add(const Value& a, const Value& b);
// '/' with mode 0 = decimal/float division, 1 = integer division, 2 = decided
// by the values (both integers: integer division). Zero divisor: SqlError.
Value divide(const Value& a, const Value& b, int mode);
Value modulo(const Value& a, const Value& b);

// ROUND(x, n[, f]); keeps integers integers.
Value round(const Value& v, int digits, bool truncate);
// STR(x, length, decimals).
Value str(const Value& v, int length, int decimals);

// Dates are kept as "yyyy-MM-dd HH:mm:ss", with ".zzz" when the milliseconds are not 0.
QString canonicalDateTime(int year, int month, int day, int hour, int minute, int second, int msec);
QString now();     // local time
QString nowUtc();  // UTC: for times that several computers compare
bool parseDateTime(const QString& text, int style, QString& canonical);
Value dateAdd(const QString& part, const Value& number, const Value& date);
Value dateDiff(const QString& part, const Value& from, const Value& to);
Value datePart(const QString& part, const Value& date);
bool isDatePart(const QString& part);

// T-SQL LIKE: % _ [abc] [a-z] [^abc], case-insensitive.
bool like(const QString& value, const QString& pattern, QChar escape = QChar());

int charIndex(const QString& find, const QString& in, int start);
QString replaceText(const QString& in, const QString& from, const QString& to);
bool isNumeric(const Value& v);

}  // namespace tsql::value
