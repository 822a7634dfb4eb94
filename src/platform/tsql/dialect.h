#pragma once
// The target side of the translation: how the SQL of one engine spells what
// the translator has decided. The translator (syntax tree, name resolution,
// types, conversions, function rules) is shared; each engine it writes for
// is one implementation of TargetDialect: SQLite for the embedded account,
// PostgreSQL for an account on a server.

#include "platform/tsql/sql_type.h"
#include "platform/tsql/values.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace tsql {

// Where a name lives, as the translator resolves it before the target names it.
enum class Place : unsigned char {
  Account,  // the account database (no database given)
  Temp,     // #temp tables of the connection
  Tempdb,   // tempdb..name, shared by the connections of the account
};

// The kinds of object OBJECT_ID() and the catalogs see.
enum class ObjectKind : unsigned char { TableOrView, Table, View, None };

class TargetDialect {
 public:
  virtual ~TargetDialect() = default;

  // ---- names and constants --------------------------------------------------
  virtual QString quoteIdentifier(const QString& name) const = 0;
  virtual QString textLiteral(const QString& text) const = 0;
  // Any constant value (NULL, numbers, text, bytes).
  virtual QString literal(const value::Value& v) const = 0;
  // A constant the translator holds as a value of type `t` (a date kept as
  // text, a decimal kept as a double): an engine with static types spells the type.
  virtual QString typedLiteral(const value::Value& v, const SqlType& t) const {
    (void)t;
    return literal(v);
  }
  // Whether a value of type `from`, assigned to a table's column of type
  // `column` as it is, comes out as SQL Server's implicit conversion makes
  // it, and fails where that fails: then it needs no conversion around it.
  virtual bool assignsAsSqlServer(const SqlType& from, const SqlType& column) const {
    (void)from;
    (void)column;
    return false;
  }
  // The n-th (1-based) bound value of a statement.
  virtual QString placeholder(int slot) const = 0;
  // The same, where the value's type is known (a declared variable).
  virtual QString typedPlaceholder(int slot, const SqlType& t) const {
    (void)t;
    return placeholder(slot);
  }
  // The schema that holds objects of `place`.
  virtual QString schemaName(Place place) const = 0;

  // ---- expressions ------------------------------------------------------------
  // `sql` compared and sorted without regard to case, as SQL Server's default collation does.
  virtual QString noCase(const QString& sql) const = 0;
  // A function the engine has itself, by its usual name ("ifnull", "substr", "length", "count").
  virtual QString nativeCall(const QString& name, const QStringList& args) const = 0;
  // One of the translator's run-time helpers ("to_text", "div", "cmp", ...): SQL Server's
  // semantics where the engine has no equivalent.
  virtual QString helperCall(const QString& name, const QStringList& args) const = 0;
  // `sql`, of type `from`, as decimal(precision, scale): rounded half away
  // from zero to the scale, refused with SQL Server's arithmetic overflow
  // when it needs more digits before the point than the type has.
  virtual QString decimalConversion(const QString& sql, const SqlType& from, int precision, int scale) const {
    (void)from;
    return helperCall(QStringLiteral("to_decimal"), {sql, QString::number(precision), QString::number(scale)});
  }
  virtual QString castToReal(const QString& sql) const = 0;
  virtual QString castToInteger(const QString& sql) const = 0;
  // Integer division of two integer expressions (truncated toward zero).
  virtual QString integerDivision(const QString& a, const QString& b) const {
    return helperCall(QStringLiteral("div"), {a, b, QStringLiteral("1")});
  }
  // Division of two numbers of which one is a decimal, money or float, in
  // the type the engine makes of the two; a divisor of zero is refused with
  // SQL Server's error.
  virtual QString fractionalDivision(const QString& a, const QString& b) const {
    return helperCall(QStringLiteral("div"), {a, b, QStringLiteral("0")});
  }
  // `value` LIKE `pattern` [ESCAPE `escape`] for a pattern without brackets,
  // ignoring case as the default collation does.
  virtual QString likeMatch(const QString& value, const QString& pattern, const QString& escape) const {
    return QStringLiteral("(%1 LIKE %2%3)")
        .arg(value, pattern, escape.isEmpty() ? QString() : QStringLiteral(" ESCAPE ") + escape);
  }
  // A text compared without its trailing blanks, where the engine's
  // case-insensitive comparison does not ignore them itself.
  virtual QString withoutTrailingBlanks(const QString& sql) const { return sql; }
  // A column's stored text without its trailing blanks: as
  // withoutTrailingBlanks, where the column may be read more than once.
  virtual QString columnWithoutTrailingBlanks(const QString& sql) const { return withoutTrailingBlanks(sql); }
  // Whether the engine's comparison of texts counts trailing blanks (SQL
  // Server's does not): then a comparison with a stored text is written by
  // textComparison, and grouping, DISTINCT and UNION by textKey.
  virtual bool countsTrailingBlanks() const { return false; }
  // `text` `op` `value` (op one of = <> < > <= >=) as SQL Server compares
  // them, without regard to case or to trailing blanks; `value` has no
  // trailing blanks, `padded` is the same value as it may end in blanks (a
  // column, or a text computed before its blanks were cut; empty: `value`).
  // Written so that a comparison of a column with a value is still answered
  // from an index on the column.
  virtual QString textComparison(const QString& op, const QString& text, const QString& value,
                                 const QString& padded = QString()) const {
    Q_UNUSED(padded);
    return QStringLiteral("(%1 %2 %3)").arg(text, op, noCase(value));
  }
  // The digits of a whole-number column as text (what CONVERT to a text long
  // enough for any of its values gives), or empty where the to_text helper
  // writes them.
  virtual QString integerAsText(const QString& sql) const {
    Q_UNUSED(sql);
    return QString();
  }
  // A text as a value of a type whose comparisons (equality, order and
  // hashing) pass over trailing blanks themselves, so that neither side of a
  // comparison needs its blanks cut first; empty where the engine has no such
  // type. Both sides of a comparison are written so.
  virtual QString blankInsensitive(const QString& sql) const {
    Q_UNUSED(sql);
    return QString();
  }
  // A text as the key that GROUP BY, DISTINCT and UNION compare;
  // `nocaseColumn`: a column that already compares without regard to case.
  virtual QString textKey(const QString& sql, bool nocaseColumn) const { return nocaseColumn ? sql : noCase(sql); }
  // A binary value without its trailing zero bytes: binary values of
  // different lengths compare as if the shorter were padded with zeros.
  virtual QString withoutTrailingZeroBytes(const QString& sql) const {
    return helperCall(QStringLiteral("bin_trim"), {sql});
  }
  // A member of a compound select with its own TOP (`limit` rows).
  virtual QString limitedMember(const QString& select, const QString& limit) const {
    return QStringLiteral("SELECT * FROM (%1 LIMIT %2)").arg(select, limit);
  }
  // The hidden row key of a table in FROM exposed under `quotedAlias`, or of
  // the statement's own target when `quotedAlias` is empty.
  virtual QString rowKey(const QString& quotedAlias) const = 0;
  // What a select appends to lock the rows it reads from the tables exposed
  // as `quotedAliases` until its transaction ends (SQL Server's UPDLOCK);
  // `noWait`: a row another transaction holds fails the select at once.
  virtual QString rowLocks(const QStringList& quotedAliases, bool noWait) const = 0;

  // ---- catalogs ---------------------------------------------------------------
  // A derived table with one row per user table or view of `schema`: columns
  // "name" (case-insensitive), "id" (the OBJECT_ID number) and "kind" ('U' or 'V').
  virtual QString catalogObjects(const QString& schema) const = 0;
  // OBJECT_ID(name) of an object of `kind` in `schema` as a scalar expression (NULL when absent).
  virtual QString objectIdLookup(const QString& schema, const QString& name, ObjectKind kind) const = 0;

  // ---- definitions ------------------------------------------------------------
  // A column type as the engine is told it ("nvarchar(20)", "decimal(38,6)").
  virtual QString columnType(const QString& declared) const = 0;
  // The definition of an identity column named `quotedName`.
  virtual QString identityColumn(const QString& quotedName) const = 0;
  // What follows the column list of a new table of `schema`, its storage
  // ("" for the engine's own).
  virtual QString tableStorage(const QString& schema) const {
    (void)schema;
    return {};
  }
  // The quoted name an index is made and dropped under. An engine that cuts
  // long names keeps two long index names apart here, where cutting alone
  // would make them one.
  virtual QString indexName(const QString& index) const { return quoteIdentifier(index); }
  // CREATE [UNIQUE] INDEX `index` on `table` of `schema`; `columns` quoted, each with its DESC.
  virtual QString createIndex(bool unique, const QString& schema, const QString& index, const QString& table,
                              const QStringList& columns) const = 0;
  // Statements that make the next identity of a new table `seed` (`column` its identity column).
  virtual QStringList identitySeed(const QString& schema, const QString& table, const QString& column,
                                   long long seed) const = 0;
  // Statements that put the next identity of table `table` (`column` its
  // identity column) back to the seed it was made with, as TRUNCATE TABLE
  // does, without changing the table's definition: the statements prepared
  // on the table stay as they are. A rollback undoes them.
  virtual QStringList identityRestart(const QString& schema, const QString& table, const QString& column) const = 0;
  // Statements that keep the names of a new table (or view) and of its
  // columns as written, where the engine keeps them otherwise.
  virtual QStringList nameNotes(const QString& schema, const QString& table, const QStringList& columns) const {
    (void)schema;
    (void)table;
    (void)columns;
    return {};
  }
  // The select of a view, made so that the engine's catalog describes each
  // computed column by the type the translator gave it (`names` and `types`,
  // one per column; unknown types left as they are). A view's computed
  // column has no declared type of its own: without this a table copied from
  // it by SELECT ... INTO, and every later text reading that table, would no
  // longer know a decimal or a datetime for what it is.
  virtual QString typedViewSelect(const QString& select, const QStringList& names,
                                  const std::vector<SqlType>& types) const {
    (void)names;
    (void)types;
    return select;
  }
  // Statements that build every index of the database again, so that each
  // follows the order the text comparison of this build gives (none where
  // the engine's own collation keeps it).
  virtual QStringList rebuildIndexes() const { return {}; }
  // Statements that measure the table's rows again for the engine's planner
  // (none where the engine plans without measurements taken by hand).
  virtual QStringList updateStatistics(const QString& schema, const QString& table) const {
    (void)schema;
    (void)table;
    return {};
  }
  // Statements that give the room of the table's deleted rows back for its
  // new rows (none where the engine reuses that room by itself). They may
  // have to run outside a transaction.
  virtual QStringList reclaimDeletedRows(const QString& schema, const QString& table) const {
    (void)schema;
    (void)table;
    return {};
  }
  // Statements that give a new column its row versions.
  virtual QStringList rowVersionSetup(const QString& schema, const QString& table, const QString& column) const = 0;
};

// The SQLite dialect of the embedded account (a single shared instance).
const TargetDialect& sqliteDialect();
// The PostgreSQL dialect of an account on a server (a single shared instance).
const TargetDialect& postgresDialect();

}  // namespace tsql
