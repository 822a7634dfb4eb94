// Values between the callers' QVariants, the batch's variables and the
// translator's types, the same whichever engine runs the batch.

#include "platform/tsql/run_values.h"

#include "platform/dbcore/date_text.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QUuid>
#include <climits>

namespace tsql::runvalues {

using value::Value;

// The stored kind alone picks the variant, so a date comes out as its canonical text and a bit as
// 0 or 1. toVariant falls back on this when a value does not fit its type. A null takes the
// default branch and gives an invalid QVariant.
QVariant plainVariant(const Value& v) {
  switch (v.kind) {
    case Value::Kind::Int:
      return QVariant(qlonglong(v.i));
    case Value::Kind::Real:
      return QVariant(v.r);
    case Value::Kind::Text:
      return QVariant(v.s);
    case Value::Kind::Blob:
      return QVariant(v.b);
    default:
      return QVariant();
  }
}

Value fromVariant(const QVariant& v) {
  // Tested before the switch because a null variant can still carry a type: a null of type Int
  // would otherwise be read as 0.
  if (!v.isValid() || v.isNull()) return Value::null();
  switch (v.metaType().id()) {
    case QMetaType::Bool:
      return Value::integer(v.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::LongLong:
      return Value::integer(v.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong:
      return Value::integer(qlonglong(v.toULongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
      return Value::real(v.toDouble());
    case QMetaType::QByteArray:
      return Value::blob(v.toByteArray());
    // The date and time are taken as the QDateTime shows them, to the millisecond. Its time zone
    // is neither converted nor kept.
    case QMetaType::QDateTime: {
      const QDateTime dt = v.toDateTime();
      const QDate d = dt.date();
      const QTime t = dt.time();
      return Value::text(
          value::canonicalDateTime(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec()));
    }
    case QMetaType::QDate: {
      const QDate d = v.toDate();
      return Value::text(value::canonicalDateTime(d.year(), d.month(), d.day(), 0, 0, 0, 0));
    }
    case QMetaType::QUuid:
      return Value::text(v.toUuid().toString(QUuid::WithoutBraces).toUpper());
    // Strings arrive here along with every type not listed. One that Qt cannot turn into a string
    // becomes empty text, not null.
    default:
      return Value::text(v.toString());
  }
}

namespace {

// The type an ADO parameter type gives, whatever the value; unknown for the
// types that leave it to the value (Variant, Empty, ...).
SqlType declaredTypeOf(const db::ParamValue& p) {
  using DT = db::DataType;
  switch (p.type) {
    case DT::BSTR:
    case DT::WChar:
    case DT::VarWChar:
    case DT::LongVarWChar:
      // A size of zero or less means that no length was given and becomes -1, the length
      // typeOfParam also gives an untyped QString. The flag tells wide text (true) from narrow
      // text (false).
      return SqlType::text(p.size > 0 ? p.size : -1, true);
    case DT::Char:
    case DT::VarChar:
    case DT::LongVarChar:
      return SqlType::text(p.size > 0 ? p.size : -1, false);
    case DT::SmallInt:
      return SqlType::integer("smallint");
    case DT::TinyInt:
    case DT::UnsignedTinyInt:
      return SqlType::integer("tinyint");
    case DT::Integer:
      return SqlType::integer();
    case DT::BigInt:
      return SqlType::integer("bigint");
    case DT::Single:
    case DT::Double:
    case DT::Decimal:
    case DT::Numeric:
      return SqlType::floating();
    case DT::Currency:
      return SqlType::money();
    case DT::Date:
    case DT::DBDate:
    case DT::DBTime:
    case DT::DBTimeStamp:
      return SqlType::dateTime();
    case DT::Boolean:
      return SqlType::bit();
    case DT::GUID:
      return SqlType::guid();
    case DT::Binary:
    case DT::VarBinary:
    case DT::LongVarBinary:
      return SqlType::binary(p.size > 0 ? p.size : -1);
    default:
      return SqlType::unknown();
  }
}

// Asking declaredTypeOf itself keeps paramTypeCode and typeOfParam in agreement on which
// parameters are typed by their value, also when a case is added there.
bool typedByValue(const db::ParamValue& p) { return !declaredTypeOf(p).known(); }

}  // namespace

SqlType typeOfParam(const db::ParamValue& p) {
  // A declared type wins over the value, so a NULL passed as Integer is still an int. Only a
  // parameter without one is typed by what it holds.
  if (const SqlType declared = declaredTypeOf(p); declared.known()) return declared;
  const QVariant& v = p.value;
  if (!v.isValid() || v.isNull()) return SqlType::unknown();
  switch (v.metaType().id()) {
    case QMetaType::Bool:
      return SqlType::bit();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
      return SqlType::integer();
    // A C++ long has 32 bits on some platforms and 64 on others; bigint gives the same type on
    // both.
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
      return SqlType::integer("bigint");
    case QMetaType::Double:
    case QMetaType::Float:
      return SqlType::floating();
    case QMetaType::QString:
      return SqlType::text(-1, true);
    case QMetaType::QDateTime:
    case QMetaType::QDate:
      return SqlType::dateTime();
    case QMetaType::QByteArray:
      return SqlType::binary(-1);
    default:
      return SqlType::unknown();
  }
}

quint64 paramTypeCode(const db::ParamValue& p) {
  // The low byte is 1 for a declared type, the type sits from bit 8 and the size from bit 32. Type
  // 3 with size 50 gives 1 + 768 + 50 * 2^32 = 214748365569. The unsigned casts keep a negative
  // size or type from spreading into the other fields. Different codes may still mean one type
  // (sizes 0 and -1), which costs only another translation.
  if (!typedByValue(p)) return 1u | (quint64(quint16(int(p.type))) << 8) | (quint64(quint32(p.size)) << 32);
  const QVariant& v = p.value;
  if (!v.isValid() || v.isNull()) return kNullParamCode;
  // The tag 2 keeps these codes apart from the declared ones and from kNullParamCode. A QVariant
  // holding an int (meta type 2) gives 2 + 512 = 514.
  return 2u | (quint64(quint32(v.metaType().id())) << 8);
}

// The type picks the form the caller receives. A value whose kind does not fit it, such as text in
// a numeric column, breaks out of the switch and is returned by its own kind instead of failing.
QVariant toVariant(const Value& v, const SqlType& t) {
  if (v.isNull()) return QVariant();
  switch (t.cls) {
    case TypeClass::Bit:
      return QVariant(v.kind == Value::Kind::Int ? v.i != 0 : v.asDouble() != 0);
    case TypeClass::Int:
      if (v.kind == Value::Kind::Int) {
        if (t.name == QLatin1String("bigint")) return QVariant(qlonglong(v.i));
        // A value outside the int range widens instead of being cut: 3000000000 typed as int is
        // returned as a 64-bit integer.
        if (v.i >= INT_MIN && v.i <= INT_MAX) return QVariant(int(v.i));
        return QVariant(qlonglong(v.i));
      }
      break;
    case TypeClass::Decimal:
    case TypeClass::Money:
    case TypeClass::Float:
      if (v.isNumber()) return QVariant(v.asDouble());
      break;
    case TypeClass::Date:
      if (v.kind == Value::Kind::Text) {
        const QDateTime dt = db::parseDateTimeText(v.s);
        // Text that does not parse as a date reaches the caller unchanged, as a string.
        if (dt.isValid()) return QVariant(dt);
      }
      break;
    default:
      break;
  }
  return plainVariant(v);
}

db::DataType dataTypeOf(const SqlType& t) {
  switch (t.cls) {
    case TypeClass::Text:
      // The type's name decides, so nvarchar and nchar both give VarWChar, while varchar and char
      // give VarChar.
      return t.name.startsWith(QLatin1Char('n')) ? db::DataType::VarWChar : db::DataType::VarChar;
    case TypeClass::Int:
      if (t.name == QLatin1String("bigint")) return db::DataType::BigInt;
      if (t.name == QLatin1String("smallint")) return db::DataType::SmallInt;
      if (t.name == QLatin1String("tinyint")) return db::DataType::UnsignedTinyInt;
      return db::DataType::Integer;
    case TypeClass::Bit:
      return db::DataType::Boolean;
    case TypeClass::Decimal:
      return db::DataType::Numeric;
    case TypeClass::Money:
      return db::DataType::Currency;
    case TypeClass::Float:
      return db::DataType::Double;
    case TypeClass::Date:
      return db::DataType::DBTimeStamp;
    case TypeClass::Binary:
      return db::DataType::VarBinary;
    case TypeClass::Guid:
      return db::DataType::GUID;
    default:
      return db::DataType::Variant;
  }
}

// Errors are recognised by the wording of their message, and the first pattern that matches
// decides. The statement and number are carried over. A message already in SQL Server's words
// matches none of the patterns, so an error that passes through here twice, as from a nested
// batch, is not altered again.
db::Error inSqlServerWords(const db::Error& e, bool dropping) {
  // SQLite: no such column: a.x / no such table: main.t; PostgreSQL: column "x" does not exist,
  // column a.x does not exist, relation "s.t" does not exist, table "t" does not exist
  static const QRegularExpression column(
      QStringLiteral("^(?:no such column: (\\S+)|column \"?([^\"]+?)\"? does not exist)"));
  static const QRegularExpression table(
      QStringLiteral("^(?:no such table: (\\S+)|(?:relation|table) \"([^\"]+)\" does not exist)"));
  // Keeps what follows the last dot: "main.t" gives "t". Without a dot lastIndexOf returns -1, and
  // mid(0) gives the whole name.
  auto last = [](const QString& name) { return name.mid(name.lastIndexOf(QLatin1Char('.')) + 1); };
  const QString m = e.message();
  // PostgreSQL: an integer too large for its type ("smallint out of range")
  static const QRegularExpression range(QStringLiteral("^(smallint|integer|bigint) out of range$"));
  if (const auto r = range.match(m); r.hasMatch()) {
    // Of the three type names only "integer" differs in T-SQL, where it is reported as int.
    const QString type = r.captured(1) == QLatin1String("integer") ? QStringLiteral("int") : r.captured(1);
    return db::Error(QStringLiteral("Arithmetic overflow error converting expression to data type %1.").arg(type),
                     e.statement(), e.number());
  }
  // PostgreSQL: a division by zero
  if (m == QLatin1String("division by zero"))
    return db::Error(QStringLiteral("Divide by zero error encountered."), e.statement(), e.number());
  // PostgreSQL: a number too large for a decimal column's precision
  if (m.startsWith(QLatin1String("numeric field overflow")))
    return db::Error(QStringLiteral("Arithmetic overflow error converting numeric to data type numeric."),
                     e.statement(), e.number());
  if (const auto c = column.match(m); c.hasMatch()) {
    // One capture group belongs to each engine's wording, and the one that did not match is empty.
    // From "column a.x does not exist" the second group holds "a.x", and the message names 'x'.
    const QString name = last(c.captured(1).isEmpty() ? c.captured(2) : c.captured(1));
    return db::Error(QStringLiteral("Invalid column name '%1'.").arg(name), e.statement(), e.number());
  }
  if (const auto t = table.match(m); t.hasMatch()) {
    const QString name = last(t.captured(1).isEmpty() ? t.captured(2) : t.captured(1));
    // Only a missing table is worded differently for a DROP; the other errors read the same
    // whatever the statement was.
    if (dropping)
      return db::Error(
          QStringLiteral("Cannot drop the table '%1', because it does not exist or you do not have permission.")
              .arg(name),
          e.statement(), e.number());
    return db::Error(QStringLiteral("Invalid object name '%1'.").arg(name), e.statement(), e.number());
  }
  return e;
}

// These prefixes must stay in step with the messages inSqlServerWords builds, since
// Execution::execute() decides by them whether to read the tables again and retry. The "Cannot
// drop the table" wording does not match, so a DROP of a missing table is not retried.
bool namesUnknown(const db::Error& e) {
  const QString& m = e.message();
  return m.startsWith(QLatin1String("Invalid column name '")) || m.startsWith(QLatin1String("Invalid object name '"));
}

}  // namespace tsql::runvalues
