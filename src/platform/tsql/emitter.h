#pragma once
// Turns the syntax tree of one statement into the SQL of an engine (SQLite
// or PostgreSQL, by its dialect) with SQL Server's semantics: names resolved
// against the live schema (tempdb.., #temp, cross-database), types inferred
// so that comparison, '+', division, rounding and conversions behave as on
// SQL Server, and ws_* functions where the engine has no equivalent.

#include "platform/tsql/ast.h"
#include "platform/tsql/sql_type.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace tsql {

class SchemaCache;
class TargetDialect;

// One "?N" of emitted SQL: a batch variable or a caller parameter.
struct Binding {
  enum class Kind : unsigned char { Variable, Parameter };
  Kind kind = Kind::Variable;
  QString name;      // variable name, lower case ("@qty")
  int ordinal = -1;  // parameter ordinal
};

// A result column of emitted SQL.
struct OutputColumn {
  QString name;
  SqlType type;                 // unknown when the translator could not tell
  bool plainColumn = false;     // a direct reference to a table or view column
  bool nocase = false;          // compares with NOCASE
  bool affinity = false;        // SQLite gives it a column affinity (a direct reference to a typed column)
  bool identity = false;        // SELECT INTO: IDENTITY() column, not in the SQL
  bool sourceIdentity = false;  // SELECT INTO: copies an identity column of its only table
  long long seed = 1;
  QString variable;  // SELECT @v = ...: the variable assigned
};

struct EmittedSql {
  QString sql;
  std::vector<Binding> bindings;
  std::vector<OutputColumn> columns;
  bool columnsComplete = true;  // false when a "*" could not be expanded
};

// The SELECT ... INTO plan: the select (without INTO and IDENTITY() items)
// and where the new table goes.
struct SelectIntoPlan {
  QString schema;  // SQLite schema of the new table
  QString table;   // its name
  EmittedSql select;
};

struct EmitEnv {
  SchemaCache* schema = nullptr;
  // Type of a declared variable (lower-case name), or nullptr when not declared.
  std::function<const SqlType*(const QString&)> variableType;
  // Type of the n-th "?" parameter: unknown when its values decide it at
  // run time; null (TypeClass::Null) when the translation is for a NULL
  // value only, which then goes into a column as the column's type.
  std::function<SqlType(int)> parameterType;
  QString databaseName = QStringLiteral("account");  // TABLE_CATALOG of INFORMATION_SCHEMA
  // The engine the SQL is written for (dialect.h); SQLite when not set.
  const TargetDialect* dialect = nullptr;
};

namespace detail {
class Translator;
}

// The SQL of one statement of any kind.
struct StatementSql {
  EmittedSql main;      // SELECT, INSERT, UPDATE, DELETE; IF's condition; SET's value; EXEC's arguments
  SelectIntoPlan into;  // SELECT ... INTO
  QStringList ddl;      // CREATE, DROP, ALTER: statements without bindings
};

// The translation of one batch's statements into the target engine's SQL.
// The decisions (names, types, conversions, function rules) are the
// translator's, shared by every target; the spelling is the dialect's
// (dialect.h), SQLite unless the environment names another.
class Emitter {
 public:
  Emitter(const EmitEnv& env, const Batch& batch);
  ~Emitter();
  Emitter(const Emitter&) = delete;
  Emitter& operator=(const Emitter&) = delete;

  // The translation of `s`, by its kind: the one place where statement kinds
  // meet the translations below. Kinds that are no SQL of their own (DECLARE,
  // BEGIN ... END, SET options, RETURN) give nothing.
  StatementSql statement(const Stmt& s);

  // A query returning rows (or assigning variables).
  EmittedSql query(const Query& q);
  SelectIntoPlan selectInto(const Query& q);
  // SELECT CASE WHEN <cond> THEN 1 ELSE 0 END
  EmittedSql condition(const Expr& cond);
  // SELECT e1, e2, ... each converted to the matching type when known
  EmittedSql values(const std::vector<ExprPtr>& exprs, const std::vector<SqlType>& types);
  EmittedSql insert(const Stmt& s);
  EmittedSql update(const Stmt& s);
  EmittedSql remove(const Stmt& s);
  // DDL: one or more SQLite statements without bindings.
  QStringList createTable(const Stmt& s);
  QStringList createIndex(const Stmt& s);
  QStringList createView(const Stmt& s);
  QStringList drop(const Stmt& s);
  QStringList alterTableAdd(const Stmt& s);

  // CREATE TABLE for SELECT ... INTO once the column types are known, in
  // SQLite. `declared` holds the declared type of each non-identity column.
  static QStringList createTableForInto(const SelectIntoPlan& plan, const QStringList& declared);
  // The same in another engine's dialect.
  static QStringList createTableForInto(const TargetDialect& dialect, const SelectIntoPlan& plan,
                                        const QStringList& declared);

  // The SQLite schema of a name ("main", "temp", "tempdb", ...); throws for an unknown database.
  QString schemaOf(const ObjectName& name, const SourcePos& pos) const;
  // An identifier quoted for SQLite.
  static QString quote(const QString& identifier);

 private:
  detail::Translator* d;
};

}  // namespace tsql
