/*
 * Translates between PostgreSQL's text form and the values and type names of the database layer. A
 * column's type oid and modifier become a declared type in SQL Server's vocabulary, and that
 * declared type together with the oid decides how a cell's text is read. cellReadOf picks the way
 * for a column, and readCell follows it, taking a short path for common pairs and going through
 * readValue for the others. parameterText works in the opposite direction, from a QVariant to the
 * bytes of a parameter.
 */
#include "platform/db/postgres_columns.h"

#include "platform/dbcore/date_text.h"
#include "platform/dbcore/value_kind.h"
#include "platform/values/dates.h"
#include "platform/values/text.h"
#include "platform/values/values.h"

#include <QDateTime>
#include <QSet>
#include <QUuid>

#include <charconv>

namespace db::pg {

namespace {

// The length a varchar/bpchar type modifier gives, or -1 when unlimited.
int textLength(int typmod) { return typmod >= 4 ? typmod - 4 : -1; }

// The modifier counts four more than the length: 54 with nvarchar gives nvarchar(50), and -1 gives
// nvarchar(max).
QString sized(const char* name, int typmod) {
  const int length = textLength(typmod);
  return length < 0 ? QStringLiteral("%1(max)").arg(QLatin1String(name))
                    : QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(length);
}

QString text(const char* data, int length) { return values::fromUtf8(QByteArrayView(data, length)); }

// Whether `data` starts as the server writes a finite number: a digit,
// or a minus sign and a digit.
bool plainNumber(const char* data, int length) {
  // Skips one minus sign. For a lone minus the index then equals the length, so the test below
  // fails without reading past the end.
  const int first = length > 0 && data[0] == '-' ? 1 : 0;
  return first < length && data[first] >= '0' && data[first] <= '9';
}

// Numbers in the server's text form. The server's own forms are read
// without the locale machinery; anything else (blanks, a plus sign, NaN,
// Infinity, a value out of range) as QByteArrayView reads it.
qlonglong integerOf(const char* data, int length) {
  qlonglong value = 0;
  if (plainNumber(data, length)) {
    const std::from_chars_result read = std::from_chars(data, data + length, value);
    // from_chars stops at the first character it cannot use and still reports success, so the end
    // pointer has to be checked too, or 12x would pass as 12.
    if (read.ec == std::errc() && read.ptr == data + length) return value;
  }
  return QByteArrayView(data, length).toLongLong();
}

// Takes the same two steps as integerOf; the fast one also reads exponents such as 1e+20.
double realOf(const char* data, int length) {
  double value = 0;
  if (plainNumber(data, length)) {
    const std::from_chars_result read = std::from_chars(data, data + length, value);
    if (read.ec == std::errc() && read.ptr == data + length) return value;
  }
  return QByteArrayView(data, length).toDouble();
}

// bytea in its text form: "\x" and hex digits.
QByteArray byteaOf(const char* data, int length) {
  // Each pair of hex digits is one byte, so \x4142 gives the two bytes AB. Data without the prefix
  // is taken as it stands.
  const QByteArrayView view(data, length);
  if (view.startsWith("\\x")) return QByteArray::fromHex(view.sliced(2).toByteArray());
  return QByteArray(data, length);
}

// Fills from the last byte to the first, taking the lowest eight bits each time: 258 gives six
// zero bytes, then 1 and 2.
QByteArray bigEndian(qint64 value) {
  QByteArray bytes(8, '\0');
  for (int i = 7; i >= 0; --i) {
    bytes[i] = static_cast<char>(value & 0xff);
    value >>= 8;
  }
  return bytes;
}

bool isIntegerOid(unsigned oid) { return oid == kInt2 || oid == kInt4 || oid == kInt8 || oid == kOid; }

bool isNumberOid(unsigned oid) {
  return isIntegerOid(oid) || oid == kFloat4 || oid == kFloat8 || oid == kNumeric || oid == kMoney;
}

// Reads a cell by its server type alone. readValue comes here when the declared type and the
// server type do not fit together, and types without a case of their own, money among them, stay
// text.
QVariant plainValue(const char* data, int length, unsigned oid) {
  switch (oid) {
    case kBool:
      return QVariant(length > 0 && data[0] == 't');
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid:
      return QVariant(integerOf(data, length));
    case kFloat4:
    case kFloat8:
    case kNumeric:
      return QVariant(realOf(data, length));
    case kBytea:
      return QVariant(byteaOf(data, length));
    case kDate:
    case kTimestamp:
    case kTimestampTz: {
      const QDateTime value = values::dateTimeFromUtf8(std::string_view(data, static_cast<size_t>(length)));
      // Text that cannot be read as a date is kept as text, so its content is not lost in an
      // invalid QDateTime.
      return value.isValid() ? QVariant(value) : QVariant(text(data, length));
    }
    case kUuid:
      // Brings the value to one spelling, upper case in braces, so that equal ids are equal as
      // text.
      return QVariant(QUuid(text(data, length)).toString(QUuid::WithBraces).toUpper());
    default:
      return QVariant(text(data, length));
  }
}

}  // namespace

QString declaredTypeOf(unsigned oid, int typmod) {
  switch (oid) {
    case kBool:
      return QStringLiteral("bit");
    case kInt2:
      return QStringLiteral("smallint");
    case kInt4:
      return QStringLiteral("int");
    case kInt8:
    // An oid is an unsigned 32-bit number, whose upper half would not fit a signed int.
    case kOid:
      return QStringLiteral("bigint");
    case kFloat4:
    case kFloat8:
      return QStringLiteral("float");
    case kMoney:
      return QStringLiteral("money");
    case kNumeric:
      // An unconstrained numeric (a sum, a product) reads as a real number,
      // as an undeclared SQLite result does.
      if (typmod < 4) return QStringLiteral("float");
      // After taking off four, the upper 16 bits hold the precision and the lower 16 the scale:
      // 655366 gives 655362, which is 10 * 65536 + 2, so decimal(10,2).
      return QStringLiteral("decimal(%1,%2)").arg(((typmod - 4) >> 16) & 0xffff).arg((typmod - 4) & 0xffff);
    case kVarchar:
      return sized("nvarchar", typmod);
    case kBpchar:
      return sized("nchar", typmod);
    case kChar:
      return QStringLiteral("nchar(1)");
    case kName:
      return QStringLiteral("nvarchar(64)");
    case kBytea:
      return QStringLiteral("varbinary(max)");
    case kDate:
      return QStringLiteral("date");
    case kTimestamp:
    case kTimestampTz:
      return QStringLiteral("datetime");
    case kUuid:
      return QStringLiteral("uniqueidentifier");
    default:
      return QStringLiteral("nvarchar(max)");
  }
}

// A domain named like a SQL Server type keeps that name, which tells more than its base type does.
// Any other domain is described by its base type.
QString declaredTypeOfDomain(const QString& domainName, unsigned oid, int typmod) {
  static const QSet<QString> tsqlNames = {
      QStringLiteral("money"),    QStringLiteral("smallmoney"),    QStringLiteral("bit"),
      QStringLiteral("tinyint"),  QStringLiteral("rowversion"),    QStringLiteral("timestamp"),
      QStringLiteral("datetime"), QStringLiteral("smalldatetime"), QStringLiteral("uniqueidentifier"),
      QStringLiteral("ntext"),    QStringLiteral("text"),          QStringLiteral("image"),
      QStringLiteral("varchar"),  QStringLiteral("char"),          QStringLiteral("nvarchar"),
      QStringLiteral("nchar"),    QStringLiteral("varbinary"),     QStringLiteral("binary")};
  // The set holds lower-case names only, so the name is folded before the lookup.
  const QString name = domainName.toLower();
  if (!tsqlNames.contains(name)) return declaredTypeOf(oid, typmod);
  // The length comes from the modifier, so a domain nvarchar over varchar with modifier 54 gives
  // nvarchar(50). The temporary byte array lives until the call returns, which is as long as its
  // pointer is used.
  if (oid == kVarchar || oid == kBpchar) return sized(name.toLatin1().constData(), typmod);
  return name;
}

// The declared type says what the caller should get, the oid how the text is written. A pair with
// no rule here leaves the switch and is read by plainValue. Expects a cell that is not null, as
// zero length is read as empty text.
QVariant readValue(const char* data, int length, unsigned oid, const ColumnInfo& info) {
  switch (detail::valueKind(info.type)) {
    case detail::ValueKind::Integer:
      if (isIntegerOid(oid)) return QVariant(integerOf(data, length));
      if (isNumberOid(oid)) {
        const double value = realOf(data, length);
        // A whole number from a numeric or float column becomes an integer: 42.00 gives 42, while
        // 42.5 stays a double and keeps its fraction.
        if (value == static_cast<double>(static_cast<qlonglong>(value))) return QVariant(qlonglong(value));
        return QVariant(value);
      }
      break;
    case detail::ValueKind::Boolean:
      if (oid == kBool) return QVariant(length > 0 && data[0] == 't');
      if (isNumberOid(oid)) return QVariant(realOf(data, length) != 0.0);
      break;
    case detail::ValueKind::Real:
      if (oid == kMoney) break;  // money's text carries a currency sign: kept as text
      if (isNumberOid(oid)) return QVariant(realOf(data, length));
      break;
    case detail::ValueKind::DateTime:
      // Any type other than date and timestamptz is read as a timestamp, so dates stored in a text
      // column become dates as well.
      return plainValue(data, length, oid == kDate || oid == kTimestampTz ? oid : kTimestamp);
    case detail::ValueKind::Guid:
      if (oid == kUuid) return plainValue(data, length, oid);
      break;
    case detail::ValueKind::Binary:
      // A row version kept as a counter reads as SQL Server shows it: eight bytes, most significant first.
      if (isIntegerOid(oid) && info.rowVersion) return QVariant(bigEndian(integerOf(data, length)));
      if (oid == kBytea) return QVariant(byteaOf(data, length));
      break;
    case detail::ValueKind::Text:
      // Fifteen significant digits hide the binary rounding: 0.30000000000000004 is shown as 0.3.
      if (oid == kFloat4 || oid == kFloat8) return QVariant(QString::number(realOf(data, length), 'g', 15));
      if (oid != kBytea) return QVariant(text(data, length));
      break;
    case detail::ValueKind::Any:
      break;
  }
  return plainValue(data, length, oid);
}

// Must stay in step with readValue: a pair may have a short way only if readValue would give the
// same value. Floats in a text column are left out because they are rounded there, and money in a
// real column because it stays text.
CellRead cellReadOf(unsigned oid, const ColumnInfo& info) {
  // the cases readValue() answers without a QVariant of its own; the rest go through it
  switch (detail::valueKind(info.type)) {
    case detail::ValueKind::Integer:
      return isIntegerOid(oid) ? CellRead::Integer : CellRead::AsValue;
    case detail::ValueKind::Boolean:
      return oid == kBool ? CellRead::Boolean : CellRead::AsValue;
    case detail::ValueKind::Real:
      return oid != kMoney && isNumberOid(oid) ? CellRead::Real : CellRead::AsValue;
    case detail::ValueKind::Text:
      return oid == kFloat4 || oid == kFloat8 || oid == kBytea ? CellRead::AsValue : CellRead::Text;
    default:
      return CellRead::AsValue;
  }
}

// The way given must come from cellReadOf for the same oid and column, as the short paths do not
// check the type again.
detail::Cell readCell(CellRead how, const char* data, int length, unsigned oid, const ColumnInfo& info,
                      detail::CellValues& values) {
  switch (how) {
    case CellRead::Text:
      return values.textUtf8(std::string_view(data, static_cast<std::size_t>(length)));
    case CellRead::Integer:
      return detail::Cell::integer(integerOf(data, length));
    case CellRead::Real:
      return detail::Cell::real(realOf(data, length));
    case CellRead::Boolean:
      return detail::Cell::boolean(length > 0 && data[0] == 't');
    case CellRead::AsValue:
      break;
  }
  return values.encode(readValue(data, length, oid, info));
}

// The flag is set on every path, and is true only for byte arrays, whose content is passed on raw
// instead of as text.
QByteArray parameterText(const QVariant& value, bool& binary) {
  binary = false;
  // Returns a null byte array, which isNull() tells apart from one that is merely empty.
  if (!value.isValid() || value.isNull()) return QByteArray();
  switch (value.typeId()) {
    case QMetaType::Bool:
      // PostgreSQL reads 1 and 0 as input for boolean and for number columns, where true and false
      // would suit only the first.
      return value.toBool() ? QByteArrayLiteral("1") : QByteArrayLiteral("0");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
      return QByteArray::number(value.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong:
      // Unsigned 64-bit values have a case of their own, since those above 9223372036854775807 do
      // not fit the signed type used above.
      return QByteArray::number(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
      // Seventeen significant digits are enough for any double to come back unchanged.
      return QByteArray::number(value.toDouble(), 'g', 17);
    case QMetaType::QByteArray:
      binary = true;
      return value.toByteArray();
    case QMetaType::QDateTime:
      return dateTimeText(value.toDateTime()).toUtf8();
    case QMetaType::QDate:
      // A plain date is written as midnight of that day, so that it has the same form as a date
      // with a time.
      return dateTimeText(QDateTime(value.toDate(), QTime(0, 0))).toUtf8();
    case QMetaType::QUuid:
      return value.toUuid().toString(QUuid::WithoutBraces).toUtf8();
    default:
      return values::toUtf8(value.toString());
  }
}

}  // namespace db::pg
