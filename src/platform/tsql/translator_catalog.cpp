// Names and catalogs: where a table lives (account, #temp, tempdb, another
// database of the account), the system catalogs sysobjects and
// INFORMATION_SCHEMA.TABLES, and OBJECT_ID().

#include "platform/tsql/translator.h"

namespace tsql::detail {

// Maps SQL Server object names onto the embedded engine's schemas and stands in for the system
// catalogs. schemaIfKnown holds the rule: a temp name wins over its database part, no database
// means the account, and another database counts only if env.schema has it and its lowercased name
// is not the engine's own name for the temp or account place. schemaOf turns an unknown database
// into an error, while objectId turns it into NULL. The catalog methods recognise the two catalogs
// and build a subselect over the dialect's object list for the same schema.
std::optional<QString> Translator::schemaIfKnown(const ObjectName& n) const {
  if (n.isTemp()) return dialect.schemaName(Place::Temp);
  const QString db = n.database.toLower();
  if (db.isEmpty()) return dialect.schemaName(Place::Account);
  if (db == QLatin1String("tempdb")) return dialect.schemaName(Place::Tempdb);
  if (env.schema && env.schema->hasSchema(db) && db != dialect.schemaName(Place::Temp) &&
      db != dialect.schemaName(Place::Account))
    return db;
  return std::nullopt;
}

// For statements that must have a place to work on: fail does not return, so a caller gets a
// usable schema or the translation ends.
QString Translator::schemaOf(const ObjectName& n, const SourcePos& pos) const {
  if (std::optional<QString> schema = schemaIfKnown(n)) return *schema;
  fail(QStringLiteral("Database '%1' is not available on the embedded account").arg(n.database), pos);
}

// The database part is not looked at, so tempdb..sysobjects matches too and catalogSchema picks
// the place afterwards.
bool Translator::isSysObjects(const ObjectName& n) {
  return n.name.compare(QLatin1String("sysobjects"), Qt::CaseInsensitive) == 0 &&
         (n.schema.isEmpty() || n.schema.compare(QLatin1String("dbo"), Qt::CaseInsensitive) == 0);
}

// Unlike sysobjects, the schema must be written out; a plain "tables" stays an ordinary name.
bool Translator::isInformationTables(const ObjectName& n) {
  return n.schema.compare(QLatin1String("information_schema"), Qt::CaseInsensitive) == 0 &&
         n.name.compare(QLatin1String("tables"), Qt::CaseInsensitive) == 0;
}

QString Translator::catalogSchema(const ObjectName& n, const SourcePos& pos) const {
  if (n.database.isEmpty()) return dialect.schemaName(Place::Account);
  // Only the database part matters here, so a placeholder replaces the catalog's name before the
  // lookup.
  ObjectName copy = n;
  copy.name = QStringLiteral("x");
  return schemaOf(copy, pos);
}

ScopeSource Translator::catalogSource(const ObjectName& n, const QString& alias, const SourcePos& pos) {
  ScopeSource src;
  const QString schema = catalogSchema(n, pos);
  const QString objects = dialect.catalogObjects(schema) + QStringLiteral(" AS \"__ws_o\"");
  src.exposed = alias.isEmpty() ? n.name : alias;
  auto col = [](const QString& name, const SqlType& t, bool nocase) {
    OutputColumn c;
    c.name = name;
    c.type = t;
    c.nocase = nocase;
    return c;
  };
  if (isSysObjects(n)) {
    // Order, names and types must agree with the select list below, which is written separately.
    src.columns = {col(QStringLiteral("name"), SqlType::text(128, true), true),
                   col(QStringLiteral("id"), SqlType::integer(), false),
                   col(QStringLiteral("xtype"), SqlType::text(2, false, true), true),
                   col(QStringLiteral("type"), SqlType::text(2, false, true), true),
                   col(QStringLiteral("uid"), SqlType::integer("smallint"), false),
                   col(QStringLiteral("parent_obj"), SqlType::integer(), false)};
    // The stored kind serves both xtype and type, while uid and parent_obj are the constants 1 and
    // 0. The second arg call fills %10, the marker left over by the first nine.
    src.sql = QStringLiteral("(SELECT %1 AS %5, id AS %6, %2 AS %7, %2 AS %8, 1 AS %9, 0 AS %10 FROM %3) AS %4")
                  .arg(noCase(QStringLiteral("name")), noCase(QStringLiteral("kind")), objects, quote(src.exposed),
                       quote(QStringLiteral("name")), quote(QStringLiteral("id")), quote(QStringLiteral("xtype")),
                       quote(QStringLiteral("type")), quote(QStringLiteral("uid")))
                  .arg(quote(QStringLiteral("parent_obj")));
  } else {
    src.columns = {col(QStringLiteral("TABLE_CATALOG"), SqlType::text(128, true), true),
                   col(QStringLiteral("TABLE_SCHEMA"), SqlType::text(128, true), true),
                   col(QStringLiteral("TABLE_NAME"), SqlType::text(128, true), true),
                   col(QStringLiteral("TABLE_TYPE"), SqlType::text(10, false), true)};
    // The account's tables report the database name the client knows; other places report their
    // schema name.
    const QString catalog = schema == dialect.schemaName(Place::Account) ? env.databaseName : schema;
    // Any kind other than 'U' is listed as VIEW.
    src.sql =
        QStringLiteral("(SELECT %1 AS %7, %2 AS %8, %3 AS %9, %4 AS %10 FROM %5) AS %6")
            .arg(noCase(quoteText(catalog)), noCase(quoteText(QStringLiteral("dbo"))), noCase(QStringLiteral("name")),
                 noCase(QStringLiteral("(CASE kind WHEN 'U' THEN 'BASE TABLE' ELSE 'VIEW' END)")), objects,
                 quote(src.exposed), quote(QStringLiteral("TABLE_CATALOG")), quote(QStringLiteral("TABLE_SCHEMA")),
                 quote(QStringLiteral("TABLE_NAME")))
            .arg(quote(QStringLiteral("TABLE_TYPE")));
  }
  return src;
}

// The name is taken apart during translation, so it must be a string constant; only the lookup
// itself is left to the engine.
E Translator::objectId(const Expr& x) {
  const Expr& arg = *x.args[0];
  if (arg.kind != ExprKind::Literal || (arg.literal != LiteralKind::String && arg.literal != LiteralKind::NString))
    unsupported(QStringLiteral("OBJECT_ID of a non-constant name"), x.pos);
  ObjectKind kind = ObjectKind::TableOrView;
  if (x.args.size() > 1) {
    const Expr& t = *x.args[1];
    if (t.kind != ExprKind::Literal) unsupported(QStringLiteral("OBJECT_ID with a non-constant type"), x.pos);
    const QString ty = t.text.trimmed().toUpper();
    // 'u ' is trimmed and raised to U; a type other than U or V becomes None, not an error.
    kind = ty == QLatin1String("U")   ? ObjectKind::Table
           : ty == QLatin1String("V") ? ObjectKind::View
                                      : ObjectKind::None;
  }
  // split the name: [db.][schema.]name with [brackets]
  QStringList parts;
  // A dot separates parts only outside brackets: "[a.b].[c]" gives a.b and c, and "tempdb..#t"
  // gives tempdb, an empty schema and #t.
  QString cur;
  bool inBracket = false;
  for (QChar c : arg.text) {
    if (c == QLatin1Char('[') && !inBracket)
      inBracket = true;
    else if (c == QLatin1Char(']') && inBracket)
      inBracket = false;
    else if (c == QLatin1Char('.') && !inBracket) {
      parts << cur;
      cur.clear();
    } else
      cur += c;
  }
  // No dot follows the last part, so it is added here; parts is therefore never empty and last()
  // is valid.
  parts << cur;
  ObjectName on;
  on.name = parts.last().trimmed();
  if (parts.size() >= 2) on.schema = parts[parts.size() - 2];
  if (parts.size() >= 3) on.database = parts[parts.size() - 3];
  // a database the account does not have holds no objects
  const std::optional<QString> schema = schemaIfKnown(on);
  // NULL rather than an error lets a test such as OBJECT_ID('other..t') IS NULL succeed.
  if (!schema) return call(QStringLiteral("NULL"), SqlType::integer());
  return call(dialect.objectIdLookup(*schema, on.name, kind), SqlType::integer());
}

}  // namespace tsql::detail
