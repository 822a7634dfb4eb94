// Data changes: INSERT (values, select, default values), and UPDATE and
// DELETE, with SQL Server's FROM clause and joins, on one target table.

#include "platform/tsql/translator.h"

namespace tsql::detail {

// The FROM source an UPDATE or DELETE changes: the one named by the
// target's alias, else the only reference to the target's table.
int Translator::targetSource(const ObjectName& target, const Scope& scope, const SourcePos& pos) const {
  // A bare name may be an alias, so a target with a schema or database skips this search. For
  // UPDATE o SET ... FROM dbo.Orders o, the name o matches the exposed name of source 0, and 0 is
  // returned. The match may be something other than a table, which dmlTarget then refuses.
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
      // Two references to the same table leave no single one to choose. The result is the same -1
      // as for no reference, and dmlTarget then adds the table as a source of its own.
      if (found >= 0) return -1;
      found = int(k);
    }
  }
  return found;
}

// The table an UPDATE or DELETE changes, as a source of `scope`: the FROM
// source targetSource finds, else the named table itself, added after the
// FROM sources (`added` then says so). `verb` names the statement in errors.
int Translator::dmlTarget(const Stmt& s, Scope& scope, const char* verb, bool& added) const {
  added = false;
  const int target = targetSource(s.target, scope, s.pos);
  if (target >= 0) {
    if (!scope.sources[size_t(target)].isTable)
      fail(QStringLiteral("The target of %1 must be a table").arg(QLatin1String(verb)), s.pos);
    return target;
  }
  // Tested after targetSource, so that an alias spelled like a catalog still names its FROM
  // source.
  if (isSysObjects(s.target) || isInformationTables(s.target))
    fail(QStringLiteral("A system catalog cannot be changed"), s.pos);
  ScopeSource src;
  src.isTable = true;
  src.schema = schemaOf(s.target, s.pos);
  src.tableName = s.target.name;
  src.table = env.schema ? env.schema->table(src.schema, src.tableName) : nullptr;
  // Without schema data, or for a table it does not have, the columns stay unknown and findColumn
  // leaves their names to the engine.
  src.columnsKnown = src.table && src.table->exists;
  src.exposed = src.tableName;
  src.sql = QStringLiteral("%1.%2 AS %3").arg(quote(src.schema), quote(src.tableName), quote(src.tableName));
  scope.sources.push_back(src);
  added = true;
  // The target is handed on as an index, which stays right when the vector of sources grows or is
  // copied with its DmlScope; a pointer or reference would not.
  return int(scope.sources.size()) - 1;
}

Translator::DmlScope Translator::bindDml(const Stmt& s, const char* verb) {
  DmlScope d;
  // The FROM sources must be bound before the target is looked up, because dmlTarget searches the
  // scope they fill. With no FROM clause the scope ends up holding just the added target. The
  // index built here is what dmlFrom later passes to fromText.
  for (const SourcePtr& f : s.from) bindSources(*f, d.scope, nullptr, d.index);
  d.target = dmlTarget(s, d.scope, verb, d.added);
  return d;
}

// The FROM list of an UPDATE or DELETE: the added target first, then the
// statement's own sources.
QStringList Translator::dmlFrom(const Stmt& s, const DmlScope& d) {
  QStringList parts;
  if (d.added) parts << d.source().sql;
  for (const SourcePtr& f : s.from) parts << fromText(*f, d.scope, d.index);
  return parts;
}

// OUTPUT inserted.x as the engine's RETURNING: each column of the changed
// row typed as a select of the table's column types it, so that a value
// given back reads as the same value read back would. A column the table
// lacks is left to the engine to refuse, as in a select.
void Translator::returning(const Stmt& s, const TableMeta* meta, EmittedSql& out) const {
  // Appends to out.sql, so the caller must have set the statement's text before the call. OUTPUT
  // inserted.Id AS NewId becomes RETURNING "Id" AS "NewId", and out.columns receives one entry per
  // item in the same order.
  if (s.returned.empty()) return;
  QStringList items;
  for (const ReturnedColumn& r : s.returned) {
    const ColumnMeta* cm = meta && meta->exists ? meta->column(r.column) : nullptr;
    OutputColumn oc;
    oc.name = r.name;
    oc.plainColumn = true;
    oc.affinity = true;
    if (cm) {
      oc.type = cm->type;
      oc.nocase = cm->nocase;
    }
    items << quote(cm ? cm->name : r.column) + QStringLiteral(" AS ") + quote(r.name);
    out.columns.push_back(oc);
  }
  out.sql += QStringLiteral(" RETURNING ") + items.join(QStringLiteral(", "));
}

EmittedSql Translator::insert(const Stmt& s) {
  reset();
  const QString schema = schemaOf(s.target, s.pos);
  if (isSysObjects(s.target) || isInformationTables(s.target))
    fail(QStringLiteral("A system catalog cannot be changed"), s.pos);
  const auto meta = env.schema ? env.schema->table(schema, s.target.name) : nullptr;
  QStringList columns;
  std::vector<SqlType> types;
  if (!s.columns.isEmpty()) {
    for (const QString& c : s.columns) {
      columns << c;
      const ColumnMeta* cm = meta && meta->exists ? meta->column(c) : nullptr;
      // A column the schema does not know still takes a place in the list, so that types[k] keeps
      // matching the k-th value of each row.
      types.push_back(cm ? cm->type : SqlType::unknown());
    }
  } else if (meta && meta->exists) {
    for (const ColumnMeta& c : meta->columns) {
      // An INSERT without a column list gives no values for these columns, so the list written out
      // must leave them out. For a table of Id (identity), Name and Qty, VALUES ('a', 2) goes to
      // ("Name", "Qty").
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
    // No sources are in scope for VALUES: a column name used there resolves to nothing and keeps
    // an unknown type.
    Scope none;
    QStringList rows;
    for (const auto& row : s.rows) {
      QStringList vals;
      for (size_t k = 0; k < row.size(); ++k) {
        E e = expr(*row[k], none);
        // A value beyond the known columns goes out unconverted; the mismatch in count is left to
        // the engine.
        if (k < types.size()) e = assign(e, types[k]);
        vals << e.sql;
      }
      rows << QLatin1Char('(') + vals.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    sql += QStringLiteral(" VALUES ") + rows.join(QStringLiteral(", "));
  } else if (s.query) {
    EmittedSql sub;
    // The target types go along with the query, as assign receives them for VALUES; a null pointer
    // says that none are known.
    emitQuery(*s.query, nullptr, false, types.empty() ? nullptr : &types, false, sub);
    sql += QLatin1Char(' ') + sub.sql;
  }
  out.sql = sql;
  returning(s, meta.get(), out);
  out.bindings = bindings;
  return out;
}

EmittedSql Translator::update(const Stmt& s) {
  reset();
  EmittedSql out;
  const DmlScope d = bindDml(s, "UPDATE");
  const Scope& scope = d.scope;
  // These references point into d, which must therefore outlive them and stay unchanged; it is
  // const for that reason too.
  const QString& schema = d.source().schema;
  const QString& table = d.source().tableName;
  const std::shared_ptr<const TableMeta> meta = d.source().table;
  auto setValue = [&](const Assignment& a) {
    // SET may qualify its column, as in SET o.Qty = 1; the last part alone is written on the left
    // side.
    const QString col = a.column.last();
    E e = expr(*a.value, scope);
    const ColumnMeta* cm = meta && meta->exists ? meta->column(col) : nullptr;
    if (cm) {
      if (cm->identity) fail(QStringLiteral("Cannot update identity column '%1'").arg(col), s.pos);
      if (cm->rowVersion) fail(QStringLiteral("Cannot update a timestamp column"), s.pos);
      e = assign(e, cm->type);
    }
    return e;
  };
  if (s.from.empty()) {
    QStringList sets;
    for (const Assignment& a : s.sets) sets << quote(a.column.last()) + QStringLiteral(" = ") + setValue(a).sql;
    QString sql =
        QStringLiteral("UPDATE %1.%2 SET %3").arg(quote(schema), quote(table), sets.join(QStringLiteral(", ")));
    if (s.where) sql += QStringLiteral(" WHERE ") + expr(*s.where, scope).sql;
    out.sql = sql;
    returning(s, meta.get(), out);
    out.bindings = bindings;
    return out;
  }
  const QStringList fromParts = dmlFrom(s, d);
  QStringList items;
  // With a FROM clause the work is split in two. An inner select over the sources yields the
  // target's row key and each new value under its own name (__ws_v0, __ws_v1, ...); the outer
  // UPDATE finds its rows by that key. The SET expressions must be computed inside, since the
  // outer statement sees the sources only through __ws_u.
  items << dialect.rowKey(quote(d.source().exposed)) + QStringLiteral(" AS \"__ws_rid\"");
  QStringList sets;
  int k = 0;
  for (const Assignment& a : s.sets) {
    const QString v = QStringLiteral("__ws_v%1").arg(k++);
    items << setValue(a).sql + QStringLiteral(" AS ") + quote(v);
    sets << quote(a.column.last()) + QStringLiteral(" = \"__ws_u\".") + quote(v);
  }
  QString inner =
      QStringLiteral("SELECT %1 FROM %2").arg(items.join(QStringLiteral(", ")), fromParts.join(QStringLiteral(", ")));
  if (s.where) inner += QStringLiteral(" WHERE ") + expr(*s.where, scope).sql;
  out.sql =
      QStringLiteral("UPDATE %1.%2 AS \"__ws_t\" SET %3 FROM (%4) AS \"__ws_u\" WHERE %5 = \"__ws_u\".\"__ws_rid\"")
          .arg(quote(schema), quote(table), sets.join(QStringLiteral(", ")), inner,
               dialect.rowKey(QStringLiteral("\"__ws_t\"")));
  out.bindings = bindings;
  return out;
}

EmittedSql Translator::remove(const Stmt& s) {
  reset();
  EmittedSql out;
  const DmlScope d = bindDml(s, "DELETE");
  const Scope& scope = d.scope;
  const QString& schema = d.source().schema;
  const QString& table = d.source().tableName;
  const QString& exposed = d.source().exposed;
  if (s.from.empty()) {
    QString sql = QStringLiteral("DELETE FROM %1.%2").arg(quote(schema), quote(table));
    if (s.where) sql += QStringLiteral(" WHERE ") + expr(*s.where, scope).sql;
    out.sql = sql;
    out.bindings = bindings;
    return out;
  }
  const QStringList fromParts = dmlFrom(s, d);
  // The inner select finds the keys of the rows to go. A row that joins to several others appears
  // several times there, which IN tolerates: it is deleted once.
  QString inner =
      QStringLiteral("SELECT %1 FROM %2").arg(dialect.rowKey(quote(exposed)), fromParts.join(QStringLiteral(", ")));
  if (s.where) inner += QStringLiteral(" WHERE ") + expr(*s.where, scope).sql;
  out.sql = QStringLiteral("DELETE FROM %1.%2 WHERE %3 IN (%4)")
                .arg(quote(schema), quote(table), dialect.rowKey(QString()), inner);
  out.bindings = bindings;
  return out;
}

QStringList Translator::identityRestart(const Stmt& s) {
  const QString schema = schemaOf(s.target, s.pos);
  const auto meta = env.schema ? env.schema->table(schema, s.target.name) : nullptr;
  // A view, an unknown table and a table without an identity column give an empty list, meaning
  // there is nothing to restart. No expression is translated here, so the bindings stay untouched.
  if (!meta || !meta->exists || meta->isView) return {};
  for (const ColumnMeta& c : meta->columns)
    if (c.identity) return dialect.identityRestart(schema, meta->name, c.name);
  return {};
}

}  // namespace tsql::detail
