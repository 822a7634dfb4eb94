#include "platform/tsql/pg_runner.h"

#include "platform/sqlite/date_text.h"
#include "platform/sqlite/sqlite_columns.h"
#include "platform/sqlite/sqlite_statement.h"
#include "platform/tsql/dialect.h"
#include "platform/tsql/emitter.h"
#include "platform/tsql/parser.h"
#include "platform/tsql/pg_catalog.h"
#include "platform/tsql/run_values.h"
#include "platform/tsql/schema.h"
#include "platform/tsql/values.h"

#include <QDateTime>
#include <QHash>
#include <climits>
#include <libpq-fe.h>
#include <unordered_map>

namespace tsql {

using value::Value;
using namespace runvalues;

namespace {

// ---------------------------------------------------------------------------
// Results and errors

class Result {
 public:
  explicit Result(PGresult* r) : r_(r) {}
  ~Result() { PQclear(r_); }
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;
  PGresult* get() const { return r_; }
  bool ok() const {
    const ExecStatusType s = PQresultStatus(r_);
    return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
  }

 private:
  PGresult* r_;
};

// The server's message as a db::Error; a lock wait that ran out is the lock
// time-out error every driver gives.
[[noreturn]] void raise(PGconn* conn, PGresult* r, const QString& statement) {
  const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
  if (state && qstrcmp(state, "55P03") == 0) throw db::Error(db::lockTimeoutMessage(), statement);
  const char* primary = r ? PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
  QString message = QString::fromUtf8(primary ? primary : PQerrorMessage(conn)).trimmed();
  if (message.isEmpty()) message = QStringLiteral("The server gave no answer.");
  throw db::Error(message, statement);
}

void execPlain(PGconn* conn, const QString& sql, const QString& statement) {
  Result r(PQexec(conn, sql.toUtf8().constData()));
  if (!r.ok()) raise(conn, r.get(), statement);
}

// A date as the batch keeps it: "yyyy-MM-dd HH:mm:ss[.zzz]".
QString canonicalDate(const QString& pg) {
  const QDateTime dt = db::parseDateTimeText(pg);
  if (!dt.isValid()) return pg;
  return db::dateTimeText(dt);
}

QByteArray unescapeBytea(const char* text) {
  size_t n = 0;
  unsigned char* b = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &n);
  QByteArray out(reinterpret_cast<const char*>(b), qsizetype(n));
  PQfreemem(b);
  return out;
}

// One value of a result as the batch keeps it.
Value cellValue(PGresult* r, int row, int col) {
  if (PQgetisnull(r, row, col)) return Value::null();
  const char* t = PQgetvalue(r, row, col);
  switch (PQftype(r, col)) {
    case pgcatalog::kBool: return Value::integer(t[0] == 't' ? 1 : 0);
    case pgcatalog::kInt2:
    case pgcatalog::kInt4:
    case pgcatalog::kInt8:
    case pgcatalog::kOid: return Value::integer(QByteArray(t).toLongLong());
    case pgcatalog::kFloat4:
    case pgcatalog::kFloat8:
    case pgcatalog::kNumeric: {
      const QByteArray s(t);
      if (PQftype(r, col) == pgcatalog::kNumeric && !s.contains('.') && !s.contains('e') && s.size() < 18)
        return Value::integer(s.toLongLong());
      return Value::real(s.toDouble());
    }
    case pgcatalog::kBytea: return Value::blob(unescapeBytea(t));
    case pgcatalog::kTimestamp:
    case pgcatalog::kTimestampTz:
    case pgcatalog::kDate: return Value::text(canonicalDate(QString::fromUtf8(t)));
    default: return Value::text(QString::fromUtf8(t));
  }
}

// A batch value as a parameter's text (format 0).
struct ParamText {
  QByteArray text;
  bool null = true;
};

ParamText paramText(const Value& v) {
  ParamText p;
  switch (v.kind) {
    case Value::Kind::Null: return p;
    case Value::Kind::Int: p.text = QByteArray::number(v.i); break;
    case Value::Kind::Real: p.text = QByteArray::number(v.r, 'g', 17); break;
    case Value::Kind::Text: p.text = v.s.toUtf8(); break;
    case Value::Kind::Blob: p.text = "\\x" + v.b.toHex(); break;
  }
  p.null = false;
  return p;
}

// The description of a result column: the translator's type where it knows
// one, else the server's.
db::ColumnInfo describe(PGresult* r, int col, const OutputColumn* oc) {
  db::ColumnInfo info;
  info.name = QString::fromUtf8(PQfname(r, col));
  QString declared = pgcatalog::declaredOf(PQftype(r, col), PQfmod(r, col));
  if (oc) {
    info.name = oc->name;
    if (oc->type.known() && (!oc->plainColumn || declared.isEmpty())) declared = oc->type.declared();
    if (oc->plainColumn && oc->type.known() &&
        (oc->type.cls == TypeClass::Bit || oc->type.cls == TypeClass::Money || oc->type.rowVersion ||
         oc->type.cls == TypeClass::Guid || oc->type.cls == TypeClass::Text))
      declared = oc->type.rowVersion ? QStringLiteral("timestamp") : oc->type.declared();
  }
  if (declared.isEmpty()) declared = QStringLiteral("nvarchar(max)");
  db::applyDeclaredType(declared, info);
  return info;
}

QVariant cellVariant(const Value& v, const db::ColumnInfo& info) {
  if (v.isNull()) return QVariant();
  switch (info.type) {
    case db::DataType::Boolean: return QVariant(v.kind == Value::Kind::Int ? v.i != 0 : v.asDouble() != 0);
    case db::DataType::SmallInt:
    case db::DataType::Integer:
    case db::DataType::TinyInt:
    case db::DataType::UnsignedTinyInt:
    case db::DataType::BigInt:
      if (v.kind == Value::Kind::Int) return QVariant(qlonglong(v.i));
      if (v.kind == Value::Kind::Real) return QVariant(qlonglong(v.r));
      break;
    case db::DataType::Double:
    case db::DataType::Single:
    case db::DataType::Currency:
    case db::DataType::Decimal:
    case db::DataType::Numeric:
      if (v.isNumber()) return QVariant(v.asDouble());
      break;
    case db::DataType::Date:
    case db::DataType::DBDate:
    case db::DataType::DBTimeStamp:
      if (v.kind == Value::Kind::Text) {
        const QDateTime dt = db::parseDateTimeText(v.s);
        if (dt.isValid()) return QVariant(dt);
      }
      break;
    case db::DataType::Binary:
    case db::DataType::VarBinary:
    case db::DataType::LongVarBinary:
      if (v.kind == Value::Kind::Int && info.rowVersion) {
        QByteArray b(8, '\0');
        for (int k = 0; k < 8; ++k) b[k] = char((static_cast<unsigned long long>(v.i) >> (8 * (7 - k))) & 0xff);
        return QVariant(b);
      }
      break;
    default: break;
  }
  return plainVariant(v);
}

// ---------------------------------------------------------------------------
// Per-statement translations and per-connection state

struct Plan {
  SchemaStamp stamp;
  QString signature;
  EmittedSql main;
  SelectIntoPlan into;
  QStringList ddl;
};

struct BatchPlans {
  std::shared_ptr<const Batch> batch;
  std::vector<std::shared_ptr<Plan>> plans;
};

struct Variable {
  SqlType type;
  Value value;
};

struct Connection {
  PGconn* conn = nullptr;
  std::unique_ptr<SchemaCache> schema;
  QHash<QString, std::shared_ptr<BatchPlans>> batches;
  bool nocount = false;

  std::shared_ptr<BatchPlans> plansFor(const QString& text) {
    auto it = batches.find(text);
    if (it != batches.end()) return it.value();
    auto bp = std::make_shared<BatchPlans>();
    bp->batch = cachedBatch(text);
    bp->plans.resize(size_t(bp->batch->statementCount));
    if (batches.size() >= 1024) batches.clear();
    batches.insert(text, bp);
    return bp;
  }
};

// Runs one batch.
class Execution {
 public:
  Execution(Connection& c, const PgRunner::ProcedureCall& call, std::vector<db::ParamValue>& params,
            BatchPlans& plans)
      : c_(c), call_(call), params_(params), plans_(plans), batch_(*plans.batch) {}

  db::BatchResult run() {
    positional_ = batch_.parameterCount > 0;
    if (positional_) {
      if (int(params_.size()) < batch_.parameterCount)
        throw db::Error(QStringLiteral("No value given for one or more required parameters."), batch_.text);
      for (const db::ParamValue& p : params_) paramTypes_.push_back(typeOfParam(p));
    } else {
      for (const db::ParamValue& p : params_) {
        if (p.name.isEmpty()) continue;
        QString name = p.name.toLower();
        if (!name.startsWith(QLatin1Char('@'))) name.prepend(QLatin1Char('@'));
        Variable v;
        v.type = typeOfParam(p);
        v.value = fromVariant(p.value);
        vars_.insert(name, v);
      }
    }
    for (const db::ParamValue& p : params_) signature_ += QString::number(int(p.type)) + QLatin1Char(',');
    for (const StmtPtr& s : batch_.statements)
      if (!execute(*s)) break;
    if (!positional_) {
      for (db::ParamValue& p : params_) {
        if (p.direction != db::ParameterDirection::Output && p.direction != db::ParameterDirection::InputOutput)
          continue;
        QString name = p.name.toLower();
        if (!name.startsWith(QLatin1Char('@'))) name.prepend(QLatin1Char('@'));
        auto it = vars_.find(name);
        if (it != vars_.end()) p.value = toVariant(it->value, it->type);
      }
    }
    return std::move(result_);
  }

 private:
  EmitEnv env() {
    EmitEnv e;
    e.schema = c_.schema.get();
    e.dialect = &postgresDialect();
    e.variableType = [this](const QString& name) -> const SqlType* {
      auto it = vars_.find(name);
      return it == vars_.end() ? nullptr : &it->type;
    };
    e.parameterType = [this](int ordinal) {
      return ordinal >= 0 && ordinal < int(paramTypes_.size()) ? paramTypes_[size_t(ordinal)] : SqlType::unknown();
    };
    return e;
  }

  QString text(const Stmt& s) const { return batch_.statementText(s); }

  Plan& plan(const Stmt& s) {
    std::shared_ptr<Plan>& slot = plans_.plans[size_t(s.id)];
    if (!schemaChecked_) {
      c_.schema->refresh();
      schemaChecked_ = true;
    }
    const SchemaStamp& now = c_.schema->stamp();
    if (slot && slot->stamp == now && slot->signature == signature_) return *slot;
    auto p = std::make_shared<Plan>();
    Emitter em(env(), batch_);
    StatementSql sql = em.statement(s);
    p->main = std::move(sql.main);
    p->into = std::move(sql.into);
    p->ddl = std::move(sql.ddl);
    p->stamp = c_.schema->stamp();
    p->signature = signature_;
    slot = p;
    return *slot;
  }

  std::vector<ParamText> bound(const std::vector<Binding>& bindings, const Stmt& s) {
    std::vector<ParamText> out;
    out.reserve(bindings.size());
    for (const Binding& b : bindings) {
      if (b.kind == Binding::Kind::Variable) {
        auto it = vars_.find(b.name);
        if (it == vars_.end())
          throw db::Error(QStringLiteral("Must declare the scalar variable \"%1\"").arg(b.name), text(s));
        out.push_back(paramText(it->value));
      } else {
        if (b.ordinal < 0 || b.ordinal >= int(params_.size()))
          throw db::Error(QStringLiteral("No value given for one or more required parameters."), text(s));
        out.push_back(paramText(fromVariant(params_[size_t(b.ordinal)].value)));
      }
    }
    return out;
  }

  // Runs one statement of the target's SQL. Inside a transaction a failing
  // statement is rolled back alone, leaving the transaction usable, as SQL
  // Server leaves it.
  PGresult* exec(const QString& sql, const std::vector<Binding>& bindings, const Stmt& s) {
    const std::vector<ParamText> values = bound(bindings, s);
    std::vector<const char*> ptrs;
    ptrs.reserve(values.size());
    for (const ParamText& v : values) ptrs.push_back(v.null ? nullptr : v.text.constData());
    const bool inTransaction = PQtransactionStatus(c_.conn) == PQTRANS_INTRANS;
    if (inTransaction) execPlain(c_.conn, QStringLiteral("SAVEPOINT \"__ws_stmt\""), text(s));
    const QByteArray u = sql.toUtf8();
    PGresult* r = PQexecParams(c_.conn, u.constData(), int(ptrs.size()), nullptr, ptrs.data(), nullptr, nullptr, 0);
    const ExecStatusType st = PQresultStatus(r);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
      if (inTransaction) PQclear(PQexec(c_.conn, "ROLLBACK TO SAVEPOINT \"__ws_stmt\"; RELEASE SAVEPOINT \"__ws_stmt\""));
      try {
        raise(c_.conn, r, text(s));
      } catch (...) {
        PQclear(r);
        throw;
      }
    }
    if (inTransaction) execPlain(c_.conn, QStringLiteral("RELEASE SAVEPOINT \"__ws_stmt\""), text(s));
    return r;
  }

  long long runChange(const QString& sql, const std::vector<Binding>& bindings, const Stmt& s) {
    Result r(exec(sql, bindings, s));
    return QByteArray(PQcmdTuples(r.get())).toLongLong();
  }

  std::vector<Value> row(const EmittedSql& e, const Stmt& s) {
    Result r(exec(e.sql, e.bindings, s));
    std::vector<Value> out;
    const int rows = PQntuples(r.get());
    if (rows > 0)
      for (int k = 0; k < PQnfields(r.get()); ++k) out.push_back(cellValue(r.get(), rows - 1, k));
    return out;
  }

  void addAffected(long long n) {
    if (c_.nocount) return;
    if (result_.recordsAffected < 0) result_.recordsAffected = 0;
    result_.recordsAffected += n;
  }

  // Several statements as one: all of them or none.
  template <typename F>
  void atomically(const Stmt& s, F&& body) {
    const bool inTransaction = PQtransactionStatus(c_.conn) == PQTRANS_INTRANS;
    execPlain(c_.conn, inTransaction ? QStringLiteral("SAVEPOINT \"__ws_group\"") : QStringLiteral("BEGIN"), text(s));
    try {
      body();
    } catch (...) {
      PQclear(PQexec(c_.conn, inTransaction ? "ROLLBACK TO SAVEPOINT \"__ws_group\"; RELEASE SAVEPOINT \"__ws_group\""
                                            : "ROLLBACK"));
      throw;
    }
    execPlain(c_.conn, inTransaction ? QStringLiteral("RELEASE SAVEPOINT \"__ws_group\"") : QStringLiteral("COMMIT"),
              text(s));
  }

  bool execute(const Stmt& s) {
    const bool changesSchema = s.kind == StmtKind::CreateTable || s.kind == StmtKind::CreateIndex ||
                               s.kind == StmtKind::CreateView || s.kind == StmtKind::Drop ||
                               s.kind == StmtKind::AlterTableAdd || s.kind == StmtKind::Exec ||
                               (s.kind == StmtKind::Select && !s.query->cores[0].into.empty());
    const bool more = executeStatement(s);
    if (changesSchema) schemaChecked_ = false;
    return more;
  }

  bool executeStatement(const Stmt& s) {
    switch (s.kind) {
      case StmtKind::Select:
        if (!s.query->cores[0].into.empty()) selectInto(s);
        else select(s);
        return true;
      case StmtKind::Insert:
      case StmtKind::Update:
      case StmtKind::Delete: {
        Plan& p = plan(s);
        addAffected(runChange(p.main.sql, p.main.bindings, s));
        return true;
      }
      case StmtKind::CreateTable:
      case StmtKind::CreateIndex:
      case StmtKind::CreateView:
      case StmtKind::Drop:
      case StmtKind::AlterTableAdd: {
        const QStringList ddl = plan(s).ddl;
        if (ddl.size() == 1) {
          runChange(ddl[0], {}, s);
        } else {
          atomically(s, [&] {
            for (const QString& sql : ddl) execPlain(c_.conn, sql, text(s));
          });
        }
        return true;
      }
      case StmtKind::Declare: declare(s); return true;
      case StmtKind::SetVariable: {
        Plan& p = plan(s);
        const std::vector<Value> v = row(p.main, s);
        vars_[s.variable.toLower()].value = v.empty() ? Value::null() : v[0];
        return true;
      }
      case StmtKind::SetOption:
        if (s.option == QLatin1String("NOCOUNT")) {
          c_.nocount = s.optionValue == QLatin1String("ON");
        } else if (s.option == QLatin1String("LOCK_TIMEOUT")) {
          // -1 waits for ever (0 to the server); 0 fails at once, as near as the server can
          const long long ms = s.optionValue.toLongLong();
          const long long pg = ms < 0 ? 0 : (ms == 0 ? 1 : std::min<long long>(ms, INT_MAX));
          execPlain(c_.conn, QStringLiteral("SET lock_timeout = %1").arg(pg), text(s));
        }
        return true;
      case StmtKind::If: {
        Plan& p = plan(s);
        const std::vector<Value> v = row(p.main, s);
        const bool yes = !v.empty() && v[0].kind == Value::Kind::Int && v[0].i == 1;
        if (yes) return execute(*s.thenStmt);
        if (s.elseStmt) return execute(*s.elseStmt);
        return true;
      }
      case StmtKind::Block:
        for (const StmtPtr& b : s.body)
          if (!execute(*b)) return false;
        return true;
      case StmtKind::Exec: execProcedure(s); return true;
      case StmtKind::Return: return false;
    }
    return true;
  }

  void declare(const Stmt& s) {
    for (const VarDecl& d : s.decls) {
      const SqlType t = typeFromName(d.type.name, d.type.arg1, d.type.arg2, d.type.hasArg1, d.type.hasArg2,
                                     d.type.isMax, false);
      if (t.cls == TypeClass::Unknown)
        throw db::Error(
            QStringLiteral("Unsupported T-SQL construct 'data type %1' at %2").arg(d.type.name, s.pos.text()),
            batch_.text);
      Variable v;
      v.type = t;
      vars_.insert(d.name.toLower(), v);
      if (d.init) {
        Emitter em(env(), batch_);
        const EmittedSql e = em.values({d.init}, {t});
        const std::vector<Value> r = row(e, s);
        vars_[d.name.toLower()].value = r.empty() ? Value::null() : r[0];
      }
    }
  }

  void select(const Stmt& s) {
    Plan& p = plan(s);
    const EmittedSql& e = p.main;
    int assigning = 0;
    for (const OutputColumn& c : e.columns)
      if (!c.variable.isEmpty()) ++assigning;
    if (assigning && assigning != int(e.columns.size()))
      throw db::Error(QStringLiteral("A SELECT statement that assigns a value to a variable must not be combined with "
                                     "data-retrieval operations."),
                      text(s));
    Result r(exec(e.sql, e.bindings, s));
    const int rows = PQntuples(r.get());
    const int n = PQnfields(r.get());
    if (assigning) {
      if (rows > 0)
        for (int k = 0; k < n && k < int(e.columns.size()); ++k)
          vars_[e.columns[size_t(k)].variable].value = cellValue(r.get(), rows - 1, k);
      return;
    }
    const bool aligned = e.columnsComplete && int(e.columns.size()) == n;
    db::ResultSet rs;
    rs.columns.reserve(size_t(n));
    for (int k = 0; k < n; ++k) rs.columns.push_back(describe(r.get(), k, aligned ? &e.columns[size_t(k)] : nullptr));
    rs.rows.reserve(size_t(rows));
    for (int i = 0; i < rows; ++i) {
      std::vector<QVariant> line;
      line.reserve(size_t(n));
      for (int k = 0; k < n; ++k) line.push_back(cellVariant(cellValue(r.get(), i, k), rs.columns[size_t(k)]));
      rs.rows.push_back(std::move(line));
    }
    result_.resultSets.push_back(std::move(rs));
  }

  void selectInto(const Stmt& s) {
    Plan& p = plan(s);
    const SelectIntoPlan plan = p.into;
    atomically(s, [&] {
      // declared types of the new columns: the translator's where it knows them, else the server's
      QStringList declared;
      QStringList names;
      {
        const QByteArray u = plan.select.sql.toUtf8();
        Result prepared(PQprepare(c_.conn, "", u.constData(), 0, nullptr));
        if (!prepared.ok()) raise(c_.conn, prepared.get(), text(s));
        Result desc(PQdescribePrepared(c_.conn, ""));
        if (!desc.ok()) raise(c_.conn, desc.get(), text(s));
        int k = 0;
        for (const OutputColumn& oc : plan.select.columns) {
          if (oc.identity) continue;
          QString decl = k < PQnfields(desc.get()) ? pgcatalog::declaredOf(PQftype(desc.get(), k), PQfmod(desc.get(), k))
                                                   : QString();
          if (oc.type.known() && (!oc.plainColumn || decl.isEmpty() || oc.type.cls == TypeClass::Bit ||
                                  oc.type.cls == TypeClass::Money || oc.type.cls == TypeClass::Guid))
            decl = oc.type.declared();
          // a copied row version is a plain number, no longer stamped
          if (oc.type.rowVersion) decl = QStringLiteral("bigint");
          if (decl.isEmpty()) decl = QStringLiteral("nvarchar(max)");
          declared << decl;
          names << oc.name;
          ++k;
        }
      }
      for (const QString& sql : Emitter::createTableForInto(postgresDialect(), plan, declared))
        execPlain(c_.conn, sql, text(s));
      QStringList cols;
      for (const QString& n : names) cols << postgresDialect().quoteIdentifier(n);
      const QString insert = QStringLiteral("INSERT INTO %1.%2 (%3) %4")
                                 .arg(postgresDialect().quoteIdentifier(plan.schema),
                                      postgresDialect().quoteIdentifier(plan.table), cols.join(QStringLiteral(", ")),
                                      plan.select.sql);
      addAffected(runChange(insert, plan.select.bindings, s));
    });
  }

  void execProcedure(const Stmt& s) {
    Plan& p = plan(s);
    const std::vector<Value> values = s.args.empty() ? std::vector<Value>() : row(p.main, s);
    std::vector<db::ParamValue> call;
    for (size_t k = 0; k < s.args.size(); ++k) {
      const ExecArg& a = s.args[k];
      db::ParamValue pv;
      pv.name = a.name;
      pv.direction = a.output ? db::ParameterDirection::InputOutput : db::ParameterDirection::Input;
      const SqlType t = k < p.main.columns.size() ? p.main.columns[k].type : SqlType::unknown();
      pv.type = dataTypeOf(t);
      if (a.value && k < values.size()) pv.value = toVariant(values[k], t);
      call.push_back(std::move(pv));
    }
    if (!call_) throw db::Error(QStringLiteral("Could not find stored procedure '%1'.").arg(s.procedure.name), text(s));
    db::BatchResult r = call_(s.procedure.name, call);
    for (size_t k = 0; k < s.args.size() && k < call.size(); ++k) {
      const ExecArg& a = s.args[k];
      if (!a.output || !a.value) continue;
      if (a.value->kind == ExprKind::Variable) {
        auto it = vars_.find(a.value->name.toLower());
        if (it != vars_.end()) it->value = convertTo(it->type, fromVariant(call[k].value));
      } else if (a.value->kind == ExprKind::Parameter && a.value->ordinal < int(params_.size())) {
        params_[size_t(a.value->ordinal)].value = call[k].value;
      }
    }
    if (!s.variable.isEmpty()) {
      auto it = vars_.find(s.variable.toLower());
      if (it == vars_.end())
        throw db::Error(QStringLiteral("Must declare the scalar variable \"%1\"").arg(s.variable), text(s));
      it->value = convertTo(it->type, fromVariant(r.returnValue));
    }
    for (db::ResultSet& rs : r.resultSets) result_.resultSets.push_back(std::move(rs));
    if (r.recordsAffected >= 0) addAffected(r.recordsAffected);
    result_.returnValue = r.returnValue;
  }

  static Value convertTo(const SqlType& t, const Value& v) {
    try {
      switch (t.cls) {
        case TypeClass::Text: return value::toText(v, t.length == 0 ? -1 : t.length, t.fixed, 0, 0, 0);
        case TypeClass::Int: return value::toInt(v, t.name);
        case TypeClass::Bit: return value::toBit(v);
        case TypeClass::Decimal: return value::toDecimal(v, t.precision, t.scale);
        case TypeClass::Money: return value::toMoney(v);
        case TypeClass::Float: return value::toFloat(v);
        case TypeClass::Date: return value::toDateTime(v, 0);
        default: return v;
      }
    } catch (const value::SqlError& e) {
      throw db::Error(e.message());
    }
  }

  Connection& c_;
  const PgRunner::ProcedureCall& call_;
  std::vector<db::ParamValue>& params_;
  BatchPlans& plans_;
  const Batch& batch_;
  bool positional_ = false;
  std::vector<SqlType> paramTypes_;
  QHash<QString, Variable> vars_;
  QString signature_;
  bool schemaChecked_ = false;
  db::BatchResult result_;
};

}  // namespace

// ---------------------------------------------------------------------------

struct PgRunner::Impl {
  std::unordered_map<PGconn*, std::unique_ptr<Connection>> connections;

  Connection& connection(PGconn* conn, PgRunner& self) {
    auto it = connections.find(conn);
    if (it == connections.end()) {
      self.connectionOpened(conn);
      it = connections.find(conn);
    }
    return *it->second;
  }
};

PgRunner::PgRunner() : d(std::make_unique<Impl>()) {}
PgRunner::~PgRunner() = default;

void PgRunner::connectionOpened(PGconn* conn) {
  if (!conn || PQstatus(conn) != CONNECTION_OK) throw db::Error(QStringLiteral("The connection is not open."));
  pgcatalog::prepareDatabase(conn);
  auto c = std::make_unique<Connection>();
  c->conn = conn;
  c->schema = std::make_unique<SchemaCache>(pgcatalog::catalogSource(conn));
  d->connections[conn] = std::move(c);
}

void PgRunner::connectionClosed(PGconn* conn) { d->connections.erase(conn); }

db::BatchResult PgRunner::run(PGconn* conn, const ProcedureCall& callProcedure, const QString& text,
                              std::vector<db::ParamValue>& params) {
  if (!conn) throw db::Error(QStringLiteral("The connection is not open."), text);
  Connection& c = d->connection(conn, *this);
  std::shared_ptr<BatchPlans> plans = c.plansFor(text);
  Execution ex(c, callProcedure, params, *plans);
  return ex.run();
}

QStringList PgRunner::translate(PGconn* conn, const QString& text) {
  Connection& c = d->connection(conn, *this);
  std::shared_ptr<const Batch> batch = cachedBatch(text);
  c.schema->refresh();
  QHash<QString, SqlType> vars;
  EmitEnv env;
  env.schema = c.schema.get();
  env.dialect = &postgresDialect();
  env.variableType = [&vars](const QString& name) -> const SqlType* {
    auto it = vars.find(name);
    return it == vars.end() ? nullptr : &it.value();
  };
  env.parameterType = [](int) { return SqlType::unknown(); };
  Emitter em(env, *batch);
  QStringList out;
  std::function<void(const Stmt&)> visit = [&](const Stmt& s) {
    for (const VarDecl& v : s.decls)
      vars.insert(v.name.toLower(), typeFromName(v.type.name, v.type.arg1, v.type.arg2, v.type.hasArg1,
                                                 v.type.hasArg2, v.type.isMax, false));
    StatementSql sql = em.statement(s);
    if (!sql.into.select.sql.isEmpty()) out << sql.into.select.sql;
    else if (!sql.main.sql.isEmpty()) out << sql.main.sql;
    out << sql.ddl;
    if (s.thenStmt) visit(*s.thenStmt);
    if (s.elseStmt) visit(*s.elseStmt);
    for (const StmtPtr& b : s.body) visit(*b);
  };
  for (const StmtPtr& s : batch->statements) visit(*s);
  return out;
}

}  // namespace tsql
