// The emitter's entry points: each runs one translation step of the
// translator (translator_*.cpp) with the environment's dialect.

#include "platform/tsql/emitter.h"

#include "platform/dbcore/types.h"
#include "platform/tsql/translator.h"

namespace tsql {

namespace detail {

// An environment without a dialect is translated for SQLite.
Translator::Translator(const EmitEnv& e, const Batch& b)
    : env(e), dialect(e.dialect ? *e.dialect : sqliteDialect()), batch(b) {}

// Drops what the previous translation gathered. Emitter's query(), selectInto(), condition() and
// values() call it before they emit and copy the bindings afterwards, so that one statement's
// bound values never show up in the next.
void Translator::reset() {
  bindings.clear();
  varSlots.clear();
  paramSlots.clear();
  pendingHoist.reset();
  keyedTexts = nullptr;
}

// The error carries the text of the whole batch, and the position in the message refers to that
// text.
void Translator::fail(const QString& message, const SourcePos& pos) const {
  throw db::Error(QStringLiteral("%1 at %2").arg(message, pos.text()), batch.text);
}

void Translator::unsupported(const QString& construct, const SourcePos& pos) const {
  fail(QStringLiteral("Unsupported T-SQL construct '%1'").arg(construct), pos);
}

void Translator::noPendingHoist(const SourcePos& pos) {
  if (!pendingHoist) return;
  // Cleared before unsupported() throws, so the translator does not carry the refused hoist any
  // further.
  pendingHoist.reset();
  unsupported(QStringLiteral("aggregate of an outer query in a subquery"), pos);
}

}  // namespace detail

using detail::E;
using detail::Scope;

// The Emitter owns its translator through a plain pointer, from here until the destructor deletes
// it.
Emitter::Emitter(const EmitEnv& env, const Batch& batch) : d(new detail::Translator(env, batch)) {}
Emitter::~Emitter() { delete d; }

QString Emitter::quote(const QString& identifier) { return sqliteDialect().quoteIdentifier(identifier); }

QString Emitter::schemaOf(const ObjectName& name, const SourcePos& pos) const { return d->schemaOf(name, pos); }

// Sends a statement to its translation and fills the part of the result that fits: `main` for a
// single SQL text, `into` for SELECT INTO, `ddl` for a list of statements. A kind without SQL of
// its own comes back with all of them empty.
StatementSql Emitter::statement(const Stmt& s) {
  StatementSql out;
  switch (s.kind) {
    case StmtKind::Select:
      if (!s.query->cores[0].into.empty())
        out.into = selectInto(*s.query);
      else
        out.main = query(*s.query);
      break;
    case StmtKind::Insert:
      out.main = insert(s);
      break;
    case StmtKind::Update:
      out.main = update(s);
      break;
    case StmtKind::Delete:
      out.main = remove(s);
      // TRUNCATE TABLE is the one case that fills two parts: the delete in `main` and the identity
      // restart in `ddl`.
      if (s.truncate) out.ddl = d->step(s.pos, [&] { return d->identityRestart(s); });
      break;
    case StmtKind::CreateTable:
      out.ddl = createTable(s);
      break;
    case StmtKind::CreateIndex:
      out.ddl = createIndex(s);
      break;
    case StmtKind::CreateView:
      out.ddl = createView(s);
      break;
    case StmtKind::Drop:
      out.ddl = drop(s);
      break;
    case StmtKind::AlterTableAdd:
      out.ddl = alterTableAdd(s);
      break;
    case StmtKind::Reindex:
      out.ddl = d->dialect.rebuildIndexes();
      break;
    case StmtKind::UpdateStatistics:
      out.ddl = d->dialect.updateStatistics(d->schemaOf(s.target, s.pos), s.target.name);
      break;
    case StmtKind::RebuildTable:
      out.ddl = d->dialect.reclaimDeletedRows(d->schemaOf(s.target, s.pos), s.target.name);
      break;
    case StmtKind::If:
      out.main = condition(*s.condition);
      break;
    case StmtKind::SetVariable: {
      // Variables are looked up in lower case, so @Qty and @qty are the same one. An environment
      // without a lookup function knows no variables, and every SET then fails as undeclared.
      const SqlType* t = d->env.variableType ? d->env.variableType(s.variable.toLower()) : nullptr;
      if (!t) d->fail(QStringLiteral("Must declare the scalar variable \"%1\"").arg(s.variable), s.pos);
      out.main = values({s.value}, {*t});
      break;
    }
    case StmtKind::Exec: {
      // The arguments keep their order and get no target types, so values() leaves each in its own
      // type. A DEFAULT argument is a null pointer here and is emitted as NULL.
      std::vector<ExprPtr> args;
      for (const ExecArg& a : s.args) args.push_back(a.value);
      out.main = values(args, {});
      break;
    }
    case StmtKind::Declare:
    case StmtKind::SetOption:
    case StmtKind::Block:
    case StmtKind::Return:
      break;
  }
  return out;
}

EmittedSql Emitter::query(const Query& q) {
  d->reset();
  EmittedSql out;
  d->step(q.pos, [&] { d->emitQuery(q, nullptr, true, nullptr, false, out); });
  out.bindings = d->bindings;
  // IDENTITY() is refused only after the query has been emitted, and in every member of a compound
  // select, not just the first. selectInto() has no such check, because there the item is allowed.
  for (const SelectCore& c : q.cores)
    for (const SelectItem& it : c.items)
      if (it.kind == SelectItem::Kind::Identity)
        d->unsupported(QStringLiteral("IDENTITY() outside SELECT INTO"), it.pos);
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
  // Each column of the select becomes a column of the new table, so an expression without an
  // alias, as in SELECT a + 1 INTO #t, is refused.
  for (const OutputColumn& c : plan.select.columns) {
    if (c.identity) ++identities;
    if (c.name.isEmpty()) d->fail(QStringLiteral("SELECT INTO needs a name for every column"), q.pos);
  }
  if (identities > 1) d->fail(QStringLiteral("Only one identity column is allowed in SELECT INTO"), q.pos);
  // Decides which column of the new table is its identity. One written with IDENTITY() wins, and
  // the marks inherited from source columns are dropped. Otherwise an inherited mark stays only
  // when it is the only one: a join that selects the identity columns of two tables counts 2, so
  // both lose it and become plain columns.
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
  // A condition that comes out as NULL falls to the ELSE and gives 0, so an IF on an unknown
  // comparison takes the else branch.
  out.sql = QStringLiteral("SELECT CASE WHEN %1 THEN 1 ELSE 0 END").arg(d->step(cond.pos, [&] {
    return d->expr(cond, none).sql;
  }));
  out.bindings = d->bindings;
  return out;
}

// Emits a select of one row with one column per expression. `types` may be shorter than `exprs`:
// expression k is converted only when types[k] exists, so SET passes one type and EXEC none.
EmittedSql Emitter::values(const std::vector<ExprPtr>& exprs, const std::vector<SqlType>& types) {
  d->reset();
  Scope none;
  EmittedSql out;
  QStringList items;
  for (size_t k = 0; k < exprs.size(); ++k) {
    E e = exprs[k] ? d->step(exprs[k]->pos, [&] { return d->expr(*exprs[k], none); })
                   : E{QStringLiteral("NULL"), SqlType::null(), false, false, false, true, value::Value()};
    if (k < types.size()) e = d->coerce(e, types[k]);
    items << e.sql;
    OutputColumn oc;
    // Taken after coerce(), so the column reports the type it was converted to.
    oc.type = e.type;
    out.columns.push_back(oc);
  }
  // A call without arguments still needs a valid select, so an empty list gives SELECT NULL while
  // `columns` stays empty.
  out.sql = QStringLiteral("SELECT ") + (items.isEmpty() ? QStringLiteral("NULL") : items.join(QStringLiteral(", ")));
  out.bindings = d->bindings;
  return out;
}

// Runs the translator's step under the statement's position. Unlike query(), nothing is reset and
// no bindings are copied at this level; the same holds for the wrappers below.
EmittedSql Emitter::insert(const Stmt& s) {
  return d->step(s.pos, [&] { return d->insert(s); });
}

EmittedSql Emitter::update(const Stmt& s) {
  return d->step(s.pos, [&] { return d->update(s); });
}

EmittedSql Emitter::remove(const Stmt& s) {
  return d->step(s.pos, [&] { return d->remove(s); });
}

QStringList Emitter::createTable(const Stmt& s) {
  return d->step(s.pos, [&] { return d->createTable(s); });
}

QStringList Emitter::createIndex(const Stmt& s) {
  return d->step(s.pos, [&] { return d->createIndex(s); });
}

QStringList Emitter::createView(const Stmt& s) {
  return d->step(s.pos, [&] { return d->createView(s); });
}

QStringList Emitter::drop(const Stmt& s) {
  return d->step(s.pos, [&] { return d->drop(s); });
}

QStringList Emitter::alterTableAdd(const Stmt& s) {
  return d->step(s.pos, [&] { return d->alterTableAdd(s); });
}

// Uses SQLite whatever dialect the plan was made with; a caller with another dialect needs the
// overload below. Neither reads an Emitter's state, so the plan and the declared types must carry
// everything.
QStringList Emitter::createTableForInto(const SelectIntoPlan& plan, const QStringList& declared) {
  return detail::createTableForInto(sqliteDialect(), plan, declared);
}

QStringList Emitter::createTableForInto(const TargetDialect& dialect, const SelectIntoPlan& plan,
                                        const QStringList& declared) {
  return detail::createTableForInto(dialect, plan, declared);
}

}  // namespace tsql
