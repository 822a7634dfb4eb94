#include "platform/tsql/emitter.h"

#include "platform/db/types.h"
#include "platform/tsql/schema.h"
#include "platform/tsql/values.h"

#include <QHash>
#include <charconv>
#include <climits>
#include <cstdint>
#include <optional>
#include <cmath>

namespace tsql {

using value::SqlError;
using value::Value;

QString Emitter::quote(const QString& identifier) {
  QString q = identifier;
  q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + q + QLatin1Char('"');
}

namespace {

// ---------------------------------------------------------------------------
// Helpers

enum class Cls { Unknown, Null, Text, Num, Date, Bin };

Cls clsOf(const SqlType& t) {
  switch (t.cls) {
    case TypeClass::Null: return Cls::Null;
    case TypeClass::Text:
    case TypeClass::Guid: return Cls::Text;
    case TypeClass::Int:
    case TypeClass::Bit:
    case TypeClass::Decimal:
    case TypeClass::Money:
    case TypeClass::Float: return Cls::Num;
    case TypeClass::Date: return Cls::Date;
    case TypeClass::Binary: return Cls::Bin;
    default: return Cls::Unknown;
  }
}

// An emitted expression.
struct E {
  QString sql;
  SqlType type;
  bool column = false;   // a column reference
  bool affinity = false; // SQLite applies the column's affinity in comparisons
  bool nocase = false;   // its collation is NOCASE
  bool literal = false;  // a constant; value in `lit`
  Value lit;
};

QString quoteText(const QString& s) {
  QString q = s;
  q.replace(QLatin1Char('\''), QStringLiteral("''"));
  return QLatin1Char('\'') + q + QLatin1Char('\'');
}

QString sqlLiteral(const Value& v) {
  switch (v.kind) {
    case Value::Kind::Null: return QStringLiteral("NULL");
    case Value::Kind::Int: return v.i < 0 ? QStringLiteral("(%1)").arg(v.i) : QString::number(v.i);
    case Value::Kind::Real: {
      char buf[64];
      const auto res = std::to_chars(buf, buf + sizeof buf, v.r);
      QString s = QString::fromLatin1(buf, int(res.ptr - buf));
      if (!s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('e')) && !s.contains(QLatin1Char('n')))
        s += QStringLiteral(".0");
      if (!std::isfinite(v.r)) s = QStringLiteral("NULL");
      return v.r < 0 ? QLatin1Char('(') + s + QLatin1Char(')') : s;
    }
    case Value::Kind::Text: return quoteText(v.s);
    case Value::Kind::Blob: return QStringLiteral("X'%1'").arg(QString::fromLatin1(v.b.toHex()));
  }
  return QStringLiteral("NULL");
}

E literalE(const Value& v, const SqlType& t) {
  E e;
  e.sql = sqlLiteral(v);
  e.type = v.isNull() ? (t.known() ? t : SqlType::null()) : t;
  e.literal = true;
  e.lit = v;
  return e;
}

// A declared type as SQLite accepts it: "nvarchar(max)" only as a quoted name.
QString typeText(const QString& declared) {
  if (declared.contains(QLatin1Char('(')) && declared.contains(QLatin1String("max"), Qt::CaseInsensitive))
    return Emitter::quote(declared);
  return declared;
}

bool hasCasedLetters(const QString& s) {
  for (QChar c : s)
    if (c.toLower() != c.toUpper()) return true;
  return false;
}

int sourceCode(const SqlType& t) { return static_cast<int>(t.cls) <= 1 ? 0 : static_cast<int>(t.cls); }

bool isAggregateName(const QString& n) {
  return n == QLatin1String("sum") || n == QLatin1String("count") || n == QLatin1String("min") ||
         n == QLatin1String("max") || n == QLatin1String("avg") || n == QLatin1String("count_big");
}

// Value conversion that CONVERT/CAST and implicit conversions perform.
Value convertValue(const SqlType& target, const Value& v, int style, const SqlType& source) {
  switch (target.cls) {
    case TypeClass::Text:
      return value::toText(v, target.length == 0 ? -1 : target.length, target.fixed, style, sourceCode(source),
                           source.exactScale());
    case TypeClass::Guid: return value::toText(v, 36, false, style, sourceCode(source), 0);
    case TypeClass::Int: return value::toInt(v, target.name.isEmpty() ? QStringLiteral("int") : target.name);
    case TypeClass::Bit: return value::toBit(v);
    case TypeClass::Decimal: return value::toDecimal(v, target.precision, target.scale);
    case TypeClass::Money: return value::toMoney(v);
    case TypeClass::Float: return value::toFloat(v);
    case TypeClass::Date: {
      Value d = source.cls == TypeClass::Date && v.kind == Value::Kind::Text ? v : value::toDateTime(v, style);
      if (target.name == QLatin1String("date") && d.kind == Value::Kind::Text)
        d = value::toDateTime(Value::text(d.s.left(10)), 0);
      return d;
    }
    case TypeClass::Binary: return value::toBinary(v, target.length == 0 ? -1 : target.length, target.fixed);
    default: return v;
  }
}

bool implicitlySame(const SqlType& from, const SqlType& to) {
  if (!to.known() || from.cls == TypeClass::Null) return true;
  switch (to.cls) {
    case TypeClass::Text: return (from.cls == TypeClass::Text || from.cls == TypeClass::Guid) && !to.fixed;
    case TypeClass::Guid: return from.cls == TypeClass::Guid || from.cls == TypeClass::Text;
    case TypeClass::Int:
      return (from.cls == TypeClass::Int || from.cls == TypeClass::Bit) &&
             (to.name != QLatin1String("tinyint") && to.name != QLatin1String("smallint"));
    case TypeClass::Bit: return from.cls == TypeClass::Bit;
    case TypeClass::Decimal:
      return from.cls == TypeClass::Int || from.cls == TypeClass::Bit ||
             (from.cls == TypeClass::Decimal && from.scale <= to.scale);
    case TypeClass::Money:
      return from.cls == TypeClass::Money || from.cls == TypeClass::Int || from.cls == TypeClass::Bit;
    case TypeClass::Float: return from.isNumeric();
    case TypeClass::Date: return from.cls == TypeClass::Date && to.name != QLatin1String("date");
    case TypeClass::Binary: return from.cls == TypeClass::Binary && !to.fixed;
    default: return true;
  }
}

const QString kInternalFilter = QStringLiteral(
    "name NOT LIKE 'sqlite\\_%' ESCAPE '\\' AND name NOT LIKE '\\_\\_ws\\_%' ESCAPE '\\'");

long long schemaOffset(const QString& schema) {
  if (schema == QLatin1String("main")) return 0;
  if (schema == QLatin1String("temp")) return 1LL << 28;
  if (schema == QLatin1String("tempdb")) return 2LL << 28;
  return 3LL << 28;
}

// ---------------------------------------------------------------------------
// Scopes

struct ScopeSource {
  QString exposed;
  bool isTable = false;
  std::shared_ptr<const TableMeta> table;
  std::vector<OutputColumn> columns;  // derived tables and catalogs
  bool columnsKnown = true;
  QString sql;
  QString schema;
  QString tableName;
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

// Thrown when an aggregate inside a subquery belongs to the enclosing select `scopeId`.
struct NeedHoist {
  int scopeId;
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
};

}  // namespace

// ---------------------------------------------------------------------------

struct Emitter::Impl {
  EmitEnv env;
  const Batch& batch;
  std::vector<Binding> bindings;
  QHash<QString, int> varSlots;
  QHash<int, int> paramSlots;
  int scopeCounter = 0;
  Hoist* hoist = nullptr;                            // the hoisted select being emitted
  bool hoistSuspended = false;                       // emitting inside the hoisted select itself
  std::vector<const Scope*>* resolvedScopes = nullptr;  // where column references resolved

  Impl(const EmitEnv& e, const Batch& b) : env(e), batch(b) {}

  void reset() {
    bindings.clear();
    varSlots.clear();
    paramSlots.clear();
  }

  [[noreturn]] void fail(const QString& message, const SourcePos& pos) const {
    throw db::Error(QStringLiteral("%1 at %2").arg(message, pos.text()), batch.text);
  }
  [[noreturn]] void unsupported(const QString& construct, const SourcePos& pos) const {
    fail(QStringLiteral("Unsupported T-SQL construct '%1'").arg(construct), pos);
  }

  // Runs one public translation step; an outer aggregate that no enclosing
  // select can take becomes an error naming the construct.
  template <typename F>
  auto step(const SourcePos& pos, F&& f) -> decltype(f()) {
    try {
      return f();
    } catch (const NeedHoist&) {
      unsupported(QStringLiteral("aggregate of an outer query in a subquery"), pos);
    }
  }

  // ---- names ---------------------------------------------------------------

  QString schemaOf(const ObjectName& n, const SourcePos& pos) const {
    if (n.isTemp()) return QStringLiteral("temp");
    const QString db = n.database.toLower();
    if (db.isEmpty()) return QStringLiteral("main");
    if (db == QLatin1String("tempdb")) return QStringLiteral("tempdb");
    if (env.schema && env.schema->hasSchema(db) && db != QLatin1String("temp") && db != QLatin1String("main"))
      return db;
    fail(QStringLiteral("Database '%1' is not available on the embedded account").arg(n.database), pos);
  }

  static bool isSysObjects(const ObjectName& n) {
    return n.name.compare(QLatin1String("sysobjects"), Qt::CaseInsensitive) == 0 &&
           (n.schema.isEmpty() || n.schema.compare(QLatin1String("dbo"), Qt::CaseInsensitive) == 0);
  }
  static bool isInformationTables(const ObjectName& n) {
    return n.schema.compare(QLatin1String("information_schema"), Qt::CaseInsensitive) == 0 &&
           n.name.compare(QLatin1String("tables"), Qt::CaseInsensitive) == 0;
  }

  QString catalogSchema(const ObjectName& n, const SourcePos& pos) const {
    if (n.database.isEmpty()) return QStringLiteral("main");
    ObjectName copy = n;
    copy.name = QStringLiteral("x");
    return schemaOf(copy, pos);
  }

  ScopeSource catalogSource(const ObjectName& n, const QString& alias, const SourcePos& pos) {
    ScopeSource src;
    const QString schema = catalogSchema(n, pos);
    const QString master = quote(schema) + QStringLiteral(".sqlite_master");
    src.exposed = alias.isEmpty() ? n.name : alias;
    auto col = [](const QString& name, const SqlType& t, bool nocase) {
      OutputColumn c;
      c.name = name;
      c.type = t;
      c.nocase = nocase;
      return c;
    };
    if (isSysObjects(n)) {
      src.columns = {col(QStringLiteral("name"), SqlType::text(128, true), true),
                     col(QStringLiteral("id"), SqlType::integer(), false),
                     col(QStringLiteral("xtype"), SqlType::text(2, false, true), true),
                     col(QStringLiteral("type"), SqlType::text(2, false, true), true),
                     col(QStringLiteral("uid"), SqlType::integer("smallint"), false),
                     col(QStringLiteral("parent_obj"), SqlType::integer(), false)};
      src.sql = QStringLiteral(
                    "(SELECT name COLLATE NOCASE AS \"name\", rowid + %1 AS \"id\", "
                    "(CASE type WHEN 'table' THEN 'U' ELSE 'V' END) COLLATE NOCASE AS \"xtype\", "
                    "(CASE type WHEN 'table' THEN 'U' ELSE 'V' END) COLLATE NOCASE AS \"type\", 1 AS \"uid\", "
                    "0 AS \"parent_obj\" FROM %2 WHERE type IN ('table','view') AND %3) AS %4")
                    .arg(schemaOffset(schema))
                    .arg(master, kInternalFilter, quote(src.exposed));
    } else {
      src.columns = {col(QStringLiteral("TABLE_CATALOG"), SqlType::text(128, true), true),
                     col(QStringLiteral("TABLE_SCHEMA"), SqlType::text(128, true), true),
                     col(QStringLiteral("TABLE_NAME"), SqlType::text(128, true), true),
                     col(QStringLiteral("TABLE_TYPE"), SqlType::text(10, false), true)};
      const QString catalog = schema == QLatin1String("main") ? env.databaseName : schema;
      src.sql = QStringLiteral(
                    "(SELECT %1 COLLATE NOCASE AS \"TABLE_CATALOG\", 'dbo' COLLATE NOCASE AS \"TABLE_SCHEMA\", "
                    "name COLLATE NOCASE AS \"TABLE_NAME\", "
                    "(CASE type WHEN 'table' THEN 'BASE TABLE' ELSE 'VIEW' END) COLLATE NOCASE AS \"TABLE_TYPE\" "
                    "FROM %2 WHERE type IN ('table','view') AND %3) AS %4")
                    .arg(quoteText(catalog), master, kInternalFilter, quote(src.exposed));
    }
    return src;
  }

  // ---- bindings ------------------------------------------------------------

  QString slotFor(const Binding& b) {
    if (b.kind == Binding::Kind::Variable) {
      auto it = varSlots.find(b.name);
      if (it != varSlots.end()) return QStringLiteral("?%1").arg(it.value());
      bindings.push_back(b);
      varSlots.insert(b.name, int(bindings.size()));
      return QStringLiteral("?%1").arg(bindings.size());
    }
    auto it = paramSlots.find(b.ordinal);
    if (it != paramSlots.end()) return QStringLiteral("?%1").arg(it.value());
    bindings.push_back(b);
    paramSlots.insert(b.ordinal, int(bindings.size()));
    return QStringLiteral("?%1").arg(bindings.size());
  }

  // ---- conversions ---------------------------------------------------------

  E asNumber(const E& x) {
    const Cls c = clsOf(x.type);
    if (c == Cls::Num || c == Cls::Null) return x;
    if (x.literal) {
      try {
        const Value v = value::toNumber(x.lit);
        return literalE(v, v.kind == Value::Kind::Int ? SqlType::integer() : SqlType::floating());
      } catch (const SqlError&) {
      }
    }
    E e;
    e.sql = QStringLiteral("ws_num(%1)").arg(x.sql);
    e.type = SqlType::unknown();
    return e;
  }

  E asText(const E& x) {
    const Cls c = clsOf(x.type);
    if (c == Cls::Text || c == Cls::Null || c == Cls::Unknown) return x;
    return convertTo(SqlType::text(-1, true), x, 0);
  }

  // CONVERT(target, x, style) and implicit conversions.
  E convertTo(const SqlType& target, const E& x, int style) {
    if (!target.known()) return x;
    if (x.type.cls == TypeClass::Null) {
      E e;
      e.sql = QStringLiteral("NULL");
      e.type = target;
      e.literal = true;
      return e;
    }
    if (x.literal) {
      try {
        return literalE(convertValue(target, x.lit, style, x.type), target);
      } catch (const SqlError&) {
        // converted at run time, where SQL Server raises the error too
      }
    }
    E e;
    e.type = target;
    const Cls from = clsOf(x.type);
    const QString src = QString::number(sourceCode(x.type));
    const QString scale = QString::number(x.type.exactScale());
    switch (target.cls) {
      case TypeClass::Text:
      case TypeClass::Guid: {
        const int len = target.cls == TypeClass::Guid ? 36 : (target.length == 0 ? -1 : target.length);
        if (from == Cls::Text && !target.fixed &&
            (len < 0 || (x.type.length > 0 && x.type.length <= len))) {
          E same = x;
          same.type = target;
          if (x.type.length > 0 && target.length < 0) same.type.length = x.type.length;
          return same;
        }
        e.sql = QStringLiteral("ws_to_text(%1, %2, %3, %4, %5, %6)")
                    .arg(x.sql)
                    .arg(len)
                    .arg(target.fixed ? 1 : 0)
                    .arg(style)
                    .arg(src, scale);
        return e;
      }
      case TypeClass::Int:
        if ((x.type.cls == TypeClass::Int || x.type.cls == TypeClass::Bit) &&
            (target.name == QLatin1String("int") || target.name == QLatin1String("bigint") ||
             x.type.name == target.name)) {
          E same = x;
          same.type = target;
          same.column = false;
          return same;
        }
        e.sql = target.name == QLatin1String("int") ? QStringLiteral("ws_to_int(%1)").arg(x.sql)
                                                    : QStringLiteral("ws_to_int(%1, '%2')").arg(x.sql, target.name);
        return e;
      case TypeClass::Bit:
        if (x.type.cls == TypeClass::Bit) return retype(x, target);
        e.sql = QStringLiteral("ws_to_bit(%1)").arg(x.sql);
        return e;
      case TypeClass::Decimal:
        if (x.type.cls == TypeClass::Int || x.type.cls == TypeClass::Bit ||
            (x.type.cls == TypeClass::Decimal && x.type.scale <= target.scale &&
             x.type.precision - x.type.scale <= target.precision - target.scale))
          return retype(x, target);
        e.sql = QStringLiteral("ws_to_decimal(%1, %2, %3)").arg(x.sql).arg(target.precision).arg(target.scale);
        return e;
      case TypeClass::Money:
        if (x.type.cls == TypeClass::Money || x.type.cls == TypeClass::Int || x.type.cls == TypeClass::Bit)
          return retype(x, target);
        // a row version reads as its eight bytes whether kept as bytes or as a counter
        e.sql = x.type.cls == TypeClass::Binary ? QStringLiteral("ws_to_money(ws_to_binary(%1, 8, 1))").arg(x.sql)
                                                : QStringLiteral("ws_to_money(%1)").arg(x.sql);
        return e;
      case TypeClass::Float:
        if (x.type.cls == TypeClass::Float) return retype(x, target);
        if (from == Cls::Num) {
          e.sql = QStringLiteral("CAST(%1 AS REAL)").arg(x.sql);
          return e;
        }
        e.sql = QStringLiteral("ws_to_float(%1)").arg(x.sql);
        return e;
      case TypeClass::Date:
        if (target.name == QLatin1String("date")) {
          e.sql = QStringLiteral("ws_to_datetime(substr(ws_to_text(%1, -1, 0, 121, %2, 0), 1, 10))").arg(x.sql, src);
          if (from == Cls::Text) e.sql = QStringLiteral("ws_to_datetime(substr(ws_to_datetime(%1, %2), 1, 10))")
                                             .arg(x.sql)
                                             .arg(style);
          return e;
        }
        if (from == Cls::Date) return retype(x, target);
        e.sql = style ? QStringLiteral("ws_to_datetime(%1, %2)").arg(x.sql).arg(style)
                      : QStringLiteral("ws_to_datetime(%1)").arg(x.sql);
        return e;
      case TypeClass::Binary:
        if (x.type.cls == TypeClass::Binary && !target.fixed && target.length < 0) return retype(x, target);
        e.sql = QStringLiteral("ws_to_binary(%1, %2, %3)")
                    .arg(x.sql)
                    .arg(target.length == 0 ? -1 : target.length)
                    .arg(target.fixed ? 1 : 0);
        return e;
      default: return x;
    }
  }

  static E retype(const E& x, const SqlType& t) {
    E e = x;
    e.type = t;
    e.column = false;
    return e;
  }

  // Implicit conversion to a column's or variable's type.
  E coerce(const E& x, const SqlType& target) {
    if (!target.known()) return x;
    if (implicitlySame(x.type, target)) return x;
    if (!x.type.known() && x.type.cls != TypeClass::Null) {
      // the value's type is decided at run time: convert unless it is text going into text
      if (target.cls == TypeClass::Text && !target.fixed) {
        E e;
        e.sql = QStringLiteral("ws_to_text(%1, -1, 0, 0, 0, 0)").arg(x.sql);
        e.type = target;
        return e;
      }
    }
    return convertTo(target, x, 0);
  }

  // ---- expressions ---------------------------------------------------------

  E expr(const Expr& x, const Scope& sc) {
    switch (x.kind) {
      case ExprKind::Literal: return literal(x);
      case ExprKind::Column: return column(x, sc);
      case ExprKind::Variable: {
        const QString key = x.name.toLower();
        const SqlType* t = env.variableType ? env.variableType(key) : nullptr;
        if (!t) fail(QStringLiteral("Must declare the scalar variable \"%1\"").arg(x.name), x.pos);
        E e;
        e.sql = slotFor(Binding{Binding::Kind::Variable, key, -1});
        e.type = *t;
        return e;
      }
      case ExprKind::Parameter: {
        E e;
        e.sql = slotFor(Binding{Binding::Kind::Parameter, QString(), x.ordinal});
        e.type = env.parameterType ? env.parameterType(x.ordinal) : SqlType::unknown();
        return e;
      }
      case ExprKind::Unary: return unary(x, sc);
      case ExprKind::Binary: return arithmetic(x.op, expr(*x.args[0], sc), expr(*x.args[1], sc), x.pos);
      case ExprKind::Compare: return compare(x.op, expr(*x.args[0], sc), expr(*x.args[1], sc));
      case ExprKind::And:
      case ExprKind::Or: {
        QStringList parts;
        for (const ExprPtr& a : x.args) parts << expr(*a, sc).sql;
        return boolean(QLatin1Char('(') + parts.join(x.kind == ExprKind::And ? QStringLiteral(" AND ")
                                                                               : QStringLiteral(" OR ")) +
                       QLatin1Char(')'));
      }
      case ExprKind::Not: return boolean(QStringLiteral("(NOT %1)").arg(expr(*x.args[0], sc).sql));
      case ExprKind::IsNull: {
        const E a = expr(*x.args[0], sc);
        return boolean(QStringLiteral("(%1 IS %2NULL)").arg(a.sql, x.negated ? QStringLiteral("NOT ") : QString()));
      }
      case ExprKind::Like: return like(x, sc);
      case ExprKind::Between: {
        const E a = expr(*x.args[0], sc);
        const E lo = expr(*x.args[1], sc);
        const E hi = expr(*x.args[2], sc);
        const QString s = QStringLiteral("(%1 AND %2)").arg(compare(">=", a, lo).sql, compare("<=", a, hi).sql);
        return boolean(x.negated ? QStringLiteral("(NOT %1)").arg(s) : s);
      }
      case ExprKind::InList: return inList(x, sc);
      case ExprKind::InQuery: {
        const E a = expr(*x.args[0], sc);
        const EmittedSql sub = subquery(*x.query, sc);
        QString left = a.sql;
        const SqlType st = sub.columns.empty() ? SqlType::unknown() : sub.columns[0].type;
        const Cls ca = clsOf(a.type), cs = clsOf(st);
        if ((ca == Cls::Text || (ca == Cls::Unknown && cs == Cls::Text)) && !(a.column && a.nocase))
          left = QStringLiteral("%1 COLLATE NOCASE").arg(a.sql);
        else if (ca == Cls::Num && cs == Cls::Text && !a.column)
          left = a.sql;  // SQLite applies the column's affinity
        return boolean(QStringLiteral("(%1 %2IN (%3))").arg(left, x.negated ? QStringLiteral("NOT ") : QString(), sub.sql));
      }
      case ExprKind::Exists: {
        const EmittedSql sub = subquery(*x.query, sc);
        return boolean(QStringLiteral("(EXISTS (%1))").arg(sub.sql));
      }
      case ExprKind::Subquery: {
        const EmittedSql sub = subquery(*x.query, sc);
        E e;
        e.sql = QStringLiteral("(%1)").arg(sub.sql);
        if (!sub.columns.empty()) {
          e.type = sub.columns[0].type;
          e.nocase = sub.columns[0].nocase;
        }
        return e;
      }
      case ExprKind::Case: return caseExpr(x, sc);
      case ExprKind::Function: return function(x, sc);
      case ExprKind::Convert: {
        const SqlType target = typeOf(x.type, true, x.pos);
        const E a = expr(*x.args[0], sc);
        int style = 0;
        if (x.args.size() > 1) {
          const E s = expr(*x.args[1], sc);
          if (!s.literal || s.lit.kind != Value::Kind::Int)
            fail(QStringLiteral("The style of CONVERT must be a whole number"), x.pos);
          style = int(s.lit.i);
        }
        return convertTo(target, a, style);
      }
    }
    fail(QStringLiteral("Unsupported expression"), x.pos);
  }

  SqlType typeOf(const TypeSpec& t, bool inConvert, const SourcePos& pos) const {
    SqlType st = typeFromName(t.name, t.arg1, t.arg2, t.hasArg1, t.hasArg2, t.isMax, inConvert);
    if (st.cls == TypeClass::Unknown) unsupported(QStringLiteral("data type %1").arg(t.name), pos);
    return st;
  }

  static E boolean(const QString& sql) {
    E e;
    e.sql = sql;
    e.type = SqlType::integer();
    return e;
  }

  E literal(const Expr& x) {
    switch (x.literal) {
      case LiteralKind::Null: {
        E e;
        e.sql = QStringLiteral("NULL");
        e.type = SqlType::null();
        e.literal = true;
        return e;
      }
      case LiteralKind::Integer: {
        bool ok = false;
        const long long v = x.text.toLongLong(&ok);
        if (ok) {
          SqlType t = (v >= INT32_MIN && v <= INT32_MAX) ? SqlType::integer() : SqlType::decimal(19, 0);
          return literalE(Value::integer(v), t);
        }
        return literalE(Value::real(x.text.toDouble()), SqlType::decimal(38, 0));
      }
      case LiteralKind::Decimal: {
        const int dot = int(x.text.indexOf(QLatin1Char('.')));
        int scale = dot < 0 ? 0 : int(x.text.size()) - dot - 1;
        QString digits = x.text;
        digits.remove(QLatin1Char('.'));
        while (digits.startsWith(QLatin1Char('0')) && digits.size() > 1) digits.remove(0, 1);
        const int precision = std::max<int>(int(digits.size()), scale);
        QString t = x.text;
        if (t.startsWith(QLatin1Char('.'))) t.prepend(QLatin1Char('0'));
        if (t.endsWith(QLatin1Char('.'))) t.append(QLatin1Char('0'));
        E e = literalE(Value::real(t.toDouble()), SqlType::decimal(std::min(38, std::max(1, precision)), scale));
        e.sql = t;
        return e;
      }
      case LiteralKind::Float: return literalE(Value::real(x.text.toDouble()), SqlType::floating());
      case LiteralKind::String:
      case LiteralKind::NString:
        return literalE(Value::text(x.text), SqlType::text(std::max<int>(1, int(x.text.size())),
                                                           x.literal == LiteralKind::NString));
      case LiteralKind::Binary: {
        QString hex = x.text;
        if (hex.size() % 2) hex.prepend(QLatin1Char('0'));
        const QByteArray b = QByteArray::fromHex(hex.toLatin1());
        return literalE(Value::blob(b), SqlType::binary(int(b.size())));
      }
    }
    return E();
  }

  // Resolves a column reference against the scopes.
  static bool findColumn(const ScopeSource& src, const QString& col, E& out) {
    if (src.isTable) {
      if (!src.table || !src.table->exists) {
        out.affinity = true;  // a table SQLite knows better; it applies the column's affinity
        return false;
      }
      const ColumnMeta* c = src.table->column(col);
      if (!c) return false;
      out.type = c->type;
      out.nocase = c->nocase;
      // a view's computed column has no affinity
      out.affinity = !(src.table->isView && c->declaredType.isEmpty());
      return true;
    }
    for (const OutputColumn& oc : src.columns) {
      if (oc.name.compare(col, Qt::CaseInsensitive) == 0) {
        out.type = oc.type;
        out.nocase = oc.nocase;
        out.affinity = oc.affinity;
        return true;
      }
    }
    return false;
  }

  E column(const Expr& x, const Scope& sc) {
    QStringList parts;
    for (const QString& p : x.parts)
      if (!p.isEmpty()) parts << p;
    const QString col = parts.last();
    const QString qualifier = parts.size() >= 2 ? parts[parts.size() - 2] : QString();
    E e;
    e.column = true;
    e.sql = qualifier.isEmpty() ? quote(col) : quote(qualifier) + QLatin1Char('.') + quote(col);
    for (const Scope* s = &sc; s; s = s->outer) {
      if (qualifier.isEmpty()) {
        if (s == &sc && s->outputs) {
          for (const OutputColumn& oc : *s->outputs) {
            if (oc.name.compare(col, Qt::CaseInsensitive) == 0) {
              e.type = oc.type;
              e.nocase = oc.nocase;
              return e;
            }
          }
        }
        for (const ScopeSource& src : s->sources)
          if (findColumn(src, col, e)) return resolved(e, s);
      } else {
        for (const ScopeSource& src : s->sources) {
          if (src.exposed.compare(qualifier, Qt::CaseInsensitive) == 0) {
            findColumn(src, col, e);
            return resolved(e, s);
          }
        }
      }
    }
    return e;
  }

  // A column found in scope `s`: noted for aggregate ownership, and taken
  // from the derived table when `s` is a hoisted select.
  E resolved(E e, const Scope* s) {
    if (resolvedScopes) resolvedScopes->push_back(s);
    if (hoist && !hoistSuspended && s == hoist->target) e.sql = hoistRef(e.sql);
    return e;
  }

  QString hoistRef(const QString& innerSql) {
    auto it = hoist->aliasBySql.find(innerSql);
    QString alias;
    if (it != hoist->aliasBySql.end()) {
      alias = it.value();
    } else {
      alias = QStringLiteral("__ws_h%1").arg(hoist->innerItems.size());
      hoist->aliasBySql.insert(innerSql, alias);
      hoist->innerItems << innerSql + QStringLiteral(" AS ") + quote(alias);
    }
    return QStringLiteral("\"__ws_g\".") + quote(alias);
  }

  E unary(const Expr& x, const Scope& sc) {
    const E a = expr(*x.args[0], sc);
    if (x.op == QLatin1String("+")) return a;
    if (x.op == QLatin1String("~")) {
      E e;
      e.sql = QStringLiteral("(~%1)").arg(asNumber(a).sql);
      e.type = a.type.known() ? a.type : SqlType::integer();
      return e;
    }
    if (a.literal && a.lit.kind == Value::Kind::Int) return literalE(Value::integer(-a.lit.i), a.type);
    if (a.literal && a.lit.kind == Value::Kind::Real) {
      E e = literalE(Value::real(-a.lit.r), a.type);
      return e;
    }
    const E n = asNumber(a);
    E e;
    e.sql = QStringLiteral("(-%1)").arg(n.sql);
    e.type = n.type;
    return e;
  }

  E arithmetic(const QString& op, const E& l, const E& r, const SourcePos& pos) {
    const Cls cl = clsOf(l.type), cr = clsOf(r.type);
    if (op == QLatin1String("&") || op == QLatin1String("|") || op == QLatin1String("^")) {
      E e;
      e.sql = QStringLiteral("(%1 %2 %3)").arg(asNumber(l).sql, op, asNumber(r).sql);
      e.type = SqlType::integer();
      return e;
    }
    if (op == QLatin1String("+")) {
      if (cl == Cls::Null || cr == Cls::Null) {
        E e;
        e.sql = QStringLiteral("NULL");
        e.type = cl == Cls::Null ? r.type : l.type;
        return e;
      }
      if (cl == Cls::Text && cr == Cls::Text) {
        E e;
        e.sql = QStringLiteral("(%1 || %2)").arg(l.sql, r.sql);
        const bool unicode = l.type.name.startsWith(QLatin1Char('n')) || r.type.name.startsWith(QLatin1Char('n'));
        const int len = (l.type.length < 0 || r.type.length < 0 || l.type.length == 0 || r.type.length == 0)
                            ? -1
                            : std::min(8000, l.type.length + r.type.length);
        e.type = SqlType::text(len, unicode);
        return e;
      }
      if (cl == Cls::Date && cr == Cls::Num) return dateAddDays(l, r);
      if (cl == Cls::Num && cr == Cls::Date) return dateAddDays(r, l);
      if ((cl == Cls::Num || cl == Cls::Text) && (cr == Cls::Num || cr == Cls::Text) && (cl == Cls::Num || cr == Cls::Num))
        return numeric('+', asNumber(l), asNumber(r));
      E e;
      e.sql = QStringLiteral("ws_add(%1, %2)").arg(l.sql, r.sql);
      e.type = SqlType::unknown();
      return e;
    }
    if (op == QLatin1String("-") && cl == Cls::Date && cr == Cls::Num) {
      E neg;
      neg.sql = QStringLiteral("(-%1)").arg(r.sql);
      neg.type = r.type;
      return dateAddDays(l, neg);
    }
    if (op.size() != 1) fail(QStringLiteral("Unsupported operator '%1'").arg(op), pos);
    return numeric(op[0].toLatin1(), asNumber(l), asNumber(r));
  }

  E dateAddDays(const E& date, const E& days) {
    E e;
    e.sql = QStringLiteral("ws_dateadd('day', %1, %2)").arg(days.sql, date.sql);
    e.type = SqlType::dateTime();
    return e;
  }

  E numeric(char op, const E& l, const E& r) {
    const SqlType rt = arithmeticType(op, l.type, r.type);
    E e;
    e.type = rt;
    const bool intL = l.type.cls == TypeClass::Int || l.type.cls == TypeClass::Bit;
    const bool intR = r.type.cls == TypeClass::Int || r.type.cls == TypeClass::Bit;
    QString sql;
    if (op == '/') {
      const int mode = (intL && intR) ? 1 : (l.type.isNumeric() && r.type.isNumeric() ? 0 : 2);
      sql = QStringLiteral("ws_div(%1, %2, %3)").arg(l.sql, r.sql).arg(mode);
    } else if (op == '%') {
      sql = QStringLiteral("ws_mod(%1, %2)").arg(l.sql, r.sql);
    } else {
      sql = QStringLiteral("(%1 %2 %3)").arg(l.sql, QString(QLatin1Char(op)), r.sql);
    }
    if ((rt.cls == TypeClass::Decimal || rt.cls == TypeClass::Money) && !(intL && intR) && rt.exactScale() < 15)
      sql = QStringLiteral("ws_round_scale(%1, %2)").arg(sql).arg(rt.exactScale());
    e.sql = sql;
    return e;
  }

  // Comparison with SQL Server's conversions and the default collation.
  E compare(const QString& op, const E& l, const E& r) {
    const Cls cl = clsOf(l.type), cr = clsOf(r.type);
    auto native = [&](const QString& a, const QString& b, bool collate) {
      return boolean(QStringLiteral("(%1 %2 %3%4)").arg(a, op, b, collate ? QStringLiteral(" COLLATE NOCASE") : QString()));
    };
    if (cl == Cls::Null || cr == Cls::Null) return native(l.sql, r.sql, false);
    if (cl == Cls::Unknown || cr == Cls::Unknown) {
      // A column (SQLite gives it affinity) against a constant or another column.
      const bool lcol = l.column && l.affinity, rcol = r.column && r.affinity;
      if ((lcol && (r.literal || rcol)) || (rcol && l.literal)) {
        const E& lit = l.literal ? l : r;
        const E& col = l.literal ? r : l;
        bool collate = false;
        if (lit.literal && lit.lit.kind == Value::Kind::Text) collate = hasCasedLetters(lit.lit.s) && !col.nocase;
        if (!lit.literal) collate = !(l.nocase || r.nocase) && (cl == Cls::Text || cr == Cls::Text);
        if (cl == Cls::Date || cr == Cls::Date) return dateCompare(op, l, r);
        if ((cl == Cls::Num && lit.literal && lit.lit.kind == Value::Kind::Text) ||
            (cr == Cls::Num && lit.literal && lit.lit.kind == Value::Kind::Text)) {
          const E a = cl == Cls::Num ? l : asNumber(l);
          const E b = cr == Cls::Num ? r : asNumber(r);
          return native(a.sql, b.sql, false);
        }
        return native(l.sql, r.sql, collate);
      }
      if ((cl == Cls::Text && rcol) || (cr == Cls::Text && lcol))
        return native(l.sql, r.sql, !((lcol && l.nocase) || (rcol && r.nocase)));
      return boolean(QStringLiteral("(ws_cmp(%1, %2) %3 0)").arg(l.sql, r.sql, op));
    }
    if (cl == cr) {
      if (cl == Cls::Text) {
        const bool nocaseNative = (l.column && l.nocase) || (!l.column && r.column && r.nocase);
        return native(l.sql, r.sql, !nocaseNative);
      }
      return native(l.sql, r.sql, false);
    }
    if ((cl == Cls::Num && cr == Cls::Text) || (cl == Cls::Text && cr == Cls::Num))
      return native(asNumber(l).sql, asNumber(r).sql, false);
    if (cl == Cls::Date || cr == Cls::Date) return dateCompare(op, l, r);
    if ((cl == Cls::Bin && cr == Cls::Text && r.literal) || (cr == Cls::Bin && cl == Cls::Text && l.literal)) {
      const E& t = cl == Cls::Text ? l : r;
      const E b = literalE(value::toBinary(t.lit, -1, false), SqlType::binary(-1));
      return cl == Cls::Text ? native(b.sql, r.sql, false) : native(l.sql, b.sql, false);
    }
    return boolean(QStringLiteral("(ws_cmp(%1, %2) %3 0)").arg(l.sql, r.sql, op));
  }

  E dateCompare(const QString& op, const E& l, const E& r) {
    auto toDate = [&](const E& x) -> E {
      if (clsOf(x.type) == Cls::Date) return x;
      if (clsOf(x.type) == Cls::Text || x.literal) return convertTo(SqlType::dateTime(), x, 0);
      return x;
    };
    const E a = toDate(l), b = toDate(r);
    if (clsOf(a.type) == Cls::Date && clsOf(b.type) == Cls::Date)
      return boolean(QStringLiteral("(%1 %2 %3)").arg(a.sql, op, b.sql));
    return boolean(QStringLiteral("(ws_cmp(%1, %2) %3 0)").arg(l.sql, r.sql, op));
  }

  E like(const Expr& x, const Scope& sc) {
    E a = expr(*x.args[0], sc);
    if (clsOf(a.type) == Cls::Date || clsOf(a.type) == Cls::Num) a = asText(a);
    const E p = expr(*x.args[1], sc);
    E esc;
    const bool hasEscape = x.args.size() > 2;
    if (hasEscape) esc = expr(*x.args[2], sc);
    const bool simple = p.literal && p.lit.kind == Value::Kind::Text && !p.lit.s.contains(QLatin1Char('['));
    QString s;
    if (simple) {
      s = QStringLiteral("(%1 LIKE %2%3)").arg(a.sql, p.sql, hasEscape ? QStringLiteral(" ESCAPE ") + esc.sql : QString());
    } else {
      s = hasEscape ? QStringLiteral("(ws_like(%1, %2, %3) = 1)").arg(a.sql, p.sql, esc.sql)
                    : QStringLiteral("(ws_like(%1, %2) = 1)").arg(a.sql, p.sql);
    }
    return boolean(x.negated ? QStringLiteral("(NOT %1)").arg(s) : s);
  }

  E inList(const Expr& x, const Scope& sc) {
    const E a = expr(*x.args[0], sc);
    std::vector<E> items;
    for (size_t k = 1; k < x.args.size(); ++k) items.push_back(expr(*x.args[k], sc));
    const Cls ca = clsOf(a.type);
    bool fallback = false;
    bool collate = false;
    QStringList parts;
    for (const E& it : items) {
      const Cls ci = clsOf(it.type);
      if (ci == Cls::Null) {
        parts << it.sql;
        continue;
      }
      if (ca == Cls::Unknown) {
        if (!(a.column && a.affinity) || !it.literal) {
          fallback = true;
          break;
        }
        if (it.lit.kind == Value::Kind::Text && hasCasedLetters(it.lit.s)) collate = true;
        parts << it.sql;
        continue;
      }
      if (ci == ca) {
        parts << it.sql;
        continue;
      }
      if (ca == Cls::Num && ci == Cls::Text) {
        parts << asNumber(it).sql;
        continue;
      }
      if (ca == Cls::Date && (ci == Cls::Text || it.literal)) {
        parts << convertTo(SqlType::dateTime(), it, 0).sql;
        continue;
      }
      if (ca == Cls::Text && ci == Cls::Num && it.literal) {
        parts << convertTo(SqlType::text(-1, true), it, 0).sql;
        continue;
      }
      fallback = true;
      break;
    }
    if (fallback) {
      QStringList ors;
      for (const E& it : items) ors << compare(QStringLiteral("="), a, it).sql;
      const QString s = QLatin1Char('(') + ors.join(QStringLiteral(" OR ")) + QLatin1Char(')');
      return boolean(x.negated ? QStringLiteral("(NOT %1)").arg(s) : s);
    }
    if (ca == Cls::Text && !(a.column && a.nocase)) collate = true;
    if (a.column && a.nocase) collate = false;
    const QString left = collate ? QStringLiteral("%1 COLLATE NOCASE").arg(a.sql) : a.sql;
    return boolean(QStringLiteral("(%1 %2IN (%3))")
                       .arg(left, x.negated ? QStringLiteral("NOT ") : QString(), parts.join(QStringLiteral(", "))));
  }

  E caseExpr(const Expr& x, const Scope& sc) {
    std::optional<E> operand;
    if (x.operand) operand = expr(*x.operand, sc);
    std::vector<QString> whens;
    std::vector<E> thens;
    for (size_t k = 0; k + 1 < x.args.size(); k += 2) {
      const E w = expr(*x.args[k], sc);
      whens.push_back(operand ? compare(QStringLiteral("="), *operand, w).sql : w.sql);
      thens.push_back(expr(*x.args[k + 1], sc));
    }
    std::optional<E> otherwise;
    if (x.elseExpr) otherwise = expr(*x.elseExpr, sc);
    SqlType t = SqlType::null();
    bool unknown = false;
    auto merge = [&](const E& e) {
      if (e.type.cls == TypeClass::Null) return;
      if (!e.type.known()) {
        unknown = true;
        return;
      }
      t = higherPrecedence(t, e.type);
    };
    for (const E& e : thens) merge(e);
    if (otherwise) merge(*otherwise);
    if (unknown) t = SqlType::unknown();
    QString s = QStringLiteral("(CASE");
    for (size_t k = 0; k < whens.size(); ++k) {
      const E v = t.known() && clsOf(thens[k].type) != clsOf(t) ? coerce(thens[k], t) : thens[k];
      s += QStringLiteral(" WHEN %1 THEN %2").arg(whens[k], v.sql);
    }
    if (otherwise) {
      const E v = t.known() && clsOf(otherwise->type) != clsOf(t) ? coerce(*otherwise, t) : *otherwise;
      s += QStringLiteral(" ELSE %1").arg(v.sql);
    }
    s += QStringLiteral(" END)");
    E e;
    e.sql = s;
    e.type = t.cls == TypeClass::Null ? SqlType::unknown() : t;
    return e;
  }

  // ---- functions -----------------------------------------------------------

  void argCount(const Expr& x, size_t min, size_t max) const {
    if (x.args.size() < min || x.args.size() > max) {
      fail(min == max ? QStringLiteral("The %1 function requires %2 argument(s)").arg(x.text).arg(min)
                      : QStringLiteral("The %1 function requires %2 to %3 arguments").arg(x.text).arg(min).arg(max),
           x.pos);
    }
  }

  static int literalInt(const E& e, int fallback) {
    if (e.literal && e.lit.kind == Value::Kind::Int) return int(e.lit.i);
    return fallback;
  }

  E call(const QString& sql, const SqlType& t) {
    E e;
    e.sql = sql;
    e.type = t;
    return e;
  }

  E function(const Expr& x, const Scope& sc) {
    const QString& n = x.text;
    if (isAggregateName(n)) return aggregate(x, sc);
    std::vector<E> a;
    if (n != QLatin1String("object_id"))
      for (const ExprPtr& arg : x.args) a.push_back(expr(*arg, sc));
    if (n == QLatin1String("isnull")) {
      argCount(x, 2, 2);
      SqlType t = a[0].type.known() ? a[0].type : a[1].type;
      E fallback = a[1];
      if (a[0].type.known() && clsOf(a[1].type) != clsOf(a[0].type)) fallback = coerce(a[1], a[0].type);
      E e = call(QStringLiteral("ifnull(%1, %2)").arg(a[0].sql, fallback.sql), t);
      if (a[0].type.cls == TypeClass::Text && a[0].type.length > 0 && a[1].type.cls == TypeClass::Text)
        e.type.length = a[0].type.length;
      return e;
    }
    if (n == QLatin1String("coalesce")) {
      if (a.empty()) argCount(x, 1, 1000);
      SqlType t = SqlType::null();
      bool unknown = false;
      for (const E& e : a) {
        if (e.type.cls == TypeClass::Null) continue;
        if (!e.type.known()) unknown = true;
        else t = higherPrecedence(t, e.type);
      }
      if (unknown) t = SqlType::unknown();
      QStringList parts;
      for (const E& e : a) parts << (t.known() && clsOf(e.type) != clsOf(t) ? coerce(e, t).sql : e.sql);
      return call(QStringLiteral("coalesce(%1)").arg(parts.join(QStringLiteral(", "))), t);
    }
    if (n == QLatin1String("nullif")) {
      argCount(x, 2, 2);
      return call(QStringLiteral("ws_nullif(%1, %2)").arg(a[0].sql, a[1].sql), a[0].type);
    }
    if (n == QLatin1String("abs")) {
      argCount(x, 1, 1);
      const E v = asNumber(a[0]);
      return call(QStringLiteral("abs(%1)").arg(v.sql), v.type);
    }
    if (n == QLatin1String("round")) {
      argCount(x, 2, 3);
      const E v = asNumber(a[0]);
      if (a.size() == 3) return call(QStringLiteral("ws_round(%1, %2, %3)").arg(v.sql, a[1].sql, a[2].sql), v.type);
      return call(QStringLiteral("ws_round(%1, %2)").arg(v.sql, a[1].sql), v.type);
    }
    if (n == QLatin1String("floor") || n == QLatin1String("ceiling")) {
      argCount(x, 1, 1);
      const E v = asNumber(a[0]);
      SqlType t = v.type;
      if (t.cls == TypeClass::Decimal) t = SqlType::decimal(t.precision, 0);
      return call(QStringLiteral("ws_%1(%2)").arg(n, v.sql), t);
    }
    if (n == QLatin1String("str")) {
      argCount(x, 1, 3);
      QStringList parts;
      for (const E& e : a) parts << e.sql;
      const int len = a.size() > 1 ? literalInt(a[1], 8000) : 10;
      return call(QStringLiteral("ws_str(%1)").arg(parts.join(QStringLiteral(", "))), SqlType::text(len, false));
    }
    if (n == QLatin1String("ltrim") || n == QLatin1String("rtrim") || n == QLatin1String("upper") ||
        n == QLatin1String("lower")) {
      argCount(x, 1, 1);
      const E v = asText(a[0]);
      SqlType t = v.type.cls == TypeClass::Text ? v.type : SqlType::text(-1, true);
      t.fixed = false;
      if (t.name == QLatin1String("char")) t.name = QStringLiteral("varchar");
      if (t.name == QLatin1String("nchar")) t.name = QStringLiteral("nvarchar");
      return call(QStringLiteral("%1(%2)").arg(n, v.sql), t);
    }
    if (n == QLatin1String("left")) {
      argCount(x, 2, 2);
      const E v = asText(a[0]);
      const int len = literalInt(a[1], -1);
      return call(QStringLiteral("substr(%1, 1, %2)").arg(v.sql, a[1].sql), SqlType::text(len, true));
    }
    if (n == QLatin1String("right")) {
      argCount(x, 2, 2);
      const E v = asText(a[0]);
      return call(QStringLiteral("ws_right(%1, %2)").arg(v.sql, a[1].sql), SqlType::text(literalInt(a[1], -1), true));
    }
    if (n == QLatin1String("substring")) {
      argCount(x, 3, 3);
      const E v = asText(a[0]);
      return call(QStringLiteral("ws_substring(%1, %2, %3)").arg(v.sql, a[1].sql, a[2].sql),
                  SqlType::text(literalInt(a[2], -1), true));
    }
    if (n == QLatin1String("len")) {
      argCount(x, 1, 1);
      return call(QStringLiteral("length(rtrim(%1))").arg(asText(a[0]).sql), SqlType::integer());
    }
    if (n == QLatin1String("charindex")) {
      argCount(x, 2, 3);
      QString s = QStringLiteral("ws_charindex(%1, %2").arg(asText(a[0]).sql, asText(a[1]).sql);
      if (a.size() == 3) s += QStringLiteral(", ") + a[2].sql;
      return call(s + QLatin1Char(')'), SqlType::integer());
    }
    if (n == QLatin1String("replace")) {
      argCount(x, 3, 3);
      const bool native = a[1].literal && a[1].lit.kind == Value::Kind::Text && !hasCasedLetters(a[1].lit.s) &&
                          !a[1].lit.s.isEmpty();
      return call(QStringLiteral("%1(%2, %3, %4)")
                      .arg(native ? QStringLiteral("replace") : QStringLiteral("ws_replace"), asText(a[0]).sql,
                           asText(a[1]).sql, asText(a[2]).sql),
                  SqlType::text(4000, true));
    }
    if (n == QLatin1String("replicate")) {
      argCount(x, 2, 2);
      int len = 8000;
      if (a[0].literal && a[0].lit.kind == Value::Kind::Text && a[1].literal && a[1].lit.kind == Value::Kind::Int)
        len = std::max<int>(1, int(a[0].lit.s.size() * a[1].lit.i));
      return call(QStringLiteral("ws_replicate(%1, %2)").arg(asText(a[0]).sql, a[1].sql),
                  SqlType::text(len, a[0].type.name.startsWith(QLatin1Char('n'))));
    }
    if (n == QLatin1String("space")) {
      argCount(x, 1, 1);
      return call(QStringLiteral("ws_replicate(' ', %1)").arg(a[0].sql),
                  SqlType::text(std::max(1, literalInt(a[0], 8000)), false));
    }
    if (n == QLatin1String("getdate") || n == QLatin1String("current_timestamp")) {
      argCount(x, 0, 0);
      return call(QStringLiteral("ws_getdate()"), SqlType::dateTime());
    }
    if (n == QLatin1String("getutcdate")) {
      argCount(x, 0, 0);
      return call(QStringLiteral("ws_getutcdate()"), SqlType::dateTime());
    }
    if (n == QLatin1String("dateadd") || n == QLatin1String("datediff") || n == QLatin1String("datepart")) {
      if (!value::isDatePart(x.op)) fail(QStringLiteral("'%1' is not a recognized %2 option").arg(x.op, n), x.pos);
      auto asDate = [&](const E& e) {
        return clsOf(e.type) == Cls::Date || clsOf(e.type) == Cls::Null ? e : convertTo(SqlType::dateTime(), e, 0);
      };
      if (n == QLatin1String("dateadd")) {
        argCount(x, 2, 2);
        return call(QStringLiteral("ws_dateadd('%1', %2, %3)").arg(x.op, a[0].sql, asDate(a[1]).sql),
                    SqlType::dateTime());
      }
      if (n == QLatin1String("datediff")) {
        argCount(x, 2, 2);
        return call(QStringLiteral("ws_datediff('%1', %2, %3)").arg(x.op, asDate(a[0]).sql, asDate(a[1]).sql),
                    SqlType::integer());
      }
      argCount(x, 1, 1);
      return call(QStringLiteral("ws_datepart('%1', %2)").arg(x.op, asDate(a[0]).sql), SqlType::integer());
    }
    if (n == QLatin1String("year") || n == QLatin1String("month") || n == QLatin1String("day")) {
      argCount(x, 1, 1);
      const E d = clsOf(a[0].type) == Cls::Date ? a[0] : convertTo(SqlType::dateTime(), a[0], 0);
      return call(QStringLiteral("ws_datepart('%1', %2)").arg(n, d.sql), SqlType::integer());
    }
    if (n == QLatin1String("newid")) {
      argCount(x, 0, 0);
      return call(QStringLiteral("ws_newid()"), SqlType::guid());
    }
    if (n == QLatin1String("isnumeric")) {
      argCount(x, 1, 1);
      return call(QStringLiteral("ws_isnumeric(%1)").arg(a[0].sql), SqlType::integer());
    }
    if (n == QLatin1String("object_id")) {
      argCount(x, 1, 2);
      return objectId(x);
    }
    fail(QStringLiteral("Unsupported function '%1'").arg(n), x.pos);
  }

  E objectId(const Expr& x) {
    const Expr& arg = *x.args[0];
    if (arg.kind != ExprKind::Literal || (arg.literal != LiteralKind::String && arg.literal != LiteralKind::NString))
      unsupported(QStringLiteral("OBJECT_ID of a non-constant name"), x.pos);
    QString typeFilter = QStringLiteral("type IN ('table','view')");
    if (x.args.size() > 1) {
      const Expr& t = *x.args[1];
      if (t.kind != ExprKind::Literal) unsupported(QStringLiteral("OBJECT_ID with a non-constant type"), x.pos);
      const QString ty = t.text.trimmed().toUpper();
      if (ty == QLatin1String("U")) typeFilter = QStringLiteral("type = 'table'");
      else if (ty == QLatin1String("V")) typeFilter = QStringLiteral("type = 'view'");
      else typeFilter = QStringLiteral("0");
    }
    // split the name: [db.][schema.]name with [brackets]
    QStringList parts;
    QString cur;
    bool inBracket = false;
    for (QChar c : arg.text) {
      if (c == QLatin1Char('[') && !inBracket) inBracket = true;
      else if (c == QLatin1Char(']') && inBracket) inBracket = false;
      else if (c == QLatin1Char('.') && !inBracket) {
        parts << cur;
        cur.clear();
      } else cur += c;
    }
    parts << cur;
    ObjectName on;
    on.name = parts.last().trimmed();
    if (parts.size() >= 2) on.schema = parts[parts.size() - 2];
    if (parts.size() >= 3) on.database = parts[parts.size() - 3];
    QString schema;
    try {
      schema = schemaOf(on, x.pos);
    } catch (const db::Error&) {
      return call(QStringLiteral("NULL"), SqlType::integer());
    }
    return call(QStringLiteral("(SELECT rowid + %1 FROM %2.sqlite_master WHERE %3 AND name = %4 COLLATE NOCASE)")
                    .arg(schemaOffset(schema))
                    .arg(quote(schema), typeFilter, quoteText(on.name)),
                SqlType::integer());
  }

  // An aggregate: its own select's, or (all its columns from an enclosing
  // select) that select's, which is then hoisted.
  E aggregate(const Expr& x, const Scope& sc) {
    const Scope* owner = &sc;
    if (!x.star && !x.args.empty() && !(hoist && !hoistSuspended && &sc == hoist->target)) {
      std::vector<const Scope*> hits;
      std::vector<const Scope*>* saved = resolvedScopes;
      {
        struct Probe {
          Impl& d;
          std::vector<const Scope*>* saved;
          bool suspended;
          ~Probe() {
            d.resolvedScopes = saved;
            d.hoistSuspended = suspended;
          }
        } probe{*this, saved, hoistSuspended};
        resolvedScopes = &hits;
        hoistSuspended = true;
        expr(*x.args[0], sc);
      }
      if (saved) saved->insert(saved->end(), hits.begin(), hits.end());
      bool local = hits.empty();
      const Scope* outer = nullptr;
      for (const Scope* h : hits) {
        if (h == &sc) local = true;
        else outer = h;
      }
      if (!local && outer) {
        owner = outer;
        if (!hoist || hoist->target != outer) throw NeedHoist{outer->id};
      }
    }
    if (hoist && !hoistSuspended && owner == hoist->target) {
      hoistSuspended = true;
      E a = aggregateHere(x, *owner);
      hoistSuspended = false;
      a.sql = hoistRef(a.sql);
      a.column = true;
      return a;
    }
    return aggregateHere(x, sc);
  }

  E aggregateHere(const Expr& x, const Scope& sc) {
    const QString& n = x.text;
    if (x.star) {
      if (n != QLatin1String("count") && n != QLatin1String("count_big"))
        fail(QStringLiteral("'*' is allowed only in COUNT"), x.pos);
      return call(QStringLiteral("count(*)"), SqlType::integer(n == QLatin1String("count") ? "int" : "bigint"));
    }
    argCount(x, 1, 1);
    const E a = expr(*x.args[0], sc);
    const QString distinct = x.distinct ? QStringLiteral("DISTINCT ") : QString();
    const bool text = clsOf(a.type) == Cls::Text && !(a.column && a.nocase);
    const QString arg = text ? QStringLiteral("%1 COLLATE NOCASE").arg(a.sql) : a.sql;
    if (n == QLatin1String("count") || n == QLatin1String("count_big"))
      return call(QStringLiteral("count(%1%2)").arg(distinct, arg),
                  SqlType::integer(n == QLatin1String("count") ? "int" : "bigint"));
    if (n == QLatin1String("min") || n == QLatin1String("max")) {
      E e = call(QStringLiteral("%1(%2%3)").arg(n, distinct, arg), a.type);
      return e;
    }
    const E v = asNumber(a);
    const SqlType t = v.type;
    if (n == QLatin1String("sum")) {
      const QString s = QStringLiteral("sum(%1%2)").arg(distinct, v.sql);
      switch (t.cls) {
        case TypeClass::Int:
        case TypeClass::Bit:
          return call(s, t.name == QLatin1String("bigint") ? SqlType::integer("bigint") : SqlType::integer());
        case TypeClass::Decimal:
          return call(QStringLiteral("ws_round_scale(%1, %2)").arg(s).arg(t.scale), SqlType::decimal(38, t.scale));
        case TypeClass::Money: return call(QStringLiteral("ws_round_scale(%1, 4)").arg(s), SqlType::money());
        default: return call(s, t);
      }
    }
    // avg
    const QString s = QStringLiteral("avg(%1%2)").arg(distinct, v.sql);
    switch (t.cls) {
      case TypeClass::Int:
      case TypeClass::Bit: return call(QStringLiteral("CAST(%1 AS INTEGER)").arg(s), SqlType::integer());
      case TypeClass::Decimal: {
        const int scale = std::max(6, t.scale);
        return call(QStringLiteral("ws_round_scale(%1, %2)").arg(s).arg(scale), SqlType::decimal(38, scale));
      }
      case TypeClass::Money: return call(QStringLiteral("ws_round_scale(%1, 4)").arg(s), SqlType::money());
      default: return call(s, t);
    }
  }

  // ---- queries -------------------------------------------------------------

  EmittedSql subquery(const Query& q, const Scope& sc) {
    EmittedSql out;
    emitQuery(q, &sc, false, nullptr, false, out);
    return out;
  }

  // Collects the leaf sources of a FROM item into the scope (pass 1).
  void bindSources(const TableSource& ts, Scope& scope, const Scope* outer, QHash<const TableSource*, int>& index) {
    if (ts.kind == TableSource::Kind::Join) {
      bindSources(*ts.left, scope, outer, index);
      bindSources(*ts.right, scope, outer, index);
      return;
    }
    ScopeSource src;
    if (ts.kind == TableSource::Kind::Derived) {
      EmittedSql sub;
      emitQuery(*ts.derived, outer, false, nullptr, false, sub);
      src.exposed = ts.alias;
      src.columns = sub.columns;
      src.columnsKnown = sub.columnsComplete;
      for (OutputColumn& c : src.columns) c.plainColumn = false;
      src.sql = QStringLiteral("(%1) AS %2").arg(sub.sql, quote(ts.alias));
    } else if (isSysObjects(ts.name) || isInformationTables(ts.name)) {
      src = catalogSource(ts.name, ts.alias, ts.pos);
    } else {
      src.isTable = true;
      src.schema = schemaOf(ts.name, ts.pos);
      src.tableName = ts.name.name;
      src.table = env.schema ? env.schema->table(src.schema, ts.name.name) : nullptr;
      src.columnsKnown = src.table && src.table->exists;
      src.exposed = ts.alias.isEmpty() ? ts.name.name : ts.alias;
      src.sql = QStringLiteral("%1.%2 AS %3").arg(quote(src.schema), quote(ts.name.name), quote(src.exposed));
    }
    index.insert(&ts, int(scope.sources.size()));
    scope.sources.push_back(std::move(src));
  }

  // Emits a FROM item (pass 2): joins with their conditions.
  QString fromText(const TableSource& ts, const Scope& scope, const QHash<const TableSource*, int>& index) {
    if (ts.kind != TableSource::Kind::Join) return scope.sources[size_t(index.value(&ts))].sql;
    QString left = fromText(*ts.left, scope, index);
    QString right = fromText(*ts.right, scope, index);
    if (ts.right->kind == TableSource::Kind::Join) right = QLatin1Char('(') + right + QLatin1Char(')');
    QString kw;
    switch (ts.joinType) {
      case TableSource::JoinType::Inner: kw = QStringLiteral("JOIN"); break;
      case TableSource::JoinType::Left: kw = QStringLiteral("LEFT JOIN"); break;
      case TableSource::JoinType::Right: kw = QStringLiteral("RIGHT JOIN"); break;
      case TableSource::JoinType::Full: kw = QStringLiteral("FULL JOIN"); break;
      case TableSource::JoinType::Cross: kw = QStringLiteral("CROSS JOIN"); break;
    }
    QString s = left + QLatin1Char(' ') + kw + QLatin1Char(' ') + right;
    if (ts.on) s += QStringLiteral(" ON ") + expr(*ts.on, scope).sql;
    return s;
  }

  void expandSource(const ScopeSource& src, QStringList& items, std::vector<OutputColumn>& cols,
                    const std::vector<SqlType>* targets, bool& complete) {
    if (src.isTable) {
      if (!src.columnsKnown) {
        items << quote(src.exposed) + QStringLiteral(".*");
        complete = false;
        return;
      }
      for (const ColumnMeta& c : src.table->columns) {
        E e;
        e.sql = quote(src.exposed) + QLatin1Char('.') + quote(c.name);
        e.type = c.type;
        e.nocase = c.nocase;
        e.column = true;
        e.affinity = !(src.table->isView && c.declaredType.isEmpty());
        OutputColumn oc;
        oc.name = c.name;
        oc.type = c.type;
        oc.nocase = c.nocase;
        oc.affinity = e.affinity;
        oc.plainColumn = true;
        oc.sourceIdentity = c.identity;
        if (targets && complete && cols.size() < targets->size()) e = coerce(e, (*targets)[cols.size()]);
        items << e.sql + QStringLiteral(" AS ") + quote(c.name);
        cols.push_back(oc);
      }
      return;
    }
    if (!src.columnsKnown) {
      items << quote(src.exposed) + QStringLiteral(".*");
      complete = false;
      return;
    }
    for (const OutputColumn& c : src.columns) {
      E e;
      e.sql = quote(src.exposed) + QLatin1Char('.') + quote(c.name);
      e.type = c.type;
      e.nocase = c.nocase;
      e.column = true;
      e.affinity = c.affinity;
      if (targets && complete && cols.size() < targets->size()) e = coerce(e, (*targets)[cols.size()]);
      items << e.sql + QStringLiteral(" AS ") + quote(c.name);
      OutputColumn oc = c;
      oc.plainColumn = false;
      cols.push_back(oc);
    }
  }

  // Restores the hoisting state when an emission step ends.
  struct HoistGuard {
    Impl& d;
    Hoist* savedHoist;
    bool savedSuspended;
    explicit HoistGuard(Impl& i) : d(i), savedHoist(i.hoist), savedSuspended(i.hoistSuspended) {}
    ~HoistGuard() {
      d.hoist = savedHoist;
      d.hoistSuspended = savedSuspended;
    }
  };

  CoreResult emitCore(const SelectCore& core, const Scope* outer, bool topLevel, const std::vector<SqlType>* targets,
                      bool collateText, bool intoMode, int scopeId, bool hoisted) {
    CoreResult r;
    HoistGuard guard(*this);
    if (core.parenthesized) {
      EmittedSql inner;
      emitQuery(*core.parenthesized, outer, topLevel, targets, false, inner);
      r.sql = QStringLiteral("SELECT * FROM (%1)").arg(inner.sql);
      r.columns = inner.columns;
      r.complete = inner.columnsComplete;
      return r;
    }
    Scope& scope = r.scope;
    scope.outer = outer;
    scope.id = scopeId;
    QHash<const TableSource*, int> index;
    // sources, joins and conditions belong to the grouped select itself when it is hoisted
    hoistSuspended = true;
    for (const SourcePtr& f : core.from) bindSources(*f, scope, outer, index);
    QStringList fromParts;
    for (const SourcePtr& f : core.from) fromParts << fromText(*f, scope, index);
    hoistSuspended = guard.savedSuspended;
    if (hoisted) {
      r.hoist = std::make_shared<Hoist>();
      r.hoist->target = &scope;
      hoist = r.hoist.get();
      hoistSuspended = false;
    }

    bool hasAggregate = !core.groupBy.empty() || core.having;
    QStringList items;
    bool complete = true;
    const bool textCollate = collateText || core.distinct;
    for (const SelectItem& item : core.items) {
      switch (item.kind) {
        case SelectItem::Kind::Star:
          for (const ScopeSource& src : scope.sources) expandSource(src, items, r.columns, targets, complete);
          if (scope.sources.empty()) fail(QStringLiteral("SELECT * without FROM"), item.pos);
          break;
        case SelectItem::Kind::TableStar: {
          const QString q = item.qualifier.last();
          const ScopeSource* found = nullptr;
          for (const ScopeSource& src : scope.sources)
            if (src.exposed.compare(q, Qt::CaseInsensitive) == 0) found = &src;
          if (!found) fail(QStringLiteral("The name '%1' does not match a table in FROM").arg(item.qualifier.join('.')), item.pos);
          expandSource(*found, items, r.columns, targets, complete);
          break;
        }
        case SelectItem::Kind::Identity: {
          if (!intoMode) unsupported(QStringLiteral("IDENTITY() outside SELECT INTO"), item.pos);
          if (item.increment != 1) unsupported(QStringLiteral("IDENTITY increment other than 1"), item.pos);
          OutputColumn oc;
          oc.name = item.alias;
          oc.type = typeOf(item.identityType, true, item.pos);
          oc.identity = true;
          oc.seed = item.seed;
          r.columns.push_back(oc);
          break;
        }
        case SelectItem::Kind::Assign:
        case SelectItem::Kind::Expression: {
          E e = expr(*item.expr, scope);
          if (item.expr->kind == ExprKind::Function && isAggregateName(item.expr->text)) hasAggregate = true;
          OutputColumn oc;
          if (item.kind == SelectItem::Kind::Assign) {
            const QString key = item.variable.toLower();
            const SqlType* vt = env.variableType ? env.variableType(key) : nullptr;
            if (!vt) fail(QStringLiteral("Must declare the scalar variable \"%1\"").arg(item.variable), item.pos);
            e = coerce(e, *vt);
            oc.variable = key;
            oc.name = item.variable;
            oc.type = *vt;
          } else {
            oc.name = item.hasAlias ? item.alias
                      : item.expr->kind == ExprKind::Column ? item.expr->parts.last()
                                                            : QString();
            oc.type = e.type;
            oc.plainColumn = e.column && item.expr->kind == ExprKind::Column;
            oc.affinity = oc.plainColumn && e.affinity;
            oc.nocase = e.nocase;
            if (oc.plainColumn) {
              // identity property of a copied column (SELECT INTO from one table)
              const QStringList& parts = item.expr->parts;
              for (const ScopeSource& src : scope.sources) {
                if (!src.isTable || !src.table || !src.table->exists) continue;
                if (parts.size() >= 2 && src.exposed.compare(parts[parts.size() - 2], Qt::CaseInsensitive) != 0)
                  continue;
                if (const ColumnMeta* cm = src.table->column(parts.last())) {
                  oc.sourceIdentity = cm->identity;
                  break;
                }
              }
            }
          }
          if (targets && complete && r.columns.size() < targets->size()) e = coerce(e, (*targets)[r.columns.size()]);
          QString sql = e.sql;
          if (textCollate && clsOf(e.type) == Cls::Text && !(e.column && e.nocase)) {
            sql = QStringLiteral("%1 COLLATE NOCASE").arg(sql);
            oc.nocase = true;
          }
          if (topLevel || !oc.name.isEmpty()) sql += QStringLiteral(" AS ") + quote(oc.name);
          items << sql;
          r.columns.push_back(oc);
          break;
        }
      }
    }
    if (items.isEmpty()) items << QStringLiteral("NULL AS \"\"");
    QString s = QStringLiteral("SELECT ");
    if (core.distinct) s += QStringLiteral("DISTINCT ");
    s += items.join(QStringLiteral(", "));
    if (hoisted) {
      r.outerSelect = s;
      s.clear();
      hoistSuspended = true;
    }
    if (!fromParts.isEmpty()) s += QStringLiteral(" FROM ") + fromParts.join(QStringLiteral(", "));
    if (core.where) s += QStringLiteral(" WHERE ") + expr(*core.where, scope).sql;
    if (!core.groupBy.empty()) {
      QStringList g;
      for (const ExprPtr& ge : core.groupBy) {
        const E e = expr(*ge, scope);
        g << ((clsOf(e.type) == Cls::Text && !(e.column && e.nocase)) ? QStringLiteral("%1 COLLATE NOCASE").arg(e.sql)
                                                                     : e.sql);
      }
      s += QStringLiteral(" GROUP BY ") + g.join(QStringLiteral(", "));
    }
    if (core.having) s += QStringLiteral(" HAVING ") + expr(*core.having, scope).sql;
    if (core.top) {
      const E t = expr(*core.top, scope);
      r.limit = t.sql;
    }
    if (hoisted) r.innerTail = s;
    else r.sql = s;
    r.complete = complete;
    r.singleTableNoAggregate = core.from.size() == 1 && core.from[0]->kind == TableSource::Kind::Table &&
                               !hasAggregate && !core.distinct && !hoisted;
    return r;
  }

  static void finishHoisted(CoreResult& c) {
    const QString inner = c.hoist->innerItems.isEmpty() ? QStringLiteral("1 AS \"__ws_h\"")
                                                        : c.hoist->innerItems.join(QStringLiteral(", "));
    c.sql = c.outerSelect + QStringLiteral(" FROM (SELECT ") + inner + c.innerTail + QStringLiteral(") AS \"__ws_g\"");
  }

  QString orderByText(const std::vector<OrderItem>& order, const Scope& scope) {
    QStringList parts;
    for (const OrderItem& o : order) {
      const E e = expr(*o.expr, scope);
      QString s = e.sql;
      if (clsOf(e.type) == Cls::Text && !(e.column && e.nocase) && !e.literal) s += QStringLiteral(" COLLATE NOCASE");
      if (o.descending) s += QStringLiteral(" DESC");
      parts << s;
    }
    return parts.join(QStringLiteral(", "));
  }

  void emitQuery(const Query& q, const Scope* outer, bool topLevel, const std::vector<SqlType>* targets, bool intoMode,
                 EmittedSql& out) {
    const int firstId = ++scopeCounter;
    try {
      emitQueryOnce(q, outer, topLevel, targets, intoMode, out, firstId, false);
    } catch (const NeedHoist& h) {
      if (h.scopeId != firstId || q.cores.size() != 1 || q.cores[0].parenthesized) throw;
      out = EmittedSql();
      emitQueryOnce(q, outer, topLevel, targets, intoMode, out, firstId, true);
    }
  }

  void emitQueryOnce(const Query& q, const Scope* outer, bool topLevel, const std::vector<SqlType>* targets,
                     bool intoMode, EmittedSql& out, int firstId, bool hoisted) {
    bool collate = false;
    for (const QString& op : q.setOps)
      if (op != QLatin1String("UNION ALL")) collate = true;
    std::vector<CoreResult> cores;
    cores.reserve(q.cores.size());
    for (size_t k = 0; k < q.cores.size(); ++k)
      cores.push_back(emitCore(q.cores[k], outer, topLevel && k == 0, targets, collate, intoMode && k == 0,
                               k == 0 ? firstId : ++scopeCounter, hoisted && k == 0));
    if (cores[0].hoist) cores[0].hoist->target = &cores[0].scope;
    out.columns = cores[0].columns;
    out.columnsComplete = cores[0].complete;
    for (size_t k = 1; k < cores.size(); ++k) {
      for (size_t c = 0; c < out.columns.size() && c < cores[k].columns.size(); ++c) {
        SqlType& t = out.columns[c].type;
        const SqlType& u = cores[k].columns[c].type;
        if (t.cls == TypeClass::Null) t = u;
        else if (t.known() && u.known()) t = higherPrecedence(t, u);
        else if (u.cls != TypeClass::Null) t = SqlType::unknown();
        out.columns[c].plainColumn = false;
      }
    }
    if (cores.size() == 1) {
      CoreResult& c = cores[0];
      QString order;
      if (!q.orderBy.empty()) {
        HoistGuard guard(*this);
        if (c.hoist) {
          hoist = c.hoist.get();
          hoistSuspended = false;
        }
        c.scope.outputs = &c.columns;
        order = QStringLiteral(" ORDER BY ") + orderByText(q.orderBy, c.scope);
        c.scope.outputs = nullptr;
      }
      if (c.hoist) finishHoisted(c);
      QString s = c.sql + order;
      if (!c.limit.isEmpty()) s += QStringLiteral(" LIMIT ") + c.limit;
      out.sql = s;
      if (intoMode && !c.singleTableNoAggregate)
        for (OutputColumn& oc : out.columns) oc.sourceIdentity = false;
      return;
    }
    QString s;
    for (size_t k = 0; k < cores.size(); ++k) {
      if (k > 0) s += QLatin1Char(' ') + q.setOps[k - 1] + QLatin1Char(' ');
      if (!cores[k].limit.isEmpty())
        s += QStringLiteral("SELECT * FROM (%1 LIMIT %2)").arg(cores[k].sql, cores[k].limit);
      else
        s += cores[k].sql;
    }
    if (!q.orderBy.empty()) {
      Scope only;
      only.outer = outer;
      only.outputs = &out.columns;
      s += QStringLiteral(" ORDER BY ") + orderByText(q.orderBy, only);
    }
    out.sql = s;
    for (OutputColumn& oc : out.columns) oc.sourceIdentity = false;
  }

  // The FROM source an UPDATE or DELETE changes: the one named by the
  // target's alias, else the only reference to the target's table.
  int targetSource(const ObjectName& target, const Scope& scope, const SourcePos& pos) const {
    if (target.database.isEmpty() && target.schema.isEmpty()) {
      for (size_t k = 0; k < scope.sources.size(); ++k)
        if (scope.sources[k].exposed.compare(target.name, Qt::CaseInsensitive) == 0) return int(k);
    }
    if (isSysObjects(target) || isInformationTables(target)) return -1;
    const QString schema = schemaOf(target, pos);
    int found = -1;
    for (size_t k = 0; k < scope.sources.size(); ++k) {
      const ScopeSource& src = scope.sources[k];
      if (src.isTable && src.schema == schema && src.tableName.compare(target.name, Qt::CaseInsensitive) == 0) {
        if (found >= 0) return -1;
        found = int(k);
      }
    }
    return found;
  }

  // The table an UPDATE or DELETE changes, as a source of `scope`: the FROM
  // source targetSource finds, else the named table itself, added after the
  // FROM sources (`added` then says so). `verb` names the statement in errors.
  int dmlTarget(const Stmt& s, Scope& scope, const char* verb, bool& added) const {
    added = false;
    const int target = targetSource(s.target, scope, s.pos);
    if (target >= 0) {
      if (!scope.sources[size_t(target)].isTable)
        fail(QStringLiteral("The target of %1 must be a table").arg(QLatin1String(verb)), s.pos);
      return target;
    }
    if (isSysObjects(s.target) || isInformationTables(s.target))
      fail(QStringLiteral("A system catalog cannot be changed"), s.pos);
    ScopeSource src;
    src.isTable = true;
    src.schema = schemaOf(s.target, s.pos);
    src.tableName = s.target.name;
    src.table = env.schema ? env.schema->table(src.schema, src.tableName) : nullptr;
    src.columnsKnown = src.table && src.table->exists;
    src.exposed = src.tableName;
    src.sql = QStringLiteral("%1.%2 AS %3").arg(quote(src.schema), quote(src.tableName), quote(src.tableName));
    scope.sources.push_back(src);
    added = true;
    return int(scope.sources.size()) - 1;
  }

  // The FROM list of an UPDATE or DELETE: the added target first, then the
  // statement's own sources.
  QStringList dmlFrom(const Stmt& s, const Scope& scope, const QHash<const TableSource*, int>& index, int target,
                      bool added) {
    QStringList parts;
    if (added) parts << scope.sources[size_t(target)].sql;
    for (const SourcePtr& f : s.from) parts << fromText(*f, scope, index);
    return parts;
  }

  // ---- DDL helpers ---------------------------------------------------------

  QString columnDefinition(const ColumnDef& c, const SqlType& t, bool primaryKeyAllowed) {
    if (c.identity) {
      if (t.cls != TypeClass::Int && t.cls != TypeClass::Decimal)
        fail(QStringLiteral("Identity column '%1' must be of an integer type").arg(c.name), c.pos);
      if (c.increment != 1) unsupported(QStringLiteral("IDENTITY increment other than 1"), c.pos);
      return quote(c.name) + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
    }
    QString s = quote(c.name) + QLatin1Char(' ') + typeText(t.declared());
    if (t.cls == TypeClass::Text || t.cls == TypeClass::Guid) s += QStringLiteral(" COLLATE NOCASE");
    // A row version is filled by a trigger after the row is inserted, so SQLite
    // must not refuse the insert for it; the server never leaves it null anyway.
    if (c.notNull && !t.rowVersion) s += QStringLiteral(" NOT NULL");
    if (c.defaultValue) {
      Scope none;
      reset();
      E d = coerce(expr(*c.defaultValue, none), t);
      if (!bindings.empty()) fail(QStringLiteral("A default value cannot use variables"), c.pos);
      s += QStringLiteral(" DEFAULT (%1)").arg(d.sql);
    }
    if (c.primaryKey) s += primaryKeyAllowed ? QStringLiteral(" PRIMARY KEY") : QStringLiteral(" UNIQUE");
    else if (c.unique) s += QStringLiteral(" UNIQUE");
    return s;
  }
};

// ---------------------------------------------------------------------------

Emitter::Emitter(const EmitEnv& env, const Batch& batch) : d(new Impl(env, batch)) {}
Emitter::~Emitter() { delete d; }

QString Emitter::schemaOf(const ObjectName& name, const SourcePos& pos) const { return d->schemaOf(name, pos); }

EmittedSql Emitter::query(const Query& q) {
  d->reset();
  EmittedSql out;
  d->step(q.pos, [&] { d->emitQuery(q, nullptr, true, nullptr, false, out); });
  out.bindings = d->bindings;
  for (const SelectCore& c : q.cores)
    for (const SelectItem& it : c.items)
      if (it.kind == SelectItem::Kind::Identity) d->unsupported(QStringLiteral("IDENTITY() outside SELECT INTO"), it.pos);
  return out;
}

SelectIntoPlan Emitter::selectInto(const Query& q) {
  d->reset();
  SelectIntoPlan plan;
  const ObjectName& target = q.cores[0].into;
  plan.schema = d->schemaOf(target, q.pos);
  plan.table = target.name;
  d->step(q.pos, [&] { d->emitQuery(q, nullptr, true, nullptr, true, plan.select); });
  plan.select.bindings = d->bindings;
  int identities = 0;
  for (const OutputColumn& c : plan.select.columns) {
    if (c.identity) ++identities;
    if (c.name.isEmpty()) d->fail(QStringLiteral("SELECT INTO needs a name for every column"), q.pos);
  }
  if (identities > 1) d->fail(QStringLiteral("Only one identity column is allowed in SELECT INTO"), q.pos);
  if (identities) {
    for (OutputColumn& c : plan.select.columns) c.sourceIdentity = false;
  } else {
    int inherited = 0;
    for (const OutputColumn& c : plan.select.columns) inherited += c.sourceIdentity ? 1 : 0;
    if (inherited != 1)
      for (OutputColumn& c : plan.select.columns) c.sourceIdentity = false;
  }
  return plan;
}

EmittedSql Emitter::condition(const Expr& cond) {
  d->reset();
  Scope none;
  EmittedSql out;
  out.sql = QStringLiteral("SELECT CASE WHEN %1 THEN 1 ELSE 0 END").arg(d->step(cond.pos, [&] { return d->expr(cond, none).sql; }));
  out.bindings = d->bindings;
  return out;
}

EmittedSql Emitter::values(const std::vector<ExprPtr>& exprs, const std::vector<SqlType>& types) {
  d->reset();
  Scope none;
  EmittedSql out;
  QStringList items;
  for (size_t k = 0; k < exprs.size(); ++k) {
    E e = exprs[k] ? d->step(exprs[k]->pos, [&] { return d->expr(*exprs[k], none); })
                   : E{QStringLiteral("NULL"), SqlType::null(), false, false, false, true, Value()};
    if (k < types.size()) e = d->coerce(e, types[k]);
    items << e.sql;
    OutputColumn oc;
    oc.type = e.type;
    out.columns.push_back(oc);
  }
  out.sql = QStringLiteral("SELECT ") + (items.isEmpty() ? QStringLiteral("NULL") : items.join(QStringLiteral(", ")));
  out.bindings = d->bindings;
  return out;
}

EmittedSql Emitter::insert(const Stmt& s) {
  return d->step(s.pos, [&] { return insertImpl(s); });
}

EmittedSql Emitter::insertImpl(const Stmt& s) {
  d->reset();
  const QString schema = d->schemaOf(s.target, s.pos);
  if (Impl::isSysObjects(s.target) || Impl::isInformationTables(s.target))
    d->fail(QStringLiteral("A system catalog cannot be changed"), s.pos);
  const auto meta = d->env.schema ? d->env.schema->table(schema, s.target.name) : nullptr;
  QStringList columns;
  std::vector<SqlType> types;
  if (!s.columns.isEmpty()) {
    for (const QString& c : s.columns) {
      columns << c;
      const ColumnMeta* cm = meta && meta->exists ? meta->column(c) : nullptr;
      types.push_back(cm ? cm->type : SqlType::unknown());
    }
  } else if (meta && meta->exists) {
    for (const ColumnMeta& c : meta->columns) {
      if (c.identity || c.rowVersion) continue;
      columns << c.name;
      types.push_back(c.type);
    }
  }
  QString sql = QStringLiteral("INSERT INTO %1.%2").arg(quote(schema), quote(s.target.name));
  if (!columns.isEmpty() && !s.defaultValues) {
    QStringList q;
    for (const QString& c : columns) q << quote(c);
    sql += QStringLiteral(" (%1)").arg(q.join(QStringLiteral(", ")));
  }
  EmittedSql out;
  if (s.defaultValues) {
    sql += QStringLiteral(" DEFAULT VALUES");
  } else if (!s.rows.empty()) {
    Scope none;
    QStringList rows;
    for (const auto& row : s.rows) {
      QStringList vals;
      for (size_t k = 0; k < row.size(); ++k) {
        E e = d->expr(*row[k], none);
        if (k < types.size()) e = d->coerce(e, types[k]);
        vals << e.sql;
      }
      rows << QLatin1Char('(') + vals.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    sql += QStringLiteral(" VALUES ") + rows.join(QStringLiteral(", "));
  } else if (s.query) {
    EmittedSql sub;
    d->emitQuery(*s.query, nullptr, false, types.empty() ? nullptr : &types, false, sub);
    sql += QLatin1Char(' ') + sub.sql;
  }
  out.sql = sql;
  out.bindings = d->bindings;
  return out;
}

EmittedSql Emitter::update(const Stmt& s) {
  return d->step(s.pos, [&] { return updateImpl(s); });
}

EmittedSql Emitter::updateImpl(const Stmt& s) {
  d->reset();
  EmittedSql out;
  Scope scope;
  QHash<const TableSource*, int> index;
  for (const SourcePtr& f : s.from) d->bindSources(*f, scope, nullptr, index);
  bool extraTarget = false;
  const int target = d->dmlTarget(s, scope, "UPDATE", extraTarget);
  const QString schema = scope.sources[size_t(target)].schema;
  const QString table = scope.sources[size_t(target)].tableName;
  const std::shared_ptr<const TableMeta> meta = scope.sources[size_t(target)].table;
  auto setValue = [&](const Assignment& a) {
    const QString col = a.column.last();
    E e = d->expr(*a.value, scope);
    const ColumnMeta* cm = meta && meta->exists ? meta->column(col) : nullptr;
    if (cm) {
      if (cm->identity) d->fail(QStringLiteral("Cannot update identity column '%1'").arg(col), s.pos);
      if (cm->rowVersion) d->fail(QStringLiteral("Cannot update a timestamp column"), s.pos);
      e = d->coerce(e, cm->type);
    }
    return e;
  };
  if (s.from.empty()) {
    QStringList sets;
    for (const Assignment& a : s.sets) sets << Emitter::quote(a.column.last()) + QStringLiteral(" = ") + setValue(a).sql;
    QString sql = QStringLiteral("UPDATE %1.%2 SET %3").arg(quote(schema), quote(table), sets.join(QStringLiteral(", ")));
    if (s.where) sql += QStringLiteral(" WHERE ") + d->expr(*s.where, scope).sql;
    out.sql = sql;
    out.bindings = d->bindings;
    return out;
  }
  const QStringList fromParts = d->dmlFrom(s, scope, index, target, extraTarget);
  const QString exposed = scope.sources[size_t(target)].exposed;
  QStringList items;
  items << QStringLiteral("%1.rowid AS \"__ws_rid\"").arg(quote(exposed));
  QStringList sets;
  int k = 0;
  for (const Assignment& a : s.sets) {
    const QString v = QStringLiteral("__ws_v%1").arg(k++);
    items << setValue(a).sql + QStringLiteral(" AS ") + quote(v);
    sets << quote(a.column.last()) + QStringLiteral(" = \"__ws_u\".") + quote(v);
  }
  QString inner = QStringLiteral("SELECT %1 FROM %2").arg(items.join(QStringLiteral(", ")), fromParts.join(QStringLiteral(", ")));
  if (s.where) inner += QStringLiteral(" WHERE ") + d->expr(*s.where, scope).sql;
  out.sql = QStringLiteral("UPDATE %1.%2 AS \"__ws_t\" SET %3 FROM (%4) AS \"__ws_u\" WHERE \"__ws_t\".rowid = \"__ws_u\".\"__ws_rid\"")
                .arg(quote(schema), quote(table), sets.join(QStringLiteral(", ")), inner);
  out.bindings = d->bindings;
  return out;
}

EmittedSql Emitter::remove(const Stmt& s) {
  return d->step(s.pos, [&] { return removeImpl(s); });
}

EmittedSql Emitter::removeImpl(const Stmt& s) {
  d->reset();
  EmittedSql out;
  Scope scope;
  QHash<const TableSource*, int> index;
  for (const SourcePtr& f : s.from) d->bindSources(*f, scope, nullptr, index);
  bool extraTarget = false;
  const int target = d->dmlTarget(s, scope, "DELETE", extraTarget);
  const QString schema = scope.sources[size_t(target)].schema;
  const QString table = scope.sources[size_t(target)].tableName;
  const QString exposed = scope.sources[size_t(target)].exposed;
  if (s.from.empty()) {
    QString sql = QStringLiteral("DELETE FROM %1.%2").arg(quote(schema), quote(table));
    if (s.where) sql += QStringLiteral(" WHERE ") + d->expr(*s.where, scope).sql;
    out.sql = sql;
    out.bindings = d->bindings;
    return out;
  }
  const QStringList fromParts = d->dmlFrom(s, scope, index, target, extraTarget);
  QString inner = QStringLiteral("SELECT %1.rowid FROM %2").arg(quote(exposed), fromParts.join(QStringLiteral(", ")));
  if (s.where) inner += QStringLiteral(" WHERE ") + d->expr(*s.where, scope).sql;
  out.sql = QStringLiteral("DELETE FROM %1.%2 WHERE rowid IN (%3)").arg(quote(schema), quote(table), inner);
  out.bindings = d->bindings;
  return out;
}

QStringList rowVersionSetup(const QString& schema, const QString& table, const QString& column) {
  QStringList out;
  const bool temp = schema == QLatin1String("temp");
  const QString q = Emitter::quote(schema);
  out << QStringLiteral("CREATE TABLE IF NOT EXISTS %1.\"__ws_rowversion\" (v INTEGER NOT NULL)").arg(q);
  out << QStringLiteral("INSERT INTO %1.\"__ws_rowversion\" (v) SELECT 2000 WHERE NOT EXISTS "
                        "(SELECT 1 FROM %1.\"__ws_rowversion\")")
             .arg(q);
  for (const char* when : {"INSERT", "UPDATE"}) {
    const QString trig = QStringLiteral("__ws_rv_%1_%2").arg(QString::fromLatin1(when).left(1).toLower(), table);
    const QString head = temp ? QStringLiteral("CREATE TEMP TRIGGER %1").arg(Emitter::quote(trig))
                              : QStringLiteral("CREATE TRIGGER %1.%2").arg(q, Emitter::quote(trig));
    // the insert trigger's own update must not count as a second change
    const QString onlyUserUpdates =
        QLatin1String(when) == QLatin1String("UPDATE")
            ? QStringLiteral(" WHEN NEW.%1 IS OLD.%1").arg(Emitter::quote(column))
            : QString();
    out << QStringLiteral("%1 AFTER %2 ON %3%5 BEGIN UPDATE \"__ws_rowversion\" SET v = v + 1; "
                          "UPDATE %3 SET %4 = ws_rowversion((SELECT v FROM \"__ws_rowversion\")) "
                          "WHERE rowid = NEW.rowid; END")
               .arg(head, QLatin1String(when), Emitter::quote(table), Emitter::quote(column), onlyUserUpdates);
  }
  return out;
}

QStringList Emitter::createTable(const Stmt& s) {
  const QString schema = d->schemaOf(s.target, s.pos);
  QStringList defs;
  bool hasIdentity = false;
  long long seed = 1;
  QString rowVersionColumn;
  for (const ColumnDef& c : s.columnDefs) {
    if (c.identity) {
      if (hasIdentity) d->fail(QStringLiteral("Only one identity column is allowed per table"), c.pos);
      hasIdentity = true;
      seed = c.seed;
    }
  }
  for (const ColumnDef& c : s.columnDefs) {
    const SqlType t = d->typeOf(c.type, false, c.pos);
    if (t.rowVersion) {
      if (!rowVersionColumn.isEmpty()) d->fail(QStringLiteral("A table can only have one timestamp column"), c.pos);
      rowVersionColumn = c.name;
    }
    defs << d->columnDefinition(c, t, !hasIdentity);
  }
  for (const TableConstraint& tc : s.constraints) {
    QStringList cols;
    for (const QString& c : tc.columns) cols << quote(c);
    const bool pk = tc.primaryKey && !hasIdentity;
    defs << QStringLiteral("%1 (%2)").arg(pk ? QStringLiteral("PRIMARY KEY") : QStringLiteral("UNIQUE"),
                                         cols.join(QStringLiteral(", ")));
  }
  QStringList out;
  out << QStringLiteral("CREATE TABLE %1.%2 (%3)").arg(quote(schema), quote(s.target.name), defs.join(QStringLiteral(", ")));
  if (hasIdentity && seed != 1)
    out << QStringLiteral("INSERT INTO %1.sqlite_sequence (name, seq) VALUES (%2, %3)")
               .arg(quote(schema), quoteText(s.target.name))
               .arg(seed - 1);
  if (!rowVersionColumn.isEmpty()) out << rowVersionSetup(schema, s.target.name, rowVersionColumn);
  return out;
}

QStringList Emitter::createTableForInto(const SelectIntoPlan& plan, const QStringList& declared) {
  QStringList defs;
  long long seed = 1;
  bool identity = false;
  int k = 0;
  for (const OutputColumn& c : plan.select.columns) {
    if (c.identity) {
      defs << quote(c.name) + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
      seed = c.seed;
      identity = true;
      continue;
    }
    const QString decl = k < declared.size() ? declared[k] : QString();
    ++k;
    if (c.sourceIdentity) {
      defs << quote(c.name) + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
      identity = true;
      continue;
    }
    const SqlType t = typeFromDeclared(decl);
    QString def = quote(c.name);
    if (!decl.isEmpty()) def += QLatin1Char(' ') + typeText(decl);
    if (t.cls == TypeClass::Text || t.cls == TypeClass::Guid || !t.known()) def += QStringLiteral(" COLLATE NOCASE");
    defs << def;
  }
  QStringList out;
  out << QStringLiteral("CREATE TABLE %1.%2 (%3)").arg(quote(plan.schema), quote(plan.table), defs.join(QStringLiteral(", ")));
  if (identity && seed != 1)
    out << QStringLiteral("INSERT INTO %1.sqlite_sequence (name, seq) VALUES (%2, %3)")
               .arg(quote(plan.schema), quoteText(plan.table))
               .arg(seed - 1);
  return out;
}

QStringList Emitter::createIndex(const Stmt& s) {
  const QString schema = d->schemaOf(s.target, s.pos);
  QStringList cols;
  for (int k = 0; k < s.columns.size(); ++k)
    cols << quote(s.columns[k]) + (s.descending[size_t(k)] ? QStringLiteral(" DESC") : QString());
  return {QStringLiteral("CREATE %1INDEX %2.%3 ON %4 (%5)")
              .arg(s.unique ? QStringLiteral("UNIQUE ") : QString(), quote(schema), quote(s.indexName),
                   quote(s.target.name), cols.join(QStringLiteral(", ")))};
}

QStringList Emitter::createView(const Stmt& s) {
  const QString schema = d->schemaOf(s.target, s.pos);
  d->reset();
  EmittedSql q;
  d->step(s.pos, [&] { d->emitQuery(*s.query, nullptr, true, nullptr, false, q); });
  if (!d->bindings.empty()) d->fail(QStringLiteral("A view cannot use variables or parameters"), s.pos);
  QString cols;
  if (!s.columns.isEmpty()) {
    QStringList c;
    for (const QString& n : s.columns) c << quote(n);
    cols = QStringLiteral(" (%1)").arg(c.join(QStringLiteral(", ")));
  }
  return {QStringLiteral("CREATE VIEW %1.%2%3 AS %4").arg(quote(schema), quote(s.target.name), cols, q.sql)};
}

QStringList Emitter::drop(const Stmt& s) {
  QStringList out;
  const QString ifExists = s.ifExists ? QStringLiteral("IF EXISTS ") : QString();
  if (s.dropKind == QLatin1String("INDEX")) {
    const QString schema = d->schemaOf(s.target, s.pos);
    out << QStringLiteral("DROP INDEX %1%2.%3").arg(ifExists, quote(schema), quote(s.indexName));
    return out;
  }
  for (const ObjectName& n : s.names) {
    if (Impl::isSysObjects(n) || Impl::isInformationTables(n))
      d->fail(QStringLiteral("A system catalog cannot be dropped"), s.pos);
    const QString schema = d->schemaOf(n, s.pos);
    out << QStringLiteral("DROP %1 %2%3.%4").arg(s.dropKind, ifExists, quote(schema), quote(n.name));
  }
  return out;
}

QStringList Emitter::alterTableAdd(const Stmt& s) {
  const QString schema = d->schemaOf(s.target, s.pos);
  QStringList out;
  for (const ColumnDef& c : s.columnDefs) {
    if (c.identity) d->unsupported(QStringLiteral("ALTER TABLE ADD of an identity column"), c.pos);
    if (c.primaryKey || c.unique) d->unsupported(QStringLiteral("ALTER TABLE ADD with a key"), c.pos);
    const SqlType t = d->typeOf(c.type, false, c.pos);
    if (c.notNull && !c.defaultValue)
      d->fail(QStringLiteral("ALTER TABLE ADD of a NOT NULL column needs a default"), c.pos);
    out << QStringLiteral("ALTER TABLE %1.%2 ADD COLUMN %3")
               .arg(quote(schema), quote(s.target.name), d->columnDefinition(c, t, false));
    if (t.rowVersion) {
      out << rowVersionSetup(schema, s.target.name, c.name);
      out << QStringLiteral("UPDATE %1.%2 SET %3 = NULL").arg(quote(schema), quote(s.target.name), quote(c.name));
    }
  }
  return out;
}

}  // namespace tsql
