#pragma once
// Syntax tree of a T-SQL batch. Built once per text by the parser and never
// changed afterwards, so that one tree can serve every run of the same text.

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace tsql {

// A table, view or procedure name: [database.][schema.]name.
struct ObjectName {
  QString database;  // "" when not given; "tempdb", "KoSystem", ...
  QString schema;    // "dbo", "INFORMATION_SCHEMA", ... ("" when not given)
  QString name;      // "Inventory", "#tmp"
  bool empty() const { return name.isEmpty(); }
  bool isTemp() const { return name.startsWith(QLatin1Char('#')); }
  QString text() const;  // as a reader would write it, for messages
};

// A type as written: nvarchar(20), decimal(38,6), int, nvarchar(max).
struct TypeSpec {
  QString name;
  int arg1 = 0;
  int arg2 = 0;
  bool hasArg1 = false;
  bool hasArg2 = false;
  bool isMax = false;
  QString text() const;
};

// Passes over the tree (translation, and whatever walks it later) recurse
// along it. The parser keeps a chain of operators or joins, which it builds
// in a loop, within kMaxChainLength; a pass stops with an error at
// kMaxTreeDepth levels, where the stack of any thread, even in a sanitizer
// build, is still far away. SQLite refuses far shallower SQL (its parser
// takes about a hundred nested parentheses), so nothing that could run is
// lost. The tree's destruction does not recurse at all.
constexpr int kMaxChainLength = 500;
constexpr int kMaxTreeDepth = 600;

struct Query;
struct Expr;
struct TableSource;
struct Stmt;
using ExprPtr = std::shared_ptr<const Expr>;
using QueryPtr = std::shared_ptr<const Query>;
using SourcePtr = std::shared_ptr<const TableSource>;
using StmtPtr = std::shared_ptr<const Stmt>;

// Position of a construct in the source text, for error messages.
struct SourcePos {
  int offset = 0;
  int line = 1;
  int column = 1;
  QString text() const;
};

enum class ExprKind : unsigned char {
  Literal,
  Column,     // parts: ["a", "cinvcode"] or ["cinvcode"]
  Variable,   // name: "@v"
  Parameter,  // ordinal: the n-th "?" of the batch (0-based)
  Unary,      // op "-", "+", "~"; args[0]
  Binary,     // op "+", "-", "*", "/", "%", "&", "|", "^"; args[0], args[1]
  Compare,    // op "=", "<>", "<", ">", "<=", ">="; args[0], args[1]
  And,        // args (two or more)
  Or,         // args (two or more)
  Not,        // args[0]
  IsNull,     // args[0]; negated: IS NOT NULL
  Like,       // args[0] LIKE args[1] [ESCAPE args[2]]
  Between,    // args[0] BETWEEN args[1] AND args[2]
  InList,     // args[0] IN (args[1..])
  InQuery,    // args[0] IN (query)
  Exists,     // EXISTS (query)
  Subquery,   // (query) as a value
  Case,       // operand (simple case) or null; args = when, then, when, then...; elseExpr
  Function,   // name (lower case); args; distinct; star (count(*)); datePart for dateadd & co;
              // an aggregate may carry a window (OVER): partitionBy, windowOrder, frame
  Convert,    // CONVERT(type, args[0] [, args[1] style]) and CAST(args[0] AS type)
};

enum class LiteralKind : unsigned char { Null, Integer, Decimal, Float, String, NString, Binary };

// Tree nodes hand their children to releaseIteratively() when they die, so
// that a tree as deep as a long chain is freed in a loop, not by recursion.
void releaseIteratively(std::shared_ptr<const void> child);

struct Expr {
  Expr() = default;
  Expr(const Expr&) = default;
  Expr(Expr&&) = default;
  Expr& operator=(const Expr&) = default;
  Expr& operator=(Expr&&) = default;
  ~Expr();

  ExprKind kind = ExprKind::Literal;
  SourcePos pos;
  LiteralKind literal = LiteralKind::Null;
  QString text;       // literal text (string value, number text, hex digits); function name; date part
  QStringList parts;  // column name parts
  QString name;       // variable name as written
  int ordinal = -1;   // parameter ordinal
  QString op;
  bool negated = false;
  bool distinct = false;
  bool star = false;
  std::vector<ExprPtr> args;
  QueryPtr query;
  ExprPtr operand;
  ExprPtr elseExpr;
  TypeSpec type;  // Convert target
  // OVER (PARTITION BY partitionBy ORDER BY windowOrder [ROWS|RANGE frame]):
  // `window` tells the clause was written; frame is its normalised text
  // ("ROWS BETWEEN UNBOUNDED PRECEDING AND 1 PRECEDING"), empty when none.
  bool window = false;
  std::vector<ExprPtr> partitionBy;
  std::vector<ExprPtr> windowOrder;
  std::vector<bool> windowDescending;
  QString frame;
};

struct SelectItem {
  enum class Kind : unsigned char { Expression, Star, TableStar, Identity, Assign };
  Kind kind = Kind::Expression;
  ExprPtr expr;
  QString alias;  // alias as written; empty when none
  bool hasAlias = false;
  QStringList qualifier;  // TableStar: the table or alias parts
  QString variable;       // Assign: "@v"
  TypeSpec identityType;  // Identity: identity(int, seed, increment)
  long long seed = 1;
  long long increment = 1;
  SourcePos pos;
};

struct TableSource {
  TableSource() = default;
  TableSource(const TableSource&) = default;
  TableSource(TableSource&&) = default;
  TableSource& operator=(const TableSource&) = default;
  TableSource& operator=(TableSource&&) = default;
  ~TableSource();

  enum class Kind : unsigned char { Table, Derived, Join };
  enum class JoinType : unsigned char { Inner, Left, Right, Full, Cross };
  Kind kind = Kind::Table;
  ObjectName name;
  QString alias;
  QueryPtr derived;
  JoinType joinType = JoinType::Inner;
  SourcePtr left;
  SourcePtr right;
  ExprPtr on;
  // WITH (UPDLOCK) or (XLOCK): a select locks the rows it reads from this
  // table until its transaction ends.
  bool updateLock = false;
  bool noWait = false;  // NOWAIT: a row another transaction holds fails at once
  SourcePos pos;
};

struct SelectCore {
  bool distinct = false;
  ExprPtr top;
  std::vector<SelectItem> items;
  ObjectName into;
  std::vector<SourcePtr> from;  // comma-separated sources
  ExprPtr where;
  std::vector<ExprPtr> groupBy;
  ExprPtr having;
  QueryPtr parenthesized;  // "(select ...)" as a member of a compound select
  SourcePos pos;
};

struct OrderItem {
  ExprPtr expr;
  bool descending = false;
};

struct Query {
  Query() = default;
  Query(const Query&) = default;
  Query(Query&&) = default;
  Query& operator=(const Query&) = default;
  Query& operator=(Query&&) = default;
  ~Query();

  std::vector<SelectCore> cores;  // the first select and each compound member
  std::vector<QString> setOps;    // "UNION", "UNION ALL", "EXCEPT", "INTERSECT" before cores[i+1]
  std::vector<OrderItem> orderBy;
  SourcePos pos;
};

struct ColumnDef {
  QString name;
  TypeSpec type;
  bool identity = false;
  long long seed = 1;
  long long increment = 1;
  bool notNull = false;
  ExprPtr defaultValue;
  bool primaryKey = false;
  bool unique = false;
  SourcePos pos;
};

struct TableConstraint {
  bool primaryKey = true;  // else UNIQUE
  QStringList columns;
};

struct Assignment {
  QStringList column;  // parts; the last is the column name
  ExprPtr value;
};

// A column of the changed rows an INSERT or UPDATE gives back (OUTPUT
// inserted.column [AS name]): its value as the row was stored.
struct ReturnedColumn {
  QString column;
  QString name;  // the result's column name: the alias, else the column as written
  SourcePos pos;
};

struct ExecArg {
  QString name;   // "@p" for named arguments, else empty
  ExprPtr value;  // null for DEFAULT
  bool output = false;
};

struct VarDecl {
  QString name;
  TypeSpec type;
  ExprPtr init;
};

enum class StmtKind : unsigned char {
  Select,
  Insert,
  Update,
  Delete,
  CreateTable,
  CreateIndex,
  CreateView,
  Drop,
  AlterTableAdd,
  Declare,
  SetVariable,
  SetOption,
  If,
  Block,
  Exec,
  Return,
  Reindex,           // DBCC DBREINDEX: every index of the database built again
  UpdateStatistics,  // UPDATE STATISTICS: the engine's measure of a table's rows taken again
  RebuildTable,      // ALTER TABLE ... REBUILD: the room of the table's deleted rows given back for new rows
};

struct Stmt {
  Stmt() = default;
  Stmt(const Stmt&) = default;
  Stmt(Stmt&&) = default;
  Stmt& operator=(const Stmt&) = default;
  Stmt& operator=(Stmt&&) = default;
  ~Stmt();

  StmtKind kind = StmtKind::Select;
  int id = 0;  // unique within the batch, for per-statement caches
  SourcePos pos;
  int endOffset = 0;             // the statement's text is source.mid(pos.offset, endOffset - pos.offset)
  QueryPtr query;                // Select; Insert ... select; CreateView
  ObjectName target;             // Insert, Update, Delete, CreateTable, CreateIndex (table), CreateView, AlterTableAdd,
                                 // UpdateStatistics, RebuildTable
  QStringList columns;           // Insert column list; CreateIndex columns; CreateView column names
  std::vector<bool> descending;  // CreateIndex
  std::vector<std::vector<ExprPtr>> rows;  // Insert VALUES
  bool defaultValues = false;              // INSERT ... DEFAULT VALUES
  std::vector<Assignment> sets;            // Update
  std::vector<SourcePtr> from;             // Update/Delete FROM
  std::vector<ReturnedColumn> returned;    // Insert/Update OUTPUT inserted.x
  ExprPtr where;
  // Delete: TRUNCATE TABLE, which also puts the table's identity back to its seed.
  bool truncate = false;
  std::vector<ColumnDef> columnDefs;  // CreateTable, AlterTableAdd
  std::vector<TableConstraint> constraints;
  QString indexName;
  bool unique = false;
  QString dropKind;               // "TABLE", "VIEW", "INDEX"
  std::vector<ObjectName> names;  // Drop
  bool ifExists = false;          // DROP ... IF EXISTS
  std::vector<VarDecl> decls;     // Declare
  QString variable;               // SetVariable; Exec return variable
  ExprPtr value;                  // SetVariable; Return
  QString option;                 // SetOption: "NOCOUNT", "LOCK_TIMEOUT"
  QString optionValue;            // "ON", "OFF", "300000"
  ExprPtr condition;              // If
  StmtPtr thenStmt;
  StmtPtr elseStmt;
  std::vector<StmtPtr> body;  // Block
  ObjectName procedure;       // Exec
  std::vector<ExecArg> args;
};

struct Batch {
  QString text;
  std::vector<StmtPtr> statements;
  int statementCount = 0;  // ids run from 0 to statementCount - 1
  int parameterCount = 0;  // number of "?" markers
  QString statementText(const Stmt& stmt) const { return text.mid(stmt.pos.offset, stmt.endOffset - stmt.pos.offset); }
};

}  // namespace tsql
