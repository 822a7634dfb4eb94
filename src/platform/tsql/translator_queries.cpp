// Queries: SELECT with its FROM sources and joins, compound selects, ORDER
// BY and TOP, and the hoisting of a grouped select whose subqueries use its
// aggregates.

#include "platform/tsql/translator.h"

namespace tsql::detail {

// sc becomes the enclosing scope, so the query may refer to its columns. As it is not top level,
// columns without a name get no alias, and UPDLOCK inside it is refused.
EmittedSql Translator::subquery(const Query& q, const Scope& sc) {
  EmittedSql out;
  emitQuery(q, &sc, false, nullptr, false, out);
  return out;
}

// Collects the leaf sources of a FROM item into the scope (pass 1).
void Translator::bindSources(const TableSource& ts, Scope& scope, const Scope* outer,
                             QHash<const TableSource*, int>& index) {
  const Descent descent(*this, ts.pos);
  if (ts.kind == TableSource::Kind::Join) {
    // Left before right keeps scope.sources in the order of the text, which is the order in which
    // SELECT * lists the columns.
    bindSources(*ts.left, scope, outer, index);
    bindSources(*ts.right, scope, outer, index);
    return;
  }
  ScopeSource src;
  if (ts.kind == TableSource::Kind::Derived) {
    EmittedSql sub;
    // The derived table is given the enclosing scope and not the one being filled, so it cannot
    // see the other sources of the same FROM.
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
    // Without schema information table is null, and the table may also be one that does not exist.
    // columnsKnown is false in both cases, so code that reads the columns must test it first.
    src.table = env.schema ? env.schema->table(src.schema, ts.name.name) : nullptr;
    src.columnsKnown = src.table && src.table->exists;
    // Columns are qualified by this name alone, without the schema: dbo.orders is exposed as
    // orders, and dbo.orders o as o.
    src.exposed = ts.alias.isEmpty() ? ts.name.name : ts.alias;
    src.updateLock = ts.updateLock;
    src.noWait = ts.noWait;
    src.sql = QStringLiteral("%1.%2 AS %3").arg(quote(src.schema), quote(ts.name.name), quote(src.exposed));
  }
  // Taken before the push, so the number is the position the source is about to get. The key is
  // the node's address, so fromText has to walk the same tree.
  index.insert(&ts, int(scope.sources.size()));
  scope.sources.push_back(std::move(src));
}

// Emits a FROM item (pass 2): joins with their conditions.
QString Translator::fromText(const TableSource& ts, const Scope& scope, const QHash<const TableSource*, int>& index) {
  const Descent descent(*this, ts.pos);
  // A node that was never bound would give index 0 and so the first source's text. bindSources
  // must therefore have run over the whole FROM before.
  if (ts.kind != TableSource::Kind::Join) return scope.sources[size_t(index.value(&ts))].sql;
  QString left = fromText(*ts.left, scope, index);
  QString right = fromText(*ts.right, scope, index);
  // Joins group to the left, so only a join on the right needs parentheses: a JOIN (b JOIN c ON
  // ...) ON ... would otherwise be read with a and b joined first.
  if (ts.right->kind == TableSource::Kind::Join) right = QLatin1Char('(') + right + QLatin1Char(')');
  QString kw;
  switch (ts.joinType) {
    case TableSource::JoinType::Inner:
      kw = QStringLiteral("JOIN");
      break;
    case TableSource::JoinType::Left:
      kw = QStringLiteral("LEFT JOIN");
      break;
    case TableSource::JoinType::Right:
      kw = QStringLiteral("RIGHT JOIN");
      break;
    case TableSource::JoinType::Full:
      kw = QStringLiteral("FULL JOIN");
      break;
    case TableSource::JoinType::Cross:
      kw = QStringLiteral("CROSS JOIN");
      break;
  }
  QString s = left + QLatin1Char(' ') + kw + QLatin1Char(' ') + right;
  // Conditions can be translated only in this pass, once the sources they name are all in the
  // scope.
  if (ts.on) s += QStringLiteral(" ON ") + expr(*ts.on, scope).sql;
  return s;
}

// Writes the columns a star stands for into items and cols, side by side. complete turns false
// once a source with unknown columns is met, and cols is then no full description of the result.
void Translator::expandSource(const ScopeSource& src, QStringList& items, std::vector<OutputColumn>& cols,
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
      // A view's column without a declared type is a computed one and counts as having no
      // affinity.
      e.affinity = !(src.table->isView && c.declaredType.isEmpty());
      OutputColumn oc;
      oc.name = c.name;
      oc.type = c.type;
      oc.nocase = c.nocase;
      oc.affinity = e.affinity;
      oc.plainColumn = true;
      oc.sourceIdentity = c.identity;
      // cols.size() is the position of the column about to be added. It matches targets only while
      // complete holds, because after a .* nobody knows how many columns came before. Columns past
      // the end of targets are not coerced.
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
    // The column comes from a derived table or a catalog source, so it does not count as a table's
    // own column.
    oc.plainColumn = false;
    cols.push_back(oc);
  }
}

// Binds the sources, then writes the select list, grouping, WHERE, HAVING and TOP. ORDER BY and
// LIMIT are left to emitQueryOnce. A hoisted select comes back in two pieces, outerSelect and
// innerTail, which finishHoisted joins.
CoreResult Translator::emitCore(const SelectCore& core, const Scope* outer, bool topLevel,
                                const std::vector<SqlType>* targets, bool collateText, bool intoMode, int scopeId,
                                bool hoisted) {
  CoreResult r;
  HoistGuard guard(*this);
  if (core.parenthesized) {
    EmittedSql inner;
    emitQuery(*core.parenthesized, outer, topLevel, targets, false, inner);
    r.sql = QStringLiteral("SELECT * FROM (%1) AS \"__ws_p\"").arg(inner.sql);
    r.columns = inner.columns;
    r.complete = inner.columnsComplete;
    return r;
  }
  Scope& scope = r.scope;
  scope.outer = outer;
  // An aggregate in a subquery names its owner by this id in pendingHoist, and emitQuery compares
  // it with the id it gave out.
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
    // Points into r, which moves when it is returned and stored, so emitQueryOnce has to set the
    // target again afterwards. The Hoist itself is held by a shared_ptr and stays where it is.
    r.hoist->target = &scope;
    hoist = r.hoist.get();
    hoistSuspended = false;
  }

  // Grouping or HAVING alone makes a select an aggregating one, even if no item calls an
  // aggregate.
  bool hasAggregate = !core.groupBy.empty() || core.having;
  QStringList items;
  QStringList bare;  // the select list's expressions without their names
  bool complete = true;
  const bool textCollate = collateText || core.distinct;
  for (const SelectItem& item : core.items) {
    const qsizetype before = items.size();
    switch (item.kind) {
      case SelectItem::Kind::Star:
        for (const ScopeSource& src : scope.sources) expandSource(src, items, r.columns, targets, complete);
        if (scope.sources.empty()) fail(QStringLiteral("SELECT * without FROM"), item.pos);
        break;
      case SelectItem::Kind::TableStar: {
        // Only the last part of the qualifier counts, so dbo.t.* finds the source exposed as t.
        const QString q = item.qualifier.last();
        const ScopeSource* found = nullptr;
        for (const ScopeSource& src : scope.sources)
          if (src.exposed.compare(q, Qt::CaseInsensitive) == 0) found = &src;
        if (!found)
          fail(QStringLiteral("The name '%1' does not match a table in FROM").arg(item.qualifier.join('.')), item.pos);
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
        // A column is recorded but no select item is written, so r.columns can be longer than
        // items.
        r.columns.push_back(oc);
        break;
      }
      case SelectItem::Kind::Assign:
      case SelectItem::Kind::Expression: {
        E e = expr(*item.expr, scope);
        // A windowed aggregate does not count, because it keeps the rows as they are.
        if (item.expr->kind == ExprKind::Function && isAggregateName(item.expr->text) && !item.expr->window)
          hasAggregate = true;
        OutputColumn oc;
        if (item.kind == SelectItem::Kind::Assign) {
          const QString key = item.variable.toLower();
          const SqlType* vt = env.variableType ? env.variableType(key) : nullptr;
          if (!vt) fail(QStringLiteral("Must declare the scalar variable \"%1\"").arg(item.variable), item.pos);
          // The value is converted to the declared type of the variable, which also becomes the
          // type of the output column.
          e = coerce(e, *vt);
          oc.variable = key;
          oc.name = item.variable;
          oc.type = *vt;
        } else {
          oc.name = item.hasAlias                         ? item.alias
                    : item.expr->kind == ExprKind::Column ? item.expr->parts.last()
                                                          : QString();
          oc.type = e.type;
          // e.column alone is not enough: a hoisted aggregate is marked as a column as well, but
          // it is none of a table's own.
          oc.plainColumn = e.column && item.expr->kind == ExprKind::Column;
          oc.affinity = oc.plainColumn && e.affinity;
          oc.nocase = e.nocase;
          if (oc.plainColumn) {
            // identity property of a copied column (SELECT INTO from one table)
            const QStringList& parts = item.expr->parts;
            for (const ScopeSource& src : scope.sources) {
              if (!src.isTable || !src.table || !src.table->exists) continue;
              // A qualified name is checked only against the source it names. An unqualified one
              // takes the first table that has the column.
              if (parts.size() >= 2 && src.exposed.compare(parts[parts.size() - 2], Qt::CaseInsensitive) != 0) continue;
              if (const ColumnMeta* cm = src.table->column(parts.last())) {
                oc.sourceIdentity = cm->identity;
                break;
              }
            }
          }
        }
        // Done after oc is filled, so the output column keeps the type from before this
        // conversion.
        if (targets && complete && r.columns.size() < targets->size()) e = coerce(e, (*targets)[r.columns.size()]);
        QString sql = e.sql;
        // The textual key serves only engines that count trailing blanks. Hoisted selects and
        // those emitted with textKeysOff take the branch below, which only ignores case.
        if (textCollate && clsOf(e.type) == Cls::Text && !e.literal && dialect.countsTrailingBlanks() && !hoisted &&
            !textKeysOff) {
          // a stored text, and any text made of one, may end in blanks that
          // DISTINCT and UNION must pass over (a constant is shown as written)
          sql = dialect.textKey(e.sql, e.column && e.nocase);
          r.keyed.insert(e.sql, sql);
          oc.nocase = true;
        } else if (textCollate && clsOf(e.type) == Cls::Text && !(e.column && e.nocase)) {
          sql = noCase(sql);
          oc.nocase = true;
        }
        bare << sql;
        // The alias is added after bare is filled. At top level even an unnamed column gets one,
        // with an empty name, so the engine does not make one up.
        if (topLevel || !oc.name.isEmpty()) sql += QStringLiteral(" AS ") + quote(oc.name);
        items << sql;
        r.columns.push_back(oc);
        break;
      }
    }
    // names and all, where a star gave them
    if (item.kind == SelectItem::Kind::Star || item.kind == SelectItem::Kind::TableStar)
      for (qsizetype n = before; n < items.size(); ++n) bare << items[n];
  }
  // GROUP BY compares text without regard to case; a select item that is a
  // grouped expression is written the same way, as an engine that checks the
  // select list against the grouping needs.
  QStringList groups;
  if (!core.groupBy.empty()) {
    const bool savedSuspended = hoistSuspended;
    // The grouping goes into the inner select, where its columns must be written plainly.
    if (hoisted) hoistSuspended = true;
    for (const ExprPtr& ge : core.groupBy) {
      const E e = expr(*ge, scope);
      // a grouped text (a column's, or one made of it) may end in blanks that the grouping must pass over
      const bool blanks = dialect.countsTrailingBlanks() && !hoisted && !textKeysOff;
      if (clsOf(e.type) == Cls::Text && (!(e.column && e.nocase) || blanks)) {
        const QString collated = blanks ? dialect.textKey(e.sql, e.column && e.nocase) : noCase(e.sql);
        if (blanks) r.keyed.insert(e.sql, collated);
        for (QString& it : items) {
          // Items are matched by their text, alone or followed by their alias: with key K for
          // t.name, the item t.name AS "name" becomes K AS "name". Expressions that merely contain
          // the text are not touched.
          if (it == e.sql)
            it = collated;
          else if (it.startsWith(e.sql + QStringLiteral(" AS ")))
            it = collated + it.mid(e.sql.size());
        }
        for (QString& it : bare)
          if (it == e.sql) it = collated;
        groups << collated;
      } else {
        groups << e.sql;
      }
    }
    hoistSuspended = savedSuspended;
  }
  // A select list can be empty here, for example when its only item is IDENTITY(), and SELECT
  // needs at least one.
  if (items.isEmpty()) items << QStringLiteral("NULL AS \"\"");
  QString s = QStringLiteral("SELECT ");
  if (core.distinct) s += QStringLiteral("DISTINCT ");
  s += items.join(QStringLiteral(", "));
  // The select list stays outside and everything from FROM to HAVING goes into the derived table.
  // Hoisting is suspended from here on so that WHERE and HAVING use the sources directly.
  if (hoisted) {
    r.outerSelect = s;
    s.clear();
    hoistSuspended = true;
  }
  if (!fromParts.isEmpty()) s += QStringLiteral(" FROM ") + fromParts.join(QStringLiteral(", "));
  if (core.where) s += QStringLiteral(" WHERE ") + expr(*core.where, scope).sql;
  if (!groups.isEmpty()) s += QStringLiteral(" GROUP BY ") + groups.join(QStringLiteral(", "));
  QString having;
  if (core.having) having = expr(*core.having, scope).sql;
  if (core.having) s += QStringLiteral(" HAVING ") + having;
  // Collects what usesUnkeyed has to search. WHERE is left out, since it runs before the grouping
  // and may use the plain columns.
  if (!r.keyed.isEmpty()) r.keyedUses = bare.join(QStringLiteral(", ")) + QLatin1Char(' ') + having;
  // Kept apart because LIMIT has to follow ORDER BY, which is not written yet.
  if (core.top) {
    const E t = expr(*core.top, scope);
    r.limit = t.sql;
  }
  if (hoisted)
    r.innerTail = s;
  else
    r.sql = s;
  r.complete = complete;
  r.singleTableNoAggregate = core.from.size() == 1 && core.from[0]->kind == TableSource::Kind::Table && !hasAggregate &&
                             !core.distinct && !hoisted;
  return r;
}

void Translator::finishHoisted(CoreResult& c) {
  // With no inner items a constant column stands in, since the derived table needs a select list.
  // The result reads SELECT ... FROM (SELECT items FROM ... GROUP BY ...) AS "__ws_g".
  const QString inner = c.hoist->innerItems.isEmpty() ? QStringLiteral("1 AS \"__ws_h\"")
                                                      : c.hoist->innerItems.join(QStringLiteral(", "));
  c.sql = c.outerSelect + QStringLiteral(" FROM (SELECT ") + inner + c.innerTail + QStringLiteral(") AS \"__ws_g\"");
}

// An expression whose SQL equals a keyed text is replaced by its key. Other text sorts without
// regard to case, except a literal or a column that already does so.
QString Translator::orderByText(const std::vector<OrderItem>& order, const Scope& scope) {
  QStringList parts;
  for (const OrderItem& o : order) {
    const E e = expr(*o.expr, scope);
    QString s = e.sql;
    if (keyedTexts && keyedTexts->contains(e.sql))
      s = keyedTexts->value(e.sql);  // sorted by what the select groups by
    else if (clsOf(e.type) == Cls::Text && !(e.column && e.nocase) && !e.literal)
      s = noCase(s);
    if (o.descending) s += QStringLiteral(" DESC");
    parts << s;
  }
  return parts.join(QStringLiteral(", "));
}

void Translator::emitQuery(const Query& q, const Scope* outer, bool topLevel, const std::vector<SqlType>* targets,
                           bool intoMode, EmittedSql& out) {
  const Descent descent(*this, q.pos);
  // The passes below share this id, so a request made for this select in one pass still fits it in
  // the next. Nested selects get new numbers each time.
  const int firstId = ++scopeCounter;
  if (!emitQueryOnce(q, outer, topLevel, targets, intoMode, out, firstId, false)) {
    // a keyed column is used in another way too: the select keeps its plain columns
    const bool saved = textKeysOff;
    textKeysOff = true;
    // The pass that returned false has already filled in columns, so the next one must start from
    // an empty result.
    out = EmittedSql();
    emitQueryOnce(q, outer, topLevel, targets, intoMode, out, firstId, false);
    textKeysOff = saved;
  }
  // An aggregate in a subquery belongs to this select: emitted again, hoisted.
  // A compound select cannot be hoisted; the request then stays pending and
  // ends the translation with an error naming the construct.
  if (pendingHoist == firstId && q.cores.size() == 1 && !q.cores[0].parenthesized) {
    // Cleared before the new pass, so that a request raised during it is not blocked by the old
    // one.
    pendingHoist.reset();
    out = EmittedSql();
    emitQueryOnce(q, outer, topLevel, targets, intoMode, out, firstId, true);
  }
}

// Whether `sql` uses a keyed column other than by its key.
static bool usesUnkeyed(QString sql, const QHash<QString, QString>& keyed) {
  // A key contains the plain column, so the keys are taken out first and whatever is left is
  // another use: K, length(t.a) with K the key of t.a returns true. A chance match inside a longer
  // text also returns true, which merely leads to the plain form.
  for (auto it = keyed.begin(); it != keyed.end(); ++it) sql.remove(it.value());
  for (auto it = keyed.begin(); it != keyed.end(); ++it)
    if (sql.contains(it.key())) return true;
  return false;
}

// Returns false when the text keys cannot stand in this select. out is then only partly filled,
// and the caller discards it and calls again with textKeysOff set.
bool Translator::emitQueryOnce(const Query& q, const Scope* outer, bool topLevel, const std::vector<SqlType>* targets,
                               bool intoMode, EmittedSql& out, int firstId, bool hoisted) {
  // One UNION, or any operator other than UNION ALL, compares rows, so text in all members is then
  // written to compare without regard to case.
  bool collate = false;
  for (const QString& op : q.setOps)
    if (op != QLatin1String("UNION ALL")) collate = true;
  std::vector<CoreResult> cores;
  cores.reserve(q.cores.size());
  for (size_t k = 0; k < q.cores.size(); ++k)
    cores.push_back(emitCore(q.cores[k], outer, topLevel && k == 0, targets, collate, intoMode && k == 0,
                             k == 0 ? firstId : ++scopeCounter, hoisted && k == 0));
  // The scope has its final address only now. Aggregates in ORDER BY are compared with this
  // pointer to see whether they belong to the hoisted select.
  if (cores[0].hoist) cores[0].hoist->target = &cores[0].scope;
  out.columns = cores[0].columns;
  out.columnsComplete = cores[0].complete;
  for (size_t k = 1; k < cores.size(); ++k) {
    for (size_t c = 0; c < out.columns.size() && c < cores[k].columns.size(); ++c) {
      SqlType& t = out.columns[c].type;
      const SqlType& u = cores[k].columns[c].type;
      // A NULL column takes the type of the other member, two known types give the one of higher
      // precedence, and an unknown one on either side makes the result unknown.
      if (t.cls == TypeClass::Null)
        t = u;
      else if (t.known() && u.known())
        t = higherPrecedence(t, u);
      else if (u.cls != TypeClass::Null)
        t = SqlType::unknown();
      out.columns[c].plainColumn = false;
    }
  }
  // The tables whose rows a plain select locks for its transaction.
  QStringList locked;
  bool noWait = false;
  for (const CoreResult& core : cores)
    for (const ScopeSource& src : core.scope.sources)
      if (src.updateLock) {
        locked << quote(src.exposed);
        // One source that asks not to wait makes the whole lock clause do so.
        noWait = noWait || src.noWait;
      }
  if (!locked.isEmpty()) {
    const SelectCore& core = q.cores[0];
    // Rows can be locked only where each result row still stands for rows of the tables, so
    // grouping, DISTINCT, compounds and hoisted selects are refused.
    if (!topLevel || intoMode || cores.size() != 1 || core.distinct || !core.groupBy.empty() || core.having ||
        cores[0].hoist)
      unsupported(QStringLiteral("UPDLOCK outside a plain top-level select"), q.pos);
  }
  if (cores.size() == 1) {
    CoreResult& c = cores[0];
    QString order;
    if (!q.orderBy.empty()) {
      HoistGuard guard(*this);
      // An aggregate in ORDER BY also has to come from the inner select, so hoisting is switched
      // on again while the order is translated.
      if (c.hoist) {
        hoist = c.hoist.get();
        hoistSuspended = false;
      }
      // Set only while ORDER BY is translated: it may use the names of the select list, which
      // WHERE and HAVING may not.
      c.scope.outputs = &c.columns;
      keyedTexts = &c.keyed;
      order = QStringLiteral(" ORDER BY ") + orderByText(q.orderBy, c.scope);
      keyedTexts = nullptr;
      c.scope.outputs = nullptr;
    }
    // A grouped column the select list, HAVING or ORDER BY uses in another
    // way than as its key is not grouped there: the engine would refuse it.
    const bool grouped = !q.cores[0].groupBy.empty();
    // Without grouping only ORDER BY is searched, because under DISTINCT the select list may use a
    // column in any form while the order must match what is listed.
    if (!c.keyed.isEmpty() && usesUnkeyed(grouped ? c.keyedUses + QLatin1Char(' ') + order : order, c.keyed))
      return false;
    // Must come after the ORDER BY text, which may have added items to the inner select.
    if (c.hoist) finishHoisted(c);
    QString s = c.sql + order;
    if (!c.limit.isEmpty()) s += QStringLiteral(" LIMIT ") + c.limit;
    if (!locked.isEmpty()) s += dialect.rowLocks(locked, noWait);
    out.sql = s;
    if (intoMode && !c.singleTableNoAggregate)
      for (OutputColumn& oc : out.columns) oc.sourceIdentity = false;
    return true;
  }
  QString s;
  for (size_t k = 0; k < cores.size(); ++k) {
    // setOps[k - 1] stands between members k - 1 and k, so there must be one operator fewer than
    // members.
    if (k > 0) s += QLatin1Char(' ') + q.setOps[k - 1] + QLatin1Char(' ');
    // A bare LIMIT on a member would be read as one for the whole compound, so the dialect writes
    // limited members its own way.
    if (!cores[k].limit.isEmpty())
      s += dialect.limitedMember(cores[k].sql, cores[k].limit);
    else
      s += cores[k].sql;
  }
  if (!q.orderBy.empty()) {
    // This scope has no sources, only the compound's output columns and the enclosing scope, so
    // the order cannot reach into the tables of a member.
    Scope only;
    only.outer = outer;
    only.outputs = &out.columns;
    // sorted outside the compound, where an order may be any expression of its columns
    s = QStringLiteral("SELECT * FROM (%1) AS \"__ws_u\" ORDER BY %2").arg(s, orderByText(q.orderBy, only));
  }
  out.sql = s;
  for (OutputColumn& oc : out.columns) oc.sourceIdentity = false;
  return true;
}

}  // namespace tsql::detail
