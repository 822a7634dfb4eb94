// Conversions: CONVERT and CAST, and the implicit conversions SQL Server makes
// when values of two types meet or a value goes into a typed column or
// variable. Constants are converted while translating.

#include "platform/tsql/translator.h"

namespace tsql::detail {

namespace {

// The source type code the to_text helper formats by (0 when not known).
int sourceCode(const SqlType& t) { return static_cast<int>(t.cls) <= 1 ? 0 : static_cast<int>(t.cls); }

// Value conversion that CONVERT/CAST and implicit conversions perform.
Value convertValue(const SqlType& target, const Value& v, int style, const SqlType& source) {
  switch (target.cls) {
    case TypeClass::Text:
      return value::toText(v, target.length == 0 ? -1 : target.length, target.fixed, style, sourceCode(source),
                           source.exactScale());
    case TypeClass::Guid:
      return value::toText(v, 36, false, style, sourceCode(source), 0);
    case TypeClass::Int:
      return value::toInt(v, target.name.isEmpty() ? QStringLiteral("int") : target.name);
    case TypeClass::Bit:
      return value::toBit(v);
    case TypeClass::Decimal:
      return value::toDecimal(v, target.precision, target.scale);
    case TypeClass::Money:
      return value::toMoney(v);
    case TypeClass::Float:
      return value::toFloat(v);
    case TypeClass::Date: {
      Value d = source.cls == TypeClass::Date && v.kind == Value::Kind::Text ? v : value::toDateTime(v, style);
      if (target.name == QLatin1String("date") && d.kind == Value::Kind::Text)
        d = value::toDateTime(Value::text(d.s.left(10)), 0);
      return d;
    }
    case TypeClass::Binary:
      return value::toBinary(v, target.length == 0 ? -1 : target.length, target.fixed);
    default:
      return v;
  }
}

bool implicitlySame(const SqlType& from, const SqlType& to) {
  if (!to.known() || from.cls == TypeClass::Null) return true;
  switch (to.cls) {
    case TypeClass::Text:
      return (from.cls == TypeClass::Text || from.cls == TypeClass::Guid) && !to.fixed;
    case TypeClass::Guid:
      return from.cls == TypeClass::Guid || from.cls == TypeClass::Text;
    case TypeClass::Int:
      return (from.cls == TypeClass::Int || from.cls == TypeClass::Bit) &&
             (to.name != QLatin1String("tinyint") && to.name != QLatin1String("smallint"));
    case TypeClass::Bit:
      return from.cls == TypeClass::Bit;
    case TypeClass::Decimal:
      return from.cls == TypeClass::Int || from.cls == TypeClass::Bit ||
             (from.cls == TypeClass::Decimal && from.scale <= to.scale);
    case TypeClass::Money:
      return from.cls == TypeClass::Money || from.cls == TypeClass::Int || from.cls == TypeClass::Bit;
    case TypeClass::Float:
      return from.isNumeric();
    case TypeClass::Date:
      return from.cls == TypeClass::Date && to.name != QLatin1String("date");
    case TypeClass::Binary:
      return from.cls == TypeClass::Binary && !to.fixed;
    default:
      return true;
  }
}

// Folds a conversion of a constant while translating. The value functions
// report a value that does not convert by throwing; such a constant is left
// to run time, where SQL Server raises the error too.
template <typename F>
std::optional<Value> folded(F&& convert) {
  try {
    return convert();
  } catch (const value::SqlError&) {
    return std::nullopt;
  }
}

// Whether a decimal of `precision` digits, `scale` of them after the point,
// holds every value of the exact type `from`: no digit lost either side.
bool digitsFit(const SqlType& from, int precision, int scale) {
  return from.exactScale() <= scale && from.exactPrecision() - from.exactScale() <= precision - scale;
}

// Whether every value of type `from` is already a value of `to`: nothing cut,
// padded, rounded or out of range. Only for the types whose values an
// implicit conversion changes (asTypeOf).
bool holdsEvery(const SqlType& to, const SqlType& from) {
  switch (to.cls) {
    case TypeClass::Text:
      if (from.cls != TypeClass::Text) return false;
      if (to.fixed) return from.fixed && from.length == to.length;
      return to.length < 0 || (from.length > 0 && from.length <= to.length);
    case TypeClass::Bit:
      return from.cls == TypeClass::Bit;
    case TypeClass::Int:
      return from.cls == TypeClass::Bit || (from.cls == TypeClass::Int && from.exactPrecision() <= to.exactPrecision());
    case TypeClass::Decimal:
    case TypeClass::Money:
      return (from.cls == TypeClass::Bit || from.cls == TypeClass::Int ||
              (from.cls == TypeClass::Decimal && to.cls == TypeClass::Decimal) || from.cls == TypeClass::Money) &&
             digitsFit(from, to.exactPrecision(), to.exactScale());
    default:
      return true;
  }
}

// Two constants that are one value: the same number, or the same text to the
// last blank.
bool sameValue(const Value& a, const Value& b) {
  if (a.kind == Value::Kind::Int && b.kind == Value::Kind::Int) return a.i == b.i;
  if (a.isNumber() && b.isNumber()) return a.asDouble() == b.asDouble();
  if (a.kind != b.kind) return false;
  if (a.kind == Value::Kind::Text) return a.s == b.s;
  if (a.kind == Value::Kind::Blob) return a.b == b.b;
  return true;
}

}  // namespace

Cls clsOf(const SqlType& t) {
  switch (t.cls) {
    case TypeClass::Null:
      return Cls::Null;
    case TypeClass::Text:
    case TypeClass::Guid:
      return Cls::Text;
    case TypeClass::Int:
    case TypeClass::Bit:
    case TypeClass::Decimal:
    case TypeClass::Money:
    case TypeClass::Float:
      return Cls::Num;
    case TypeClass::Date:
      return Cls::Date;
    case TypeClass::Binary:
      return Cls::Bin;
    default:
      return Cls::Unknown;
  }
}

E Translator::literalE(const Value& v, const SqlType& t) const {
  E e;
  e.sql = dialect.typedLiteral(v, t);
  e.type = v.isNull() ? (t.known() ? t : SqlType::null()) : t;
  e.literal = true;
  e.lit = v;
  return e;
}

E Translator::asNumber(const E& x) {
  const Cls c = clsOf(x.type);
  if (c == Cls::Num || c == Cls::Null) return x;
  if (x.literal) {
    if (const std::optional<Value> v = folded([&] { return value::toNumber(x.lit); }))
      return literalE(*v, v->kind == Value::Kind::Int ? SqlType::integer() : SqlType::floating());
  }
  E e;
  e.sql = helper(QStringLiteral("num"), {x.sql});
  e.type = SqlType::unknown();
  return e;
}

E Translator::asText(const E& x) {
  const Cls c = clsOf(x.type);
  if (c == Cls::Text || c == Cls::Null || c == Cls::Unknown) return x;
  return convertTo(SqlType::text(-1, true), x, 0);
}

// CONVERT(target, x, style) and implicit conversions.
E Translator::convertTo(const SqlType& target, const E& x, int style) {
  if (!target.known()) return x;
  if (x.type.cls == TypeClass::Null) {
    E e;
    e.sql = QStringLiteral("NULL");
    e.type = target;
    e.literal = true;
    return e;
  }
  if (x.literal) {
    if (const std::optional<Value> v = folded([&] { return convertValue(target, x.lit, style, x.type); }))
      return literalE(*v, target);
  }
  E e;
  e.type = target;
  const Cls from = clsOf(x.type);
  const QString src = QString::number(sourceCode(x.type));
  const QString scale = QString::number(x.type.exactScale());
  switch (target.cls) {
    case TypeClass::Text:
    case TypeClass::Guid: {
      const int len = target.cls == TypeClass::Guid ? 36 : (target.length == 0 ? -1 : target.length);
      if (from == Cls::Text && !target.fixed && (len < 0 || (x.type.length > 0 && x.type.length <= len))) {
        E same = x;
        same.type = target;
        if (x.type.length > 0 && target.length < 0) same.type.length = x.type.length;
        return same;
      }
      // A whole-number column into a text that holds any of its values: its
      // digits, which never end in a blank, without a call of the helper
      // per row.
      if (x.column && x.type.cls == TypeClass::Int && !target.fixed && target.cls == TypeClass::Text &&
          (len < 0 || len > x.type.exactPrecision())) {
        const QString digits = dialect.integerAsText(x.sql);
        if (!digits.isEmpty()) {
          e.sql = digits;
          e.blankFree = true;
          return e;
        }
      }
      e.sql = helper(QStringLiteral("to_text"), {x.sql, QString::number(len), QString::number(target.fixed ? 1 : 0),
                                                 QString::number(style), src, scale});
      return e;
    }
    case TypeClass::Int:
      if ((x.type.cls == TypeClass::Int || x.type.cls == TypeClass::Bit) &&
          (target.name == QLatin1String("int") || target.name == QLatin1String("bigint") ||
           x.type.name == target.name)) {
        E same = x;
        same.type = target;
        same.column = false;
        return same;
      }
      e.sql = target.name == QLatin1String("int") ? helper(QStringLiteral("to_int"), {x.sql})
                                                  : helper(QStringLiteral("to_int"), {x.sql, quoteText(target.name)});
      return e;
    case TypeClass::Bit:
      if (x.type.cls == TypeClass::Bit) return retype(x, target);
      e.sql = helper(QStringLiteral("to_bit"), {x.sql});
      return e;
    case TypeClass::Decimal:
      // a whole number too long for the digits before the point is refused
      // as a decimal is (a constant whose folding failed above among them)
      if ((x.type.cls == TypeClass::Int || x.type.cls == TypeClass::Bit || x.type.cls == TypeClass::Decimal) &&
          digitsFit(x.type, target.precision, target.scale))
        return retype(x, target);
      e.sql = dialect.decimalConversion(x.sql, x.type, target.precision, target.scale);
      return e;
    case TypeClass::Money:
      if (x.type.cls == TypeClass::Money || x.type.cls == TypeClass::Int || x.type.cls == TypeClass::Bit)
        return retype(x, target);
      // a row version reads as its eight bytes whether kept as bytes or as a counter
      e.sql = helper(QStringLiteral("to_money"),
                     {x.type.cls == TypeClass::Binary
                          ? helper(QStringLiteral("to_binary"), {x.sql, QStringLiteral("8"), QStringLiteral("1")})
                          : x.sql});
      return e;
    case TypeClass::Float:
      if (x.type.cls == TypeClass::Float) return retype(x, target);
      if (from == Cls::Num) {
        e.sql = dialect.castToReal(x.sql);
        return e;
      }
      e.sql = helper(QStringLiteral("to_float"), {x.sql});
      return e;
    case TypeClass::Date:
      if (target.name == QLatin1String("date")) {
        // the date part of the value's datetime text
        const QString full = from == Cls::Text
                                 ? helper(QStringLiteral("to_datetime"), {x.sql, QString::number(style)})
                                 : helper(QStringLiteral("to_text"), {x.sql, QStringLiteral("-1"), QStringLiteral("0"),
                                                                      QStringLiteral("121"), src, QStringLiteral("0")});
        e.sql = helper(QStringLiteral("to_datetime"),
                       {native(QStringLiteral("substr"), {full, QStringLiteral("1"), QStringLiteral("10")})});
        return e;
      }
      if (from == Cls::Date) return retype(x, target);
      e.sql = style ? helper(QStringLiteral("to_datetime"), {x.sql, QString::number(style)})
                    : helper(QStringLiteral("to_datetime"), {x.sql});
      return e;
    case TypeClass::Binary:
      if (x.type.cls == TypeClass::Binary && !target.fixed && target.length < 0) return retype(x, target);
      e.sql = helper(QStringLiteral("to_binary"), {x.sql, QString::number(target.length == 0 ? -1 : target.length),
                                                   QString::number(target.fixed ? 1 : 0)});
      return e;
    default:
      return x;
  }
}

E Translator::retype(const E& x, const SqlType& t) {
  E e = x;
  e.type = t;
  e.column = false;
  return e;
}

// Implicit conversion to a column's or variable's type.
E Translator::coerce(const E& x, const SqlType& target) {
  if (!target.known()) return x;
  if (implicitlySame(x.type, target)) return x;
  if (!x.type.known() && x.type.cls != TypeClass::Null) {
    // the value's type is decided at run time: convert unless it is text going into text
    if (target.cls == TypeClass::Text && !target.fixed) {
      E e;
      e.sql = helper(QStringLiteral("to_text"), {x.sql, QStringLiteral("-1"), QStringLiteral("0"), QStringLiteral("0"),
                                                 QStringLiteral("0"), QStringLiteral("0")});
      e.type = target;
      return e;
    }
  }
  return convertTo(target, x, 0);
}

E Translator::asTypeOf(const E& x, const SqlType& column) {
  if (!column.known() || x.type.cls == TypeClass::Null) return x;
  if (clsOf(x.type) != clsOf(column)) return coerce(x, column);
  switch (column.cls) {
    case TypeClass::Text:
    case TypeClass::Bit:
    case TypeClass::Int:
    case TypeClass::Decimal:
    case TypeClass::Money:
      break;
    default:
      return x;
  }
  if (x.literal) {
    // a constant the conversion leaves as it is keeps its text, so that the
    // statement stays as it was written
    const E converted = convertTo(column, x, 0);
    return converted.literal && sameValue(converted.lit, x.lit) ? x : converted;
  }
  return holdsEvery(column, x.type) ? x : convertTo(column, x, 0);
}

E Translator::assign(const E& x, const SqlType& column) {
  // NULL needs no conversion: typed as the column, the engine takes it as it is
  if (x.nullSlot > 0 && column.known() && !column.rowVersion &&
      x.sql == dialect.typedPlaceholder(x.nullSlot, SqlType::unknown())) {
    E e;
    e.sql = dialect.typedPlaceholder(x.nullSlot, column);
    e.type = column;
    return e;
  }
  if (x.type.known() && dialect.assignsAsSqlServer(x.type, column)) return retype(x, column);
  return coerce(x, column);
}

SqlType Translator::typeOf(const TypeSpec& t, bool inConvert, const SourcePos& pos) const {
  SqlType st = typeFromName(t.name, t.arg1, t.arg2, t.hasArg1, t.hasArg2, t.isMax, inConvert);
  if (st.cls == TypeClass::Unknown) unsupported(QStringLiteral("data type %1").arg(t.name), pos);
  return st;
}

}  // namespace tsql::detail
