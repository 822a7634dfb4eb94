/*
 * Converts loose QVariant values into the form a column's type holds, and compares values. Both
 * column conversions run through convert, which branches on the column's value kind and either
 * sets the result or fills a Failure. The strict caller turns that Failure into a thrown error
 * naming the column, while the lenient one drops it and hands back the input. Integers come out as
 * qlonglong, reals as double, and GUIDs as upper-case text in braces.
 */
#include "platform/db/field_value.h"

#include "platform/db/errors.h"
#include "platform/dbcore/date_text.h"
#include "platform/values/values.h"

#include <QDateTime>
#include <QUuid>
#include <cmath>
#include <limits>

namespace db::detail {

namespace {

// Filled in when a conversion returns false. tooLarge chooses which error convertForColumn raises,
// and detail becomes the part of its message after the column name.
struct Failure {
  bool tooLarge = false;  // out of range / too long, as against of the wrong kind
  QString detail;
};

using values::isNumberType;

bool isTextType(int typeId) {
  return typeId == QMetaType::QString || typeId == QMetaType::QChar || typeId == QMetaType::QByteArray;
}

// Cuts the value to 40 characters so that a long text does not swamp the error message.
QString describe(const QVariant& value) {
  const QString text = value.toString();
  return text.size() > 40 ? text.left(40) + QStringLiteral("...") : text;
}

void integerRange(DataType type, double& low, double& high) {
  switch (type) {
    case DataType::TinyInt:
      low = -128;
      high = 127;
      break;
    case DataType::UnsignedTinyInt:
      low = 0;
      high = 255;
      break;
    case DataType::SmallInt:
      low = -32768;
      high = 32767;
      break;
    case DataType::Integer:
      low = std::numeric_limits<qint32>::min();
      high = std::numeric_limits<qint32>::max();
      break;
    default:
      low = -9223372036854775808.0;
      high = 9223372036854775807.0;
      break;
  }
}

// The number a value stands for, as a field conversion reads it: True is -1.
bool toNumberForField(const QVariant& value, double& number, Failure& failure) {
  const int typeId = value.typeId();
  if (typeId == QMetaType::Bool) {
    number = value.toBool() ? -1.0 : 0.0;
    return true;
  }
  if (isNumberType(typeId)) {
    number = value.toDouble();
    return true;
  }
  if (typeId == QMetaType::QString || typeId == QMetaType::QChar) {
    const std::optional<double> parsed = values::toNumber(value.toString());
    if (!parsed) {
      failure.detail = QStringLiteral("'%1' is not a number").arg(describe(value));
      return false;
    }
    number = *parsed;
    return true;
  }
  // Dates, byte arrays and other types have no number here; the message names the type rather than
  // the value.
  failure.detail = QStringLiteral("a %1 is not a number").arg(QString::fromLatin1(value.typeName()));
  return false;
}

// The text a value takes in a text column. Reals keep 15 significant digits, which hides binary
// noise: 0.1 + 0.2 becomes "0.3". A date-time at midnight is written as its date alone.
QString textOf(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Bool:
      return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float:
      return QString::number(value.toDouble(), 'g', 15);
    case QMetaType::QDateTime: {
      const QDateTime dt = value.toDateTime();
      if (dt.time() == QTime(0, 0)) return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
      return dateTimeText(dt);
    }
    case QMetaType::QDate:
      return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QUuid:
      return value.toUuid().toString(QUuid::WithBraces).toUpper();
    default:
      return value.toString();
  }
}

// Sets `out` only when it returns true. `strict` adds the null and length checks; the type and
// range checks apply in both modes, so a lenient call can still fail.
bool convert(const ColumnInfo& column, const QVariant& value, bool strict, QVariant& out, Failure& failure) {
  if (!value.isValid() || value.isNull()) {
    if (strict && !column.maybeNull) {
      failure.detail = QStringLiteral("the field may not be null");
      return false;
    }
    out = QVariant();
    return true;
  }
  const int typeId = value.typeId();
  switch (valueKind(column.type)) {
    case ValueKind::Integer: {
      double number = 0;
      if (!toNumberForField(value, number, failure)) return false;
      // Rounding comes before the range check: for UnsignedTinyInt 255.4 becomes 255 and fits,
      // while 255.5 becomes 256 and is refused. 2.5 becomes 2 and 3.5 becomes 4.
      number = std::nearbyint(number);  // half to even, as the runtime converts
      double low = 0;
      double high = 0;
      integerRange(column.type, low, high);
      // Written as a negated "within range" so that NaN, which fails every comparison, is refused
      // as well.
      if (!(number >= low && number <= high)) {
        failure.tooLarge = true;
        failure.detail = QStringLiteral("%1 is out of the field's range").arg(describe(value));
        return false;
      }
      out = QVariant(static_cast<qlonglong>(number));
      return true;
    }
    case ValueKind::Real: {
      double number = 0;
      if (!toNumberForField(value, number, failure)) return false;
      if (!std::isfinite(number)) {
        failure.tooLarge = true;
        failure.detail = QStringLiteral("%1 is out of the field's range").arg(describe(value));
        return false;
      }
      // Currency keeps four decimals: 2.345678 is stored as 2.3457.
      if (column.type == DataType::Currency) number = values::roundHalfEven(number, 4);
      out = QVariant(number);
      return true;
    }
    case ValueKind::Boolean: {
      if (typeId == QMetaType::Bool) {
        out = value;
        return true;
      }
      if (isNumberType(typeId)) {
        out = QVariant(value.toDouble() != 0.0);
        return true;
      }
      if (typeId == QMetaType::QString) {
        // toBool reports unreadable text by throwing; the exception is swallowed here so that the
        // failure leaves through the Boolean message below, like the others.
        try {
          out = QVariant(values::toBool(value.toString()));
          return true;
        } catch (const values::Error&) {
        }
      }
      failure.detail = QStringLiteral("'%1' is not a Boolean").arg(describe(value));
      return false;
    }
    case ValueKind::DateTime: {
      if (typeId == QMetaType::QDateTime) {
        // A break in this case leads to the "is not a date" failure after the switch.
        if (!value.toDateTime().isValid()) break;
        out = value;
        return true;
      }
      if (typeId == QMetaType::QDate) {
        if (!value.toDate().isValid()) break;
        // A plain date gains midnight, so the column's converted values are all QDateTime.
        out = QVariant(QDateTime(value.toDate(), QTime(0, 0)));
        return true;
      }
      if (typeId == QMetaType::QString) {
        const QDateTime parsed = parseDateTimeText(value.toString());
        if (parsed.isValid()) {
          out = QVariant(parsed);
          return true;
        }
      }
      break;
    }
    case ValueKind::Text: {
      if (typeId == QMetaType::QByteArray) {
        failure.detail = QStringLiteral("binary data is not text");
        return false;
      }
      const QString text = textOf(value);
      // The length counts QString's UTF-16 units. A definedSize of 0 or less sets no limit, and
      // long columns are exempt: with a size of 10, 11 characters fail in strict mode.
      if (strict && column.definedSize > 0 && !column.isLong && text.size() > column.definedSize) {
        failure.tooLarge = true;
        failure.detail = QStringLiteral("%1 characters do not fit in %2").arg(text.size()).arg(column.definedSize);
        return false;
      }
      out = QVariant(text);
      return true;
    }
    case ValueKind::Guid: {
      QUuid uuid;
      if (typeId == QMetaType::QUuid) {
        uuid = value.toUuid();
      } else if (isTextType(typeId)) {
        QString text = value.toString().trimmed();
        uuid = QUuid::fromString(text);
        // fromString answers a null UUID both for unreadable text and for the genuine all-zero
        // GUID, so the text itself, stripped of braces, tells the two apart.
        if (uuid.isNull() && text.remove(u'{').remove(u'}') != QLatin1String("00000000-0000-0000-0000-000000000000")) {
          failure.detail = QStringLiteral("'%1' is not a GUID").arg(describe(value));
          return false;
        }
      } else {
        failure.detail = QStringLiteral("'%1' is not a GUID").arg(describe(value));
        return false;
      }
      // One spelling for each GUID, whatever case or braces it came with, lets stored values be
      // compared as text.
      out = QVariant(uuid.toString(QUuid::WithBraces).toUpper());
      return true;
    }
    case ValueKind::Binary: {
      if (typeId != QMetaType::QByteArray) {
        failure.detail = QStringLiteral("'%1' is not binary data").arg(describe(value));
        return false;
      }
      const QByteArray bytes = value.toByteArray();
      // The same rule as for text, counted in bytes.
      if (strict && column.definedSize > 0 && !column.isLong && bytes.size() > column.definedSize) {
        failure.tooLarge = true;
        failure.detail = QStringLiteral("%1 bytes do not fit in %2").arg(bytes.size()).arg(column.definedSize);
        return false;
      }
      out = value;
      return true;
    }
    case ValueKind::Any:
      out = value;
      return true;
  }
  // Of the cases above, only DateTime leaves the switch by break, which is why the message speaks
  // of a date.
  failure.detail = QStringLiteral("'%1' is not a date").arg(describe(value));
  return false;
}

}  // namespace

QVariant convertForColumn(const ColumnInfo& column, const QVariant& value) {
  QVariant out;
  Failure failure;
  if (convert(column, value, true, out, failure)) return out;
  // A null refused by a non-nullable column raises the multiple-step error, as an oversized value
  // does, although tooLarge is not set for it. A value of the wrong kind goes on to the type
  // mismatch. Both calls throw, so no return is needed after them.
  if (failure.tooLarge || !value.isValid() || value.isNull()) errors::multipleStep(column.name, failure.detail);
  errors::typeMismatch(column.name, failure.detail);
}

QVariant normalizeForColumn(const ColumnInfo& column, const QVariant& value) {
  QVariant out;
  Failure failure;
  // Text longer than the column, or a null in a column that allows none, passes here because the
  // check is not strict.
  return convert(column, value, false, out, failure) ? out : value;
}

// Leaves `number` untouched when it returns false. True counts as -1, as in field conversion, and
// text counts when it parses as a number.
bool numberOf(const QVariant& value, double& number) {
  const int typeId = value.typeId();
  if (typeId == QMetaType::Double || typeId == QMetaType::LongLong || typeId == QMetaType::Int ||
      isNumberType(typeId)) {
    number = value.toDouble();
    return true;
  }
  if (typeId == QMetaType::Bool) {
    number = value.toBool() ? -1.0 : 0.0;
    return true;
  }
  if (typeId == QMetaType::QString) {
    const std::optional<double> parsed = values::toNumber(value.toString());
    if (parsed) {
      number = *parsed;
      return true;
    }
  }
  return false;
}

bool sameValue(const QVariant& a, const QVariant& b) {
  const bool aNull = !a.isValid() || a.isNull();
  const bool bNull = !b.isValid() || b.isNull();
  // With a null on either side the answer is settled here, so the comparisons below see two real
  // values.
  if (aNull || bNull) return aNull && bNull;
  // Compared as doubles so that the storage type does not matter: an integer 3 equals a double
  // 3.0.
  if (isNumberType(a.typeId()) && isNumberType(b.typeId())) return a.toDouble() == b.toDouble();
  return a == b;
}

}  // namespace db::detail
