// Writing a rowset as a list document: the schema, the value texts, and the rows with their pending changes.

#include "platform/db/rowset_xml.h"

#include "platform/db/rowset_xml_impl.h"
#include "platform/values/dates.h"
#include "platform/values/text.h"
#include "platform/values/values.h"
#include "platform/xml/dom.h"

#include <QByteArray>
#include <QDateTime>
#include <QSet>
#include <QUuid>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace db {
namespace rowset_xml {

bool isLongText(const ColumnInfo& c) {
  return c.type == DataType::LongVarWChar || c.type == DataType::LongVarChar ||
         (c.isLong && (c.type == DataType::VarWChar || c.type == DataType::VarChar || c.type == DataType::WChar ||
                       c.type == DataType::Char || c.type == DataType::BSTR));
}

int textLengthLimit(const ColumnInfo& c) {
  if (kindOf(c) != Kind::Text || c.type == DataType::Variant || c.isLong || isLongText(c)) return 0;
  return std::max(c.definedSize, 0);
}

Kind kindOf(const ColumnInfo& c) {
  if (c.rowVersion) return Kind::BinHex;
  switch (c.type) {
    case DataType::SmallInt:
    case DataType::Integer:
    case DataType::TinyInt:
    case DataType::UnsignedTinyInt:
    case DataType::BigInt:
      return Kind::Integer;
    case DataType::Double:
      return Kind::Double;
    case DataType::Single:
      return Kind::Single;
    case DataType::Currency:
      return Kind::Currency;
    case DataType::Decimal:
    case DataType::Numeric:
      return Kind::Decimal;
    case DataType::Boolean:
      return Kind::Boolean;
    case DataType::Date:
    case DataType::DBTimeStamp:
      return Kind::DateTime;
    case DataType::DBDate:
      return Kind::Date;
    case DataType::DBTime:
      return Kind::Time;
    case DataType::GUID:
      return Kind::Guid;
    case DataType::Binary:
    case DataType::VarBinary:
    case DataType::LongVarBinary:
      return Kind::BinHex;
    default:
      return Kind::Text;
  }
}

}  // namespace rowset_xml

namespace {

using rowset_xml::isLongText;
using rowset_xml::Kind;
using rowset_xml::kindOf;
using rowset_xml::parseBoolean;
using rowset_xml::parseDateTime;

// A value the document cannot hold. Thrown where the value is turned into
// text; writeRowsetXml names the row and column in the error it gives.
struct Unwritable {
  QString reason;
};

bool isNarrowText(DataType t) { return t == DataType::Char || t == DataType::VarChar || t == DataType::LongVarChar; }

// ------------------------------------------------------------------ text output

bool needsEscape(unsigned char c) { return c < 0x20 || c == '&' || c == '<' || c == '>' || c == '\'' || c == '"'; }

void appendEscaped(std::string& out, std::string_view text) {
  // Runs of plain characters in one go.
  size_t plain = 0;
  while (plain < text.size() && !needsEscape(static_cast<unsigned char>(text[plain]))) ++plain;
  out.append(text.data(), plain);
  text.remove_prefix(plain);
  for (char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '\'':
        out += "&apos;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        if (xml::isForbiddenControl(c)) {
          // No reference can stand for it either (&#x0; and &#x1; are not XML): a reader refuses the
          // document, or one that takes it cuts the value at a NUL.
          throw Unwritable{
              QStringLiteral("the text has %1, which XML cannot hold").arg(xml::describeForbiddenControl(c))};
        }
        if (c < 0x20) {
          // Line breaks and tabs survive attribute-value normalisation only as references.
          static const char hex[] = "0123456789ABCDEF";
          out += "&#x";
          if (c >= 0x10) out += hex[c >> 4];
          out += hex[c & 0xF];
          out += ';';
        } else {
          out += ch;
        }
    }
  }
}

void appendAttr(std::string& out, std::string_view name, std::string_view value) {
  out += ' ';
  out += name;
  out += "='";
  appendEscaped(out, value);
  out += '\'';
}

void appendAttr(std::string& out, std::string_view name, const char* value) {
  appendAttr(out, name, std::string_view(value));
}

void appendAttr(std::string& out, std::string_view name, const std::string& value) {
  appendAttr(out, name, std::string_view(value));
}

// Text as it goes into the document: a lone surrogate is refused, not written as '?'.
QByteArray storedUtf8(QStringView text) {
  try {
    return values::toUtf8(text);
  } catch (const values::Error& e) {
    throw Unwritable{e.message()};
  }
}

// The UTF-8 of `whole` from `from` on, for the writers' fast paths when they
// meet a surrogate: the whole value is checked first, so that a lone
// surrogate is refused with its position in the value.
QByteArray utf8From(QStringView whole, const char16_t* from) {
  storedUtf8(whole);
  return QStringView(from, whole.utf16() + whole.size() - from).toUtf8();
}

void appendAttr(std::string& out, std::string_view name, const QString& value) {
  const QByteArray u = storedUtf8(value);
  appendAttr(out, name, std::string_view(u.constData(), static_cast<size_t>(u.size())));
}

void appendAttr(std::string& out, std::string_view name, long long value) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  appendAttr(out, name, std::string_view(buf, static_cast<size_t>(r.ptr - buf)));
}

// Drops a fraction's trailing zeros (and its point when nothing is left of
// it) from the digits in [begin, end); "-0" becomes "0". The new end.
char* trimZeros(char* begin, char* end) {
  if (!std::memchr(begin, '.', static_cast<size_t>(end - begin))) return end;
  while (end > begin && end[-1] == '0') --end;
  if (end > begin && end[-1] == '.') --end;
  if (end - begin == 2 && begin[0] == '-' && begin[1] == '0') {
    begin[0] = '0';
    --end;
  }
  return end;
}

// Doubles as the OLE conversion writes them: `digits` significant digits, an
// exponent ("1E+15", "1E-05") only when the value is that large or small.
// NaN and the infinities are refused: a number column of a document holds numbers.
std::string realText(double v, int digits) {
  if (!std::isfinite(v))
    throw Unwritable{QStringLiteral("the number %1 is not a finite number, which a number column cannot hold")
                         .arg(std::isnan(v) ? QStringLiteral("NaN")
                              : v > 0       ? QStringLiteral("INF")
                                            : QStringLiteral("-INF"))};
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, digits);
  std::string s(buf, static_cast<size_t>(r.ptr - buf));
  for (char& c : s)
    if (c == 'e') c = 'E';
  return s;
}

// A double (float) column's value: as realText with 15 digits where those
// read back as the same double (almost always), else with the 16 or 17 that
// do, so that a reopened document holds the very value that was saved.
std::string doubleText(double v) {
  if (!std::isfinite(v)) return realText(v, 15);
  char buf[64];
  for (int digits = 15; digits < 17; ++digits) {
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, digits);
    double back = 0;
    std::from_chars(buf, r.ptr, back);
    if (back == v) return realText(v, digits);
  }
  return realText(v, 17);
}

// Plain decimal text, never an exponent (decimal, numeric, currency), appended
// to `out`: the shortest text that reads back as the same double, or, when
// that has more decimals than allowed, the value rounded by the system's one
// rule and written as the shortest text of the result. Most values are
// within their decimals and are written as they are, without the rounding.
void appendPlainText(std::string& out, double v, int maxDecimals) {
  if (!std::isfinite(v)) {
    out += realText(v, 15);
    return;
  }
  char buf[400];  // the longest fixed text of a double (5E-324) is 326 characters
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  const char* point = static_cast<const char*>(std::memchr(buf, '.', static_cast<size_t>(r.ptr - buf)));
  if (point && r.ptr - point - 1 > maxDecimals) {
    const double rounded = values::roundTo(v, maxDecimals, values::Rounding::HalfAway);
    r = std::to_chars(buf, buf + sizeof buf, rounded, std::chars_format::fixed);
  }
  out.append(buf, static_cast<size_t>(trimZeros(buf, r.ptr) - buf));
}

std::string plainText(double v, int maxDecimals) {
  std::string s;
  appendPlainText(s, v, maxDecimals);
  return s;
}

std::string dateTimeText(const QDateTime& dt) {
  const QDate d = dt.date();
  const QTime t = dt.time();
  char buf[40];
  int n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", d.year(), d.month(), d.day(), t.hour(),
                        t.minute(), t.second());
  if (t.msec() != 0) n += std::snprintf(buf + n, sizeof buf - static_cast<size_t>(n), ".%03d", t.msec());
  return std::string(buf, static_cast<size_t>(n));
}

std::string toStd(const QString& s) {
  const QByteArray u = storedUtf8(s);
  return std::string(u.constData(), static_cast<size_t>(u.size()));
}

bool isNullValue(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return true;
  if (v.typeId() == QMetaType::QDateTime) return !v.toDateTime().isValid();
  if (v.typeId() == QMetaType::QDate) return !v.toDate().isValid();
  return false;
}

// The attribute text of a non-null value of a column.
std::string valueText(const QVariant& v, Kind kind) {
  const int type = v.typeId();
  switch (kind) {
    case Kind::Integer: {
      bool ok = false;
      const qlonglong i = v.toLongLong(&ok);
      if (ok && type != QMetaType::Double && type != QMetaType::Float) return std::to_string(i);
      const double d = v.toDouble(&ok);
      if (ok && std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.2e18)
        return std::to_string(static_cast<long long>(d));
      if (ok) return doubleText(d);
      return toStd(v.toString());
    }
    case Kind::Double:
    case Kind::Single: {
      bool ok = false;
      const double d = v.toDouble(&ok);
      if (!ok) return toStd(v.toString());
      return kind == Kind::Single ? realText(d, 7) : doubleText(d);
    }
    case Kind::Currency:
    case Kind::Decimal: {
      if (type == QMetaType::QString) return toStd(v.toString());
      if (type == QMetaType::LongLong || type == QMetaType::Int || type == QMetaType::UInt ||
          type == QMetaType::ULongLong || type == QMetaType::Long || type == QMetaType::Short)
        return toStd(v.toString());
      bool ok = false;
      const double d = v.toDouble(&ok);
      if (!ok) return toStd(v.toString());
      return plainText(d, kind == Kind::Currency ? 4 : 30);
    }
    case Kind::Boolean: {
      if (type == QMetaType::QString) {
        const QByteArray u = v.toString().trimmed().toUtf8();
        if (const auto b = parseBoolean(std::string_view(u.constData(), static_cast<size_t>(u.size()))))
          return *b ? "True" : "False";
      }
      if (type == QMetaType::Double) return v.toDouble() != 0 ? "True" : "False";
      return v.toBool() ? "True" : "False";
    }
    case Kind::DateTime:
    case Kind::Date:
    case Kind::Time: {
      QDateTime dt;
      if (type == QMetaType::QDateTime) {
        dt = v.toDateTime();
      } else if (type == QMetaType::QDate) {
        dt = QDateTime(v.toDate(), QTime(0, 0));
      } else if (type == QMetaType::QTime) {
        dt = QDateTime(QDate(1899, 12, 30), v.toTime());
      } else {
        const QByteArray u = storedUtf8(v.toString());
        bool ok = false;
        dt = parseDateTime(std::string_view(u.constData(), static_cast<size_t>(u.size())), &ok);
        if (!ok) return std::string(u.constData(), static_cast<size_t>(u.size()));
      }
      const std::string full = dateTimeText(dt);
      if (kind == Kind::Date) return full.substr(0, 10);
      if (kind == Kind::Time) return full.substr(11);
      return full;
    }
    case Kind::Guid:
      if (type == QMetaType::QUuid) return toStd(v.toUuid().toString(QUuid::WithBraces).toUpper());
      return toStd(v.toString());
    case Kind::BinHex:
    case Kind::Base64:
      if (type == QMetaType::QByteArray) {
        const QByteArray b = kind == Kind::Base64 ? v.toByteArray().toBase64() : v.toByteArray().toHex();
        return std::string(b.constData(), static_cast<size_t>(b.size()));
      }
      return toStd(v.toString());
    case Kind::Text:
      break;
  }
  if (type == QMetaType::QDateTime) return dateTimeText(v.toDateTime());
  return toStd(v.toString());
}

// ------------------------------------------------------------------ schema output

// Attribute names must be XML names; other column names are written the way
// ADO writes them, under a made-up name with the real one in rs:name.
bool isXmlName(const QString& name) {
  if (name.isEmpty()) return false;
  for (qsizetype i = 0; i < name.size(); ++i) {
    const QChar c = name.at(i);
    if (c.unicode() >= 0x80) {
      if (c.isSpace()) return false;
      continue;
    }
    const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
    const bool other = (c >= u'0' && c <= u'9') || c == u'-' || c == u'.';
    if (!(letter || (i > 0 && other))) return false;
  }
  return true;
}

std::vector<std::string> attributeNames(const std::vector<ColumnInfo>& columns) {
  std::vector<std::string> names(columns.size());
  QSet<QString> used;
  for (const auto& c : columns)
    if (isXmlName(c.name)) used.insert(c.name);
  QSet<QString> taken;
  for (size_t i = 0; i < columns.size(); ++i) {
    const QString& name = columns[i].name;
    if (isXmlName(name) && !taken.contains(name)) {
      taken.insert(name);
      names[i] = toStd(name);
      continue;
    }
    int n = static_cast<int>(i);
    QString made;
    do made = QStringLiteral("c%1").arg(n++);
    while (used.contains(made) || taken.contains(made));
    taken.insert(made);
    names[i] = toStd(made);
  }
  return names;
}

void appendDataType(std::string& out, const ColumnInfo& c) {
  const char* type = "string";
  const char* dbtype = nullptr;
  long long maxLength = c.definedSize > 0 ? c.definedSize : -1;
  int precision = -1;
  int scale = -1;
  bool fixed = c.fixedLength;
  bool isLong = false;

  if (c.rowVersion) {
    type = "bin.hex";
    maxLength = 8;
    fixed = true;
  } else {
    switch (c.type) {
      case DataType::Integer:
        type = "int";
        maxLength = 4;
        precision = 10;
        fixed = true;
        break;
      case DataType::SmallInt:
        type = "i2";
        maxLength = 2;
        precision = 5;
        fixed = true;
        break;
      case DataType::TinyInt:
      case DataType::UnsignedTinyInt:
        type = "ui1";
        maxLength = 1;
        precision = 3;
        fixed = true;
        break;
      case DataType::BigInt:
        type = "i8";
        maxLength = 8;
        precision = 19;
        fixed = true;
        break;
      case DataType::Double:
        type = "float";
        maxLength = 8;
        precision = 15;
        fixed = true;
        break;
      case DataType::Single:
        type = "r4";
        maxLength = 4;
        precision = 7;
        fixed = true;
        break;
      case DataType::Currency:
        type = "i8";
        dbtype = "currency";
        maxLength = 8;
        precision = 19;
        fixed = true;
        break;
      case DataType::Numeric:
        type = "number";
        dbtype = "numeric";
        maxLength = 19;
        precision = c.precision;
        scale = c.scale;
        fixed = true;
        break;
      case DataType::Decimal:
        type = "number";
        dbtype = "decimal";
        maxLength = 16;
        precision = c.precision;
        scale = c.scale;
        fixed = true;
        break;
      case DataType::Boolean:
        type = "boolean";
        maxLength = 2;
        fixed = true;
        break;
      case DataType::DBTimeStamp:
        type = "dateTime";
        dbtype = "timestamp";
        maxLength = 16;
        precision = c.precision > 0 ? c.precision : 23;
        scale = c.precision > 0 ? c.scale : 3;
        fixed = true;
        break;
      case DataType::Date:
        type = "dateTime";
        dbtype = "variantdate";
        maxLength = 16;
        fixed = true;
        break;
      case DataType::DBDate:
        type = "date";
        maxLength = 6;
        fixed = true;
        break;
      case DataType::DBTime:
        type = "time";
        maxLength = 6;
        fixed = true;
        break;
      case DataType::GUID:
        type = "uuid";
        maxLength = 16;
        fixed = true;
        break;
      case DataType::Binary:
        type = "bin.hex";
        fixed = true;
        break;
      case DataType::VarBinary:
        type = "bin.hex";
        break;
      case DataType::LongVarBinary:
        type = "bin.hex";
        maxLength = 2147483647;
        isLong = true;
        break;
      case DataType::Variant:
        type = "string";
        dbtype = "variant";
        break;
      default:
        type = "string";
        if (isNarrowText(c.type)) dbtype = "str";
        if (isLongText(c)) {
          maxLength = isNarrowText(c.type) ? 2147483647 : 1073741823;
          isLong = true;
          fixed = false;
        }
        break;
    }
    if (c.isLong && !isLong && (c.type == DataType::VarBinary || c.type == DataType::Binary)) {
      maxLength = 2147483647;
      isLong = true;
      fixed = false;
    }
  }

  out += "<s:datatype";
  appendAttr(out, "dt:type", type);
  if (dbtype) appendAttr(out, "rs:dbtype", dbtype);
  if (maxLength >= 0) appendAttr(out, "dt:maxLength", maxLength);
  if (scale >= 0 && (precision > 0 || scale > 0)) appendAttr(out, "rs:scale", scale);
  if (precision > 0) appendAttr(out, "rs:precision", precision);
  if (fixed) appendAttr(out, "rs:fixedlength", "true");
  if (isLong) appendAttr(out, "rs:long", "true");
  if (!c.maybeNull) appendAttr(out, "rs:maybenull", "false");
  out += "/>";
}

void appendSchema(std::string& out, const std::vector<ColumnInfo>& columns, const std::vector<std::string>& names) {
  out += "<s:Schema id='RowsetSchema'><s:ElementType name='row' content='eltOnly'";
  if (std::any_of(columns.begin(), columns.end(), [](const ColumnInfo& c) { return c.updatable; }))
    out += " rs:updatable='true'";
  out += '>';
  for (size_t i = 0; i < columns.size(); ++i) {
    const ColumnInfo& c = columns[i];
    out += "<s:AttributeType";
    appendAttr(out, "name", names[i]);
    if (names[i] != toStd(c.name)) appendAttr(out, "rs:name", c.name);
    appendAttr(out, "rs:number", static_cast<long long>(i + 1));
    if (c.nullable) appendAttr(out, "rs:nullable", "true");
    if (c.writeUnknown) appendAttr(out, "rs:writeunknown", "true");
    if (!c.baseCatalog.isEmpty()) appendAttr(out, "rs:basecatalog", c.baseCatalog);
    if (!c.baseTable.isEmpty()) appendAttr(out, "rs:basetable", c.baseTable);
    if (!c.baseColumn.isEmpty()) appendAttr(out, "rs:basecolumn", c.baseColumn);
    if (c.keyColumn) appendAttr(out, "rs:keycolumn", "true");
    if (c.autoIncrement) appendAttr(out, "rs:autoincrement", "true");
    if (c.rowVersion) appendAttr(out, "rs:rowver", "true");
    out += '>';
    appendDataType(out, c);
    out += "</s:AttributeType>";
  }
  out += "<s:extends type='rs:rowbase'/></s:ElementType></s:Schema>";
}

// Text as UTF-8, straight from UTF-16 (what the table keeps) without a QByteArray per value.
void appendUtf8(std::string& out, QStringView s) {
  const char16_t* p = s.utf16();
  const char16_t* const end = p + s.size();
  for (; p != end; ++p) {
    const char16_t c = *p;
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      // Surrogates: paired ones by Qt's own conversion of the rest, a lone one refused.
      const QByteArray rest = utf8From(s, p);
      out.append(rest.constData(), static_cast<size_t>(rest.size()));
      return;
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
}

void appendDigits(std::string& out, int value, int width) {
  char buf[12];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  for (int n = static_cast<int>(r.ptr - buf); n < width; ++n) out += '0';
  out.append(buf, static_cast<size_t>(r.ptr - buf));
}

// The Gregorian date of a Julian day (days-from-civil inverted); right for
// years 1 to 9999, which is all it is asked for.
void civilDate(std::int64_t julianDay, int& y, int& m, int& d) {
  const std::int64_t z = julianDay - 2440588 + 719468;  // days since 0000-03-01
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
}

// A local date-time cell as dateTimeText writes it, without building a QDateTime.
void appendCellDateTime(std::string& out, const detail::Cell& c, Kind kind) {
  if (kind != Kind::Time) {
    int y = 0, m = 0, d = 0;
    // Days 1721426 to 5373484 are the years 1 to 9999.
    if (c.bits >= 1721426 && c.bits <= 5373484)
      civilDate(c.bits, y, m, d);
    else
      c.date().getDate(&y, &m, &d);
    if (y < 0 || y > 9999) {
      // Outside four digits: as the general path writes it.
      std::string full = dateTimeText(QDateTime(c.date(), c.time()));
      out += kind == Kind::Date ? full.substr(0, full.find('T')) : full;
      return;
    }
    appendDigits(out, y, 4);
    out += '-';
    appendDigits(out, m, 2);
    out += '-';
    appendDigits(out, d, 2);
    if (kind == Kind::Date) return;
    out += 'T';
  }
  const int ms = static_cast<int>(c.size);
  appendDigits(out, ms / 3600000, 2);
  out += ':';
  appendDigits(out, ms / 60000 % 60, 2);
  out += ':';
  appendDigits(out, ms / 1000 % 60, 2);
  if (ms % 1000 != 0) {
    out += '.';
    appendDigits(out, ms % 1000, 3);
  }
}

// Text cells straight into the attribute, UTF-16 to escaped UTF-8 in one
// pass (no character takes more than six bytes: "&quot;").
void appendEscapedText(std::string& out, QStringView s) {
  const char16_t* p = s.utf16();
  const char16_t* const end = p + s.size();
  const size_t at = out.size();
  out.resize(at + 6 * static_cast<size_t>(s.size()));
  char* const begin = out.data();
  char* w = begin + at;
  for (; p != end; ++p) {
    const char16_t c = *p;
    if (c < 0x80) {
      if (!needsEscape(static_cast<unsigned char>(c))) {
        *w++ = static_cast<char>(c);
        continue;
      }
      const char ch = static_cast<char>(c);
      std::string ref;
      appendEscaped(ref, std::string_view(&ch, 1));
      w = std::copy(ref.begin(), ref.end(), w);
    } else if (c < 0x800) {
      *w++ = static_cast<char>(0xC0 | (c >> 6));
      *w++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      // Surrogates: paired ones by Qt's own conversion of the rest, a lone one refused.
      out.resize(static_cast<size_t>(w - begin));
      const QByteArray rest = utf8From(s, p);
      appendEscaped(out, std::string_view(rest.constData(), static_cast<size_t>(rest.size())));
      return;
    } else {
      *w++ = static_cast<char>(0xE0 | (c >> 12));
      *w++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      *w++ = static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  out.resize(static_cast<size_t>(w - begin));
}

bool isNullCell(const detail::Cell& c, const detail::CellValues& values) {
  return c.isNull() || (c.tag == detail::Cell::Tag::Other && isNullValue(values.otherOf(c)));
}

// The attribute text of a non-null cell of a column, into `out` (replaced):
// what valueText writes for the value the cell holds.
void cellText(std::string& out, const detail::Cell& c, Kind kind, const detail::CellValues& values) {
  using Tag = detail::Cell::Tag;
  out.clear();
  switch (c.tag) {
    case Tag::Integer:
      if (kind == Kind::Integer) {
        char buf[32];
        const auto r = std::to_chars(buf, buf + sizeof buf, c.bits);
        out.append(buf, static_cast<size_t>(r.ptr - buf));
        return;
      }
      break;
    case Tag::Real:
      if (kind == Kind::Double || kind == Kind::Single) {
        out = kind == Kind::Single ? realText(c.realValue(), 7) : doubleText(c.realValue());
        return;
      }
      if (kind == Kind::Currency || kind == Kind::Decimal) {
        out = plainText(c.realValue(), kind == Kind::Currency ? 4 : 30);
        return;
      }
      break;
    case Tag::Boolean:
      if (kind == Kind::Boolean) {
        out = c.bits ? "True" : "False";
        return;
      }
      break;
    case Tag::DateTime:
      if (kind == Kind::DateTime || kind == Kind::Date || kind == Kind::Time) {
        appendCellDateTime(out, c, kind);
        return;
      }
      break;
    case Tag::Text:
      if (kind == Kind::Text || kind == Kind::Guid || kind == Kind::BinHex || kind == Kind::Base64 ||
          kind == Kind::Currency || kind == Kind::Decimal) {
        appendUtf8(out, values.textOf(c));
        return;
      }
      break;
    case Tag::Null:
    case Tag::Other:
      break;
  }
  out = valueText(values.decode(c), kind);
}

// The UTF-16 length of UTF-8 text.
size_t utf16Length(std::string_view utf8) {
  size_t n = 0;
  for (const char ch : utf8) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if ((c & 0xC0) != 0x80) n += c >= 0xF0 ? 2 : 1;
  }
  return n;
}

// A non-null cell's value as its attribute holds it, before escaping:
// numbers and dates, which need none, appended to `out`; a text cell's text
// handed to `text`, any other value made in `scratch` and handed to `other`,
// for the caller to escape or check.
template <typename Text, typename Other>
void appendCellValue(std::string& out, const detail::Cell& cell, Kind kind, const detail::CellValues& values,
                     std::string& scratch, Text&& text, Other&& other) {
  using Tag = detail::Cell::Tag;
  if (cell.tag == Tag::Text && (kind == Kind::Text || kind == Kind::Guid)) {
    text(values.textOf(cell));
  } else if (cell.tag == Tag::Integer && kind == Kind::Integer) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, cell.bits);
    out.append(buf, static_cast<size_t>(r.ptr - buf));
  } else if (cell.tag == Tag::DateTime && (kind == Kind::DateTime || kind == Kind::Date || kind == Kind::Time)) {
    appendCellDateTime(out, cell, kind);
  } else if (cell.tag == Tag::Real && (kind == Kind::Currency || kind == Kind::Decimal)) {
    appendPlainText(out, cell.realValue(), kind == Kind::Currency ? 4 : 30);
  } else {
    cellText(scratch, cell, kind, values);
    other(scratch);
  }
}

struct RowWriter {
  const std::vector<std::string>& names;
  const std::vector<Kind>& kinds;
  const std::vector<int>& limits;  // a text column's size (0: none)
  const detail::CellValues& values;
  size_t& column;               // the column being written, for naming it when its value is refused
  std::vector<size_t> longest;  // the longest value written of each column with a size, in UTF-16 units
  std::string now;
  std::string then;
  bool overLimit = false;  // whether a value is longer than its column's size

  void measure(size_t i, size_t length) {
    if (length <= static_cast<size_t>(limits[i])) return;
    overLimit = true;
    longest[i] = std::max(longest[i], length);
  }

  void full(std::string& out, const detail::Cell* cells) {
    out += "<z:row";
    for (size_t i = 0; i < names.size(); ++i) {
      column = i;
      const detail::Cell& cell = cells[i];
      if (isNullCell(cell, values)) continue;
      out += ' ';
      out += names[i];
      out += "='";
      // What needs no escaping is written in place: numbers, dates and plain text.
      appendCellValue(
          out, cell, kinds[i], values, now,
          [&](QStringView text) {
            appendEscapedText(out, text);
            if (limits[i]) measure(i, cell.size);
          },
          [&](const std::string& text) {
            appendEscaped(out, text);
            if (limits[i]) measure(i, utf16Length(text));
          });
      out += '\'';
    }
    out += "/>";
  }

  // The current row of an update: the changed values, and the columns that
  // became null listed in rs:forcenull.
  void changes(std::string& out, const detail::Cell* cells, const detail::Cell* original) {
    out += "<z:row";
    std::string forceNull;
    for (size_t i = 0; i < names.size(); ++i) {
      column = i;
      const bool nowNull = isNullCell(cells[i], values);
      const bool wasNull = isNullCell(original[i], values);
      if (nowNull) {
        if (!wasNull) {
          if (!forceNull.empty()) forceNull += ' ';
          forceNull += names[i];
        }
        continue;
      }
      cellText(now, cells[i], kinds[i], values);
      if (limits[i]) measure(i, utf16Length(now));
      if (!wasNull) cellText(then, original[i], kinds[i], values);
      if (wasNull || now != then) appendAttr(out, names[i], now);
    }
    if (!forceNull.empty()) appendAttr(out, "rs:forcenull", forceNull);
    out += "/>";
  }
};

// The column-set part of a document: the attribute names, the value kinds
// and the s:Schema text.
struct SchemaPart {
  std::vector<ColumnInfo> columns;
  std::vector<std::string> names;
  std::vector<Kind> kinds;
  std::vector<int> limits;  // textLengthLimit of each column
  std::string text;
};

// The schema part for `columns`. Documents are mostly written over and over
// from a few column sets (a voucher's head and body, saved once per
// voucher), so the parts of the last few sets are kept, per thread, and
// reused when every column is the same.
std::shared_ptr<const SchemaPart> schemaPartFor(const std::vector<ColumnInfo>& columns) {
  constexpr size_t kKept = 4;
  thread_local std::vector<std::shared_ptr<const SchemaPart>> kept;  // the most recent first
  for (size_t k = 0; k < kept.size(); ++k) {
    const SchemaPart& part = *kept[k];
    if (part.columns != columns) continue;
    std::shared_ptr<const SchemaPart> found = kept[k];
    kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(k));
    kept.insert(kept.begin(), found);
    return found;
  }
  auto part = std::make_shared<SchemaPart>();
  part->columns = columns;
  part->names = attributeNames(columns);
  part->kinds.reserve(columns.size());
  for (const auto& c : columns) part->kinds.push_back(kindOf(c));
  for (const auto& c : columns) part->limits.push_back(rowset_xml::textLengthLimit(c));
  appendSchema(part->text, columns, part->names);
  if (kept.size() >= kKept) kept.pop_back();
  kept.insert(kept.begin(), part);
  return part;
}

void writeRows(const std::vector<ColumnInfo>& columns, const std::vector<CellRow>& rows,
               const detail::CellValues& values, xml::DomDocument& doc, size_t& rowNumber, size_t& column) {
  const std::shared_ptr<const SchemaPart> schema = schemaPartFor(columns);
  const std::vector<std::string>& names = schema->names;
  RowWriter writer{names, schema->kinds, schema->limits, values, column, std::vector<size_t>(columns.size()), {}, {}};

  std::string out;
  out.reserve(1024 + schema->text.size() + rows.size() * (16 + 24 * columns.size()));
  out +=
      "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882' "
      "xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'>";
  const size_t schemaAt = out.size();
  out += schema->text;
  out += "<rs:data>";
  // Pending inserts and deletes of consecutive rows share one wrapper; each
  // changed row has its own rs:update with its original beside it.
  RowState open = RowState::Unchanged;
  auto close = [&]() {
    if (open == RowState::Inserted) out += "</rs:insert>";
    if (open == RowState::Deleted) out += "</rs:delete>";
    open = RowState::Unchanged;
  };
  for (const CellRow& row : rows) {
    ++rowNumber;
    if (row.state != open || row.state == RowState::Modified) close();
    switch (row.state) {
      case RowState::Unchanged:
        writer.full(out, row.values);
        break;
      case RowState::Inserted:
        if (open != RowState::Inserted) out += "<rs:insert>";
        open = RowState::Inserted;
        writer.full(out, row.values);
        break;
      case RowState::Deleted:
        if (open != RowState::Deleted) out += "<rs:delete>";
        open = RowState::Deleted;
        writer.full(out, row.values);
        break;
      case RowState::Modified: {
        const detail::Cell* original = row.original ? row.original : row.values;
        out += "<rs:update><rs:original>";
        writer.full(out, original);
        out += "</rs:original>";
        writer.changes(out, row.values, original);
        out += "</rs:update>";
        break;
      }
    }
  }
  close();
  out += "</rs:data></xml>";

  // A text column whose values are longer than its size (a database that does
  // not hold text to its declared length gave them) declares the length of
  // its longest value, so that the document reads again, as every document
  // written here must.
  if (writer.overLimit) {
    std::vector<ColumnInfo> declared = columns;
    for (size_t c = 0; c < columns.size(); ++c)
      if (writer.longest[c] > static_cast<size_t>(schema->limits[c]))
        declared[c].definedSize = static_cast<int>(std::min<size_t>(writer.longest[c], 2147483647));
    out.replace(schemaAt, schema->text.size(), schemaPartFor(declared)->text);
  }

  if (!doc.loadUtf8(QByteArray(out.data(), static_cast<qsizetype>(out.size()))))
    throw Error(QStringLiteral("Rowset document could not be built: %1").arg(doc.parseError().reason));
}

}  // namespace

void writeRowsetXml(const std::vector<ColumnInfo>& columns, const std::vector<CellRow>& rows,
                    const detail::CellValues& values, xml::DomDocument& doc) {
  size_t rowNumber = 0;  // the row being written, from 1
  size_t column = 0;
  try {
    writeRows(columns, rows, values, doc, rowNumber, column);
  } catch (const Unwritable& e) {
    if (rowNumber == 0) throw Error(QStringLiteral("Rowset document: %1").arg(e.reason));
    throw Error(
        QStringLiteral("Rowset document: row %1, column %2: %3").arg(rowNumber).arg(columns[column].name, e.reason));
  }
}

namespace {

// A value text as the reader of its escaped attribute gets it back: the text
// itself, refused where escaping it would be (a control XML cannot hold).
void checkStorable(std::string_view text) {
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 && xml::isForbiddenControl(c))
      throw Unwritable{QStringLiteral("the text has %1, which XML cannot hold").arg(xml::describeForbiddenControl(c))};
  }
}

// One row's values as RowWriter::full writes them, unescaped.
void listRow(const std::vector<Kind>& kinds, const detail::Cell* cells, const detail::CellValues& values,
             std::string& scratch, size_t& column, ListRows& out) {
  std::vector<ListRows::Value>& row = out.rows.emplace_back();
  for (size_t i = 0; i < kinds.size(); ++i) {
    column = i;
    const detail::Cell& cell = cells[i];
    if (isNullCell(cell, values)) continue;
    const size_t at = out.text.size();
    appendCellValue(
        out.text, cell, kinds[i], values, scratch,
        [&](QStringView text) {
          appendUtf8(out.text, text);
          checkStorable(std::string_view(out.text).substr(at));
        },
        [&](const std::string& text) {
          checkStorable(text);
          out.text += text;
        });
    out.text += '\0';
    row.push_back({static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(at)});
  }
}

}  // namespace

void ListRows::setEveryRow(std::string_view name, std::string_view value) {
  std::uint32_t index = 0;
  while (index < names.size() && names[index] != name) ++index;
  if (index == names.size()) names.emplace_back(name);
  const auto at = static_cast<std::uint32_t>(text.size());
  text.append(value);
  text += '\0';
  for (std::vector<Value>& row : rows) {
    auto it = std::find_if(row.begin(), row.end(), [&](const Value& v) { return v.name == index; });
    if (it != row.end())
      it->at = at;
    else
      row.push_back({index, at});
  }
}

bool writeListRows(const std::vector<ColumnInfo>& columns, const std::vector<CellRow>& rows,
                   const detail::CellValues& values, ListRows& out) {
  for (const CellRow& row : rows)
    if (row.state != RowState::Unchanged && row.state != RowState::Inserted) return false;
  const std::shared_ptr<const SchemaPart> schema = schemaPartFor(columns);
  out.names = schema->names;
  out.rows.clear();
  out.rows.reserve(rows.size());
  out.text.clear();
  size_t rowNumber = 0;
  size_t column = 0;
  std::string scratch;
  try {
    for (const CellRow& row : rows) {
      ++rowNumber;
      listRow(schema->kinds, row.values, values, scratch, column, out);
    }
  } catch (const Unwritable& e) {
    throw Error(
        QStringLiteral("Rowset document: row %1, column %2: %3").arg(rowNumber).arg(columns[column].name, e.reason));
  }
  return true;
}

void writeRowsetXml(const PersistedRowset& rowset, xml::DomDocument& doc) {
  const size_t n = rowset.columns.size();
  detail::CellValues values;
  std::vector<detail::Cell> cells;
  cells.reserve(rowset.rows.size() * n * 2);
  auto block = [&](const std::vector<QVariant>& row) {
    const size_t at = cells.size();
    for (size_t c = 0; c < n; ++c) cells.push_back(c < row.size() ? values.encode(row[c]) : detail::Cell());
    return at;
  };
  std::vector<std::pair<size_t, std::ptrdiff_t>> at;  // values, original (-1: none)
  for (const PersistedRow& row : rowset.rows) {
    const size_t v = block(row.values);
    const std::ptrdiff_t o = row.state == RowState::Modified && !row.original.empty()
                                 ? static_cast<std::ptrdiff_t>(block(row.original))
                                 : -1;
    at.emplace_back(v, o);
  }
  std::vector<CellRow> rows;
  rows.reserve(rowset.rows.size());
  for (size_t i = 0; i < at.size(); ++i)
    rows.push_back(CellRow{cells.data() + at[i].first, at[i].second < 0 ? nullptr : cells.data() + at[i].second,
                           rowset.rows[i].state});
  writeRowsetXml(rowset.columns, rows, values, doc);
}

}  // namespace db
