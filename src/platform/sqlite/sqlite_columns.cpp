/*
 * Turns what SQLite knows about a result column into an ADO-style ColumnInfo, then reads values by
 * that description. describeSqliteColumn() comes first: it takes the type from the declaration
 * through applyDeclaredType(), or from a sample value, and adds what the base table tells. The
 * caller passes that ColumnInfo to readSqliteValue() or readSqliteCell() while the statement
 * stands on a row. SQLite lets a value's storage class differ from its column's declared type, so
 * both are looked at for every value, and one that does not fit is returned in another form
 * instead of failing.
 */
#include "platform/sqlite/sqlite_columns.h"

#include "platform/dbcore/date_text.h"
#include "platform/dbcore/value_kind.h"

#include "platform/values/dates.h"
#include "platform/values/text.h"

#include <sqlite3.h>
#include <QByteArray>
#include <QUuid>
#include <algorithm>
#include <iterator>
#include <limits>

namespace db {

namespace {

constexpr int kLongTextSize = 2147483647;   // text, varchar(max)
constexpr int kLongWTextSize = 1073741823;  // ntext, nvarchar(max)

struct DeclaredType {
  QString name;      // lower-cased first word: "nvarchar", "decimal", ...
  QStringList args;  // the parenthesised arguments right after it
};

// Scans the leading letters, digits and underscores as the name, then takes arguments only if a
// parenthesis follows directly or after spaces. "Decimal(28, 6)" gives "decimal" with "28" and
// "6"; "unsigned big int" gives "unsigned" and no arguments.
DeclaredType splitDeclaredType(const QString& declared) {
  DeclaredType result;
  const QString text = declared.trimmed();
  qsizetype pos = 0;
  while (pos < text.size() && (text[pos].isLetterOrNumber() || text[pos] == u'_')) ++pos;
  result.name = text.left(pos).toLower();
  while (pos < text.size() && text[pos].isSpace()) ++pos;
  if (pos < text.size() && text[pos] == u'(') {
    const qsizetype close = text.indexOf(u')', pos);
    // Without a closing parenthesis indexOf() returns -1, and the type is left without arguments.
    if (close > pos) {
      for (const QString& part : text.mid(pos + 1, close - pos - 1).split(u','))
        result.args << part.trimmed().toLower();
    }
  }
  return result;
}

// A missing argument and one that is not a number both give the fallback, so a bare "decimal" can
// take its defaults from here.
int argAsInt(const DeclaredType& type, int index, int fallback) {
  if (index >= type.args.size()) return fallback;
  bool ok = false;
  const int value = type.args[index].toInt(&ok);
  return ok ? value : fallback;
}

bool isMax(const DeclaredType& type) { return !type.args.isEmpty() && type.args[0] == QLatin1String("max"); }

// Shared by the four sized character types. With "max" the passed type is replaced by its long
// counterpart: nvarchar(max) becomes LongVarWChar with 1073741823 characters, while nvarchar(20)
// stays VarWChar with 20. No length at all gives 0, meaning unknown.
void setText(ColumnInfo& info, DataType type, const DeclaredType& declared, bool wide) {
  info.type = type;
  if (isMax(declared)) {
    info.type = wide ? DataType::LongVarWChar : DataType::LongVarChar;
    info.definedSize = wide ? kLongWTextSize : kLongTextSize;
    info.isLong = true;
  } else {
    info.definedSize = argAsInt(declared, 0, 0);
  }
}

void setNumber(ColumnInfo& info, DataType type, int size, int precision, int scale = 0) {
  info.type = type;
  info.definedSize = size;
  info.precision = precision;
  info.scale = scale;
}

// SQLite's own affinity rules, for declared types that are not SQL Server's.
void applyAffinity(const QString& lowered, ColumnInfo& info) {
  // The order of the tests decides, as in SQLite: a name holding both "int" and "char" counts as
  // an integer. The caller passes the whole declaration, not just its first word, so "unsigned big
  // int" is recognised here.
  if (lowered.contains(QLatin1String("int"))) {
    setNumber(info, DataType::BigInt, 8, 19);
  } else if (lowered.contains(QLatin1String("char")) || lowered.contains(QLatin1String("clob")) ||
             lowered.contains(QLatin1String("text"))) {
    info.type = DataType::VarWChar;
    info.definedSize = 0;
  } else if (lowered.contains(QLatin1String("blob")) || lowered.isEmpty()) {
    info.type = DataType::VarBinary;
    info.definedSize = 0;
  } else {
    setNumber(info, DataType::Double, 8, 15);
  }
}

// Whether `column` of `table` is an alias of the rowid (the one INTEGER
// PRIMARY KEY column), which SQLite fills on insert like an identity column.
bool isRowidAlias(sqlite3* db, const char* database, const char* table, const QString& declaredType) {
  // Only the exact type name INTEGER makes a rowid alias; a primary key declared "int" is an
  // ordinary column that SQLite does not fill.
  if (declaredType.trimmed().compare(QLatin1String("integer"), Qt::CaseInsensitive) != 0) return false;
  const QByteArray sql = QByteArray("PRAGMA \"") + QByteArray(database).replace('"', "\"\"") + "\".table_info(\"" +
                         QByteArray(table).replace('"', "\"\"") + "\")";
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK) {
    sqlite3_finalize(stmt);
    return false;
  }
  int keyColumns = 0;
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    // Field 5 of table_info is the column's place in the primary key, counted from 1, or 0 outside
    // it. A key over two columns therefore counts 2 and is no alias.
    if (sqlite3_column_int(stmt, 5) > 0) ++keyColumns;
  }
  sqlite3_finalize(stmt);
  // The column itself is not looked up by name: the caller has already found that it belongs to
  // the key, so a key of one column must be this one.
  return keyColumns == 1;
}

// Read as SQLite keeps it (UTF-8) and converted once, into the QString:
// asking for UTF-16 would have SQLite convert into a buffer of its own first.
QString textOf(sqlite3_stmt* stmt, int column) {
  const unsigned char* data = sqlite3_column_text(stmt, column);
  // The length is asked for after the text, because fetching the text may convert the value and
  // the byte count must be that of the UTF-8 form.
  const int bytes = sqlite3_column_bytes(stmt, column);
  return values::fromUtf8(QByteArrayView(reinterpret_cast<const char*>(data), bytes));
}

// A date column's value, read from SQLite's own UTF-8; text that is not a
// date is kept as text.
QVariant dateOf(sqlite3_stmt* stmt, int column) {
  const char* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  const int bytes = sqlite3_column_bytes(stmt, column);
  const QDateTime value = values::dateTimeFromUtf8(std::string_view(data, static_cast<size_t>(bytes)));
  return value.isValid() ? QVariant(value) : QVariant(textOf(stmt, column));
}

// Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 gives "0.3". Large values turn
// to exponent form, so 1e15 gives "1e+15".
QString numberText(double value) { return QString::number(value, 'g', 15); }

// Brings a GUID to one spelling, upper case in braces, so that the same GUID stored in different
// styles compares equal as text. Text that cannot be parsed is returned unchanged.
QString guidText(const QString& text) {
  const QUuid uuid(text.trimmed());
  // QUuid is null both for unreadable text and for a genuine nil GUID; comparing with the two nil
  // spellings tells them apart.
  if (uuid.isNull() && text.trimmed() != QLatin1String("00000000-0000-0000-0000-000000000000") &&
      text.trimmed() != QLatin1String("{00000000-0000-0000-0000-000000000000}"))
    return text;
  return uuid.toString(QUuid::WithBraces).toUpper();
}

// Fills the array from its last byte backwards, taking the lowest eight bits each time: 258
// becomes 00 00 00 00 00 00 01 02.
QByteArray bigEndian(qint64 value) {
  QByteArray bytes(8, '\0');
  for (int i = 7; i >= 0; --i) {
    bytes[i] = static_cast<char>(value & 0xff);
    value >>= 8;
  }
  return bytes;
}

}  // namespace

// Matches the first word of the declaration against the SQL Server names and leaves the rest to
// applyAffinity(). Only fields that follow from the type are written; name, nullability, key and
// base table are left alone.
void applyDeclaredType(const QString& declaredType, ColumnInfo& info) {
  const DeclaredType declared = splitDeclaredType(declaredType);
  const QString& n = declared.name;
  // Cleared first because most branches set only some of these, and info may hold an earlier
  // description. The type and definedSize need no reset, as every branch assigns them.
  info.isLong = false;
  info.fixedLength = false;
  info.rowVersion = false;
  info.precision = 0;
  info.scale = 0;
  if (n == QLatin1String("nvarchar")) {
    setText(info, DataType::VarWChar, declared, true);
  } else if (n == QLatin1String("varchar")) {
    setText(info, DataType::VarChar, declared, false);
  } else if (n == QLatin1String("nchar")) {
    setText(info, DataType::WChar, declared, true);
    // nchar(max) has become a long type in setText() and so no longer counts as fixed length.
    info.fixedLength = !info.isLong;
  } else if (n == QLatin1String("char")) {
    setText(info, DataType::Char, declared, false);
    info.fixedLength = !info.isLong;
  } else if (n == QLatin1String("text")) {
    info.type = DataType::LongVarChar;
    info.definedSize = kLongTextSize;
    info.isLong = true;
  } else if (n == QLatin1String("ntext")) {
    info.type = DataType::LongVarWChar;
    info.definedSize = kLongWTextSize;
    info.isLong = true;
  } else if (n == QLatin1String("int") || n == QLatin1String("integer")) {
    setNumber(info, DataType::Integer, 4, 10);
  } else if (n == QLatin1String("smallint")) {
    setNumber(info, DataType::SmallInt, 2, 5);
  } else if (n == QLatin1String("tinyint")) {
    setNumber(info, DataType::UnsignedTinyInt, 1, 3);
  } else if (n == QLatin1String("bigint")) {
    setNumber(info, DataType::BigInt, 8, 19);
  } else if (n == QLatin1String("bit")) {
    info.type = DataType::Boolean;
    info.definedSize = 2;
  } else if (n == QLatin1String("float") || n == QLatin1String("real") || n == QLatin1String("double")) {
    // SQLite's REAL is an 8-byte float: quantities declared real keep full precision.
    setNumber(info, DataType::Double, 8, 15);
  } else if (n == QLatin1String("money") || n == QLatin1String("smallmoney")) {
    setNumber(info, DataType::Currency, 8, 19, 4);
  } else if (n == QLatin1String("decimal") || n == QLatin1String("numeric")) {
    // decimal(28,6) gives precision 28 and scale 6; without arguments it is 18 and 0, SQL Server's
    // defaults.
    setNumber(info, DataType::Numeric, 19, argAsInt(declared, 0, 18), argAsInt(declared, 1, 0));
  } else if (n == QLatin1String("datetime") || n == QLatin1String("smalldatetime") || n == QLatin1String("datetime2")) {
    setNumber(info, DataType::DBTimeStamp, 16, 23, 3);
  } else if (n == QLatin1String("date")) {
    setNumber(info, DataType::DBDate, 6, 10);
  } else if (n == QLatin1String("uniqueidentifier")) {
    info.type = DataType::GUID;
    info.definedSize = 16;
  } else if (n == QLatin1String("timestamp") || n == QLatin1String("rowversion")) {
    info.type = DataType::Binary;
    info.definedSize = 8;
    info.fixedLength = true;
    // This flag has two effects further down: describeSqliteColumn() makes the column not
    // updatable, and readSqliteValue() shows an integer counter as eight bytes.
    info.rowVersion = true;
  } else if (n == QLatin1String("varbinary")) {
    info.type = DataType::VarBinary;
    if (isMax(declared)) {
      info.type = DataType::LongVarBinary;
      info.definedSize = kLongTextSize;
      info.isLong = true;
    } else {
      info.definedSize = argAsInt(declared, 0, 0);
    }
  } else if (n == QLatin1String("binary")) {
    info.type = DataType::Binary;
    info.definedSize = argAsInt(declared, 0, 0);
    info.fixedLength = true;
  } else if (n == QLatin1String("image")) {
    info.type = DataType::LongVarBinary;
    info.definedSize = kLongTextSize;
    info.isLong = true;
  } else {
    applyAffinity(declaredType.toLower(), info);
  }
}

// Works in two steps: the type from the declaration or the sample, then the origin, key and
// identity details from the base table. The second step does not change the type.
ColumnInfo describeSqliteColumn(sqlite3_stmt* stmt, int column, const QVariant& sample) {
  ColumnInfo info;
  info.name = QString::fromUtf8(sqlite3_column_name(stmt, column));
  // Null for an expression such as count(*), which has no declaration; only then does the sample
  // count.
  const char* declared = sqlite3_column_decltype(stmt, column);
  if (declared) {
    applyDeclaredType(QString::fromUtf8(declared), info);
  } else {
    switch (sample.typeId()) {
      case QMetaType::LongLong:
      case QMetaType::Int: {
        // The sample's size picks the type: 5 gives Integer, 3000000000 lies beyond a 32-bit int
        // and gives BigInt.
        const qlonglong value = sample.toLongLong();
        if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max())
          setNumber(info, DataType::Integer, 4, 10);
        else
          setNumber(info, DataType::BigInt, 8, 19);
        break;
      }
      case QMetaType::Double:
        setNumber(info, DataType::Double, 8, 15);
        break;
      case QMetaType::QByteArray:
        info.type = DataType::VarBinary;
        break;
      // A null sample lands here too, so a column with no value to go by is described as text.
      default:
        info.type = DataType::VarWChar;
        break;
    }
  }

  const char* table = sqlite3_column_table_name(stmt, column);
  const char* origin = sqlite3_column_origin_name(stmt, column);
  const char* database = sqlite3_column_database_name(stmt, column);
  // SQLite returns null names for a result column that is not taken straight from a table column;
  // such a column cannot be written back.
  if (table && origin && database) {
    info.baseTable = QString::fromUtf8(table);
    info.baseColumn = QString::fromUtf8(origin);
    info.baseCatalog = QString::fromUtf8(database);
    const char* dataType = nullptr;
    const char* collation = nullptr;
    int notNull = 0;
    int primaryKey = 0;
    int autoIncrement = 0;
    sqlite3* db = sqlite3_db_handle(stmt);
    if (sqlite3_table_column_metadata(db, database, table, origin, &dataType, &collation, &notNull, &primaryKey,
                                      &autoIncrement) == SQLITE_OK) {
      // If the metadata call fails, nullability and the key flags keep their ColumnInfo defaults.
      info.nullable = notNull == 0;
      info.maybeNull = notNull == 0;
      info.keyColumn = primaryKey != 0;
      info.autoIncrement =
          autoIncrement != 0 ||
          (primaryKey != 0 && isRowidAlias(db, database, table, QString::fromUtf8(dataType ? dataType : "")));
    }
    // The engine fills row versions and identity values itself, so they are not written back.
    info.updatable = !info.rowVersion && !info.autoIncrement;
  } else {
    info.updatable = false;
  }
  return info;
}

// Picks the conversion by the described type and then by the storage class of this one value. A
// case that cannot convert the storage class breaks out to the second switch, which returns the
// value as stored.
QVariant readSqliteValue(sqlite3_stmt* stmt, int column, const ColumnInfo& info) {
  // Asked before any value is fetched, because SQLite leaves the reported type undefined once a
  // fetch has converted the value.
  const int storage = sqlite3_column_type(stmt, column);
  if (storage == SQLITE_NULL) return QVariant();
  switch (detail::valueKind(info.type)) {
    case detail::ValueKind::Integer:
      if (storage == SQLITE_INTEGER) return QVariant(qlonglong(sqlite3_column_int64(stmt, column)));
      if (storage == SQLITE_FLOAT) {
        const double value = sqlite3_column_double(stmt, column);
        if (value == static_cast<double>(static_cast<qlonglong>(value))) return QVariant(qlonglong(value));
        return QVariant(value);
      }
      if (storage == SQLITE_TEXT) {
        const QString text = textOf(stmt, column);
        bool ok = false;
        // Text " 42 " reads as 42; text that is no integer, such as "n/a", is returned with its
        // spaces intact.
        const qlonglong value = text.trimmed().toLongLong(&ok);
        return ok ? QVariant(value) : QVariant(text);
      }
      break;
    case detail::ValueKind::Boolean:
      if (storage == SQLITE_INTEGER) return QVariant(sqlite3_column_int64(stmt, column) != 0);
      if (storage == SQLITE_FLOAT) return QVariant(sqlite3_column_double(stmt, column) != 0.0);
      if (storage == SQLITE_TEXT) {
        const QString text = textOf(stmt, column).trimmed();
        if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return QVariant(true);
        if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return QVariant(false);
        bool ok = false;
        // Numeric text counts by its value, so "0.0" is false and "2" is true. Other text is
        // returned trimmed, not forced into a Boolean.
        const double value = text.toDouble(&ok);
        return ok ? QVariant(value != 0.0) : QVariant(text);
      }
      break;
    case detail::ValueKind::Real:
      // Integers are widened here, so a whole amount stored as 5 still reads as the double 5.0,
      // like its neighbours.
      if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT) return QVariant(sqlite3_column_double(stmt, column));
      if (storage == SQLITE_TEXT) {
        const QString text = textOf(stmt, column);
        bool ok = false;
        const double value = text.trimmed().toDouble(&ok);
        return ok ? QVariant(value) : QVariant(text);
      }
      break;
    case detail::ValueKind::DateTime:
      // Only text is parsed as a date; a number stored in a date column comes back as that number.
      if (storage == SQLITE_TEXT) return dateOf(stmt, column);
      break;
    case detail::ValueKind::Guid:
      if (storage == SQLITE_TEXT) return QVariant(guidText(textOf(stmt, column)));
      // Sixteen bytes are taken as a GUID in RFC 4122 order, most significant byte first. A blob
      // of another length is returned as plain bytes.
      if (storage == SQLITE_BLOB && sqlite3_column_bytes(stmt, column) == 16) {
        const QByteArray bytes(static_cast<const char*>(sqlite3_column_blob(stmt, column)), 16);
        return QVariant(QUuid::fromRfc4122(bytes).toString(QUuid::WithBraces).toUpper());
      }
      break;
    case detail::ValueKind::Binary:
      // A row version kept as a counter reads as SQL Server shows it: eight bytes, most significant first.
      if (storage == SQLITE_INTEGER && info.rowVersion) return QVariant(bigEndian(sqlite3_column_int64(stmt, column)));
      if (storage == SQLITE_BLOB || storage == SQLITE_TEXT) {
        const int bytes = sqlite3_column_bytes(stmt, column);
        const void* data = sqlite3_column_blob(stmt, column);
        return QVariant(QByteArray(static_cast<const char*>(data), bytes));
      }
      break;
    case detail::ValueKind::Text:
      if (storage == SQLITE_TEXT) return QVariant(textOf(stmt, column));
      // Numbers in a text column become text, 42 as "42", so the column reads as one type; a blob
      // stays binary.
      if (storage == SQLITE_INTEGER) return QVariant(QString::number(sqlite3_column_int64(stmt, column)));
      if (storage == SQLITE_FLOAT) return QVariant(numberText(sqlite3_column_double(stmt, column)));
      break;
    case detail::ValueKind::Any:
      break;
  }
  // The declared type does not fit what is stored: the value as SQLite keeps it.
  switch (storage) {
    case SQLITE_INTEGER:
      return QVariant(qlonglong(sqlite3_column_int64(stmt, column)));
    case SQLITE_FLOAT:
      return QVariant(sqlite3_column_double(stmt, column));
    case SQLITE_BLOB: {
      const int bytes = sqlite3_column_bytes(stmt, column);
      return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, column)), bytes));
    }
    default:
      return QVariant(textOf(stmt, column));
  }
}

// Must give the same value as readSqliteValue() for every input, so a change to a conversion there
// has to be matched in the short cuts here. These cover only values whose storage already suits
// the column; dates, GUIDs, binaries and mismatches take the longer way.
detail::Cell readSqliteCell(sqlite3_stmt* stmt, int column, const ColumnInfo& info, detail::CellValues& values) {
  // the cases readSqliteValue() answers without a QVariant of its own; the rest go through it
  const int storage = sqlite3_column_type(stmt, column);
  if (storage == SQLITE_NULL) return {};
  switch (detail::valueKind(info.type)) {
    case detail::ValueKind::Integer:
      if (storage == SQLITE_INTEGER) return detail::Cell::integer(sqlite3_column_int64(stmt, column));
      break;
    case detail::ValueKind::Boolean:
      if (storage == SQLITE_INTEGER) return detail::Cell::boolean(sqlite3_column_int64(stmt, column) != 0);
      break;
    case detail::ValueKind::Real:
      if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT)
        return detail::Cell::real(sqlite3_column_double(stmt, column));
      break;
    case detail::ValueKind::Text:
      if (storage == SQLITE_TEXT) {
        const unsigned char* data = sqlite3_column_text(stmt, column);
        const int bytes = sqlite3_column_bytes(stmt, column);
        // The view points into SQLite's own memory, which holds only until the statement is
        // stepped, reset or finalized, or the value is converted.
        return values.textUtf8(std::string_view(reinterpret_cast<const char*>(data), static_cast<std::size_t>(bytes)));
      }
      break;
    default:
      break;
  }
  // The storage class is asked for again inside readSqliteValue(). That works because no path
  // leading here has fetched the value yet.
  return values.encode(readSqliteValue(stmt, column, info));
}

}  // namespace db
