#include "platform/db/rowset_xml.h"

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
#include <cstdio>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

namespace db {
namespace {

// How a column's values are written and read.
enum class Kind { Text, Integer, Double, Single, Currency, Decimal, Boolean, DateTime, Date, Time, Guid, BinHex, Base64 };

Kind kindOf(const ColumnInfo& c) {
  if (c.rowVersion) return Kind::BinHex;
  switch (c.type) {
    case DataType::SmallInt:
    case DataType::Integer:
    case DataType::TinyInt:
    case DataType::UnsignedTinyInt:
    case DataType::BigInt: return Kind::Integer;
    case DataType::Double: return Kind::Double;
    case DataType::Single: return Kind::Single;
    case DataType::Currency: return Kind::Currency;
    case DataType::Decimal:
    case DataType::Numeric: return Kind::Decimal;
    case DataType::Boolean: return Kind::Boolean;
    case DataType::Date:
    case DataType::DBTimeStamp: return Kind::DateTime;
    case DataType::DBDate: return Kind::Date;
    case DataType::DBTime: return Kind::Time;
    case DataType::GUID: return Kind::Guid;
    case DataType::Binary:
    case DataType::VarBinary:
    case DataType::LongVarBinary: return Kind::BinHex;
    default: return Kind::Text;
  }
}

bool isLongText(const ColumnInfo& c) {
  return c.type == DataType::LongVarWChar || c.type == DataType::LongVarChar ||
         (c.isLong && (c.type == DataType::VarWChar || c.type == DataType::VarChar || c.type == DataType::WChar ||
                       c.type == DataType::Char || c.type == DataType::BSTR));
}

bool isNarrowText(DataType t) {
  return t == DataType::Char || t == DataType::VarChar || t == DataType::LongVarChar;
}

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
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '\'': out += "&apos;"; break;
      case '"': out += "&quot;"; break;
      default:
        if (c == 0) {
          // No reference can stand for it either (&#x0; is not XML): a reader would cut the value there.
          throw Error(QStringLiteral("Rowset document: a value has a NUL character, which XML cannot hold"));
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
    throw Error(QStringLiteral("Rowset document: %1").arg(e.message()));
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
std::string realText(double v, int digits) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "INF" : "-INF";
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

QDateTime parseDateTime(std::string_view text, bool* ok);
std::optional<bool> parseBoolean(std::string_view text);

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
      if (ok && std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.2e18) return std::to_string(static_cast<long long>(d));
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
        if (const auto b = parseBoolean(std::string_view(u.constData(), static_cast<size_t>(u.size())))) return *b ? "True" : "False";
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
    case Kind::Text: break;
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
      case DataType::Integer: type = "int"; maxLength = 4; precision = 10; fixed = true; break;
      case DataType::SmallInt: type = "i2"; maxLength = 2; precision = 5; fixed = true; break;
      case DataType::TinyInt:
      case DataType::UnsignedTinyInt: type = "ui1"; maxLength = 1; precision = 3; fixed = true; break;
      case DataType::BigInt: type = "i8"; maxLength = 8; precision = 19; fixed = true; break;
      case DataType::Double: type = "float"; maxLength = 8; precision = 15; fixed = true; break;
      case DataType::Single: type = "r4"; maxLength = 4; precision = 7; fixed = true; break;
      case DataType::Currency: type = "i8"; dbtype = "currency"; maxLength = 8; precision = 19; fixed = true; break;
      case DataType::Numeric:
        type = "number"; dbtype = "numeric"; maxLength = 19; precision = c.precision; scale = c.scale; fixed = true;
        break;
      case DataType::Decimal:
        type = "number"; dbtype = "decimal"; maxLength = 16; precision = c.precision; scale = c.scale; fixed = true;
        break;
      case DataType::Boolean: type = "boolean"; maxLength = 2; fixed = true; break;
      case DataType::DBTimeStamp:
        type = "dateTime"; dbtype = "timestamp"; maxLength = 16;
        precision = c.precision > 0 ? c.precision : 23;
        scale = c.precision > 0 ? c.scale : 3;
        fixed = true;
        break;
      case DataType::Date: type = "dateTime"; dbtype = "variantdate"; maxLength = 16; fixed = true; break;
      case DataType::DBDate: type = "date"; maxLength = 6; fixed = true; break;
      case DataType::DBTime: type = "time"; maxLength = 6; fixed = true; break;
      case DataType::GUID: type = "uuid"; maxLength = 16; fixed = true; break;
      case DataType::Binary: type = "bin.hex"; fixed = true; break;
      case DataType::VarBinary: type = "bin.hex"; break;
      case DataType::LongVarBinary: type = "bin.hex"; maxLength = 2147483647; isLong = true; break;
      case DataType::Variant: type = "string"; dbtype = "variant"; break;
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

struct RowWriter {
  const std::vector<std::string>& names;
  std::vector<Kind> kinds;
  const detail::CellValues& values;
  std::string now;
  std::string then;

  void full(std::string& out, const detail::Cell* cells) {
    using Tag = detail::Cell::Tag;
    out += "<z:row";
    for (size_t i = 0; i < names.size(); ++i) {
      const detail::Cell& cell = cells[i];
      if (isNullCell(cell, values)) continue;
      out += ' ';
      out += names[i];
      out += "='";
      // What needs no escaping is written in place: numbers, dates and plain text.
      if (cell.tag == Tag::Text && (kinds[i] == Kind::Text || kinds[i] == Kind::Guid)) {
        appendEscapedText(out, values.textOf(cell));
      } else if (cell.tag == Tag::Integer && kinds[i] == Kind::Integer) {
        char buf[24];
        const auto r = std::to_chars(buf, buf + sizeof buf, cell.bits);
        out.append(buf, static_cast<size_t>(r.ptr - buf));
      } else if (cell.tag == Tag::DateTime &&
                 (kinds[i] == Kind::DateTime || kinds[i] == Kind::Date || kinds[i] == Kind::Time)) {
        appendCellDateTime(out, cell, kinds[i]);
      } else if (cell.tag == Tag::Real && (kinds[i] == Kind::Currency || kinds[i] == Kind::Decimal)) {
        appendPlainText(out, cell.realValue(), kinds[i] == Kind::Currency ? 4 : 30);
      } else {
        cellText(now, cell, kinds[i], values);
        appendEscaped(out, now);
      }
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
      if (!wasNull) cellText(then, original[i], kinds[i], values);
      if (wasNull || now != then) appendAttr(out, names[i], now);
    }
    if (!forceNull.empty()) appendAttr(out, "rs:forcenull", forceNull);
    out += "/>";
  }
};

// ------------------------------------------------------------------ reading

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
  return s;
}

std::optional<bool> parseBoolean(std::string_view text) {
  const std::string_view t = trimmed(text);
  auto is = [t](std::string_view word) {
    return t.size() == word.size() && std::equal(t.begin(), t.end(), word.begin(), [](char a, char b) {
             return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b;
           });
  };
  if (is("true") || t == "1" || t == "-1") return true;
  if (is("false") || t == "0") return false;
  return std::nullopt;
}

// The parts of a date text, as the one date reader reads it (a time alone
// falls on 30 December 1899).
bool parseDateTimeParts(std::string_view text, QDate& date, QTime& time) {
  const std::optional<values::DateText> d = values::parseDateTextUtf8(text);
  if (!d) return false;
  date = d->hasDate ? QDate(d->year, d->month, d->day) : QDate(1899, 12, 30);
  time = QTime(d->hour, d->minute, d->second, d->msec);
  return true;
}

QDateTime parseDateTime(std::string_view text, bool* ok) {
  QDate date;
  QTime time;
  *ok = parseDateTimeParts(text, date, time);
  return *ok ? values::localDateTime(date, time) : QDateTime();
}

struct ReadColumn {
  ColumnInfo info;
  QByteArray attrName;   // the attribute that holds the column's values
  Kind kind = Kind::Text;
};

[[noreturn]] void badValue(const ReadColumn& c, std::string_view text, const char* what) {
  throw Error(QStringLiteral("Rowset document: the value \"%1\" of column %2 is not %3")
                  .arg(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), c.info.name,
                       QLatin1String(what)));
}

detail::Cell readCell(const ReadColumn& c, std::string_view text, detail::CellValues& values) {
  switch (c.kind) {
    case Kind::Text: return values.textUtf8(text);
    case Kind::Guid: return values.textUtf8(trimmed(text));
    case Kind::Integer: {
      std::string_view t = trimmed(text);
      if (!t.empty() && t.front() == '+') t.remove_prefix(1);
      long long v = 0;
      const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
      if (r.ec == std::errc() && r.ptr == t.data() + t.size() && !t.empty()) return detail::Cell::integer(v);
      double d = 0;
      const auto rd = std::from_chars(t.data(), t.data() + t.size(), d);
      if (rd.ec == std::errc() && rd.ptr == t.data() + t.size() && !t.empty() && d == std::trunc(d) &&
          std::fabs(d) < 9.2e18)
        return detail::Cell::integer(static_cast<long long>(d));
      badValue(c, text, "an integer");
    }
    case Kind::Double:
    case Kind::Single:
    case Kind::Currency:
    case Kind::Decimal: {
      std::string_view t = trimmed(text);
      if (!t.empty() && t.front() == '+') t.remove_prefix(1);
      double d = 0;
      const auto r = std::from_chars(t.data(), t.data() + t.size(), d);
      if (r.ec == std::errc() && r.ptr == t.data() + t.size() && !t.empty()) return detail::Cell::real(d);
      if (t == "INF") return detail::Cell::real(HUGE_VAL);
      if (t == "-INF") return detail::Cell::real(-HUGE_VAL);
      badValue(c, text, "a number");
    }
    case Kind::Boolean:
      if (const auto b = parseBoolean(text)) return detail::Cell::boolean(*b);
      badValue(c, text, "a Boolean");
    case Kind::DateTime:
    case Kind::Date: {
      // Kept as its parts: a local QDateTime asks the C library for the zone each time one is built.
      QDate date;
      QTime time;
      if (!parseDateTimeParts(text, date, time)) badValue(c, text, "a date");
      return detail::Cell::dateTime(date, time);
    }
    case Kind::Time: {
      QDate date;
      QTime time;
      if (!parseDateTimeParts(text, date, time)) badValue(c, text, "a time");
      return values.other(time);
    }
    case Kind::BinHex: {
      const std::string_view t = trimmed(text);
      if (t.size() % 2 != 0 || !std::all_of(t.begin(), t.end(), [](char ch) { return std::isxdigit(static_cast<unsigned char>(ch)); }))
        badValue(c, text, "hexadecimal");
      return values.other(QByteArray::fromHex(QByteArray(t.data(), static_cast<qsizetype>(t.size()))));
    }
    case Kind::Base64: {
      const auto r = QByteArray::fromBase64Encoding(QByteArray(text.data(), static_cast<qsizetype>(text.size())),
                                                    QByteArray::AbortOnBase64DecodingErrors);
      if (!r) badValue(c, text, "base64");
      return values.other(*r);
    }
  }
  return {};
}

bool flag(const xml::Node& n, QAnyStringView name) {
  const char* v = n.attributeUtf8(name);
  return v && parseBoolean(v).value_or(false);
}

int intAttr(const xml::Node& n, QAnyStringView name) {
  const char* v = n.attributeUtf8(name);
  if (!v) return 0;
  const std::string_view t = trimmed(v);
  long long out = 0;
  const auto r = std::from_chars(t.data(), t.data() + t.size(), out);
  if (r.ec != std::errc()) return 0;
  return static_cast<int>(std::clamp<long long>(out, 0, 2147483647));
}

std::string lower(const char* s) {
  std::string out = s ? s : "";
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool isElement(const xml::Node& n, QAnyStringView name) {
  return n.nodeType() == xml::NodeType::Element && n.hasName(name);
}

xml::Node childElement(const xml::Node& parent, QAnyStringView name) {
  for (xml::Node c = parent.firstChild(); c; c = c.nextSibling())
    if (isElement(c, name)) return c;
  return {};
}

ReadColumn readColumn(const xml::Node& at, bool rowsetUpdatable) {
  ReadColumn col;
  ColumnInfo& info = col.info;
  const char* attrName = at.attributeUtf8("name");
  if (!attrName || !*attrName) throw Error(QStringLiteral("Rowset document: an s:AttributeType has no name"));
  col.attrName = QByteArray(attrName);
  const auto realName = at.getAttribute("rs:name");
  info.name = realName ? *realName : QString::fromUtf8(attrName);

  const xml::Node dt = childElement(at, "s:datatype");
  // Flags may sit on either element, depending on who wrote the document.
  auto either = [&](QAnyStringView name) -> const char* {
    if (dt)
      if (const char* v = dt.attributeUtf8(name)) return v;
    return at.attributeUtf8(name);
  };
  auto eitherFlag = [&](QAnyStringView name) {
    const char* v = either(name);
    return v && parseBoolean(v).value_or(false);
  };
  const std::string type = lower(either("dt:type"));
  const std::string dbtype = lower(either("rs:dbtype"));
  const char* maxLength = either("dt:maxLength");
  long long size = 0;
  if (maxLength) {
    const std::string_view t = trimmed(maxLength);
    std::from_chars(t.data(), t.data() + t.size(), size);
  }
  info.definedSize = static_cast<int>(std::clamp<long long>(size, 0, 2147483647));
  info.precision = dt ? intAttr(dt, "rs:precision") : 0;
  if (!info.precision) info.precision = intAttr(at, "rs:precision");
  info.scale = dt ? intAttr(dt, "rs:scale") : 0;
  if (!info.scale) info.scale = intAttr(at, "rs:scale");
  info.fixedLength = eitherFlag("rs:fixedlength");
  info.isLong = eitherFlag("rs:long");
  const char* maybeNull = either("rs:maybenull");
  info.maybeNull = !maybeNull || parseBoolean(maybeNull).value_or(true);
  info.nullable = eitherFlag("rs:nullable");
  info.writeUnknown = flag(at, "rs:writeunknown");
  info.autoIncrement = flag(at, "rs:autoincrement");
  info.rowVersion = flag(at, "rs:rowver");
  info.keyColumn = flag(at, "rs:keycolumn");
  info.baseCatalog = at.getAttribute("rs:basecatalog").value_or(QString());
  info.baseTable = at.getAttribute("rs:basetable").value_or(QString());
  info.baseColumn = at.getAttribute("rs:basecolumn").value_or(QString());
  info.updatable = rowsetUpdatable || info.writeUnknown;

  if (info.rowVersion) {
    info.type = DataType::Binary;
    col.kind = Kind::BinHex;
    return col;
  }
  if (type == "int" || type == "i4") info.type = DataType::Integer;
  else if (type == "i2" || type == "ui2") info.type = type == "i2" ? DataType::SmallInt : DataType::Integer;
  else if (type == "ui1" || type == "i1") info.type = DataType::TinyInt;
  else if (type == "ui4") info.type = DataType::BigInt;
  else if (type == "i8" || type == "ui8") info.type = dbtype == "currency" ? DataType::Currency : DataType::BigInt;
  else if (type == "float" || type == "r8") info.type = DataType::Double;
  else if (type == "r4") info.type = DataType::Single;
  else if (type == "fixed.14.4") info.type = DataType::Currency;
  else if (type == "number") info.type = dbtype == "decimal" ? DataType::Decimal : DataType::Numeric;
  else if (type == "boolean") info.type = DataType::Boolean;
  else if (type == "datetime" || type == "datetime.tz") info.type = dbtype == "variantdate" ? DataType::Date : DataType::DBTimeStamp;
  else if (type == "date") info.type = DataType::DBDate;
  else if (type == "time" || type == "time.tz") info.type = DataType::DBTime;
  else if (type == "uuid") info.type = DataType::GUID;
  else if (type == "bin.hex" || type == "bin.base64")
    info.type = info.isLong ? DataType::LongVarBinary : info.fixedLength ? DataType::Binary : DataType::VarBinary;
  else if (type == "string" && dbtype == "variant") info.type = DataType::Variant;
  else {
    // Text, and whatever type this reader does not know.
    const bool narrow = dbtype == "str";
    if (info.isLong) info.type = narrow ? DataType::LongVarChar : DataType::LongVarWChar;
    else if (info.fixedLength) info.type = narrow ? DataType::Char : DataType::WChar;
    else info.type = narrow ? DataType::VarChar : DataType::VarWChar;
  }
  col.kind = type == "bin.base64" ? Kind::Base64 : kindOf(info);
  return col;
}

class RowReader {
 public:
  RowReader(const std::vector<ReadColumn>& columns, detail::CellValues& values) : columns_(columns), values_(values) {}

  // Values of a row into `cells` (one per column, null to begin with); a
  // column without its attribute stays null.
  void read(const xml::Node& row, detail::Cell* cells) {
    row.forEachAttributeUtf8([&](const char* name, const char* value) {
      const int i = indexOf(name);
      if (i >= 0) cells[i] = readCell(columns_[static_cast<size_t>(i)], value, values_);
    });
  }

  // The current row of an update, over `cells` holding the original: absent
  // columns keep the original value, columns in rs:forcenull become null.
  void readChanges(const xml::Node& row, detail::Cell* cells) {
    row.forEachAttributeUtf8([&](const char* name, const char* value) {
      if (std::strcmp(name, "rs:forcenull") == 0) {
        std::string_view list(value);
        while (!list.empty()) {
          const size_t space = list.find_first_of(" \t\r\n");
          const std::string_view one = list.substr(0, space);
          if (!one.empty()) {
            const std::string copy(one);
            const int i = indexOf(copy.c_str());
            if (i >= 0) cells[i] = detail::Cell();
          }
          if (space == std::string_view::npos) break;
          list.remove_prefix(space + 1);
        }
        return;
      }
      const int i = indexOf(name);
      if (i >= 0) cells[i] = readCell(columns_[static_cast<size_t>(i)], value, values_);
    });
  }

 private:
  static bool sameName(const char* a, const char* b) {
    while (*a && *a == *b) {
      ++a;
      ++b;
    }
    return *a == *b;
  }

  int indexOf(const char* name) {
    // Attributes usually come in column order: try the one after the last match first.
    const int n = static_cast<int>(columns_.size());
    int i = next_;
    for (int k = 0; k < n; ++k, ++i) {
      if (i == n) i = 0;
      if (sameName(columns_[static_cast<size_t>(i)].attrName.constData(), name)) {
        next_ = i + 1 == n ? 0 : i + 1;
        return i;
      }
    }
    return -1;
  }

  const std::vector<ReadColumn>& columns_;
  detail::CellValues& values_;
  int next_ = 0;
};

}  // namespace

void writeRowsetXml(const std::vector<ColumnInfo>& columns, const std::vector<CellRow>& rows,
                    const detail::CellValues& values, xml::DomDocument& doc) {
  const std::vector<std::string> names = attributeNames(columns);
  RowWriter writer{names, {}, values, {}, {}};
  for (const auto& c : columns) writer.kinds.push_back(kindOf(c));

  std::string out;
  out.reserve(1024 + rows.size() * (16 + 24 * columns.size()));
  out +=
      "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882' "
      "xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'>";
  appendSchema(out, columns, names);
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
    if (row.state != open || row.state == RowState::Modified) close();
    switch (row.state) {
      case RowState::Unchanged: writer.full(out, row.values); break;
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

  if (!doc.loadUtf8(QByteArray(out.data(), static_cast<qsizetype>(out.size()))))
    throw Error(QStringLiteral("Rowset document could not be built: %1").arg(doc.parseError().reason));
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
    const std::ptrdiff_t o =
        row.state == RowState::Modified && !row.original.empty() ? static_cast<std::ptrdiff_t>(block(row.original)) : -1;
    at.emplace_back(v, o);
  }
  std::vector<CellRow> rows;
  rows.reserve(rowset.rows.size());
  for (size_t i = 0; i < at.size(); ++i)
    rows.push_back(CellRow{cells.data() + at[i].first, at[i].second < 0 ? nullptr : cells.data() + at[i].second,
                           rowset.rows[i].state});
  writeRowsetXml(rowset.columns, rows, values, doc);
}

void readRowsetXml(const xml::DomDocument& doc, CellRowset& out) {
  const xml::Node root = doc.documentElement();
  if (!root) throw Error(QStringLiteral("The document is not a rowset: it is empty"));
  xml::Node schema = childElement(root, "s:Schema");
  if (!schema) schema = doc.selectSingleNode(QStringLiteral("//s:Schema"));
  if (!schema) throw Error(QStringLiteral("The document is not a rowset: it has no s:Schema element"));
  xml::Node elementType;
  for (xml::Node c = schema.firstChild(); c; c = c.nextSibling()) {
    if (!isElement(c, "s:ElementType")) continue;
    if (!elementType || c.getAttribute("name") == QStringLiteral("row")) elementType = c;
  }
  if (!elementType) throw Error(QStringLiteral("The document is not a rowset: its schema has no s:ElementType"));
  const bool updatable = flag(elementType, "rs:updatable");

  std::vector<ReadColumn> columns;
  std::vector<int> numbers;
  for (xml::Node c = elementType.firstChild(); c; c = c.nextSibling()) {
    if (!isElement(c, "s:AttributeType")) continue;
    columns.push_back(readColumn(c, updatable));
    numbers.push_back(intAttr(c, "rs:number"));
  }
  // Column order is rs:number's when every column has a distinct one.
  {
    std::vector<int> sorted = numbers;
    std::sort(sorted.begin(), sorted.end());
    const bool usable = std::find(sorted.begin(), sorted.end(), 0) == sorted.end() &&
                        std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
    if (usable) {
      std::vector<size_t> order(columns.size());
      for (size_t i = 0; i < order.size(); ++i) order[i] = i;
      std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return numbers[a] < numbers[b]; });
      std::vector<ReadColumn> reordered;
      reordered.reserve(columns.size());
      for (size_t i : order) reordered.push_back(std::move(columns[i]));
      columns = std::move(reordered);
    }
  }

  out = CellRowset();
  for (const auto& c : columns) out.columns.push_back(c.info);
  const size_t n = columns.size();

  xml::Node data = childElement(root, "rs:data");
  if (!data) return;
  RowReader reader(columns, out.values);
  // A new row of null cells; the pointer is good until the next row is added.
  auto add = [&](RowState state) {
    out.rows.push_back(CellRowset::Row{state, -1});
    const size_t at = out.cells.size();
    out.cells.resize(at + n);
    return out.cells.data() + at;
  };
  auto addOriginal = [&]() {
    const size_t at = out.originals.size();
    out.originals.resize(at + n);
    return static_cast<std::int32_t>(at / std::max<size_t>(n, 1));
  };
  for (xml::Node node = data.firstChild(); node; node = node.nextSibling()) {
    if (node.nodeType() != xml::NodeType::Element) continue;
    if (node.hasName("z:row")) {
      reader.read(node, add(RowState::Unchanged));
    } else if (node.hasName("rs:insert") || node.hasName("rs:delete")) {
      const RowState state = node.hasName("rs:insert") ? RowState::Inserted : RowState::Deleted;
      for (xml::Node r = node.firstChild(); r; r = r.nextSibling())
        if (isElement(r, "z:row")) reader.read(r, add(state));
    } else if (node.hasName("rs:update")) {
      std::int32_t original = -1;
      for (xml::Node r = node.firstChild(); r; r = r.nextSibling()) {
        if (isElement(r, "rs:original")) {
          original = addOriginal();
          const xml::Node o = childElement(r, "z:row");
          if (o) reader.read(o, out.originals.data() + static_cast<size_t>(original) * n);
        } else if (isElement(r, "z:row")) {
          detail::Cell* cells = add(RowState::Modified);
          if (original >= 0) {
            std::copy_n(out.originals.data() + static_cast<size_t>(original) * n, n, cells);
            reader.readChanges(r, cells);
          } else {
            reader.read(r, cells);
            original = addOriginal();
            std::copy_n(cells, n, out.originals.data() + static_cast<size_t>(original) * n);
          }
          out.rows.back().original = original;
          original = -1;
        }
      }
    }
  }
}

PersistedRowset readRowsetXml(const xml::DomDocument& doc) {
  CellRowset cells;
  readRowsetXml(doc, cells);
  PersistedRowset out;
  out.columns = std::move(cells.columns);
  const size_t n = out.columns.size();
  auto decode = [&](const detail::Cell* from) {
    std::vector<QVariant> values(n);
    for (size_t c = 0; c < n; ++c) values[c] = cells.values.decode(from[c]);
    return values;
  };
  out.rows.reserve(cells.rows.size());
  for (size_t i = 0; i < cells.rows.size(); ++i) {
    PersistedRow row;
    row.state = cells.rows[i].state;
    row.values = decode(cells.cells.data() + i * n);
    if (cells.rows[i].original >= 0) row.original = decode(cells.originals.data() + static_cast<size_t>(cells.rows[i].original) * n);
    out.rows.push_back(std::move(row));
  }
  return out;
}

}  // namespace db
