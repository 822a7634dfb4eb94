/*
 * Resolves type names to SqlType values and works out the type that results when two values meet.
 * Type text enters through typeFromName, for a type in a statement, or typeFromDeclared, for a
 * column's declaration; both look it up in one table of rules that call the SqlType factories.
 * arithmeticType and higherPrecedence combine two such values, reading sizes through
 * exactPrecision and exactScale so that bit, int and money can follow the decimal rules, and
 * declared() turns a type back into text. Failures raise no error here: a type that cannot be
 * determined comes out as Unknown.
 */
#include "platform/tsql/sql_type.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>

namespace tsql {

int SqlType::exactScale() const {
  switch (cls) {
    case TypeClass::Decimal:
      return scale;
    case TypeClass::Money:
      return 4;
    default:
      // Float, text and dates also end here, so 0 means a whole number only after isExactNumeric()
      // has been checked.
      return 0;
  }
}

int SqlType::exactPrecision() const {
  switch (cls) {
    case TypeClass::Decimal:
      // A precision of 0 counts as not given and reads as 18, as in declared().
      return precision > 0 ? precision : 18;
    case TypeClass::Money:
      return 19;
    case TypeClass::Bit:
      return 1;
    case TypeClass::Int:
      if (name == QLatin1String("bigint")) return 19;
      if (name == QLatin1String("smallint")) return 5;
      if (name == QLatin1String("tinyint")) return 3;
      // Ten digits hold the widest int, 2147483647; the names above differ only in how many digits
      // they need.
      return 10;
    default:
      return 0;
  }
}

QString SqlType::declared() const {
  switch (cls) {
    case TypeClass::Unknown:
    case TypeClass::Null:
      return QString();
    case TypeClass::Text:
    case TypeClass::Binary:
      // Must come before the name is used: a row version is built as a binary of 8 bytes and would
      // otherwise be written "binary(8)".
      if (rowVersion) return QStringLiteral("timestamp");
      // These carry length -1 but take no argument, so they must leave before the next test would
      // write "text(max)".
      if (name == QLatin1String("text") || name == QLatin1String("ntext") || name == QLatin1String("image"))
        return name;
      if (length < 0) return name + QStringLiteral("(max)");
      // A length of 0, meaning not given, is written as 1.
      return name + QStringLiteral("(%1)").arg(std::max(length, 1));
    case TypeClass::Decimal:
      return name + QStringLiteral("(%1,%2)").arg(precision > 0 ? precision : 18).arg(scale);
    default:
      return name;
  }
}

SqlType SqlType::null() {
  SqlType t;
  t.cls = TypeClass::Null;
  return t;
}

SqlType SqlType::text(int length, bool unicode, bool fixed) {
  SqlType t;
  t.cls = TypeClass::Text;
  t.fixed = fixed;
  t.name = fixed ? (unicode ? QStringLiteral("nchar") : QStringLiteral("char"))
                 : (unicode ? QStringLiteral("nvarchar") : QStringLiteral("varchar"));
  t.length = length;
  return t;
}

SqlType SqlType::integer(const QString& name) {
  SqlType t;
  t.cls = TypeClass::Int;
  t.name = name;
  // exactPrecision() reads cls and name, so both must be set before this call.
  t.precision = t.exactPrecision();
  return t;
}

SqlType SqlType::bit() {
  SqlType t;
  t.cls = TypeClass::Bit;
  t.name = QStringLiteral("bit");
  t.precision = 1;
  return t;
}

SqlType SqlType::decimal(int precision, int scale) {
  SqlType t;
  t.cls = TypeClass::Decimal;
  t.name = QStringLiteral("decimal");
  // The precision is clamped first because it is the upper bound of the scale: decimal(50,45)
  // becomes decimal(38,38).
  t.precision = std::clamp(precision, 1, 38);
  t.scale = std::clamp(scale, 0, t.precision);
  return t;
}

SqlType SqlType::money() {
  SqlType t;
  t.cls = TypeClass::Money;
  t.name = QStringLiteral("money");
  t.precision = 19;
  t.scale = 4;
  return t;
}

SqlType SqlType::floating() {
  SqlType t;
  t.cls = TypeClass::Float;
  t.name = QStringLiteral("float");
  t.precision = 53;
  return t;
}

SqlType SqlType::dateTime() {
  SqlType t;
  t.cls = TypeClass::Date;
  t.name = QStringLiteral("datetime");
  return t;
}

SqlType SqlType::binary(int length, bool fixed) {
  SqlType t;
  t.cls = TypeClass::Binary;
  t.name = fixed ? QStringLiteral("binary") : QStringLiteral("varbinary");
  t.length = length;
  t.fixed = fixed;
  return t;
}

SqlType SqlType::guid() {
  SqlType t;
  t.cls = TypeClass::Guid;
  t.name = QStringLiteral("uniqueidentifier");
  // The length of the written form: 32 hex digits and 4 hyphens.
  t.length = 36;
  return t;
}

SqlType SqlType::rowVersionType() {
  // The name stays "binary"; only the rowVersion flag tells this type from an ordinary binary(8).
  SqlType t = binary(8, true);
  t.rowVersion = true;
  return t;
}

namespace {

// The arguments a type is written with, and the length a text or binary type
// has when none is written (30 in CONVERT and CAST, 1 in declarations).
struct TypeArgs {
  int arg1;
  int arg2;
  bool hasArg1;
  bool hasArg2;
  bool isMax;
  int defaultLength;
  // max wins over a written number, and the default applies only when neither is present.
  int length() const { return isMax ? -1 : (hasArg1 ? arg1 : defaultLength); }
};

// One row of the table below. make receives the name in lower case, so that several names can
// share a factory and still keep their own spelling. The lambdas capture nothing, which lets them
// convert to this plain function pointer.
struct TypeRule {
  const char* name;
  SqlType (*make)(const QString& name, const TypeArgs& a);
};

// Replaces the name and nothing else: smallmoney keeps money's precision 19 and scale 4, and real
// keeps float's 53.
SqlType named(SqlType t, const QString& name) {
  t.name = name;
  return t;
}

// Every SQL Server type the translator knows, by each name it is written with.
const TypeRule kTypes[] = {
    {"varchar", [](const QString&, const TypeArgs& a) { return SqlType::text(a.length(), false); }},
    {"nvarchar", [](const QString&, const TypeArgs& a) { return SqlType::text(a.length(), true); }},
    {"char", [](const QString&, const TypeArgs& a) { return SqlType::text(a.length(), false, true); }},
    {"character", [](const QString&, const TypeArgs& a) { return SqlType::text(a.length(), false, true); }},
    {"nchar", [](const QString&, const TypeArgs& a) { return SqlType::text(a.length(), true, true); }},
    {"sysname", [](const QString&, const TypeArgs&) { return SqlType::text(128, true); }},
    {"text", [](const QString& n, const TypeArgs&) { return named(SqlType::text(-1, false), n); }},
    {"ntext", [](const QString& n, const TypeArgs&) { return named(SqlType::text(-1, true), n); }},
    {"int", [](const QString&, const TypeArgs&) { return SqlType::integer(); }},
    {"integer", [](const QString&, const TypeArgs&) { return SqlType::integer(); }},
    {"bigint", [](const QString& n, const TypeArgs&) { return SqlType::integer(n); }},
    {"smallint", [](const QString& n, const TypeArgs&) { return SqlType::integer(n); }},
    {"tinyint", [](const QString& n, const TypeArgs&) { return SqlType::integer(n); }},
    {"bit", [](const QString&, const TypeArgs&) { return SqlType::bit(); }},
    {"decimal", [](const QString&,
                   const TypeArgs& a) { return SqlType::decimal(a.hasArg1 ? a.arg1 : 18, a.hasArg2 ? a.arg2 : 0); }},
    {"dec", [](const QString&,
               const TypeArgs& a) { return SqlType::decimal(a.hasArg1 ? a.arg1 : 18, a.hasArg2 ? a.arg2 : 0); }},
    {"numeric",
     [](const QString& n, const TypeArgs& a) {
       return named(SqlType::decimal(a.hasArg1 ? a.arg1 : 18, a.hasArg2 ? a.arg2 : 0), n);
     }},
    {"money", [](const QString& n, const TypeArgs&) { return named(SqlType::money(), n); }},
    {"smallmoney", [](const QString& n, const TypeArgs&) { return named(SqlType::money(), n); }},
    {"float", [](const QString&, const TypeArgs&) { return SqlType::floating(); }},
    {"double", [](const QString&, const TypeArgs&) { return SqlType::floating(); }},
    {"real", [](const QString& n, const TypeArgs&) { return named(SqlType::floating(), n); }},
    {"datetime", [](const QString& n, const TypeArgs&) { return named(SqlType::dateTime(), n); }},
    {"smalldatetime", [](const QString& n, const TypeArgs&) { return named(SqlType::dateTime(), n); }},
    {"date", [](const QString& n, const TypeArgs&) { return named(SqlType::dateTime(), n); }},
    {"datetime2", [](const QString& n, const TypeArgs&) { return named(SqlType::dateTime(), n); }},
    {"binary", [](const QString&, const TypeArgs& a) { return SqlType::binary(a.length(), true); }},
    {"varbinary", [](const QString&, const TypeArgs& a) { return SqlType::binary(a.length(), false); }},
    {"image", [](const QString& n, const TypeArgs&) { return named(SqlType::binary(-1, false), n); }},
    {"timestamp", [](const QString&, const TypeArgs&) { return SqlType::rowVersionType(); }},
    {"rowversion", [](const QString&, const TypeArgs&) { return SqlType::rowVersionType(); }},
    {"uniqueidentifier", [](const QString&, const TypeArgs&) { return SqlType::guid(); }},
};

// The map is built on the first call and holds pointers into kTypes, which lives as long as the
// program. The lookup is case-sensitive, so callers lower the name first; an unlisted name gives
// nullptr.
const TypeRule* typeRule(const QString& lowerName) {
  static const QHash<QString, const TypeRule*> byName = [] {
    QHash<QString, const TypeRule*> h;
    for (const TypeRule& r : kTypes) h.insert(QString::fromLatin1(r.name), &r);
    return h;
  }();
  return byName.value(lowerName, nullptr);
}

}  // namespace

bool isTypeName(const QString& name) { return typeRule(name.toLower()) != nullptr; }

SqlType typeFromName(const QString& rawName, int arg1, int arg2, bool hasArg1, bool hasArg2, bool isMax,
                     bool inConvert) {
  const QString name = rawName.toLower();
  const TypeRule* rule = typeRule(name);
  if (!rule) return SqlType::unknown();
  // A bare varchar gets length 30 in a conversion and 1 in a declaration, while varchar(max) gets
  // -1. Rules for types without arguments ignore whatever was passed.
  return rule->make(name, TypeArgs{arg1, arg2, hasArg1, hasArg2, isMax, inConvert ? 30 : 1});
}

SqlType typeFromDeclared(const QString& declared) {
  // Captures the name, then "max" or the first number, then the second number: "decimal(28, 6)"
  // gives decimal, 28 and 6. The name may contain blanks, for the sake of "double precision". Text
  // left over after the closing parenthesis makes the match fail, and the type Unknown.
  static const QRegularExpression re(
      QStringLiteral("^\\s*([A-Za-z_][A-Za-z0-9_ ]*?)\\s*(?:\\(\\s*(max|\\d+)\\s*(?:,\\s*(\\d+)\\s*)?\\))?\\s*$"),
      QRegularExpression::CaseInsensitiveOption);
  if (declared.isEmpty()) return SqlType::unknown();
  const auto m = re.match(declared);
  if (!m.hasMatch()) return SqlType::unknown();
  QString name = m.captured(1).toLower();
  const QString a1 = m.captured(2);
  const QString a2 = m.captured(3);
  const bool isMax = a1.compare(QLatin1String("max"), Qt::CaseInsensitive) == 0;
  if (name == QLatin1String("integer") || name == QLatin1String("int")) return SqlType::integer();
  // The rule table has no entry of two words.
  if (name == QLatin1String("double precision")) name = QStringLiteral("float");
  // "NUMERIC"/"DECIMAL" without a precision is SQLite's any-number column
  // (tables this translator makes always say decimal(p,s)): no rounding.
  if ((name == QLatin1String("numeric") || name == QLatin1String("decimal")) && a1.isEmpty())
    return SqlType::floating();
  // toInt() turns an empty capture into 0, so the two flags are what tell a missing argument from
  // a written 0.
  SqlType t = typeFromName(name, isMax ? 0 : a1.toInt(), a2.toInt(), !a1.isEmpty() && !isMax, !a2.isEmpty(), isMax,
                           /*inConvert=*/true);
  // text and ntext are left out because their -1 says unlimited, which is known, not missing.
  if (t.cls == TypeClass::Text && a1.isEmpty() && !isMax && name != QLatin1String("text") &&
      name != QLatin1String("ntext"))
    t.length = 0;  // a declared type without length: size not known
  return t;
}

namespace {

// Brings a result of more than 38 digits back to 38, giving up scale before integral digits,
// though a scale of 6 or less is not cut.
SqlType reduceDecimal(int p, int s) {
  if (p > 38) {
    const int integral = p - s;
    // With p 41 and s 20 there are 21 integral digits, so the scale drops to 17 and all 21
    // survive. With p 77 and s 12 there are 65, too many to keep, so the scale stops at 6 and the
    // result is decimal(38,6).
    s = integral < 32 ? std::min(s, 38 - integral) : std::min(s, 6);
    p = 38;
  }
  return SqlType::decimal(std::max(p, 1), std::max(s, 0));
}

}  // namespace

SqlType arithmeticType(char op, const SqlType& a, const SqlType& b) {
  // Tested first, so one float decides the result even when the other operand is Unknown or text.
  if (a.cls == TypeClass::Float || b.cls == TypeClass::Float) return SqlType::floating();
  if (!a.isExactNumeric() || !b.isExactNumeric()) return SqlType::unknown();
  const bool aInt = a.cls == TypeClass::Int || a.cls == TypeClass::Bit;
  const bool bInt = b.cls == TypeClass::Int || b.cls == TypeClass::Bit;
  // Anything narrower than bigint widens to int: bit with bit, or tinyint with smallint, gives
  // int.
  if (aInt && bInt) {
    if (a.name == QLatin1String("bigint") || b.name == QLatin1String("bigint")) return SqlType::integer("bigint");
    return SqlType::integer();
  }
  // Money stays money only with money or whole numbers; with a decimal it goes on to the rules
  // below as a decimal(19,4).
  if (a.cls == TypeClass::Money && (b.cls == TypeClass::Money || bInt)) return SqlType::money();
  if (b.cls == TypeClass::Money && aInt) return SqlType::money();
  const int p1 = a.exactPrecision(), s1 = a.exactScale();
  const int p2 = b.exactPrecision(), s2 = b.exactScale();
  switch (op) {
    case '+':
    case '-': {
      const int s = std::max(s1, s2);
      // The extra digit is for the carry: decimal(10,2) + int, which counts as (10,0), gives 2 +
      // max(8, 10) + 1 = 13, so decimal(13,2).
      return reduceDecimal(s + std::max(p1 - s1, p2 - s2) + 1, s);
    }
    case '*':
      return reduceDecimal(p1 + p2 + 1, s1 + s2);
    case '/': {
      // For decimal(10,2) / decimal(5,1) the scale is max(6, 2 + 5 + 1) = 8 and the precision 10 -
      // 2 + 1 + 8 = 17.
      const int s = std::max(6, s1 + p2 + 1);
      return reduceDecimal(p1 - s1 + s2 + s, s);
    }
    case '%': {
      const int s = std::max(s1, s2);
      // A remainder is smaller than the divisor and no larger than the dividend, so the smaller
      // integral part is enough: decimal(10,2) % decimal(5,1) gives decimal(6,2).
      return reduceDecimal(std::min(p1 - s1, p2 - s2) + s, s);
    }
    default:
      return SqlType::unknown();
  }
}

namespace {

// Only the order of these numbers counts. Types of one class share a rank, except the integers,
// which are ranked by name.
int precedenceRank(const SqlType& t) {
  switch (t.cls) {
    case TypeClass::Date:
      return 10;
    case TypeClass::Float:
      return 9;
    case TypeClass::Decimal:
      return 8;
    case TypeClass::Money:
      return 7;
    case TypeClass::Int:
      if (t.name == QLatin1String("bigint")) return 6;
      if (t.name == QLatin1String("smallint")) return 4;
      if (t.name == QLatin1String("tinyint")) return 3;
      return 5;
    case TypeClass::Bit:
      return 2;
    case TypeClass::Guid:
      return 1;
    case TypeClass::Text:
      return 0;
    case TypeClass::Binary:
      return -1;
    default:
      return -10;
  }
}

}  // namespace

SqlType higherPrecedence(const SqlType& a, const SqlType& b) {
  // NULL takes the type of the other side; two NULLs stay Null. This must precede the known()
  // test, which would turn them into Unknown.
  if (a.cls == TypeClass::Null) return b;
  if (b.cls == TypeClass::Null) return a;
  if (!a.known() || !b.known()) return SqlType::unknown();
  if (a.cls == TypeClass::Text && b.cls == TypeClass::Text) {
    SqlType t = a;
    // Tested apart because max() would prefer 20 to the -1 that stands for unlimited.
    if (a.length < 0 || b.length < 0)
      t.length = -1;
    else
      t.length = std::max(a.length, b.length);
    // A leading n marks the Unicode types, and one Unicode side makes the result Unicode.
    if (b.name.startsWith(QLatin1Char('n')) && !a.name.startsWith(QLatin1Char('n')))
      t.name = b.fixed && a.fixed ? QStringLiteral("nchar") : QStringLiteral("nvarchar");
    // Padding survives only if both sides are padded: char(10) with nvarchar(4) gives
    // nvarchar(10).
    if (a.fixed != b.fixed) {
      t.fixed = false;
      t.name = t.name.startsWith(QLatin1Char('n')) ? QStringLiteral("nvarchar") : QStringLiteral("varchar");
    }
    return t;
  }
  if (a.cls == TypeClass::Decimal && b.cls == TypeClass::Decimal) {
    const int s = std::max(a.scale, b.scale);
    // Keeps the larger integral part and the larger scale: decimal(10,2) with decimal(8,5) gives 8
    // + 5, so decimal(13,5). Past 38 digits the scale stays and the integral digits give way, the
    // reverse of reduceDecimal.
    const int integral = std::max(a.precision - a.scale, b.precision - b.scale);
    return SqlType::decimal(std::min(38, integral + s), s);
  }
  // The other side takes part with the digits of its type: decimal(5,2) with int gives max(3, 10)
  // + 2, so decimal(12,2).
  if (a.cls == TypeClass::Decimal && b.isExactNumeric()) {
    const int s = std::max(a.scale, b.exactScale());
    return SqlType::decimal(std::min(38, std::max(a.precision - a.scale, b.exactPrecision() - b.exactScale()) + s), s);
  }
  // The swapped call ends in the branch above, so it recurses just once and the order of the
  // operands does not matter.
  if (b.cls == TypeClass::Decimal && a.isExactNumeric()) return higherPrecedence(b, a);
  // On equal ranks the first operand wins, so datetime with date gives datetime, and date with
  // datetime gives date.
  return precedenceRank(a) >= precedenceRank(b) ? a : b;
}

}  // namespace tsql
