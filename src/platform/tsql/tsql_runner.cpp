#include "platform/tsql/tsql_runner.h"

#include "platform/sqlite/date_text.h"
#include "platform/sqlite/sqlite_columns.h"
#include "platform/sqlite/sqlite_plain_runner.h"
#include "platform/sqlite/sqlite_statement.h"
#include "platform/tsql/emitter.h"
#include "platform/tsql/parser.h"
#include "platform/tsql/schema.h"
#include "platform/tsql/sql_functions.h"
#include "platform/tsql/run_values.h"
#include "platform/tsql/values.h"
#include "platform/values/text.h"
#include "platform/values/values.h"

#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QUuid>
#include <atomic>
#include <climits>
#include <functional>
#include <sqlite3.h>
#include <unordered_map>

namespace tsql {

using value::Value;
using namespace runvalues;

namespace {

// ---------------------------------------------------------------------------
// Process-wide cache of parsed texts.

std::atomic<long long> g_parses{0};

class ParseCache {
 public:
  std::shared_ptr<const Batch> get(const QString& text) {
    {
      QMutexLocker lock(&mutex_);
      auto it = cache_.find(text);
      if (it != cache_.end()) return it.value();
    }
    auto batch = parseBatch(text);
    ++g_parses;
    QMutexLocker lock(&mutex_);
    if (cache_.size() >= kMaxEntries) cache_.clear();
    cache_.insert(text, batch);
    return batch;
  }

 private:
  static constexpr int kMaxEntries = 4096;
  QMutex mutex_;
  QHash<QString, std::shared_ptr<const Batch>> cache_;
};

ParseCache& parseCache() {
  static ParseCache cache;
  return cache;
}

}  // namespace

std::shared_ptr<const Batch> cachedBatch(const QString& text) { return parseCache().get(text); }

namespace {

// ---------------------------------------------------------------------------
// Values between SQLite, QVariant and the batch.

Value columnValue(sqlite3_stmt* st, int col) {
  switch (sqlite3_column_type(st, col)) {
    case SQLITE_INTEGER: return Value::integer(sqlite3_column_int64(st, col));
    case SQLITE_FLOAT: return Value::real(sqlite3_column_double(st, col));
    case SQLITE_TEXT:
      return Value::text(values::fromUtf8(QByteArrayView(reinterpret_cast<const char*>(sqlite3_column_text(st, col)),
                                                         sqlite3_column_bytes(st, col))));
    case SQLITE_BLOB: {
      const void* b = sqlite3_column_blob(st, col);
      return Value::blob(QByteArray(static_cast<const char*>(b), sqlite3_column_bytes(st, col)));
    }
    default: return Value::null();
  }
}


QVariant rawVariant(sqlite3_stmt* st, int col) { return plainVariant(columnValue(st, col)); }





void bindValue(sqlite3_stmt* st, int index, const Value& v) {
  switch (v.kind) {
    case Value::Kind::Null: sqlite3_bind_null(st, index); break;
    case Value::Kind::Int: sqlite3_bind_int64(st, index, v.i); break;
    case Value::Kind::Real: sqlite3_bind_double(st, index, v.r); break;
    case Value::Kind::Text: {
      QByteArray u;
      try {
        u = values::toUtf8(v.s);
      } catch (const values::Error& e) {
        throw db::Error(e.message(), QString::fromUtf8(sqlite3_sql(st)));
      }
      sqlite3_bind_text(st, index, u.constData(), int(u.size()), SQLITE_TRANSIENT);
      break;
    }
    case Value::Kind::Blob: sqlite3_bind_blob(st, index, v.b.constData(), int(v.b.size()), SQLITE_TRANSIENT); break;
  }
}

// ---------------------------------------------------------------------------
// Per-statement translations

struct Plan {
  SchemaStamp stamp;
  QString signature;
  EmittedSql main;
  std::vector<EmittedSql> list;  // DECLARE initial values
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

}  // namespace

// ---------------------------------------------------------------------------

namespace {

struct Connection {
  sqlite3* db = nullptr;
  QString path;
  std::unique_ptr<SchemaCache> schema;
  QHash<QString, sqlite3_stmt*> statements;
  QHash<QString, std::shared_ptr<BatchPlans>> batches;
  bool nocount = false;

  ~Connection() { clearStatements(); }

  void clearStatements() {
    for (sqlite3_stmt* st : statements) sqlite3_finalize(st);
    statements.clear();
  }

  // Prepared statement for `sql`, reset and unbound, kept for the next run.
  sqlite3_stmt* prepare(const QString& sql, const QString& statementText) {
    auto it = statements.find(sql);
    if (it != statements.end()) return it.value();
    if (statements.size() >= 256) clearStatements();
    sqlite3_stmt* st = nullptr;
    const QByteArray u = db::sqlUtf8(sql, statementText);
    const int rc = sqlite3_prepare_v3(db, u.constData(), int(u.size()), SQLITE_PREPARE_PERSISTENT, &st, nullptr);
    if (rc != SQLITE_OK) {
      sqlite3_finalize(st);
      raise(rc, statementText);
    }
    statements.insert(sql, st);
    return st;
  }

  // A busy database (the lock time-out ran out) gives the driver's lock time-out error.
  [[noreturn]] void raise(int rc, const QString& statementText) const { db::throwSqliteError(db, rc, statementText); }

  void exec(const QString& sql, const QString& statementText) {
    char* err = nullptr;
    const QByteArray u = db::sqlUtf8(sql, statementText);
    const int rc = sqlite3_exec(db, u.constData(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
      sqlite3_free(err);
      raise(rc, statementText);
    }
  }

  std::shared_ptr<BatchPlans> plansFor(const QString& text) {
    auto it = batches.find(text);
    if (it != batches.end()) return it.value();
    auto bp = std::make_shared<BatchPlans>();
    bp->batch = parseCache().get(text);
    bp->plans.resize(size_t(bp->batch->statementCount));
    if (batches.size() >= 1024) batches.clear();
    batches.insert(text, bp);
    return bp;
  }
};

// Runs one batch.
class Execution {
 public:
  Execution(Connection& c, db::RunContext& ctx, std::vector<db::ParamValue>& params, BatchPlans& plans)
      : c_(c), ctx_(ctx), params_(params), plans_(plans), batch_(*plans.batch) {}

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
    for (const StmtPtr& s : batch_.statements) {
      if (!execute(*s)) break;
    }
    // output parameters of the batch itself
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

  // The translation of `s`, made now unless a valid one is cached.
  // Schema versions are read once per run, and again after a statement that
  // may have changed the schema (DDL, SELECT INTO, EXEC).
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

  void bind(sqlite3_stmt* st, const std::vector<Binding>& bindings, const Stmt& s) {
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    for (size_t k = 0; k < bindings.size(); ++k) {
      const Binding& b = bindings[k];
      if (b.kind == Binding::Kind::Variable) {
        auto it = vars_.find(b.name);
        if (it == vars_.end())
          throw db::Error(QStringLiteral("Must declare the scalar variable \"%1\"").arg(b.name), text(s));
        bindValue(st, int(k) + 1, it->value);
      } else {
        if (b.ordinal < 0 || b.ordinal >= int(params_.size()))
          throw db::Error(QStringLiteral("No value given for one or more required parameters."), text(s));
        bindValue(st, int(k) + 1, fromVariant(params_[size_t(b.ordinal)].value));
      }
    }
  }

  // Runs a statement that returns no rows; returns the rows it changed.
  long long step(sqlite3_stmt* st, const Stmt& s) {
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    }
    sqlite3_reset(st);
    if (rc != SQLITE_DONE) c_.raise(rc, text(s));
    return sqlite3_changes64(c_.db);
  }

  // One row of a single-row SELECT (values of a SET, IF or EXEC).
  std::vector<Value> row(const EmittedSql& e, const Stmt& s) {
    sqlite3_stmt* st = c_.prepare(e.sql, text(s));
    bind(st, e.bindings, s);
    std::vector<Value> out;
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
      const int n = sqlite3_column_count(st);
      for (int k = 0; k < n; ++k) out.push_back(columnValue(st, k));
    }
    const int rc2 = rc == SQLITE_ROW ? sqlite3_step(st) : rc;
    sqlite3_reset(st);
    if (rc2 != SQLITE_DONE && rc2 != SQLITE_ROW) c_.raise(rc2, text(s));
    return out;
  }

  void addAffected(long long n) {
    if (c_.nocount) return;
    if (result_.recordsAffected < 0) result_.recordsAffected = 0;
    result_.recordsAffected += n;
  }

  template <typename F>
  void inSavepoint(const Stmt& s, F&& body) {
    c_.exec(QStringLiteral("SAVEPOINT \"__ws_stmt\""), text(s));
    try {
      body();
    } catch (...) {
      char* err = nullptr;
      sqlite3_exec(c_.db, "ROLLBACK TO \"__ws_stmt\"; RELEASE \"__ws_stmt\"", nullptr, nullptr, &err);
      sqlite3_free(err);
      throw;
    }
    c_.exec(QStringLiteral("RELEASE \"__ws_stmt\""), text(s));
  }

  // Executes one statement; false when the batch ends (RETURN).
  bool execute(const Stmt& s) {
    switch (s.kind) {
      case StmtKind::CreateTable:
      case StmtKind::CreateIndex:
      case StmtKind::CreateView:
      case StmtKind::Drop:
      case StmtKind::AlterTableAdd:
      case StmtKind::Exec: {
        const bool more = executeStatement(s);
        schemaChecked_ = false;
        return more;
      }
      case StmtKind::Select:
        if (!s.query->cores[0].into.empty()) {
          const bool more = executeStatement(s);
          schemaChecked_ = false;
          return more;
        }
        break;
      default: break;
    }
    return executeStatement(s);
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
        sqlite3_stmt* st = c_.prepare(p.main.sql, text(s));
        bind(st, p.main.bindings, s);
        addAffected(step(st, s));
        return true;
      }
      case StmtKind::CreateTable:
      case StmtKind::CreateIndex:
      case StmtKind::CreateView:
      case StmtKind::Drop:
      case StmtKind::AlterTableAdd: {
        const QStringList ddl = plan(s).ddl;
        if (ddl.size() == 1) {
          c_.exec(ddl[0], text(s));
        } else {
          inSavepoint(s, [&] {
            for (const QString& sql : ddl) c_.exec(sql, text(s));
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
        if (s.option == QLatin1String("NOCOUNT")) c_.nocount = s.optionValue == QLatin1String("ON");
        else if (s.option == QLatin1String("LOCK_TIMEOUT")) {
          const long long ms = s.optionValue.toLongLong();
          sqlite3_busy_timeout(c_.db, ms < 0 ? INT_MAX : int(std::min<long long>(ms, INT_MAX)));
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
      case StmtKind::Exec: exec(s); return true;
      case StmtKind::Return: return false;
    }
    return true;
  }

  void declare(const Stmt& s) {
    for (const VarDecl& d : s.decls) {
      const SqlType t = typeFromName(d.type.name, d.type.arg1, d.type.arg2, d.type.hasArg1, d.type.hasArg2,
                                     d.type.isMax, false);
      if (t.cls == TypeClass::Unknown)
        throw db::Error(QStringLiteral("Unsupported T-SQL construct 'data type %1' at %2").arg(d.type.name, s.pos.text()),
                        batch_.text);
      Variable v;
      v.type = t;
      vars_.insert(d.name.toLower(), v);
      if (d.init) {
        // each initial value may use the variables declared before it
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
    sqlite3_stmt* st = c_.prepare(e.sql, text(s));
    bind(st, e.bindings, s);
    if (assigning) {
      int rc;
      while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        for (int k = 0; k < int(e.columns.size()); ++k) vars_[e.columns[size_t(k)].variable].value = columnValue(st, k);
      }
      sqlite3_reset(st);
      if (rc != SQLITE_DONE) c_.raise(rc, text(s));
      return;
    }
    db::ResultSet rs;
    const int n = sqlite3_column_count(st);
    int rc = sqlite3_step(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
      sqlite3_reset(st);
      c_.raise(rc, text(s));
    }
    const bool aligned = e.columnsComplete && int(e.columns.size()) == n;
    rs.columns.reserve(size_t(n));
    for (int k = 0; k < n; ++k) {
      const QVariant sample = rc == SQLITE_ROW ? rawVariant(st, k) : QVariant();
      db::ColumnInfo info = db::describeSqliteColumn(st, k, sample);
      if (aligned) {
        const OutputColumn& oc = e.columns[size_t(k)];
        info.name = oc.name;
        const bool declared = sqlite3_column_decltype(st, k) != nullptr;
        if (oc.type.known() && (!oc.plainColumn || !declared)) db::applyDeclaredType(oc.type.declared(), info);
      }
      rs.columns.push_back(info);
    }
    while (rc == SQLITE_ROW) {
      std::vector<QVariant> r;
      r.reserve(size_t(n));
      for (int k = 0; k < n; ++k) r.push_back(db::readSqliteValue(st, k, rs.columns[size_t(k)]));
      rs.rows.push_back(std::move(r));
      rc = sqlite3_step(st);
    }
    sqlite3_reset(st);
    if (rc != SQLITE_DONE) c_.raise(rc, text(s));
    result_.resultSets.push_back(std::move(rs));
  }

  void selectInto(const Stmt& s) {
    Plan& p = plan(s);
    const SelectIntoPlan plan = p.into;
    inSavepoint(s, [&] {
      // declared types of the new columns: the translator's where it knows them, else SQLite's
      QStringList declared;
      QStringList names;
      {
        sqlite3_stmt* st = nullptr;
        const QByteArray u = db::sqlUtf8(plan.select.sql, text(s));
        const int rc = sqlite3_prepare_v2(c_.db, u.constData(), int(u.size()), &st, nullptr);
        if (rc != SQLITE_OK) {
          sqlite3_finalize(st);
          c_.raise(rc, text(s));
        }
        int k = 0;
        for (const OutputColumn& oc : plan.select.columns) {
          if (oc.identity) continue;
          const char* dt = k < sqlite3_column_count(st) ? sqlite3_column_decltype(st, k) : nullptr;
          QString decl = dt ? QString::fromUtf8(dt) : QString();
          const SqlType fromSqlite = typeFromDeclared(decl);
          if (fromSqlite.rowVersion) decl = QStringLiteral("binary(8)");
          else if (decl.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0) decl = QStringLiteral("int");
          if (oc.type.known() && (!oc.plainColumn || decl.isEmpty())) decl = oc.type.declared();
          if (oc.type.rowVersion) decl = QStringLiteral("binary(8)");
          declared << decl;
          names << oc.name;
          ++k;
        }
        sqlite3_finalize(st);
      }
      for (const QString& sql : Emitter::createTableForInto(plan, declared)) c_.exec(sql, text(s));
      QStringList cols;
      for (const QString& n : names) cols << Emitter::quote(n);
      const QString insert = QStringLiteral("INSERT INTO %1.%2 (%3) %4")
                                 .arg(Emitter::quote(plan.schema), Emitter::quote(plan.table),
                                      cols.join(QStringLiteral(", ")), plan.select.sql);
      sqlite3_stmt* st = c_.prepare(insert, text(s));
      bind(st, plan.select.bindings, s);
      addAffected(step(st, s));
    });
  }

  void exec(const Stmt& s) {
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
    if (!ctx_.callProcedure)
      throw db::Error(QStringLiteral("Could not find stored procedure '%1'.").arg(s.procedure.name), text(s));
    db::BatchResult r = ctx_.callProcedure(s.procedure.name, call);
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
        case TypeClass::Text:
          return value::toText(v, t.length == 0 ? -1 : t.length, t.fixed, 0, 0, 0);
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
  db::RunContext& ctx_;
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

struct TsqlRunner::Impl {
  std::unordered_map<sqlite3*, std::unique_ptr<Connection>> connections;

  Connection& connection(sqlite3* db, TsqlRunner& self) {
    auto it = connections.find(db);
    if (it == connections.end()) {
      const char* f = sqlite3_db_filename(db, "main");
      self.connectionOpened(db, f ? QString::fromUtf8(f) : QString());
      it = connections.find(db);
    }
    return *it->second;
  }
};

TsqlRunner::TsqlRunner() : d(std::make_unique<Impl>()) {}
TsqlRunner::~TsqlRunner() = default;


long long TsqlRunner::parseCount() { return g_parses.load(); }

namespace {

// The databases attached to the handle, besides main and temp.
QStringList attachedSchemas(sqlite3* db) {
  QStringList out;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA database_list", -1, &st, nullptr) == SQLITE_OK) {
    while (sqlite3_step(st) == SQLITE_ROW) {
      const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))).toLower();
      if (name != QLatin1String("main") && name != QLatin1String("temp")) out << name;
    }
  }
  sqlite3_finalize(st);
  return out;
}

}  // namespace

void TsqlRunner::connectionOpened(sqlite3* db, const QString& databasePath) {
  // Names are emitted in double quotes; SQLite would otherwise read an unknown
  // column name as a string literal and answer with the name's text.
  sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
  if (!registerSqlFunctions(db))
    throw db::Error(QStringLiteral("Cannot register the T-SQL functions: %1").arg(QString::fromUtf8(sqlite3_errmsg(db))));
  // T-SQL always has a tempdb; one that the connection was not given is its own.
  if (!attachedSchemas(db).contains(QLatin1String("tempdb")) &&
      sqlite3_exec(db, "ATTACH DATABASE ':memory:' AS tempdb", nullptr, nullptr, nullptr) != SQLITE_OK)
    throw db::Error(QStringLiteral("Cannot attach tempdb: %1").arg(QString::fromUtf8(sqlite3_errmsg(db))));
  auto c = std::make_unique<Connection>();
  c->db = db;
  c->path = databasePath;
  c->schema = std::make_unique<SchemaCache>(db, attachedSchemas(db));
  d->connections[db] = std::move(c);
}

db::BatchResult TsqlRunner::run(db::RunContext& context, const QString& text, std::vector<db::ParamValue>& params) {
  if (!context.db) throw db::Error(QStringLiteral("The connection is not open."), text);
  Connection& c = d->connection(context.db, *this);
  std::shared_ptr<BatchPlans> plans = c.plansFor(text);
  Execution ex(c, context, params, *plans);
  return ex.run();
}

QStringList TsqlRunner::translate(sqlite3* db, const QString& text, bool bypassCache) {
  Connection& c = d->connection(db, *this);
  std::shared_ptr<BatchPlans> cached = bypassCache ? nullptr : c.plansFor(text);
  std::shared_ptr<const Batch> batch = cached ? cached->batch : parseBatch(text);
  const SchemaStamp& stamp = c.schema->refresh();
  QHash<QString, SqlType> vars;
  EmitEnv env;
  env.schema = c.schema.get();
  env.variableType = [&vars](const QString& name) -> const SqlType* {
    auto it = vars.find(name);
    return it == vars.end() ? nullptr : &it.value();
  };
  env.parameterType = [](int) { return SqlType::unknown(); };
  Emitter em(env, *batch);
  QStringList out;
  // The statement's own SQL, as it runs: a translation made earlier under the
  // same schema serves again.
  auto own = [&](const Stmt& s) {
    if (cached) {
      const std::shared_ptr<Plan>& p = cached->plans[size_t(s.id)];
      if (p && p->stamp == stamp && p->signature.isEmpty()) {
        if (!p->into.select.sql.isEmpty()) out << p->into.select.sql;
        else if (!p->main.sql.isEmpty()) out << p->main.sql;
        out << p->ddl;
        return;
      }
    }
    StatementSql sql = em.statement(s);
    if (!sql.into.select.sql.isEmpty()) out << sql.into.select.sql;
    else if (!sql.main.sql.isEmpty()) out << sql.main.sql;
    out << sql.ddl;
    // DDL is translated again when it runs; a plan typed by declared variables
    // is the running batch's own
    if (cached && vars.isEmpty() && sql.ddl.isEmpty()) {
      auto p = std::make_shared<Plan>();
      p->main = std::move(sql.main);
      p->into = std::move(sql.into);
      p->stamp = stamp;
      cached->plans[size_t(s.id)] = p;
    }
  };
  std::function<void(const Stmt&)> visit = [&](const Stmt& s) {
    // variables a DECLARE introduces type the statements after it
    for (const VarDecl& v : s.decls)
      vars.insert(v.name.toLower(), typeFromName(v.type.name, v.type.arg1, v.type.arg2, v.type.hasArg1, v.type.hasArg2,
                                                 v.type.isMax, false));
    own(s);
    // statements nested in IF ... ELSE and BEGIN ... END
    if (s.thenStmt) visit(*s.thenStmt);
    if (s.elseStmt) visit(*s.elseStmt);
    for (const StmtPtr& b : s.body) visit(*b);
  };
  for (const StmtPtr& s : batch->statements) visit(*s);
  return out;
}

}  // namespace tsql
