#include "platform/tsql/runner_connection.h"

#include "platform/tsql/dialect.h"
#include "platform/tsql/emitter.h"
#include "platform/tsql/parser.h"
#include "platform/tsql/run_engine.h"
#include "platform/tsql/run_values.h"
#include "platform/tsql/schema.h"
#include "platform/tsql/values.h"

#include <QHash>
#include <QMutex>
#include <atomic>
#include <functional>
#include <list>
#include <optional>

namespace tsql {

using value::Value;
using namespace runvalues;

namespace {

// ---------------------------------------------------------------------------
// Process-wide cache of parsed texts, shared by the connections of every engine.

std::atomic<long long> g_parses{0};
std::atomic<long long> g_translations{0};

// Values kept by their text, the latest used first, up to a budget of the
// texts' characters: the parsed form and the translations of a text grow
// with its length. A text that names a workbench's work tables (their names
// are made anew for each workbench) never comes again once the workbench is
// closed, and would otherwise stay until the count of texts reached a bound
// that a client open all day reaches with well over 100 MB kept; the
// least recently used go first, so that the texts of a run in progress stay.
template <typename V>
class TextLru {
 public:
  explicit TextLru(qsizetype budget) : budget_(budget) {}

  // The value kept for `text`, now the latest used, or nullptr.
  V* find(const QString& text) {
    auto it = index_.find(text);
    if (it == index_.end()) return nullptr;
    order_.splice(order_.begin(), order_, it.value());
    return &it.value()->second;
  }

  // Keeps `value` for `text` (not kept yet), and lets the least recently
  // used go while the texts kept pass the budget; the latest always stays.
  V& keep(const QString& text, V value) {
    order_.emplace_front(text, std::move(value));
    index_.insert(text, order_.begin());
    weight_ += weight(text);
    while (weight_ > budget_ && order_.size() > 1) {
      weight_ -= weight(order_.back().first);
      index_.remove(order_.back().first);
      order_.pop_back();
    }
    return order_.front().second;
  }

 private:
  // A text's share of the budget: its characters and the bookkeeping of an entry.
  static qsizetype weight(const QString& text) { return text.size() + 64; }

  qsizetype budget_;
  qsizetype weight_ = 0;
  std::list<std::pair<QString, V>> order_;
  QHash<QString, typename std::list<std::pair<QString, V>>::iterator> index_;
};

// A million characters (2 MB) of text: a clerk's reservation run, its save
// and release and a second workbench's run come to about 150,000 characters
// over some 270 texts, so that the texts of half a dozen such rounds stay.
constexpr qsizetype kParsedTextBudget = qsizetype(1) << 20;
// A connection's translations, which hold the parsed texts they were made
// from: half as much.
constexpr qsizetype kTranslatedTextBudget = kParsedTextBudget / 2;

class ParseCache {
 public:
  std::shared_ptr<const Batch> get(const QString& text) {
    {
      QMutexLocker lock(&mutex_);
      if (auto* kept = cache_.find(text)) return *kept;
    }
    auto batch = parseBatch(text);
    ++g_parses;
    QMutexLocker lock(&mutex_);
    if (auto* kept = cache_.find(text)) return *kept;  // parsed meanwhile by another thread
    return cache_.keep(text, std::move(batch));
  }

 private:
  QMutex mutex_;
  TextLru<std::shared_ptr<const Batch>> cache_{kParsedTextBudget};
};

ParseCache& parseCache() {
  static ParseCache cache;
  return cache;
}

}  // namespace

std::shared_ptr<const Batch> cachedBatch(const QString& text) { return parseCache().get(text); }

long long parsedTextCount() { return g_parses.load(); }

long long translatedStatementCount() { return g_translations.load(); }

namespace {

// ---------------------------------------------------------------------------
// Per-statement translations

// The caller's parameters a translation was made for: a paramTypeCode() each.
using Signature = std::vector<quint64>;

struct Plan {
  SchemaStamp stamp;
  // The tables and views the translation looked up, when it noted them: it
  // serves under a later stamp while they read the same.
  std::vector<SchemaCache::Lookup> tables;
  bool tablesNoted = false;
  unsigned long long lockSpan = 0;  // the engine's lock span it last ran under (0: none)
  Signature signature;              // the types of the caller's parameters it was made for
  EmittedSql main;
  SelectIntoPlan into;
  QStringList ddl;
  // The engine's types of a SELECT INTO's columns, where they follow from the
  // tables the translation read: kept while the translation serves.
  std::optional<QStringList> intoTypes;

  // Whether the translation serves parameters of these types: the same
  // types, where a NULL that only its value would have typed goes with any.
  bool serves(const Signature& params) const {
    if (params.size() != signature.size()) return false;
    for (size_t k = 0; k < params.size(); ++k)
      if (params[k] != signature[k] && params[k] != runvalues::kNullParamCode) return false;
    return true;
  }
};

// The translations of one statement, the latest first: a statement run with
// parameters of changing types keeps one for each, up to a few.
struct PlanSet {
  static constexpr size_t kMost = 4;
  std::vector<std::shared_ptr<Plan>> plans;

  std::shared_ptr<Plan>* serving(const Signature& params) {
    for (std::shared_ptr<Plan>& p : plans)
      if (p->serves(params)) return &p;
    return nullptr;
  }
  // Keeps `p` in place of `replaced` (one of plans, or nullptr: a new one).
  Plan& keep(std::shared_ptr<Plan> p, std::shared_ptr<Plan>* replaced) {
    if (replaced) {
      *replaced = std::move(p);
      return **replaced;
    }
    if (plans.size() >= kMost) plans.pop_back();
    plans.insert(plans.begin(), std::move(p));
    return *plans.front();
  }
};

struct BatchPlans {
  std::shared_ptr<const Batch> batch;
  std::vector<PlanSet> plans;  // by statement id
};

struct Variable {
  SqlType type;
  Value value;
};

// The translation of `s` by `em`, noting in `p` the tables it looked up.
StatementSql translateNoting(Emitter& em, const Stmt& s, SchemaCache& schema, Plan& p) {
  struct Noting {
    SchemaCache& schema;
    ~Noting() { schema.noteLookups(nullptr); }
  } noting{schema};
  p.tables.clear();
  schema.noteLookups(&p.tables);
  ++g_translations;
  StatementSql sql = em.statement(s);
  p.tablesNoted = true;
  return sql;
}

// Whether `p`, made under an earlier stamp, serves under the stamp now: every
// table it looked up reads as it did. Most stamp moves are work tables made
// and dropped beside the tables a statement reads, or made again alike.
bool stillServes(const Plan& p, SchemaCache& schema) { return p.tablesNoted && schema.sameTables(p.tables); }

// A caller's parameter name as a batch variable ("@qty").
QString variableName(const QString& parameter) {
  QString name = parameter.toLower();
  if (!name.startsWith(QLatin1Char('@'))) name.prepend(QLatin1Char('@'));
  return name;
}

}  // namespace

struct RunnerConnection::State {
  std::unique_ptr<RunEngine> engine;
  std::unique_ptr<SchemaCache> schema;
  TextLru<std::shared_ptr<BatchPlans>> batches{kTranslatedTextBudget};
  bool nocount = false;
  // The lock span in which the schema's versions were last read (0: none
  // that serves), where the engine lets one read serve the span.
  unsigned long long versionsSpan = 0;

  std::shared_ptr<BatchPlans> plansFor(const QString& text) {
    if (auto* kept = batches.find(text)) return *kept;
    auto bp = std::make_shared<BatchPlans>();
    bp->batch = cachedBatch(text);
    bp->plans.resize(size_t(bp->batch->statementCount));
    return batches.keep(text, bp);
  }
};

namespace {

// Runs one batch.
class Execution {
 public:
  Execution(RunnerConnection::State& c, const ProcedureCall& call, std::vector<db::ParamValue>& params,
            BatchPlans& plans)
      : c_(c), call_(call), params_(params), plans_(plans), batch_(*plans.batch) {}

  db::BatchResult run() {
    positional_ = batch_.parameterCount > 0;
    signature_.reserve(params_.size());
    for (const db::ParamValue& p : params_) signature_.push_back(paramTypeCode(p));
    if (positional_) {
      if (int(params_.size()) < batch_.parameterCount)
        throw db::Error(QStringLiteral("No value given for one or more required parameters."), batch_.text);
    } else {
      for (const db::ParamValue& p : params_) {
        if (p.name.isEmpty()) continue;
        Variable v;
        v.type = typeOfParam(p);
        v.value = fromVariant(p.value);
        vars_.insert(variableName(p.name), v);
      }
    }
    for (const StmtPtr& s : batch_.statements)
      if (!execute(*s)) break;
    // output parameters of the batch itself
    if (!positional_) {
      for (db::ParamValue& p : params_) {
        if (p.direction != db::ParameterDirection::Output && p.direction != db::ParameterDirection::InputOutput)
          continue;
        auto it = vars_.find(variableName(p.name));
        if (it != vars_.end()) p.value = toVariant(it->value, it->type);
      }
    }
    return std::move(result_);
  }

 private:
  RunEngine& engine() { return *c_.engine; }

  EmitEnv env() {
    EmitEnv e;
    e.schema = c_.schema.get();
    e.dialect = &engine().dialect();
    e.variableType = [this](const QString& name) -> const SqlType* {
      auto it = vars_.find(name);
      return it == vars_.end() ? nullptr : &it->type;
    };
    e.parameterType = [this](int ordinal) {
      if (ordinal < 0 || ordinal >= int(params_.size())) return SqlType::unknown();
      if (signature_[size_t(ordinal)] == kNullParamCode) return SqlType::null();
      return typeOfParam(params_[size_t(ordinal)]);
    };
    return e;
  }

  QString text(const Stmt& s) const { return batch_.statementText(s); }

  // The translation of `s`, made now unless a valid one is cached.
  // Schema versions are read once per run, and again after a statement that
  // may have changed the schema (DDL, SELECT INTO, EXEC); not at all for a
  // statement that ran before in the engine's current lock span, whose
  // tables nobody can have changed since (on a server, reading the versions
  // is a round trip and a scan of the catalog).
  // Outside a transaction, where the engine can, the versions are not read
  // first: the statement goes out translated under the stamp last read, with
  // a check of that stamp ahead of it in the same round trip; when the check
  // fails, the statement did not run, and execute() reads the versions and
  // runs it again.
  Plan& plan(const Stmt& s) {
    PlanSet& set = plans_.plans[size_t(s.id)];
    const unsigned long long span = engine().lockSpan();
    std::shared_ptr<Plan>* serving = set.serving(signature_);
    if (serving && span != 0 && (*serving)->lockSpan == span) return **serving;
    // A translation that looked up no table (a definition's, a plain
    // value's) holds whatever the schema is: the versions need not be read.
    if (serving && (*serving)->tablesNoted && (*serving)->tables.empty()) return **serving;
    bool checkWithStatement = false;
    if (!schemaChecked_) {
      checkWithStatement = span == 0 && !c_.schema->unchangedCheck().isEmpty();
      if (!checkWithStatement && (span == 0 || span != c_.versionsSpan)) {
        c_.schema->refresh();
        if (engine().versionsHoldForLockSpan()) c_.versionsSpan = span;
      }
      schemaChecked_ = true;
    }
    Plan& p = translated(s, set, span);
    if (checkWithStatement && !engine().checkSchemaWithNext(c_.schema->unchangedCheck(), c_.schema->stamp().versions)) {
      c_.schema->refresh();
      return translated(s, set, span);
    }
    return p;
  }

  Plan& translated(const Stmt& s, PlanSet& set, unsigned long long span) {
    std::shared_ptr<Plan>* serving = set.serving(signature_);
    if (serving && ((*serving)->stamp == c_.schema->stamp() || stillServes(**serving, *c_.schema))) {
      (*serving)->stamp = c_.schema->stamp();
      (*serving)->lockSpan = span;
      return **serving;
    }
    auto p = std::make_shared<Plan>();
    Emitter em(env(), batch_);
    StatementSql sql = translateNoting(em, s, *c_.schema, *p);
    p->main = std::move(sql.main);
    p->into = std::move(sql.into);
    p->ddl = std::move(sql.ddl);
    p->stamp = c_.schema->stamp();
    p->lockSpan = span;
    p->signature = signature_;
    return set.keep(std::move(p), serving);
  }

  // The values of a statement's placeholders: batch variables and caller parameters.
  BoundValues bound(const std::vector<Binding>& bindings, const Stmt& s) {
    BoundValues out;
    out.reserve(bindings.size());
    for (const Binding& b : bindings) {
      if (b.kind == Binding::Kind::Variable) {
        auto it = vars_.find(b.name);
        if (it == vars_.end())
          throw db::Error(QStringLiteral("Must declare the scalar variable \"%1\"").arg(b.name), text(s));
        out.push_back(it->value);
      } else {
        if (b.ordinal < 0 || b.ordinal >= int(params_.size()))
          throw db::Error(QStringLiteral("No value given for one or more required parameters."), text(s));
        out.push_back(fromVariant(params_[size_t(b.ordinal)].value));
      }
    }
    return out;
  }

  // One row of a single-row SELECT (values of a SET, IF, DECLARE or EXEC).
  std::vector<Value> row(const EmittedSql& e, const Stmt& s) {
    return engine().row(e.sql, bound(e.bindings, s), text(s));
  }

  void addAffected(long long n) {
    if (c_.nocount) return;
    if (result_.recordsAffected < 0) result_.recordsAffected = 0;
    result_.recordsAffected += n;
  }

  // Executes one statement; false when the batch ends (RETURN).
  bool execute(const Stmt& s) {
    const bool changesSchema = s.kind == StmtKind::CreateTable || s.kind == StmtKind::CreateIndex ||
                               s.kind == StmtKind::CreateView || s.kind == StmtKind::Drop ||
                               s.kind == StmtKind::AlterTableAdd ||
                               (s.kind == StmtKind::Exec && !isGetAppLock(s.procedure)) ||
                               (s.kind == StmtKind::Select && !s.query->cores[0].into.empty());
    bool more = true;
    {
      // a check that no statement took is not left for the next text's
      struct DropCheck {
        Execution& run;
        ~DropCheck() {
          if (run.engine().dropSchemaCheck()) run.schemaChecked_ = false;
        }
      } dropCheck{*this};
      try {
        more = executeStatement(s);
      } catch (const SchemaMoved&) {
        // the statement did not run: translated again under the schema as it is now
        c_.schema->refresh();
        schemaChecked_ = true;
        more = executeStatement(s);
      } catch (const db::Error& e) {
        // A column dropped or renamed in place by another program leaves a
        // server's catalog stamp as it was: a translation made before names
        // what is no longer there. The tables are read again and the
        // statement, which did not take effect, translated and run once more
        // where the failure left the transaction as it was; where it spoiled
        // it, the error stands and the next statement sees the tables anew.
        if (!runvalues::namesUnknown(e) || !c_.schema->forget() || !engine().canRunAgain()) throw;
        plans_.plans[size_t(s.id)].plans.clear();
        c_.schema->refresh();
        schemaChecked_ = true;
        more = executeStatement(s);
      }
    }
    if (changesSchema) {
      schemaChecked_ = false;
      c_.versionsSpan = 0;
    }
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
        if (!s.query->cores[0].into.empty())
          selectInto(s);
        else
          select(s);
        return true;
      case StmtKind::Insert:
      case StmtKind::Update:
      case StmtKind::Delete: {
        Plan& p = plan(s);
        if (!s.returned.empty()) {
          // OUTPUT: the changed rows come back as a result set, and count as changed
          db::ResultSet rows = engine().resultSet(p.main, bound(p.main.bindings, s), text(s));
          addAffected(static_cast<long long>(rows.rows.size()));
          result_.resultSets.push_back(std::move(rows));
          return true;
        }
        addAffected(engine().change(p.main.sql, bound(p.main.bindings, s), text(s)));
        // TRUNCATE TABLE's identity restart, in the same transaction
        for (const QString& after : p.ddl) engine().change(after, {}, text(s));
        return true;
      }
      case StmtKind::CreateTable:
      case StmtKind::CreateIndex:
      case StmtKind::CreateView:
      case StmtKind::Drop:
      case StmtKind::AlterTableAdd:
        engine().define(plan(s).ddl, text(s));
        return true;
      case StmtKind::Reindex:
      case StmtKind::UpdateStatistics:
      case StmtKind::RebuildTable: {
        const QStringList& ddl = plan(s).ddl;
        if (!ddl.isEmpty()) engine().define(ddl, text(s));
        return true;
      }
      case StmtKind::Declare:
        declare(s);
        return true;
      case StmtKind::SetVariable: {
        Plan& p = plan(s);
        const std::vector<Value> v = row(p.main, s);
        vars_[s.variable.toLower()].value = v.empty() ? Value::null() : v[0];
        return true;
      }
      case StmtKind::SetOption:
        if (s.option == QLatin1String("NOCOUNT"))
          c_.nocount = s.optionValue == QLatin1String("ON");
        else if (s.option == QLatin1String("LOCK_TIMEOUT"))
          engine().setLockTimeout(s.optionValue.toLongLong(), text(s));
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
      case StmtKind::Exec:
        execProcedure(s);
        return true;
      case StmtKind::Return:
        return false;
    }
    return true;
  }

  void declare(const Stmt& s) {
    for (const VarDecl& d : s.decls) {
      const SqlType t =
          typeFromName(d.type.name, d.type.arg1, d.type.arg2, d.type.hasArg1, d.type.hasArg2, d.type.isMax, false);
      if (t.cls == TypeClass::Unknown)
        throw db::Error(
            QStringLiteral("Unsupported T-SQL construct 'data type %1' at %2").arg(d.type.name, s.pos.text()),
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
    if (assigning) {
      const std::vector<Value> r = engine().lastRow(e.sql, bound(e.bindings, s), text(s));
      for (size_t k = 0; k < r.size() && k < e.columns.size(); ++k) vars_[e.columns[k].variable].value = r[k];
      return;
    }
    result_.resultSets.push_back(engine().resultSet(e, bound(e.bindings, s), text(s)));
  }

  void selectInto(const Stmt& s) {
    Plan& p = plan(s);
    const SelectIntoPlan into = p.into;
    const BoundValues values = bound(into.select.bindings, s);
    // declared types of the new columns: the translator's where it knows them, else the engine's
    if (!p.intoTypes || !engine().resultTypesFollowTables())
      p.intoTypes = engine().resultTypes(into.select.sql, values, text(s));
    const QStringList engineTypes = *p.intoTypes;
    QStringList declared;
    QStringList names;
    int k = 0;
    for (const OutputColumn& oc : into.select.columns) {
      if (oc.identity) continue;
      QString decl = k < engineTypes.size() ? engineTypes[k] : QString();
      if (oc.type.known() && (!oc.plainColumn || decl.isEmpty() || engine().keepsTranslatorType(oc.type)))
        decl = oc.type.declared();
      // a copied row version is eight plain bytes, no longer stamped
      if (oc.type.rowVersion) decl = QStringLiteral("binary(8)");
      if (decl.isEmpty()) decl = engine().untypedColumn();
      declared << decl;
      names << oc.name;
      ++k;
    }
    const TargetDialect& dialect = engine().dialect();
    QStringList cols;
    for (const QString& n : names) cols << dialect.quoteIdentifier(n);
    const QString insert = QStringLiteral("INSERT INTO %1.%2 (%3) %4")
                               .arg(dialect.quoteIdentifier(into.schema), dialect.quoteIdentifier(into.table),
                                    cols.join(QStringLiteral(", ")), into.select.sql);
    addAffected(engine().createAndFill(Emitter::createTableForInto(dialect, into, declared), insert, values,
                                       into.schema, into.table, text(s)));
  }

  // sp_getapplock @Resource, @LockMode, @LockOwner: the lock of a name for
  // the transaction, for what has no row to lock. The mode is Exclusive or
  // Shared, the owner the transaction (the default); the wait is bounded by
  // the connection's lock time-out and, where it runs out, fails with the
  // lock time-out error (as every lock wait here does) rather than giving
  // -1. Its value is 0, the lock granted. What it does not support is
  // refused by name.
  static bool isGetAppLock(const ObjectName& n) {
    return n.name.compare(QLatin1String("sp_getapplock"), Qt::CaseInsensitive) == 0;
  }

  void getAppLock(const std::vector<db::ParamValue>& call, const Stmt& s) {
    static const char* const kNames[] = {"@resource", "@lockmode", "@lockowner"};
    QString resource, mode, owner = QStringLiteral("transaction");
    bool named = false;
    for (size_t k = 0; k < call.size(); ++k) {
      const QString name = call[k].name.toLower();
      int at = -1;
      if (name.isEmpty() && !named && k < 3) at = int(k);
      for (int n = 0; n < 3 && !name.isEmpty(); ++n)
        if (name == QLatin1String(kNames[n])) at = n;
      named = named || !name.isEmpty();
      if (at < 0)
        throw db::Error(QStringLiteral("sp_getapplock: the argument %1 is not supported here.")
                            .arg(name.isEmpty() ? QString::number(k + 1) : call[k].name),
                        text(s));
      const QString v = call[k].value.isNull() ? QString() : call[k].value.toString();
      (at == 0 ? resource : at == 1 ? mode : owner) = v;
    }
    if (resource.isEmpty() || resource.size() > 255)
      throw db::Error(QStringLiteral("sp_getapplock: @Resource must name the lock, in at most 255 characters."),
                      text(s));
    mode = mode.trimmed().toLower();
    if (mode != QLatin1String("exclusive") && mode != QLatin1String("shared"))
      throw db::Error(QStringLiteral("sp_getapplock: @LockMode must be Exclusive or Shared here."), text(s));
    if (owner.trimmed().toLower() != QLatin1String("transaction"))
      throw db::Error(QStringLiteral("sp_getapplock: @LockOwner must be Transaction here."), text(s));
    engine().lockName(resource, mode == QLatin1String("exclusive"), text(s));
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
    db::BatchResult r;
    if (isGetAppLock(s.procedure)) {
      getAppLock(call, s);
      r.returnValue = 0;
    } else {
      if (!call_)
        throw db::Error(QStringLiteral("Could not find stored procedure '%1'.").arg(s.procedure.name), text(s));
      r = call_(s.procedure.name, call);
    }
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
        case TypeClass::Int:
          return value::toInt(v, t.name);
        case TypeClass::Bit:
          return value::toBit(v);
        case TypeClass::Decimal:
          return value::toDecimal(v, t.precision, t.scale);
        case TypeClass::Money:
          return value::toMoney(v);
        case TypeClass::Float:
          return value::toFloat(v);
        case TypeClass::Date:
          return value::toDateTime(v, 0);
        default:
          return v;
      }
    } catch (const value::SqlError& e) {
      throw db::Error(e.message());
    }
  }

  RunnerConnection::State& c_;
  const ProcedureCall& call_;
  std::vector<db::ParamValue>& params_;
  BatchPlans& plans_;
  const Batch& batch_;
  bool positional_ = false;
  QHash<QString, Variable> vars_;
  Signature signature_;
  bool schemaChecked_ = false;
  db::BatchResult result_;
};

}  // namespace

// ---------------------------------------------------------------------------

RunnerConnection::RunnerConnection(std::unique_ptr<RunEngine> engine, std::unique_ptr<SchemaCache> schema)
    : d(std::make_unique<State>()) {
  d->engine = std::move(engine);
  d->schema = std::move(schema);
}

RunnerConnection::~RunnerConnection() = default;

db::BatchResult RunnerConnection::run(const QString& text, std::vector<db::ParamValue>& params,
                                      const ProcedureCall& call) {
  std::shared_ptr<BatchPlans> plans = d->plansFor(text);
  Execution ex(*d, call, params, *plans);
  return ex.run();
}

void RunnerConnection::resetSession() { d->nocount = false; }

QStringList RunnerConnection::translate(const QString& text, Translation how) {
  std::shared_ptr<BatchPlans> cached = how == Translation::Shared ? d->plansFor(text) : nullptr;
  std::shared_ptr<const Batch> batch =
      cached ? cached->batch : (how == Translation::Fresh ? parseBatch(text) : cachedBatch(text));
  const SchemaStamp& stamp = d->schema->refresh();
  QHash<QString, SqlType> vars;
  EmitEnv env;
  env.schema = d->schema.get();
  env.dialect = &d->engine->dialect();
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
      const std::shared_ptr<Plan>* serving = cached->plans[size_t(s.id)].serving({});
      const std::shared_ptr<Plan> p = serving ? *serving : nullptr;
      if (p && (p->stamp == stamp || stillServes(*p, *d->schema))) {
        if (!p->into.select.sql.isEmpty())
          out << p->into.select.sql;
        else if (!p->main.sql.isEmpty())
          out << p->main.sql;
        out << p->ddl;
        return;
      }
    }
    auto p = std::make_shared<Plan>();
    StatementSql sql = translateNoting(em, s, *d->schema, *p);
    if (!sql.into.select.sql.isEmpty())
      out << sql.into.select.sql;
    else if (!sql.main.sql.isEmpty())
      out << sql.main.sql;
    out << sql.ddl;
    // DDL is translated again when it runs; a plan typed by declared variables
    // is the running batch's own
    if (cached && vars.isEmpty() && sql.ddl.isEmpty()) {
      p->main = std::move(sql.main);
      p->into = std::move(sql.into);
      p->stamp = stamp;
      PlanSet& set = cached->plans[size_t(s.id)];
      set.keep(std::move(p), set.serving({}));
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

// ---------------------------------------------------------------------------

RunnerConnections::RunnerConnections() = default;
RunnerConnections::~RunnerConnections() = default;

RunnerConnection* RunnerConnections::find(const void* handle) const {
  auto it = connections_.find(handle);
  return it == connections_.end() ? nullptr : it->second.get();
}

void RunnerConnections::open(const void* handle, std::unique_ptr<RunnerConnection> connection) {
  connections_[handle] = std::move(connection);
}

}  // namespace tsql
