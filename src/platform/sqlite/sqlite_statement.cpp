/*
 * Prepares, binds and steps SQLite statements, and turns what they give into a BatchResult or a
 * thrown db::Error. A batch is walked one statement at a time: prepare, bind its markers, step it
 * to the end, and add its rows or change count to one shared result. The positional index and the
 * lookup by name last for the whole text, so a "?" in the second statement goes on where the first
 * one stopped. An error ends the walk without undoing the statements already run; that is left to
 * whoever holds the transaction.
 */
#include "platform/sqlite/sqlite_statement.h"

#include "platform/dbcore/date_text.h"
#include "platform/sqlite/sqlite_columns.h"
#include "platform/values/text.h"
#include "platform/values/values.h"

#include <sqlite3.h>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QTime>
#include <QUuid>
#include <algorithm>
#include <deque>

namespace db {

namespace {

// Finalizes the statement on every way out, a throw from binding or stepping included. A null
// stmt, as after a failed prepare or a blank text, is a no-op for sqlite3_finalize.
struct StatementGuard {
  sqlite3_stmt* stmt = nullptr;
  ~StatementGuard() { sqlite3_finalize(stmt); }
};

// Takes off one prefix character at most and returns a view into the caller's string, which must
// outlive it.
QStringView withoutPrefix(QStringView name) {
  if (!name.isEmpty() && (name[0] == u'@' || name[0] == u':' || name[0] == u'$')) return name.mid(1);
  return name;
}

// The statement's first keyword, after blanks and comments, upper-cased.
QByteArray firstKeyword(const char* sql) {
  const char* p = sql;
  for (;;) {
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') ++p;
    if (p[0] == '-' && p[1] == '-') {
      while (*p && *p != '\n') ++p;
    } else if (p[0] == '/' && p[1] == '*') {
      p += 2;
      while (*p && !(p[0] == '*' && p[1] == '/')) ++p;
      // An unclosed comment stops at the terminating zero; stepping two further from there would
      // read past the text.
      if (*p) p += 2;
    } else {
      break;
    }
  }
  const char* start = p;
  while ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z')) ++p;
  return QByteArray(start, p - start).toUpper();
}

// The read-only test comes first so that "WITH ... SELECT" is not counted although its keyword is
// in the list. A CREATE TABLE does write but must stay out: sqlite3_changes64 would still report
// the rows of the INSERT before it.
bool changesData(sqlite3_stmt* stmt) {
  if (sqlite3_stmt_readonly(stmt)) return false;
  const QByteArray keyword = firstKeyword(sqlite3_sql(stmt));
  return keyword == "INSERT" || keyword == "UPDATE" || keyword == "DELETE" || keyword == "REPLACE" || keyword == "WITH";
}

// SQLite has no declared type for an expression such as count(*), nor for a table column declared
// without one.
bool isTextColumnWithoutType(sqlite3_stmt* stmt, int column) {
  return sqlite3_column_decltype(stmt, column) == nullptr;
}

}  // namespace

QString lockTimeoutMessage() { return QStringLiteral("Lock request time out period exceeded."); }

// The message is the only mark of a lock time-out, so code that raises one must take its text from
// lockTimeoutMessage().
bool isLockTimeout(const Error& error) { return error.message() == lockTimeoutMessage(); }

void throwSqliteError(sqlite3* db, int rc, const QString& statement) {
  // The low byte is the primary code, so extended codes match too: SQLITE_BUSY_SNAPSHOT is 517,
  // and 517 & 0xff is 5, SQLITE_BUSY.
  if ((rc & 0xff) == SQLITE_BUSY) throw Error(lockTimeoutMessage(), statement);
  // sqlite3_errmsg tells of the latest call on the handle, so no other call on it may come between
  // the failure and this line.
  QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
  if (message.isEmpty()) message = QString::fromUtf8(sqlite3_errstr(rc));
  throw Error(message, statement);
}

QByteArray sqlUtf8(QStringView sql, const QString& statement) {
  try {
    return values::toUtf8(sql);
  } catch (const values::Error& e) {
    throw Error(e.message(), statement);
  }
}

// `index` counts from 1, as SQLite numbers its markers. A type without a case of its own is bound
// as the text QVariant::toString gives.
void bindSqliteValue(sqlite3_stmt* stmt, int index, const QVariant& value) {
  int rc = SQLITE_OK;
  if (!value.isValid() || value.isNull()) {
    rc = sqlite3_bind_null(stmt, index);
  } else {
    switch (value.typeId()) {
      case QMetaType::Bool:
        rc = sqlite3_bind_int(stmt, index, value.toBool() ? 1 : 0);
        break;
      case QMetaType::Int:
      case QMetaType::UInt:
      case QMetaType::Long:
      case QMetaType::LongLong:
      case QMetaType::Short:
      case QMetaType::UShort:
      case QMetaType::Char:
      case QMetaType::SChar:
      case QMetaType::UChar:
        rc = sqlite3_bind_int64(stmt, index, value.toLongLong());
        break;
      case QMetaType::ULong:
      case QMetaType::ULongLong:
        // SQLite integers are signed, so values above 9223372036854775807 keep their bits and turn
        // negative: 18446744073709551615 is stored as -1.
        rc = sqlite3_bind_int64(stmt, index, static_cast<sqlite3_int64>(value.toULongLong()));
        break;
      case QMetaType::Double:
      case QMetaType::Float:
        rc = sqlite3_bind_double(stmt, index, value.toDouble());
        break;
      case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        // SQLITE_TRANSIENT makes SQLite take its own copy: the local array is gone before the
        // statement is stepped. The text cases below need it for the same reason.
        rc = sqlite3_bind_blob(stmt, index, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
        break;
      }
      case QMetaType::QDateTime: {
        const QByteArray text = dateTimeText(value.toDateTime()).toUtf8();
        rc = sqlite3_bind_text(stmt, index, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        break;
      }
      case QMetaType::QDate: {
        // A date is written as a date-time at midnight, so that both kinds share one text form and
        // compare with each other.
        const QByteArray text = dateTimeText(QDateTime(value.toDate(), QTime(0, 0))).toUtf8();
        rc = sqlite3_bind_text(stmt, index, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        break;
      }
      case QMetaType::QTime: {
        // Milliseconds are dropped: 08:05:09.750 is bound as "08:05:09".
        const QByteArray text = value.toTime().toString(QStringLiteral("hh:mm:ss")).toUtf8();
        rc = sqlite3_bind_text(stmt, index, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        break;
      }
      case QMetaType::QUuid: {
        // SQLite compares text by case unless told otherwise, so GUIDs need one spelling to be
        // found again.
        const QByteArray text = value.toUuid().toString(QUuid::WithoutBraces).toUpper().toUtf8();
        rc = sqlite3_bind_text(stmt, index, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        break;
      }
      default: {
        // UTF-8 made here rather than by SQLite from UTF-16: SQLite would take a
        // leading U+FEFF for a byte-order mark and mangle a lone surrogate.
        QByteArray text;
        try {
          text = values::toUtf8(value.toString());
        } catch (const values::Error& e) {
          throw Error(e.message(), QString::fromUtf8(sqlite3_sql(stmt)));
        }
        rc = sqlite3_bind_text(stmt, index, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        break;
      }
    }
  }
  if (rc != SQLITE_OK) throwSqliteError(sqlite3_db_handle(stmt), rc, QString::fromUtf8(sqlite3_sql(stmt)));
}

namespace {

// The values given by name, found by a marker's name without its prefix and
// case: the first value of a name answers, as the values are searched in
// their order. Made when a statement first asks for a name, once for a text
// of several statements.
class NamedValues {
 public:
  // Keeps a reference, and later pointers to the elements: the vector must outlive this object and
  // must not grow or shrink meanwhile.
  explicit NamedValues(const std::vector<ParamValue>& params) : params_(params) {}

  const ParamValue* find(QStringView wanted) {
    if (!made_) {
      made_ = true;
      byName_.reserve(static_cast<qsizetype>(params_.size()));
      for (const ParamValue& param : params_)
        if (param.direction != ParameterDirection::ReturnValue) {
          const QString name = withoutPrefix(param.name).toString().toCaseFolded();
          // With "@Id" and then ":id" in the list, both fold to "id" and the first one stays.
          if (!byName_.contains(name)) byName_.insert(name, &param);
        }
    }
    return byName_.value(wanted.toString().toCaseFolded(), nullptr);
  }

 private:
  const std::vector<ParamValue>& params_;
  bool made_ = false;
  QHash<QString, const ParamValue*> byName_;
};

// Gives each marker its value by one of three routes: a bare "?" takes the next positional value,
// "?N" the Nth of the list, a named one goes through `named`. `nextPositional` is left after the
// last value taken, for the next statement.
void bindParameters(sqlite3_stmt* stmt, const std::vector<ParamValue>& params, size_t& nextPositional,
                    NamedValues& named, const QString& statement) {
  const int count = sqlite3_bind_parameter_count(stmt);
  // A name used twice in a statement has one index, so it is bound once.
  for (int index = 1; index <= count; ++index) {
    const char* rawName = sqlite3_bind_parameter_name(stmt, index);
    const ParamValue* found = nullptr;
    QString markerName;
    if (!rawName) {
      // Return values are filled by a call rather than given to it, so they use up no "?".
      while (nextPositional < params.size() && params[nextPositional].direction == ParameterDirection::ReturnValue)
        ++nextPositional;
      if (nextPositional < params.size()) found = &params[nextPositional++];
      markerName = QStringLiteral("?");
    } else if (rawName[0] == '?') {
      markerName = QString::fromUtf8(rawName);
      bool ok = false;
      const int number = markerName.mid(1).toInt(&ok);
      // "?2" takes params[1] and leaves nextPositional where it was.
      if (ok && number >= 1 && static_cast<size_t>(number) <= params.size()) found = &params[number - 1];
    } else {
      markerName = QString::fromUtf8(rawName);
      found = named.find(withoutPrefix(markerName));
    }
    if (!found) throw Error(QStringLiteral("No value given for the parameter %1.").arg(markerName), statement);
    bindSqliteValue(stmt, index, found->value);
  }
}

}  // namespace

void bindSqliteParameters(sqlite3_stmt* stmt, const std::vector<ParamValue>& params, size_t& nextPositional,
                          const QString& statement) {
  // This lookup lives for one call; runSqliteBatch keeps its own across statements and so calls
  // bindParameters directly.
  NamedValues named(params);
  bindParameters(stmt, params, nextPositional, named, statement);
}

void runSqliteStatement(sqlite3* db, sqlite3_stmt* stmt, const QString& statement, BatchResult& result) {
  const int columnCount = sqlite3_column_count(stmt);
  if (columnCount == 0) {
    const bool counts = changesData(stmt);
    for (;;) {
      const int rc = sqlite3_step(stmt);
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) throwSqliteError(db, rc, statement);
    }
    // A negative count so far is taken as 0: from -1, statements changing 3 and then 2 rows give 3
    // and then 5.
    if (counts) result.recordsAffected = std::max<long long>(result.recordsAffected, 0) + sqlite3_changes64(db);
    return;
  }

  ResultSet set;
  set.columns.resize(columnCount);
  // Remembers which columns wait for their description until the rows are read.
  std::vector<bool> untyped(columnCount, false);
  for (int c = 0; c < columnCount; ++c) {
    if (isTextColumnWithoutType(stmt, c)) {
      untyped[c] = true;
      set.columns[c].type = DataType::Variant;  // read as stored; described from the values below
    } else {
      set.columns[c] = describeSqliteColumn(stmt, c);
    }
  }
  set.rows = Rows(size_t(columnCount));
  // Read into small blocks first, then copied once into rows sized for
  // them all (grown as it fills, one vector would be copied again and again).
  std::deque<detail::Cell> read;
  size_t count = 0;
  for (;;) {
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) throwSqliteError(db, rc, statement);
    for (int c = 0; c < columnCount; ++c) read.push_back(readSqliteCell(stmt, c, set.columns[c], set.rows.values()));
    ++count;
  }
  set.rows.reserve(count);
  // The cells lie row after row: with 3 columns, the row at index 2 starts at cell 6.
  auto from = read.cbegin();
  for (size_t r = 0; r < count; ++r, from += columnCount) std::copy(from, from + columnCount, set.rows.appendRow());
  for (int c = 0; c < columnCount; ++c) {
    if (!untyped[c]) continue;
    // The first non-null value of the column serves as its sample; it stays invalid when there are
    // no rows or only nulls.
    QVariant sample;
    for (size_t r = 0; r < set.rows.size(); ++r) {
      if (!set.rows.cell(r, size_t(c)).isNull()) {
        sample = set.rows.value(r, size_t(c));
        break;
      }
    }
    set.columns[c] = describeSqliteColumn(stmt, c, sample);
  }
  // A statement can both return rows and change data, as INSERT ... RETURNING does.
  if (changesData(stmt))
    result.recordsAffected = std::max<long long>(result.recordsAffected, 0) + sqlite3_changes64(db);
  // Added only once all rows are read, so an error while stepping leaves no partial set in
  // `result`.
  result.resultSets.push_back(std::move(set));
}

BatchResult runSqliteBatch(sqlite3* db, const QString& text, const std::vector<ParamValue>& params) {
  BatchResult result;
  // `cursor`, `end` and `tail` point into this array, so it must stay alive and unchanged through
  // the loop.
  const QByteArray utf8 = sqlUtf8(text, text);
  const char* cursor = utf8.constData();
  const char* end = cursor + utf8.size();
  size_t nextPositional = 0;
  NamedValues named(params);
  while (cursor < end) {
    StatementGuard guard;
    const char* tail = nullptr;
    // Each statement is prepared only after the one before has run, so that an INSERT finds the
    // table created just ahead of it in the same text.
    const int rc = sqlite3_prepare_v2(db, cursor, static_cast<int>(end - cursor), &guard.stmt, &tail);
    const QString statement = QString::fromUtf8(cursor, (tail ? tail : end) - cursor).trimmed();
    if (rc != SQLITE_OK) throwSqliteError(db, rc, statement.isEmpty() ? text : statement);
    // Must come before the `continue` below, or a trailing comment would be prepared again without
    // end.
    cursor = tail ? tail : end;
    if (!guard.stmt) continue;  // blanks or a comment
    bindParameters(guard.stmt, params, nextPositional, named, statement);
    runSqliteStatement(db, guard.stmt, statement, result);
  }
  return result;
}

void execSqlite(sqlite3* db, const QString& statement) {
  StatementGuard guard;
  const QByteArray utf8 = sqlUtf8(statement, statement);
  int rc = sqlite3_prepare_v2(db, utf8.constData(), static_cast<int>(utf8.size()), &guard.stmt, nullptr);
  if (rc != SQLITE_OK) throwSqliteError(db, rc, statement);
  if (!guard.stmt) return;
  while ((rc = sqlite3_step(guard.stmt)) == SQLITE_ROW) {
  }
  if (rc != SQLITE_DONE) throwSqliteError(db, rc, statement);
}

}  // namespace db
