// Reading a list document back into a rowset: the schema's columns, then the rows and their pending changes.

#include "platform/db/rowset_xml.h"

#include "platform/db/rowset_xml_impl.h"
#include "platform/values/dates.h"
#include "platform/values/text.h"
#include "platform/xml/dom.h"

#include <QByteArray>
#include <QDateTime>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace db {
namespace {

// Turns a persisted list document into typed cells. readRowsetXml first builds one ReadColumn per
// s:AttributeType and settles the column order, then walks rs:data and hands each z:row to a
// RowReader, which finds the column by attribute name and has readCell parse the text by the
// column's Kind. Cells lie row after row in one flat table and originals of changed rows in a
// second one, so both depend on the column count being fixed before the first row. The QVariant
// overload decodes that compact result. A schema or value that cannot be read ends in db::Error.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

// The parts of a date text, as the one date reader reads it (a time alone
// falls on 30 December 1899).
bool parseDateTimeParts(std::string_view text, QDate& date, QTime& time) {
  // On failure `date` and `time` keep what they held, so callers look at the result before using
  // either.
  const std::optional<values::DateText> d = values::parseDateTextUtf8(text);
  if (!d) return false;
  date = d->hasDate ? QDate(d->year, d->month, d->day) : QDate(1899, 12, 30);
  time = QTime(d->hour, d->minute, d->second, d->msec);
  return true;
}

}  // namespace

namespace rowset_xml {

// Words match in any ASCII case and outer blanks are dropped: " TRUE " gives true, "yes" gives
// nothing. The empty result leaves the choice to the caller: readCell refuses the value, flagValue
// takes false, and rs:maybenull takes true.
std::optional<bool> parseBoolean(std::string_view text) {
  const std::string_view t = trimmed(text);
  auto is = [t](std::string_view word) {
    // The sizes are compared first because this form of std::equal has no end for the second range
    // and would read past a shorter word.
    return t.size() == word.size() && std::equal(t.begin(), t.end(), word.begin(), [](char a, char b) {
             return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b;
           });
  };
  if (is("true") || t == "1" || t == "-1") return true;
  if (is("false") || t == "0") return false;
  return std::nullopt;
}

// `ok` is written unconditionally, so it must not be null. A text that is no date gives a null
// QDateTime.
QDateTime parseDateTime(std::string_view text, bool* ok) {
  QDate date;
  QTime time;
  *ok = parseDateTimeParts(text, date, time);
  return *ok ? values::localDateTime(date, time) : QDateTime();
}

}  // namespace rowset_xml

namespace {

using rowset_xml::Kind;
using rowset_xml::kindOf;
using rowset_xml::parseBoolean;

// The attribute name and the column's own name are kept apart: rows are matched by attrName, while
// info.name comes from rs:name when there is one. With name="c1" and rs:name="Unit Price", rows
// carry c1 and error messages say Unit Price.
struct ReadColumn {
  ColumnInfo info;
  QByteArray attrName;  // the attribute that holds the column's values
  Kind kind = Kind::Text;
  int maxLength = 0;  // text: the declared length its values keep to (0: none)
};

// Name and message go in through one two-argument arg(), so a "%3" inside a column name is not
// taken for a placeholder. Being [[noreturn]], it lets the cases of readCell end in a refusal
// without a break.
[[noreturn]] void refuse(const ReadColumn& c, int row, const QString& what) {
  throw Error(QStringLiteral("Rowset document: row %1, column %2: %3").arg(row).arg(c.info.name, what));
}

// Quotes the text as it stood in the document, before trimming, so that stray blanks show in the
// message.
[[noreturn]] void badValue(const ReadColumn& c, int row, std::string_view text, const char* what) {
  refuse(c, row,
         QStringLiteral("the value \"%1\" is not %2")
             .arg(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), QLatin1String(what)));
}

// A number's text as a finite double; NaN and the infinities, in whatever
// spelling ("NaN", "INF", "inf", "Infinity"), are no numbers of a column.
std::optional<double> finiteNumber(std::string_view t) {
  // std::from_chars takes a leading minus but no plus, so the plus is removed first.
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  double d = 0;
  const auto r = std::from_chars(t.data(), t.data() + t.size(), d);
  // The end pointer must reach the end of the text, or "12abc" would pass as 12. A number too
  // large for a double, such as "1e999", fails through r.ec; "inf" and "nan" do parse and are
  // stopped by isfinite.
  if (r.ec != std::errc() || r.ptr != t.data() + t.size() || t.empty() || !std::isfinite(d)) return std::nullopt;
  return d;
}

// Text no longer than the column's declared length, counted in UTF-16 units.
detail::Cell readText(const ReadColumn& c, int row, std::string_view text, detail::CellValues& values) {
  // Text is neither trimmed nor cut: blanks count towards the length, and a value that is too long
  // is refused. With a limit of 5, "abcde" passes and "abcdef" throws.
  const detail::Cell cell = values.textUtf8(text);
  if (c.maxLength > 0) {
    // A Text cell carries its length; a value held in another form has to be fetched from `values`
    // to be measured.
    const qsizetype length = cell.tag == detail::Cell::Tag::Text ? static_cast<qsizetype>(cell.size)
                                                                 : values.otherOf(cell).toString().size();
    if (length > c.maxLength)
      refuse(c, row,
             QStringLiteral("the value has %1 characters, more than the %2 the column declares")
                 .arg(length)
                 .arg(c.maxLength));
  }
  return cell;
}

// The value of column `c` in row `row` (from 1, for the error).
detail::Cell readCell(const ReadColumn& c, int row, std::string_view text, detail::CellValues& values) {
  // Each case either returns a cell or throws through badValue, so none falls into the next.
  switch (c.kind) {
    case Kind::Text:
      return readText(c, row, text, values);
    case Kind::Guid:
      // Only outer blanks are removed; the form of the GUID is not checked here.
      return values.textUtf8(trimmed(text));
    case Kind::Integer: {
      std::string_view t = trimmed(text);
      if (!t.empty() && t.front() == '+') t.remove_prefix(1);
      long long v = 0;
      // The direct integer parse comes first because it keeps all digits of a 64-bit value; a
      // double is exact only up to 2^53.
      const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
      if (r.ec == std::errc() && r.ptr == t.data() + t.size() && !t.empty()) return detail::Cell::integer(v);
      // Second try for whole numbers written another way: "3.0" gives 3 and "1e3" gives 1000,
      // while "3.5" differs from its truncated value and is refused.
      double d = 0;
      const auto rd = std::from_chars(t.data(), t.data() + t.size(), d);
      // The bound lies just below 2^63 (about 9.223e18), so the cast to long long cannot overflow.
      // NaN fails the comparison with its truncation and infinity fails the bound.
      if (rd.ec == std::errc() && rd.ptr == t.data() + t.size() && !t.empty() && d == std::trunc(d) &&
          std::fabs(d) < 9.2e18)
        return detail::Cell::integer(static_cast<long long>(d));
      badValue(c, row, text, "an integer");
    }
    case Kind::Double:
    case Kind::Single:
    case Kind::Currency:
    case Kind::Decimal:
      // All four kinds end up as a double, Currency and Decimal included.
      if (const std::optional<double> d = finiteNumber(trimmed(text))) return detail::Cell::real(*d);
      badValue(c, row, text, "a finite number");
    case Kind::Boolean:
      if (const auto b = parseBoolean(text)) return detail::Cell::boolean(*b);
      badValue(c, row, text, "a Boolean");
    case Kind::DateTime:
    case Kind::Date: {
      // Kept as its parts: a local QDateTime asks the C library for the zone each time one is built.
      QDate date;
      QTime time;
      if (!parseDateTimeParts(text, date, time)) badValue(c, row, text, "a date");
      // A Date column takes the same path as DateTime, so a time present in its text is kept.
      return detail::Cell::dateTime(date, time);
    }
    case Kind::Time: {
      QDate date;
      QTime time;
      if (!parseDateTimeParts(text, date, time)) badValue(c, row, text, "a time");
      // Only the time is stored; the date that parseDateTimeParts supplies is dropped.
      return values.other(time);
    }
    case Kind::BinHex: {
      const std::string_view t = trimmed(text);
      // Checked beforehand because QByteArray::fromHex skips characters that are not hexadecimal
      // instead of reporting them. "0A1" is refused for its odd length; an empty text passes and
      // gives an empty byte array, not a null cell.
      if (t.size() % 2 != 0 ||
          !std::all_of(t.begin(), t.end(), [](char ch) { return std::isxdigit(static_cast<unsigned char>(ch)); }))
        badValue(c, row, text, "hexadecimal");
      return values.other(QByteArray::fromHex(QByteArray(t.data(), static_cast<qsizetype>(t.size()))));
    }
    case Kind::Base64: {
      // Without the abort option the decoder would skip illegal characters and return bytes that
      // differ from the ones meant.
      const auto r = QByteArray::fromBase64Encoding(QByteArray(text.data(), static_cast<qsizetype>(text.size())),
                                                    QByteArray::AbortOnBase64DecodingErrors);
      if (!r) badValue(c, row, text, "base64");
      return values.other(*r);
    }
  }
  // Every Kind has returned or thrown by now; this only gives the function a value after the
  // switch.
  return {};
}

// A missing attribute and one that is no Boolean both count as false.
bool flag(const xml::Node& n, QAnyStringView name) {
  const char* v = n.attributeUtf8(name);
  return v && parseBoolean(v).value_or(false);
}

// A null pointer gives an empty string, so an absent dt:type can be compared like any other. Only
// ASCII letters change, whatever the locale.
std::string lower(const char* s) {
  std::string out = s ? s : "";
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool isElement(const xml::Node& n, QAnyStringView name) {
  return n.nodeType() == xml::NodeType::Element && n.hasName(name);
}

// Looks at direct children only and returns the first match, or an empty node that tests false.
xml::Node childElement(const xml::Node& parent, QAnyStringView name) {
  for (xml::Node c = parent.firstChild(); c; c = c.nextSibling())
    if (isElement(c, name)) return c;
  return {};
}

// What an s:AttributeType (or its s:datatype) says of a column, gathered in
// one pass over its attributes: a list document has a hundred columns or
// more, and it is read again and again.
struct ColumnAttributes {
  // A null pointer means the attribute is absent, which differs from present but empty. The
  // pointers refer to the values passed to the callback and are not copies, so they are used only
  // while the document's text stands.
  const char* name = nullptr;
  const char* realName = nullptr;
  const char* type = nullptr;
  const char* dbtype = nullptr;
  const char* maxLength = nullptr;
  const char* rsMaxLength = nullptr;
  const char* precision = nullptr;
  const char* scale = nullptr;
  const char* fixedLength = nullptr;
  const char* isLong = nullptr;
  const char* maybeNull = nullptr;
  const char* nullable = nullptr;
  const char* writeUnknown = nullptr;
  const char* autoIncrement = nullptr;
  const char* rowVersion = nullptr;
  const char* keyColumn = nullptr;
  const char* baseCatalog = nullptr;
  const char* baseTable = nullptr;
  const char* baseColumn = nullptr;
  const char* number = nullptr;

  explicit ColumnAttributes(const xml::Node& element) {
    // An s:AttributeType need not have an s:datatype child; with an empty node all members stay
    // null and readColumn falls back to the outer element.
    if (!element) return;
    element.forEachAttributeUtf8([this](const char* key, const char* value) {
      // Maps each attribute name to the member that receives it, so a new attribute needs a member
      // and a line here. Names are compared with their prefix and case as written.
      static constexpr std::pair<const char*, const char * ColumnAttributes::*> kNames[] = {
          {"name", &ColumnAttributes::name},
          {"rs:name", &ColumnAttributes::realName},
          {"dt:type", &ColumnAttributes::type},
          {"rs:dbtype", &ColumnAttributes::dbtype},
          {"dt:maxLength", &ColumnAttributes::maxLength},
          {"rs:maxLength", &ColumnAttributes::rsMaxLength},
          {"rs:precision", &ColumnAttributes::precision},
          {"rs:scale", &ColumnAttributes::scale},
          {"rs:fixedlength", &ColumnAttributes::fixedLength},
          {"rs:long", &ColumnAttributes::isLong},
          {"rs:maybenull", &ColumnAttributes::maybeNull},
          {"rs:nullable", &ColumnAttributes::nullable},
          {"rs:writeunknown", &ColumnAttributes::writeUnknown},
          {"rs:autoincrement", &ColumnAttributes::autoIncrement},
          {"rs:rowver", &ColumnAttributes::rowVersion},
          {"rs:keycolumn", &ColumnAttributes::keyColumn},
          {"rs:basecatalog", &ColumnAttributes::baseCatalog},
          {"rs:basetable", &ColumnAttributes::baseTable},
          {"rs:basecolumn", &ColumnAttributes::baseColumn},
          {"rs:number", &ColumnAttributes::number},
      };
      for (const auto& [known, member] : kNames) {
        if (std::strcmp(key, known) != 0) continue;
        if (!(this->*member)) this->*member = value;  // the first of a repeated name, as a lookup finds
        return;
      }
    });
  }
};

QString text(const char* utf8) {
  return values::fromUtf8(QByteArrayView(utf8, static_cast<qsizetype>(std::strlen(utf8))));
}

bool flagValue(const char* v) { return v && parseBoolean(v).value_or(false); }

// Absent, unreadable or beyond 64 bits gives 0, which callers take as "not stated". Negative
// numbers become 0 too, and larger ones stop at the int maximum: "3000000000" gives 2147483647.
// Text after the digits is ignored.
int intValue(const char* v) {
  if (!v) return 0;
  const std::string_view t = trimmed(v);
  long long out = 0;
  const auto r = std::from_chars(t.data(), t.data() + t.size(), out);
  if (r.ec != std::errc()) return 0;
  return static_cast<int>(std::clamp<long long>(out, 0, 2147483647));
}

// Describes one column from its s:AttributeType and the optional s:datatype inside it; where both
// state a property looked up through `either`, the s:datatype wins. `number` returns rs:number, or
// 0 when there is none, which makes readRowsetXml keep document order.
ReadColumn readColumn(const xml::Node& at, bool rowsetUpdatable, int& number) {
  ReadColumn col;
  ColumnInfo& info = col.info;
  const ColumnAttributes a(at);
  const char* attrName = a.name;
  // Without a name no row attribute could be matched to the column, so the whole document is
  // refused.
  if (!attrName || !*attrName) throw Error(QStringLiteral("Rowset document: an s:AttributeType has no name"));
  col.attrName = QByteArray(attrName);
  info.name = text(a.realName ? a.realName : attrName);
  number = intValue(a.number);

  const ColumnAttributes d(childElement(at, "s:datatype"));
  // Flags may sit on either element, depending on who wrote the document.
  auto either = [&](const char* ColumnAttributes::*member) { return d.*member ? d.*member : a.*member; };
  const std::string type = lower(either(&ColumnAttributes::type));
  const std::string dbtype = lower(either(&ColumnAttributes::dbtype));
  // dt:maxLength on either element goes before rs:maxLength on either.
  const char* maxLength = either(&ColumnAttributes::maxLength);
  if (!maxLength) maxLength = either(&ColumnAttributes::rsMaxLength);
  long long size = 0;
  if (maxLength) {
    const std::string_view t = trimmed(maxLength);
    // The result is not checked because a failed from_chars leaves `size` at 0, which means no
    // declared length.
    std::from_chars(t.data(), t.data() + t.size(), size);
  }
  info.definedSize = static_cast<int>(std::clamp<long long>(size, 0, 2147483647));
  info.precision = intValue(d.precision);
  // Tests for 0, not for absence, so a precision of 0 on the s:datatype also gives way to the
  // outer element's; scale works the same way.
  if (!info.precision) info.precision = intValue(a.precision);
  info.scale = intValue(d.scale);
  if (!info.scale) info.scale = intValue(a.scale);
  info.fixedLength = flagValue(either(&ColumnAttributes::fixedLength));
  info.isLong = flagValue(either(&ColumnAttributes::isLong));
  const char* maybeNull = either(&ColumnAttributes::maybeNull);
  // Unlike the other flags this one defaults to true: a column is taken as free of nulls only when
  // the document plainly says so.
  info.maybeNull = !maybeNull || parseBoolean(maybeNull).value_or(true);
  info.nullable = flagValue(either(&ColumnAttributes::nullable));
  info.writeUnknown = flagValue(a.writeUnknown);
  info.autoIncrement = flagValue(a.autoIncrement);
  info.rowVersion = flagValue(a.rowVersion);
  info.keyColumn = flagValue(a.keyColumn);
  info.baseCatalog = a.baseCatalog ? text(a.baseCatalog) : QString();
  info.baseTable = a.baseTable ? text(a.baseTable) : QString();
  info.baseColumn = a.baseColumn ? text(a.baseColumn) : QString();
  info.updatable = rowsetUpdatable || info.writeUnknown;

  // A row version is binary written in hexadecimal whatever dt:type says, so it is settled before
  // the type names are looked at.
  if (info.rowVersion) {
    info.type = DataType::Binary;
    col.kind = Kind::BinHex;
    return col;
  }
  // Unsigned types of 16 and 32 bits move to the next wider signed type so that their range fits:
  // ui2 reaches 65535, beyond SmallInt, and becomes Integer; ui4 becomes BigInt. Where one dt:type
  // serves several column types, rs:dbtype decides, as with i8 and "currency". Both texts were
  // lowercased above.
  if (type == "int" || type == "i4")
    info.type = DataType::Integer;
  else if (type == "i2" || type == "ui2")
    info.type = type == "i2" ? DataType::SmallInt : DataType::Integer;
  else if (type == "ui1" || type == "i1")
    info.type = DataType::TinyInt;
  else if (type == "ui4")
    info.type = DataType::BigInt;
  else if (type == "i8" || type == "ui8")
    info.type = dbtype == "currency" ? DataType::Currency : DataType::BigInt;
  else if (type == "float" || type == "r8")
    info.type = DataType::Double;
  else if (type == "r4")
    info.type = DataType::Single;
  else if (type == "fixed.14.4")
    info.type = DataType::Currency;
  else if (type == "number")
    info.type = dbtype == "decimal" ? DataType::Decimal : DataType::Numeric;
  else if (type == "boolean")
    info.type = DataType::Boolean;
  else if (type == "datetime" || type == "datetime.tz")
    info.type = dbtype == "variantdate" ? DataType::Date : DataType::DBTimeStamp;
  else if (type == "date")
    info.type = DataType::DBDate;
  else if (type == "time" || type == "time.tz")
    info.type = DataType::DBTime;
  else if (type == "uuid")
    info.type = DataType::GUID;
  else if (type == "bin.hex" || type == "bin.base64")
    info.type = info.isLong ? DataType::LongVarBinary : info.fixedLength ? DataType::Binary : DataType::VarBinary;
  else if (type == "string" && dbtype == "variant")
    info.type = DataType::Variant;
  else {
    // Text, and whatever type this reader does not know.
    const bool narrow = dbtype == "str";
    // Long is tested before fixed length, so a column flagged as both becomes a long type.
    if (info.isLong)
      info.type = narrow ? DataType::LongVarChar : DataType::LongVarWChar;
    else if (info.fixedLength)
      info.type = narrow ? DataType::Char : DataType::WChar;
    else
      info.type = narrow ? DataType::VarChar : DataType::VarWChar;
  }
  // Base64 is chosen from the type text because info.type is the same for bin.hex and bin.base64,
  // so kindOf has no way to tell them apart.
  col.kind = type == "bin.base64" ? Kind::Base64 : kindOf(info);
  // Must follow the choice of info.type, since the limit depends on the kind of column as well as
  // its size.
  col.maxLength = rowset_xml::textLengthLimit(info);
  return col;
}

// Fills cells from row elements. It keeps references to the columns and the value store, so both
// must outlive it, and the columns must already be in final order because a column's index is also
// its cell's index. One reader serves all rows, carrying its search position from one to the next.
class RowReader {
 public:
  RowReader(const std::vector<ReadColumn>& columns, detail::CellValues& values) : columns_(columns), values_(values) {}

  // Values of row number `number` (from 1) into `cells` (one per column,
  // null to begin with); a column without its attribute stays null.
  void read(const xml::Node& row, int number, detail::Cell* cells) {
    // Attributes that match no column are skipped. One that is present but empty still goes to
    // readCell, where an Integer column, for example, refuses it.
    row.forEachAttributeUtf8([&](const char* name, const char* value) {
      const int i = indexOf(name);
      if (i >= 0) cells[i] = readCell(columns_[static_cast<size_t>(i)], number, value, values_);
    });
  }

  // The current row of an update, over `cells` holding the original: absent
  // columns keep the original value, columns in rs:forcenull become null.
  void readChanges(const xml::Node& row, int number, detail::Cell* cells) {
    // Example: over an original of 1, "a", 9 in columns Id, Name, Qty, a row with Name="b" and
    // rs:forcenull="Qty" gives 1, "b", null. Id is absent and keeps its 1, which is why null needs
    // a list of its own.
    row.forEachAttributeUtf8([&](const char* name, const char* value) {
      if (std::strcmp(name, "rs:forcenull") == 0) {
        std::string_view list(value);
        while (!list.empty()) {
          const size_t space = list.find_first_of(" \t\r\n");
          const std::string_view one = list.substr(0, space);
          // Two blanks in a row, or one at either end, produce an empty piece that names no
          // column.
          if (!one.empty()) {
            // indexOf reads up to a NUL, which a piece in the middle of the list does not have.
            const std::string copy(one);
            const int i = indexOf(copy.c_str());
            if (i >= 0) cells[i] = detail::Cell();
          }
          // Needed to end the loop: npos + 1 wraps to 0, so remove_prefix would take nothing off
          // and the last name would be read forever.
          if (space == std::string_view::npos) break;
          list.remove_prefix(space + 1);
        }
        return;
      }
      const int i = indexOf(name);
      if (i >= 0) cells[i] = readCell(columns_[static_cast<size_t>(i)], number, value, values_);
    });
  }

 private:
  // Stops at the first difference or at the end of `a`; the names are equal only if both ended
  // there. Case matters.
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
    // Searches in a circle from next_. With five columns and the last match at 1, the search
    // starts at 2; if column 2 is null and so has no attribute, column 3 is found on the second
    // comparison. An unknown name costs a full round, returns -1 and leaves next_ alone.
    int i = next_;
    for (int k = 0; k < n; ++k, ++i) {
      if (i == n) i = 0;
      if (sameName(columns_[static_cast<size_t>(i)].attrName.constData(), name)) {
        // Wraps after the last column, so a following row that starts with the first column
        // matches at once.
        next_ = i + 1 == n ? 0 : i + 1;
        return i;
      }
    }
    return -1;
  }

  const std::vector<ReadColumn>& columns_;
  detail::CellValues& values_;
  // Stays within 0 to n - 1 as long as there are columns; with none, the search loop does not run.
  int next_ = 0;
};

}  // namespace

// Schema first, then rows. `out` is replaced only once the schema has been read, so a schema error
// leaves it as it was, while a bad value throws with the rows read so far in it.
void readRowsetXml(const xml::DomDocument& doc, CellRowset& out) {
  const xml::Node root = doc.documentElement();
  if (!root) throw Error(QStringLiteral("The document is not a rowset: it is empty"));
  xml::Node schema = childElement(root, "s:Schema");
  // The schema is expected directly under the root; failing that, one at any depth is accepted.
  if (!schema) schema = doc.selectSingleNode(QStringLiteral("//s:Schema"));
  if (!schema) throw Error(QStringLiteral("The document is not a rowset: it has no s:Schema element"));
  xml::Node elementType;
  for (xml::Node c = schema.firstChild(); c; c = c.nextSibling()) {
    if (!isElement(c, "s:ElementType")) continue;
    // The first s:ElementType is held until one named "row" turns up, so a schema with a single
    // type under another name still works.
    if (!elementType || c.getAttribute("name") == QStringLiteral("row")) elementType = c;
  }
  if (!elementType) throw Error(QStringLiteral("The document is not a rowset: its schema has no s:ElementType"));
  const bool updatable = flag(elementType, "rs:updatable");

  std::vector<ReadColumn> columns;
  // Runs parallel to `columns`: numbers[i] is the rs:number of columns[i] until the columns are
  // reordered.
  std::vector<int> numbers;
  for (xml::Node c = elementType.firstChild(); c; c = c.nextSibling()) {
    if (!isElement(c, "s:AttributeType")) continue;
    int number = 0;
    columns.push_back(readColumn(c, updatable, number));
    numbers.push_back(number);
  }
  // Column order is rs:number's when every column has a distinct one.
  {
    // Sorted in a copy, which puts duplicates side by side for adjacent_find while `numbers` keeps
    // matching `columns`.
    std::vector<int> sorted = numbers;
    std::sort(sorted.begin(), sorted.end());
    // A 0 stands for a missing number. Numbers 3, 1, 2 give the order 1, 2, 0 of column indexes;
    // 1, 1, 2 or 0, 1, 2 leave the columns in document order.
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
  // No rs:data is not an error: the result has its columns and no rows.
  if (!data) return;
  RowReader reader(columns, out.values);
  // The rows are counted first: a long list's cells are then placed once
  // instead of being moved each time the table outgrows its room.
  size_t expected = 0;
  for (xml::Node node = data.firstChild(); node; node = node.nextSibling()) {
    if (node.nodeType() != xml::NodeType::Element) continue;
    if (node.hasName("z:row")) {
      ++expected;
    } else {
      // Counts rows inside any other element, even one the reading loop below passes over, so the
      // count may be too high; it serves only to reserve room. Rows within rs:original lie one
      // level deeper and are not counted.
      for (xml::Node r = node.firstChild(); r; r = r.nextSibling())
        if (isElement(r, "z:row")) ++expected;
    }
  }
  out.rows.reserve(expected);
  out.cells.reserve(expected * n);
  // A new row of null cells; the pointer is good until the next row is added.
  auto add = [&](RowState state) {
    out.rows.push_back(CellRowset::Row{state, -1});
    // Row i starts at cell i * n, so each row must add exactly n cells, even when it has no
    // attributes.
    const size_t at = out.cells.size();
    out.cells.resize(at + n);
    return out.cells.data() + at;
  };
  // Appends a block of null cells and returns its block number, not its offset: with three columns
  // the third block starts at cell 6 and gets number 2. The max avoids dividing by zero when there
  // are no columns.
  auto addOriginal = [&]() {
    const size_t at = out.originals.size();
    out.originals.resize(at + n);
    return static_cast<std::int32_t>(at / std::max<size_t>(n, 1));
  };
  // The number of the row being read, from 1: the original of a changed row
  // is read with the row that follows it.
  auto number = [&]() { return static_cast<int>(std::min<size_t>(out.rows.size(), 2147483646)); };
  for (xml::Node node = data.firstChild(); node; node = node.nextSibling()) {
    if (node.nodeType() != xml::NodeType::Element) continue;
    if (node.hasName("z:row")) {
      detail::Cell* cells = add(RowState::Unchanged);
      reader.read(node, number(), cells);
    } else if (node.hasName("rs:insert") || node.hasName("rs:delete")) {
      const RowState state = node.hasName("rs:insert") ? RowState::Inserted : RowState::Deleted;
      // One rs:insert or rs:delete may hold several rows, and all of them get the same state.
      for (xml::Node r = node.firstChild(); r; r = r.nextSibling()) {
        if (!isElement(r, "z:row")) continue;
        detail::Cell* cells = add(state);
        reader.read(r, number(), cells);
      }
    } else if (node.hasName("rs:update")) {
      // Block of the original still waiting for its changed row; -1 when none is waiting.
      std::int32_t original = -1;
      for (xml::Node r = node.firstChild(); r; r = r.nextSibling()) {
        if (isElement(r, "rs:original")) {
          original = addOriginal();
          const xml::Node o = childElement(r, "z:row");
          // The changed row is not added yet, hence the + 1. The address is taken after
          // addOriginal because its resize may move the table. An rs:original without a z:row
          // leaves a block of nulls.
          if (o) reader.read(o, number() + 1, out.originals.data() + static_cast<size_t>(original) * n);
        } else if (isElement(r, "z:row")) {
          detail::Cell* cells = add(RowState::Modified);
          if (original >= 0) {
            // The copy has to come before readChanges, which touches only the columns that the row
            // names.
            std::copy_n(out.originals.data() + static_cast<size_t>(original) * n, n, cells);
            reader.readChanges(r, number(), cells);
          } else {
            reader.read(r, number(), cells);
            // With no original given, the row's own values are recorded as its original, so every
            // Modified row has a block. `cells` stays good here because addOriginal grows the
            // other table.
            original = addOriginal();
            std::copy_n(cells, n, out.originals.data() + static_cast<size_t>(original) * n);
          }
          out.rows.back().original = original;
          // Cleared so that a further z:row in the same rs:update does not take over this row's
          // original.
          original = -1;
        }
      }
    }
  }
}

// Reads into the compact form and then decodes each cell into a QVariant, so both overloads accept
// and refuse the same documents.
PersistedRowset readRowsetXml(const xml::DomDocument& doc) {
  CellRowset cells;
  readRowsetXml(doc, cells);
  PersistedRowset out;
  out.columns = std::move(cells.columns);
  // Taken from out.columns because cells.columns has just been moved from.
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
    // Only Modified rows have a block number; for the others `original` stays an empty vector, not
    // one filled with nulls.
    if (cells.rows[i].original >= 0)
      row.original = decode(cells.originals.data() + static_cast<size_t>(cells.rows[i].original) * n);
    out.rows.push_back(std::move(row));
  }
  return out;
}

}  // namespace db
