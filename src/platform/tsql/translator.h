#pragma once
// The translator behind Emitter: one object per batch that turns statements
// of the syntax tree into the target's SQL, deciding names, types and
// conversions with SQL Server's rules and leaving every spelling of the
// target to its TargetDialect. Internal to the emitter's files.

#include "platform/tsql/dialect.h"
#include "platform/tsql/emitter.h"
#include "platform/tsql/schema.h"
#include "platform/tsql/values.h"

#include <QHash>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace tsql::detail {

using value::Value;

// The classes of type that decide how two values meet.
enum class Cls { Unknown, Null, Text, Num, Date, Bin };

Cls clsOf(const SqlType& t);

// An emitted expression.
struct E {
  QString sql;
  SqlType type;
  bool column = false;    // a column reference
  bool affinity = false;  // the engine applies the column's affinity in comparisons
  bool nocase = false;    // it compares without regard to case
  bool literal = false;   // a constant; value in `lit`
  Value lit;
  // A caller's parameter that this translation serves only while it is NULL
  // (its value gave no type): its slot, so that a column it goes into can
  // take it as the column's own type.
  int nullSlot = 0;
  bool bound = false;      // a bound value (a variable or a caller's parameter)
  bool blankFree = false;  // a computed text that never ends in a blank (a number's digits)
};

// A table, view, derived table or catalog in FROM, as names resolve against it.
struct ScopeSource {
  QString exposed;
  bool isTable = false;
  std::shared_ptr<const TableMeta> table;
  std::vector<OutputColumn> columns;  // derived tables and catalogs
  bool columnsKnown = true;
  QString sql;
  QString schema;
  QString tableName;
  bool updateLock = false;  // WITH (UPDLOCK): the select locks its rows
  bool noWait = false;      // ... and fails at once on a row another transaction holds
};

struct Scope {
  std::vector<ScopeSource> sources;
  const Scope* outer = nullptr;
  const std::vector<OutputColumn>* outputs = nullptr;  // ORDER BY may name output columns
  int id = 0;
};

// A grouped select whose subqueries use its aggregates (SQL Server allows
// "(select ... where x = min(t.y))" in the select list; SQLite does not):
// the grouping goes into a derived table "__ws_g" whose columns are the
// aggregates and columns the outer select list needs.
struct Hoist {
  const Scope* target = nullptr;
  QStringList innerItems;
  QHash<QString, QString> aliasBySql;
};

struct CoreResult {
  QString sql;
  QString limit;
  std::vector<OutputColumn> columns;
  bool complete = true;
  Scope scope;
  bool singleTableNoAggregate = false;
  std::shared_ptr<Hoist> hoist;  // set when the select was hoisted
  QString outerSelect;           // hoisted: "SELECT [DISTINCT] items"
  QString innerTail;             // hoisted: "FROM ... WHERE ... GROUP BY ... HAVING ..."
  // Columns the select groups or sorts out duplicates by a key of their text
  // (trailing blanks passed over): the column's SQL and its key's.
  QHash<QString, QString> keyed;
  QString keyedUses;  // the select list and HAVING, where a keyed column may appear only as its key
};

bool hasCasedLetters(const QString& s);
QString mirrored(const QString& op);
// CREATE TABLE for SELECT ... INTO once the column types are known.
QStringList createTableForInto(const TargetDialect& dialect, const SelectIntoPlan& plan, const QStringList& declared);
bool isAggregateName(const QString& n);

class Translator {
 public:
  Translator(const EmitEnv& e, const Batch& b);

  EmitEnv env;
  const TargetDialect& dialect;
  const Batch& batch;
  std::vector<Binding> bindings;
  QHash<QString, int> varSlots;
  QHash<int, int> paramSlots;
  int scopeCounter = 0;
  Hoist* hoist = nullptr;                               // the hoisted select being emitted
  bool hoistSuspended = false;                          // emitting inside the hoisted select itself
  std::vector<const Scope*>* resolvedScopes = nullptr;  // where column references resolved
  // The select (by scope id) that an aggregate inside one of its subqueries
  // belongs to, found on the way: that select is emitted again, hoisted.
  std::optional<int> pendingHoist;
  int depth = 0;                                        // recursion depth of the passes over the tree
  const QHash<QString, QString>* keyedTexts = nullptr;  // CoreResult::keyed of the select ORDER BY sorts
  bool textKeysOff = false;  // grouped and distinct columns are compared as the engine compares them

  void reset();

  [[noreturn]] void fail(const QString& message, const SourcePos& pos) const;
  [[noreturn]] void unsupported(const QString& construct, const SourcePos& pos) const;

  // Runs one public translation step; an outer aggregate that no enclosing
  // select could take becomes an error naming the construct.
  template <typename F>
  auto step(const SourcePos& pos, F&& f) -> decltype(f()) {
    pendingHoist.reset();
    if constexpr (std::is_void_v<decltype(f())>) {
      f();
      noPendingHoist(pos);
    } else {
      auto result = f();
      noPendingHoist(pos);
      return result;
    }
  }
  void noPendingHoist(const SourcePos& pos);

  QString quote(const QString& identifier) const { return dialect.quoteIdentifier(identifier); }
  QString quoteText(const QString& text) const { return dialect.textLiteral(text); }
  E literalE(const Value& v, const SqlType& t) const;
  QString noCase(const QString& sql) const { return dialect.noCase(sql); }
  QString helper(const QString& name, const QStringList& args) const { return dialect.helperCall(name, args); }
  QString native(const QString& name, const QStringList& args) const { return dialect.nativeCall(name, args); }

  // One level of recursion along the tree, bounded so that no tree shape can
  // exhaust the stack.
  struct Descent {
    Translator& d;
    Descent(Translator& t, const SourcePos& pos) : d(t) {
      if (d.depth >= kMaxTreeDepth) d.fail(QStringLiteral("Statement nested too deeply"), pos);
      ++d.depth;
    }
    ~Descent() { --d.depth; }
    Descent(const Descent&) = delete;
    Descent& operator=(const Descent&) = delete;
  };

  // Restores the hoisting state when an emission step ends.
  struct HoistGuard {
    Translator& d;
    Hoist* savedHoist;
    bool savedSuspended;
    explicit HoistGuard(Translator& t) : d(t), savedHoist(t.hoist), savedSuspended(t.hoistSuspended) {}
    ~HoistGuard() {
      d.hoist = savedHoist;
      d.hoistSuspended = savedSuspended;
    }
    HoistGuard(const HoistGuard&) = delete;
    HoistGuard& operator=(const HoistGuard&) = delete;
  };

  // ---- catalog (translator_catalog.cpp): names, schemas, sysobjects, INFORMATION_SCHEMA, OBJECT_ID
  // The schema of `n`, when its database is one the account has.
  std::optional<QString> schemaIfKnown(const ObjectName& n) const;
  QString schemaOf(const ObjectName& n, const SourcePos& pos) const;
  static bool isSysObjects(const ObjectName& n);
  static bool isInformationTables(const ObjectName& n);
  QString catalogSchema(const ObjectName& n, const SourcePos& pos) const;
  ScopeSource catalogSource(const ObjectName& n, const QString& alias, const SourcePos& pos);
  E objectId(const Expr& x);

  // ---- conversions (translator_conversions.cpp): CONVERT, CAST and implicit conversions
  E asNumber(const E& x);
  E asText(const E& x);
  E convertTo(const SqlType& target, const E& x, int style);
  static E retype(const E& x, const SqlType& t);
  E coerce(const E& x, const SqlType& target);
  // `x` as a value of a column's type `column`, as ISNULL(column, x) gives
  // it: coerce(), and within one class of types the text cut or padded to
  // the column's length, the number made a bit, a whole number or the
  // column's decimal (rounded, or refused where it overflows). `x` as it is
  // where the conversion changes nothing, a float, date, binary or GUID
  // column aside, whose values it leaves as they are.
  E asTypeOf(const E& x, const SqlType& column);
  // A value going into a table's column of type `column` (INSERT ... VALUES,
  // UPDATE ... SET): coerce(), except where the engine's own assignment to
  // the column does what SQL Server's implicit conversion would.
  E assign(const E& x, const SqlType& column);
  SqlType typeOf(const TypeSpec& t, bool inConvert, const SourcePos& pos) const;

  // ---- expressions (translator_expressions.cpp): operators, comparison, CASE, names
  QString slotFor(const Binding& b, const SqlType& type);
  E expr(const Expr& x, const Scope& sc);
  static E boolean(const QString& sql);
  E literal(const Expr& x);
  static bool findColumn(const ScopeSource& src, const QString& col, E& out);
  E column(const Expr& x, const Scope& sc);
  E resolved(E e, const Scope* s);
  QString hoistRef(const QString& innerSql);
  E unary(const Expr& x, const Scope& sc);
  E arithmetic(const QString& op, const E& l, const E& r, const SourcePos& pos);
  E dateAddDays(const E& date, const E& days);
  E numeric(char op, const E& l, const E& r);
  E compare(const QString& op, const E& l, const E& r);
  // ISNULL(column, k) = k or <> k (k a text), as a test of the column itself; nothing
  // when `x` is not of that shape.
  std::optional<E> nullOrCompare(const Expr& x, const Scope& sc);
  E dateCompare(const QString& op, const E& l, const E& r);
  E binaryCompare(const QString& op, const E& l, const E& r);
  E like(const Expr& x, const Scope& sc);
  E inList(const Expr& x, const Scope& sc);
  E caseExpr(const Expr& x, const Scope& sc);

  // ---- functions (translator_functions.cpp): the function table and the aggregates
  void argCount(const Expr& x, size_t min, size_t max) const;
  static int literalInt(const E& e, int fallback);
  E call(const QString& sql, const SqlType& t);
  E function(const Expr& x, const Scope& sc);
  E aggregate(const Expr& x, const Scope& sc);
  // `over`: the window clause of a windowed aggregate, written after the call.
  E aggregateHere(const Expr& x, const Scope& sc, const QString& over = QString());
  QString windowClause(const Expr& x, const Scope& sc);

  // ---- queries (translator_queries.cpp): SELECT, FROM, joins, UNION, ORDER BY, hoisting
  EmittedSql subquery(const Query& q, const Scope& sc);
  void bindSources(const TableSource& ts, Scope& scope, const Scope* outer, QHash<const TableSource*, int>& index);
  QString fromText(const TableSource& ts, const Scope& scope, const QHash<const TableSource*, int>& index);
  void expandSource(const ScopeSource& src, QStringList& items, std::vector<OutputColumn>& cols,
                    const std::vector<SqlType>* targets, bool& complete);
  CoreResult emitCore(const SelectCore& core, const Scope* outer, bool topLevel, const std::vector<SqlType>* targets,
                      bool collateText, bool intoMode, int scopeId, bool hoisted);
  static void finishHoisted(CoreResult& c);
  QString orderByText(const std::vector<OrderItem>& order, const Scope& scope);
  void emitQuery(const Query& q, const Scope* outer, bool topLevel, const std::vector<SqlType>* targets, bool intoMode,
                 EmittedSql& out);
  // False when the select must be emitted again with textKeysOff.
  bool emitQueryOnce(const Query& q, const Scope* outer, bool topLevel, const std::vector<SqlType>* targets,
                     bool intoMode, EmittedSql& out, int firstId, bool hoisted);

  // ---- data changes (translator_dml.cpp)
  EmittedSql insert(const Stmt& s);
  EmittedSql update(const Stmt& s);
  EmittedSql remove(const Stmt& s);
  // What a TRUNCATE TABLE runs after its DELETE: the table's identity put back
  // to its seed (nothing for a table without one).
  QStringList identityRestart(const Stmt& s);
  int targetSource(const ObjectName& target, const Scope& scope, const SourcePos& pos) const;
  // The sources of an UPDATE or DELETE and the one it changes.
  struct DmlScope {
    Scope scope;
    QHash<const TableSource*, int> index;
    int target = 0;
    bool added = false;  // the target is not among the FROM sources: added after them
    const ScopeSource& source() const { return scope.sources[size_t(target)]; }
  };
  DmlScope bindDml(const Stmt& s, const char* verb);
  int dmlTarget(const Stmt& s, Scope& scope, const char* verb, bool& added) const;
  QStringList dmlFrom(const Stmt& s, const DmlScope& d);
  void returning(const Stmt& s, const TableMeta* meta, EmittedSql& out) const;

  // ---- definitions (translator_ddl.cpp)
  QStringList createTable(const Stmt& s);
  QStringList createIndex(const Stmt& s);
  QStringList createView(const Stmt& s);
  QStringList drop(const Stmt& s);
  QStringList alterTableAdd(const Stmt& s);
  QString columnDefinition(const ColumnDef& c, const SqlType& t, bool primaryKeyAllowed);
};

}  // namespace tsql::detail
