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
#include <functional>
#include <unordered_map>

namespace tsql {

using value::Value;
using namespace runvalues;

namespace {

// ---------------------------------------------------------------------------
// Values between the session and the batch

// A batch value as a statement parameter.
QVariant parameter(const Value& v) { return plainVariant(v); }

// The description of a result column: the session's, named and typed as the
// translator knows it where the server's type says less (a computed column).
db::ColumnInfo describe(const db::ColumnInfo& server, const OutputColumn* oc, bool& converted) {
  db::ColumnInfo info = server;
  converted = false;
  if (!oc) return info;
  info.name = oc->name;
  if (oc->type.known() && !oc->plainColumn && !oc->type.rowVersion) {
    db::ColumnInfo typed;
    db::applyDeclaredType(oc->type.declared(), typed);
    if (typed.type != info.type || typed.definedSize != info.definedSize || typed.scale != info.scale) {
      info.type = typed.type;
      info.definedSize = typed.definedSize;
      info.precision = typed.precision;
      info.scale = typed.scale;
      info.fixedLength = typed.fixedLength;
      info.isLong = typed.isLong;
      converted = true;
    }
  }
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
  db::PgSession* session = nullptr;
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
  using ProcedureCall = std::function<db::BatchResult(const QString& name, std::vector<db::ParamValue>& params)>;

  Execution(Connection& c, const ProcedureCall& call, std::vector<db::ParamValue>& params, BatchPlans& plans)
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

  std::vector<QVariant> bound(const std::vector<Binding>& bindings, const Stmt& s) {
    std::vector<QVariant> out;
    out.reserve(bindings.size());
    for (const Binding& b : bindings) {
      if (b.kind == Binding::Kind::Variable) {
        auto it = vars_.find(b.name);
        if (it == vars_.end())
          throw db::Error(QStringLiteral("Must declare the scalar variable \"%1\"").arg(b.name), text(s));
        out.push_back(parameter(it->value));
      } else {
        if (b.ordinal < 0 || b.ordinal >= int(params_.size()))
          throw db::Error(QStringLiteral("No value given for one or more required parameters."), text(s));
        out.push_back(parameter(fromVariant(params_[size_t(b.ordinal)].value)));
      }
    }
    return out;
  }

  // One statement of the target's SQL; the session leaves the transaction
  // as it was before a statement that fails, as SQL Server does.
  db::PgRows exec(const QString& sql, const std::vector<Binding>& bindings, const Stmt& s) {
    return session().query(sql, bound(bindings, s), text(s));
  }

  long long runChange(const QString& sql, const std::vector<Binding>& bindings, const Stmt& s) {
    const db::PgRows r = exec(sql, bindings, s);
    return r.affected < 0 ? 0 : r.affected;
  }

  std::vector<Value> row(const EmittedSql& e, const Stmt& s) {
    const db::PgRows r = exec(e.sql, e.bindings, s);
    std::vector<Value> out;
    if (!r.rows.empty())
      for (const QVariant& v : r.rows.back()) out.push_back(fromVariant(v));
    return out;
  }

  db::PgSession& session() { return *c_.session; }

  void addAffected(long long n) {
    if (c_.nocount) return;
    if (result_.recordsAffected < 0) result_.recordsAffected = 0;
    result_.recordsAffected += n;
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

  // Errors for names the engine does not know read as SQL Server words them.
  bool executeStatement(const Stmt& s) {
    try {
      return executeOne(s);
    } catch (const db::Error& e) {
      throw inSqlServerWords(e, s.kind == StmtKind::Drop);
    }
  }

  bool executeOne(const Stmt& s) {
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
        // one text: the server runs it all or nothing
        session().exec(ddl.join(QStringLiteral(";\n")), text(s));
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
          session().setLockTimeout(pg, text(s));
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
    db::PgRows r = exec(e.sql, e.bindings, s);
    const int n = int(r.columns.size());
    if (assigning) {
      if (!r.rows.empty())
        for (int k = 0; k < n && k < int(e.columns.size()); ++k)
          vars_[e.columns[size_t(k)].variable].value = fromVariant(r.rows.back()[size_t(k)]);
      return;
    }
    const bool aligned = e.columnsComplete && int(e.columns.size()) == n;
    db::ResultSet rs;
    std::vector<bool> converted(size_t(n), false);
    rs.columns.reserve(size_t(n));
    for (int k = 0; k < n; ++k) {
      bool c = false;
      rs.columns.push_back(describe(r.columns[size_t(k)], aligned ? &e.columns[size_t(k)] : nullptr, c));
      converted[size_t(k)] = c;
    }
    for (std::vector<QVariant>& line : r.rows)
      for (int k = 0; k < n; ++k)
        if (converted[size_t(k)]) line[size_t(k)] = cellVariant(fromVariant(line[size_t(k)]), rs.columns[size_t(k)]);
    rs.rows = std::move(r.rows);
    result_.resultSets.push_back(std::move(rs));
  }

  void selectInto(const Stmt& s) {
    Plan& p = plan(s);
    const SelectIntoPlan plan = p.into;
    {
      // declared types of the new columns: the translator's where it knows them, else the server's
      QStringList declared;
      QStringList names;
      {
        const db::PgRows shape =
            exec(QStringLiteral("SELECT * FROM (%1) AS \"__ws_d\" LIMIT 0").arg(plan.select.sql), plan.select.bindings, s);
        int k = 0;
        for (const OutputColumn& oc : plan.select.columns) {
          if (oc.identity) continue;
          QString decl = k < int(shape.columns.size())
                             ? pgcatalog::declaredOf(k < int(shape.typeOids.size()) ? shape.typeOids[size_t(k)] : 0,
                                                     shape.columns[size_t(k)])
                             : QString();
          if (oc.type.known() && (!oc.plainColumn || decl.isEmpty() || oc.type.cls == TypeClass::Bit ||
                                  oc.type.cls == TypeClass::Money || oc.type.cls == TypeClass::Guid))
            decl = oc.type.declared();
          // a copied row version is eight plain bytes, no longer stamped
          if (oc.type.rowVersion) decl = QStringLiteral("binary(8)");
          if (decl.isEmpty()) decl = QStringLiteral("nvarchar(max)");
          declared << decl;
          names << oc.name;
          ++k;
        }
      }
      session().exec(Emitter::createTableForInto(postgresDialect(), plan, declared).join(QStringLiteral(";\n")),
                     text(s));
      QStringList cols;
      for (const QString& n : names) cols << postgresDialect().quoteIdentifier(n);
      const QString insert = QStringLiteral("INSERT INTO %1.%2 (%3) %4")
                                 .arg(postgresDialect().quoteIdentifier(plan.schema),
                                      postgresDialect().quoteIdentifier(plan.table), cols.join(QStringLiteral(", ")),
                                      plan.select.sql);
      // the rows go in, or the table goes again
      try {
        addAffected(runChange(insert, plan.select.bindings, s));
      } catch (const db::Error&) {
        try {
          session().exec(QStringLiteral("DROP TABLE IF EXISTS %1.%2")
                             .arg(postgresDialect().quoteIdentifier(plan.schema),
                                  postgresDialect().quoteIdentifier(plan.table)),
                         text(s));
        } catch (const db::Error&) {
          // the connection is gone: the first error tells what happened
        }
        throw;
      }
    }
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
  const ProcedureCall& call_;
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
  std::unordered_map<db::PgSession*, std::unique_ptr<Connection>> connections;

  Connection& connection(db::PgSession& session, PgRunner& self) {
    auto it = connections.find(&session);
    if (it == connections.end()) {
      self.connectionOpened(session);
      it = connections.find(&session);
    }
    return *it->second;
  }
};

PgRunner::PgRunner() : d(std::make_unique<Impl>()) {}
PgRunner::~PgRunner() = default;

void PgRunner::connectionOpened(db::PgSession& session) {
  pgcatalog::prepareDatabase(session);
  auto c = std::make_unique<Connection>();
  c->session = &session;
  c->schema = std::make_unique<SchemaCache>(pgcatalog::catalogSource(session));
  d->connections[&session] = std::move(c);
}

db::BatchResult PgRunner::run(db::PgRunContext& context, const QString& text, std::vector<db::ParamValue>& params) {
  if (!context.session) throw db::Error(QStringLiteral("The connection is not open."), text);
  Connection& c = d->connection(*context.session, *this);
  std::shared_ptr<BatchPlans> plans = c.plansFor(text);
  Execution ex(c, context.callProcedure, params, *plans);
  return ex.run();
}

QStringList PgRunner::translate(db::PgSession& session, const QString& text) {
  Connection& c = d->connection(session, *this);  std::shared_ptr<const Batch> batch = cachedBatch(text);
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
