// Definitions: CREATE TABLE (identity and row-version columns, keys,
// defaults), the table of SELECT ... INTO, CREATE INDEX, CREATE VIEW, DROP
// and ALTER TABLE ... ADD.

#include "platform/tsql/translator.h"

namespace tsql::detail {

// Turns definition statements into lists of engine statements whose order matters: the table comes
// first, then the seed, name notes and row-version setup that refer to it. createTable and
// alterTableAdd share columnDefinition, which writes one column and turns a primary key into
// UNIQUE when the caller does not allow one. Defaults and views are translated after a reset and
// refused if they leave bindings, since a stored definition has no values to bind.
// createTableForInto builds its table from a SELECT INTO plan and declared type names instead of
// parsed column definitions.
QString Translator::columnDefinition(const ColumnDef& c, const SqlType& t, bool primaryKeyAllowed) {
  // The dialect writes this definition whole; the method returns before the NOT NULL, DEFAULT and
  // key clauses below.
  if (c.identity) {
    if (t.cls != TypeClass::Int && t.cls != TypeClass::Decimal)
      fail(QStringLiteral("Identity column '%1' must be of an integer type").arg(c.name), c.pos);
    if (c.increment != 1) unsupported(QStringLiteral("IDENTITY increment other than 1"), c.pos);
    return dialect.identityColumn(quote(c.name));
  }
  QString s = quote(c.name) + QLatin1Char(' ') + dialect.columnType(t.declared());
  // noCase is applied while s holds just the name and type, before any constraint is appended.
  if (t.cls == TypeClass::Text || t.cls == TypeClass::Guid) s = noCase(s);
  // A row version is filled after the row is inserted, so the engine must not
  // refuse the insert for it; the server never leaves it null anyway.
  if (c.notNull && !t.rowVersion) s += QStringLiteral(" NOT NULL");
  if (c.defaultValue) {
    // The empty scope gives the default no columns to refer to, and reset makes the bindings check
    // below speak of this expression alone.
    Scope none;
    reset();
    // The default is converted to the column's type here, so the string '5' on an int column folds
    // to the number 5.
    E d = coerce(expr(*c.defaultValue, none), t);
    if (!bindings.empty()) fail(QStringLiteral("A default value cannot use variables"), c.pos);
    s += QStringLiteral(" DEFAULT (%1)").arg(d.sql);
  }
  // A column marked both primary key and unique gets a single clause.
  if (c.primaryKey)
    s += primaryKeyAllowed ? QStringLiteral(" PRIMARY KEY") : QStringLiteral(" UNIQUE");
  else if (c.unique)
    s += QStringLiteral(" UNIQUE");
  return s;
}

QStringList Translator::createTable(const Stmt& s) {
  const QString schema = schemaOf(s.target, s.pos);
  QStringList defs;
  bool hasIdentity = false;
  long long seed = 1;
  QString identityColumn;
  QString rowVersionColumn;
  // The identity column must be found before any definition is written, because it changes the
  // others: in (code int PRIMARY KEY, id int IDENTITY) code comes first and still has to become
  // UNIQUE.
  for (const ColumnDef& c : s.columnDefs) {
    if (c.identity) {
      if (hasIdentity) fail(QStringLiteral("Only one identity column is allowed per table"), c.pos);
      hasIdentity = true;
      seed = c.seed;
      identityColumn = c.name;
    }
  }
  for (const ColumnDef& c : s.columnDefs) {
    const SqlType t = typeOf(c.type, false, c.pos);
    if (t.rowVersion) {
      if (!rowVersionColumn.isEmpty()) fail(QStringLiteral("A table can only have one timestamp column"), c.pos);
      rowVersionColumn = c.name;
    }
    defs << columnDefinition(c, t, !hasIdentity);
  }
  for (const TableConstraint& tc : s.constraints) {
    QStringList cols;
    for (const QString& c : tc.columns) cols << quote(c);
    // Table-level keys follow the same rule as column keys: beside an identity column, PRIMARY KEY
    // (a, b) is written as UNIQUE (a, b).
    const bool pk = tc.primaryKey && !hasIdentity;
    defs << QStringLiteral("%1 (%2)").arg(pk ? QStringLiteral("PRIMARY KEY") : QStringLiteral("UNIQUE"),
                                          cols.join(QStringLiteral(", ")));
  }
  QStringList out;
  out << QStringLiteral("CREATE TABLE %1.%2 (%3)%4")
             .arg(quote(schema), quote(s.target.name), defs.join(QStringLiteral(", ")), dialect.tableStorage(schema));
  // A seed of 1 needs no statement of its own; IDENTITY(100, 1) adds one after the CREATE.
  if (hasIdentity && seed != 1) out << dialect.identitySeed(schema, s.target.name, identityColumn, seed);
  {
    QStringList names;
    for (const ColumnDef& c : s.columnDefs) names << c.name;
    out << dialect.nameNotes(schema, s.target.name, names);
  }
  if (!rowVersionColumn.isEmpty()) out << dialect.rowVersionSetup(schema, s.target.name, rowVersionColumn);
  return out;
}

QStringList Translator::createIndex(const Stmt& s) {
  const QString schema = schemaOf(s.target, s.pos);
  QStringList cols;
  // descending runs parallel to columns and must hold an entry for each of them.
  for (int k = 0; k < s.columns.size(); ++k)
    cols << quote(s.columns[k]) + (s.descending[size_t(k)] ? QStringLiteral(" DESC") : QString());
  return {dialect.createIndex(s.unique, schema, s.indexName, s.target.name, cols)};
}

QStringList Translator::createView(const Stmt& s) {
  const QString schema = schemaOf(s.target, s.pos);
  reset();
  EmittedSql q;
  emitQuery(*s.query, nullptr, true, nullptr, false, q);
  if (!bindings.empty()) fail(QStringLiteral("A view cannot use variables or parameters"), s.pos);
  QString cols;
  if (!s.columns.isEmpty()) {
    QStringList c;
    for (const QString& n : s.columns) c << quote(n);
    cols = QStringLiteral(" (%1)").arg(c.join(QStringLiteral(", ")));
  }
  // the types the translator gave the columns, for the engine's description of the view
  QStringList names;
  std::vector<SqlType> types;
  for (size_t k = 0; k < q.columns.size(); ++k) {
    // A name from the view's column list wins over the query's own; without a list, the query's
    // names are used.
    names << (qsizetype(k) < s.columns.size() ? s.columns[qsizetype(k)] : q.columns[k].name);
    types.push_back(q.columns[k].type);
  }
  // Types are attached only when the query's column list is complete; otherwise the select goes in
  // unchanged.
  const QString select = q.columnsComplete ? dialect.typedViewSelect(q.sql, names, types) : q.sql;
  return {QStringLiteral("CREATE VIEW %1.%2%3 AS %4").arg(quote(schema), quote(s.target.name), cols, select)};
}

QStringList Translator::drop(const Stmt& s) {
  QStringList out;
  const QString ifExists = s.ifExists ? QStringLiteral("IF EXISTS ") : QString();
  if (s.dropKind == QLatin1String("INDEX")) {
    const QString schema = schemaOf(s.target, s.pos);
    // The table serves only to find the schema; the index name goes through the dialect, not
    // through quote.
    out << QStringLiteral("DROP INDEX %1%2.%3").arg(ifExists, quote(schema), dialect.indexName(s.indexName));
    return out;
  }
  // Each name gets its own statement, so DROP TABLE a, b becomes two. A catalog name anywhere in
  // the list fails the whole translation.
  for (const ObjectName& n : s.names) {
    if (isSysObjects(n) || isInformationTables(n)) fail(QStringLiteral("A system catalog cannot be dropped"), s.pos);
    const QString schema = schemaOf(n, s.pos);
    out << QStringLiteral("DROP %1 %2%3.%4").arg(s.dropKind, ifExists, quote(schema), quote(n.name));
  }
  return out;
}

QStringList Translator::alterTableAdd(const Stmt& s) {
  const QString schema = schemaOf(s.target, s.pos);
  QStringList out;
  // Each added column gets its own ALTER TABLE, followed at once by its notes and setup.
  for (const ColumnDef& c : s.columnDefs) {
    if (c.identity) unsupported(QStringLiteral("ALTER TABLE ADD of an identity column"), c.pos);
    if (c.primaryKey || c.unique) unsupported(QStringLiteral("ALTER TABLE ADD with a key"), c.pos);
    const SqlType t = typeOf(c.type, false, c.pos);
    // Rows already in the table would have no value for such a column.
    if (c.notNull && !c.defaultValue)
      fail(QStringLiteral("ALTER TABLE ADD of a NOT NULL column needs a default"), c.pos);
    out << QStringLiteral("ALTER TABLE %1.%2 ADD COLUMN %3")
               .arg(quote(schema), quote(s.target.name), columnDefinition(c, t, false));
    out << dialect.nameNotes(schema, s.target.name, {c.name});
    if (t.rowVersion) {
      out << dialect.rowVersionSetup(schema, s.target.name, c.name);
      // Without a WHERE this touches every existing row, and it must follow the setup so that the
      // setup acts on those rows too.
      out << QStringLiteral("UPDATE %1.%2 SET %3 = NULL").arg(quote(schema), quote(s.target.name), quote(c.name));
    }
  }
  return out;
}

QStringList createTableForInto(const TargetDialect& dialect, const SelectIntoPlan& plan, const QStringList& declared) {
  auto quote = [&](const QString& name) { return dialect.quoteIdentifier(name); };
  QStringList defs;
  long long seed = 1;
  bool identity = false;
  QString identityColumn;
  int k = 0;
  for (const OutputColumn& c : plan.select.columns) {
    if (c.identity) {
      defs << dialect.identityColumn(quote(c.name));
      seed = c.seed;
      identity = true;
      identityColumn = c.name;
      continue;
    }
    // declared has no entry for a column made by IDENTITY(), so k lags behind the column position:
    // for id, a, b with id made that way, a takes declared[0] and b declared[1]. A column copied
    // from a source identity does use up an entry, hence the step before that test.
    const QString decl = k < declared.size() ? declared[k] : QString();
    ++k;
    if (c.sourceIdentity) {
      defs << dialect.identityColumn(quote(c.name));
      identity = true;
      identityColumn = c.name;
      continue;
    }
    const SqlType t = typeFromDeclared(decl);
    QString def = quote(c.name);
    if (!decl.isEmpty()) def += QLatin1Char(' ') + dialect.columnType(decl);
    // A column of unknown type may come to hold text, so it is treated like a text column.
    if (t.cls == TypeClass::Text || t.cls == TypeClass::Guid || !t.known()) def = dialect.noCase(def);
    defs << def;
  }
  QStringList out;
  out << QStringLiteral("CREATE TABLE %1.%2 (%3)%4")
             .arg(quote(plan.schema), quote(plan.table), defs.join(QStringLiteral(", ")),
                  dialect.tableStorage(plan.schema));
  // Only an IDENTITY() column sets seed; a copied identity column on its own leaves it at 1 and
  // adds no statement.
  if (identity && seed != 1) out << dialect.identitySeed(plan.schema, plan.table, identityColumn, seed);
  QStringList names;
  for (const OutputColumn& c : plan.select.columns) names << c.name;
  out << dialect.nameNotes(plan.schema, plan.table, names);
  return out;
}

}  // namespace tsql::detail
