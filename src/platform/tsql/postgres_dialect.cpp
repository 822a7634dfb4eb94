// The PostgreSQL dialect: an account on a server. Text columns carry the
// nondeterministic ICU collation ws_nocase ("und-u-ks-level2": case is
// ignored, accents are not), created once per database with the ws_*
// helper functions (postgres_helpers.cpp), so that comparison, ORDER BY,
// GROUP BY, DISTINCT and UNION ignore case natively. PostgreSQL refuses LIKE,
// regular expressions and substring searches under a nondeterministic
// collation, so those compare under "C" with ILIKE or in the helpers.

#include "platform/dbcore/types.h"
#include "platform/tsql/dialect.h"
#include "platform/values/text.h"

#include <QCryptographicHash>
#include <charconv>
#include <cmath>

namespace tsql {

namespace {

using value::Value;

// The type a T-SQL type is kept as. Types PostgreSQL has no name for (bit,
// money, rowversion, uniqueidentifier, tinyint) are domains of the schema
// public named as in T-SQL, so that the catalog and the driver's column
// descriptions still tell them apart.
QString pgType(const SqlType& t) {
  switch (t.cls) {
    case TypeClass::Text:
      if (t.length > 0) return QStringLiteral("varchar(%1)").arg(t.length);
      return QStringLiteral("text");
    case TypeClass::Int:
      if (t.name == QLatin1String("bigint")) return QStringLiteral("bigint");
      if (t.name == QLatin1String("tinyint")) return QStringLiteral("public.tinyint");
      if (t.name == QLatin1String("smallint")) return QStringLiteral("smallint");
      return QStringLiteral("integer");
    case TypeClass::Bit:
      return QStringLiteral("public.\"bit\"");
    case TypeClass::Decimal:
      return QStringLiteral("numeric(%1,%2)").arg(t.precision > 0 ? t.precision : 18).arg(t.scale);
    case TypeClass::Money:
      return QStringLiteral("public.\"money\"");
    case TypeClass::Float:
      return t.name == QLatin1String("real") ? QStringLiteral("real") : QStringLiteral("double precision");
    case TypeClass::Date:
      return t.name == QLatin1String("date") ? QStringLiteral("date") : QStringLiteral("timestamp(3)");
    case TypeClass::Binary:
      return t.rowVersion ? QStringLiteral("public.rowversion") : QStringLiteral("bytea");
    case TypeClass::Guid:
      return QStringLiteral("public.uniqueidentifier");
    default:
      return QStringLiteral("text");
  }
}

QString numberText(double r) {
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, r);
  QString s = QString::fromLatin1(buf, int(res.ptr - buf));
  if (!std::isfinite(r)) return QStringLiteral("NULL");
  return s;
}

class PostgresDialect final : public TargetDialect {
 public:
  // Names are folded to lower case: T-SQL names ignore case, and one
  // spelling on the server lets every other spelling find the object.
  QString quoteIdentifier(const QString& name) const override {
    if (name.isEmpty()) return QStringLiteral("\"?column?\"");
    QString q = name.toLower();
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
  }

  // Standard strings (every connection sets them on): only the quote is
  // doubled. A text the server cannot take as the account means it (a NUL,
  // a control character the collation ignores) is refused, as a bound one is.
  QString textLiteral(const QString& text) const override {
    if (const std::optional<QString> problem = values::serverTextProblem(text)) throw db::Error(*problem);
    QString q = text;
    q.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
  }

  QString literal(const Value& v) const override {
    switch (v.kind) {
      case Value::Kind::Null:
        return QStringLiteral("NULL");
      case Value::Kind::Int:
        return v.i < 0 ? QStringLiteral("(%1)").arg(v.i) : QString::number(v.i);
      case Value::Kind::Real: {
        const QString s = numberText(v.r);
        // a number with an exponent is read as numeric by the server as well
        return v.r < 0 ? QLatin1Char('(') + s + QLatin1Char(')') : s;
      }
      case Value::Kind::Text:
        return textLiteral(v.s);
      case Value::Kind::Blob:
        return QStringLiteral("'\\x%1'::bytea").arg(QString::fromLatin1(v.b.toHex()));
    }
    return QStringLiteral("NULL");
  }

  QString typedLiteral(const Value& v, const SqlType& t) const override {
    if (v.isNull()) return t.known() ? QStringLiteral("CAST(NULL AS %1)").arg(pgType(t)) : QStringLiteral("NULL");
    switch (t.cls) {
      case TypeClass::Date:
        if (v.kind == Value::Kind::Text) return QStringLiteral("CAST(%1 AS %2)").arg(textLiteral(v.s), pgType(t));
        break;
      case TypeClass::Float:
        if (v.isNumber()) return QStringLiteral("CAST(%1 AS double precision)").arg(literal(v));
        break;
      case TypeClass::Decimal:
      case TypeClass::Money:
        if (v.isNumber()) return QStringLiteral("CAST(%1 AS numeric)").arg(literal(v));
        break;
      case TypeClass::Text:
      case TypeClass::Guid:
        if (v.kind == Value::Kind::Text) return QStringLiteral("CAST(%1 AS text)").arg(textLiteral(v.s));
        break;
      default:
        break;
    }
    return literal(v);
  }

  // An integer into a smallint column: the server refuses one out of its
  // range, as SQL Server does (the runner gives its error SQL Server's
  // words). A tinyint is a smallint to the server, which would take 256.
  bool assignsAsSqlServer(const SqlType& from, const SqlType& column) const override {
    return (from.cls == TypeClass::Int || from.cls == TypeClass::Bit) && column.cls == TypeClass::Int &&
           column.name == QLatin1String("smallint");
  }

  QString placeholder(int slot) const override { return QStringLiteral("$%1").arg(slot); }

  QString typedPlaceholder(int slot, const SqlType& t) const override {
    if (!t.known()) return placeholder(slot);
    SqlType wide = t;
    if (wide.cls == TypeClass::Text) wide.length = -1;  // values are converted before they are bound
    if (wide.cls == TypeClass::Binary) wide.rowVersion = false;
    return QStringLiteral("CAST(%1 AS %2)").arg(placeholder(slot), pgType(wide));
  }

  QString schemaName(Place place) const override {
    switch (place) {
      case Place::Account:
        return QStringLiteral("public");
      case Place::Temp:
        return QStringLiteral("pg_temp");
      case Place::Tempdb:
        return QStringLiteral("tempdb");
    }
    return QStringLiteral("public");
  }

  QString noCase(const QString& sql) const override { return sql + QStringLiteral(" COLLATE ws_nocase"); }

  QString nativeCall(const QString& name, const QStringList& args) const override {
    const QString n = name == QLatin1String("ifnull") ? QStringLiteral("coalesce") : name;
    return n + QLatin1Char('(') + args.join(QStringLiteral(", ")) + QLatin1Char(')');
  }

  QString helperCall(const QString& name, const QStringList& args) const override {
    return QStringLiteral("ws_") + name + QLatin1Char('(') + args.join(QStringLiteral(", ")) + QLatin1Char(')');
  }

  // A number: the server's own cast to numeric(p,s) rounds and refuses as
  // SQL Server does (the runner words its refusal as SQL Server's), and
  // costs no function call however costly the expression it converts. Not
  // from a float: the cast keeps a NaN, which SQL Server cannot hold and
  // the helper refuses.
  QString decimalConversion(const QString& sql, const SqlType& from, int precision, int scale) const override {
    if (from.isNumeric() && from.cls != TypeClass::Float && precision >= 1 && precision <= 38 && scale >= 0 &&
        scale <= precision)
      return QStringLiteral("CAST(%1 AS numeric(%2,%3))").arg(sql).arg(precision).arg(scale);
    return TargetDialect::decimalConversion(sql, from, precision, scale);
  }

  QString castToReal(const QString& sql) const override {
    return QStringLiteral("CAST(%1 AS double precision)").arg(sql);
  }
  // truncated, as SQL Server's integer results are
  QString castToInteger(const QString& sql) const override {
    return QStringLiteral("CAST(trunc(%1) AS integer)").arg(sql);
  }

  QString integerDivision(const QString& a, const QString& b) const override {
    return QStringLiteral("ws_idiv(%1, %2)").arg(a, b);
  }
  // The server's own division: both sides are numbers, and it divides in the
  // type the helper's arguments would take (decimal with decimal or a whole
  // number, float as soon as one side is a float), while a call of the
  // helper, which the server cannot write into the statement, costs a
  // function call per row and keeps every expression around it from being
  // written in too. Its refusal of a zero divisor is worded as SQL Server's
  // by the runner.
  QString fractionalDivision(const QString& a, const QString& b) const override {
    return QStringLiteral("(%1 / %2)").arg(a, b);
  }

  QString likeMatch(const QString& v, const QString& pattern, const QString& escape) const override {
    return QStringLiteral("((%1) COLLATE \"C\" ILIKE (%2) COLLATE \"C\"%3)")
        .arg(v, pattern, escape.isEmpty() ? QString() : QStringLiteral(" ESCAPE ") + escape);
  }

  QString withoutTrailingBlanks(const QString& sql) const override { return QStringLiteral("rtrim(%1)").arg(sql); }
  // rtrim() copies the text and walks its characters one by one even when it
  // ends in no blank, as a stored code seldom does; a look at its last byte
  // (LIKE in the byte order) spares that for a column, which costs nothing
  // to read twice.
  QString columnWithoutTrailingBlanks(const QString& sql) const override {
    return QStringLiteral("(CASE WHEN CAST(%1 AS text) COLLATE \"C\" LIKE '% ' THEN rtrim(%1) ELSE %1 END)").arg(sql);
  }

  // The collation counts trailing blanks, and rtrim() on the stored side
  // would keep the server from its index. The stored texts equal to a value
  // v (v without trailing blanks) are v followed by blanks: under the
  // collation they all lie in [v, v || '!'), since a blank sorts before
  // every visible character. That range is what the index answers; an
  // equality of the two as bpchar then sorts out the other texts in it
  // (v || '-', v || '_' ...). Below v lie only texts less than v to SQL
  // Server as well.
  //
  // bpchar (character without a length) compares, orders and hashes a text
  // without its trailing blanks, in the collation given, and a text or
  // varchar becomes one without a conversion: so the equality needs no
  // rtrim() of either side, which costs a copy of the text per row, and a
  // join on two columns hashes them as they are stored.
  bool countsTrailingBlanks() const override { return true; }
  QString integerAsText(const QString& sql) const override { return QStringLiteral("CAST(%1 AS text)").arg(sql); }
  QString blankInsensitive(const QString& sql) const override { return QStringLiteral("CAST(%1 AS bpchar)").arg(sql); }
  QString textComparison(const QString& op, const QString& text, const QString& value,
                         const QString& padded) const override {
    const QString v = noCase(value);
    const QString above = QStringLiteral("(%1 || '!')").arg(v);
    const QString stored = blankInsensitive(text);
    const QString other = QStringLiteral("(%1)").arg(noCase(blankInsensitive(padded.isEmpty() ? value : padded)));
    const QString same = QStringLiteral("%1 = %2").arg(stored, other);
    const QString differs = QStringLiteral("%1 <> %2").arg(stored, other);
    // the equality first: where no index answers (a filter of rows read one
    // by one), a text that differs is refused with one comparison
    if (op == QLatin1String("=")) return QStringLiteral("(%4 AND %1 >= %2 AND %1 < %3)").arg(text, v, above, same);
    if (op == QLatin1String("<>")) return QStringLiteral("(%1)").arg(differs);
    if (op == QLatin1String("<=")) return QStringLiteral("(%1 < %3 AND (%1 < %2 OR %4))").arg(text, v, above, same);
    if (op == QLatin1String(">")) return QStringLiteral("(%1 >= %2 AND %3)").arg(text, v, differs);
    return QStringLiteral("(%1 %2 %3)").arg(text, op, v);  // < and >=: blanks after v change nothing
  }
  // Grouped and distinct texts keep one value per key, as SQL Server's
  // (which returns any one of the texts that compare equal).
  QString textKey(const QString& sql, bool) const override { return noCase(QStringLiteral("rtrim(%1)").arg(sql)); }
  QString withoutTrailingZeroBytes(const QString& sql) const override {
    return QStringLiteral("rtrim(%1, '\\x00'::bytea)").arg(sql);
  }

  QString limitedMember(const QString& select, const QString& limit) const override {
    return QStringLiteral("SELECT * FROM (%1 LIMIT %2) AS \"__ws_top\"").arg(select, limit);
  }

  QString rowLocks(const QStringList& quotedAliases, bool noWait) const override {
    return QStringLiteral(" FOR UPDATE OF ") + quotedAliases.join(QStringLiteral(", ")) +
           (noWait ? QStringLiteral(" NOWAIT") : QString());
  }
  QString rowKey(const QString& quotedAlias) const override {
    return quotedAlias.isEmpty() ? QStringLiteral("ctid") : quotedAlias + QStringLiteral(".ctid");
  }

  static QString namespaceOf(const QString& schema) {
    if (schema == QLatin1String("pg_temp")) return QStringLiteral("pg_my_temp_schema()");
    return QStringLiteral("(SELECT oid FROM pg_namespace WHERE nspname = '%1')")
        .arg(QString(schema).replace(QLatin1Char('\''), QStringLiteral("''")));
  }

  QString catalogObjects(const QString& schema) const override {
    return QStringLiteral(
               "(SELECT c.relname::text AS name, c.oid::int4 AS id, "
               "(CASE c.relkind WHEN 'v' THEN 'V' ELSE 'U' END) AS kind FROM pg_class c "
               "WHERE c.relnamespace = %1 AND c.relkind IN ('r','v','p') AND c.relname NOT LIKE '\\_\\_ws\\_%')")
        .arg(namespaceOf(schema));
  }

  QString objectIdLookup(const QString& schema, const QString& name, ObjectKind kind) const override {
    QString kinds;
    switch (kind) {
      case ObjectKind::TableOrView:
        kinds = QStringLiteral("c.relkind IN ('r','v','p')");
        break;
      case ObjectKind::Table:
        kinds = QStringLiteral("c.relkind IN ('r','p')");
        break;
      case ObjectKind::View:
        kinds = QStringLiteral("c.relkind = 'v'");
        break;
      case ObjectKind::None:
        kinds = QStringLiteral("false");
        break;
    }
    return QStringLiteral(
               "(SELECT c.oid::int4 FROM pg_class c WHERE c.relnamespace = %1 AND %2 AND "
               "c.relname::text COLLATE ws_nocase = %3 LIMIT 1)")
        .arg(namespaceOf(schema), kinds, textLiteral(name));
  }

  QString columnType(const QString& declared) const override {
    const SqlType t = typeFromDeclared(declared);
    if (!t.known()) return QStringLiteral("text");
    return pgType(t);
  }

  QString identityColumn(const QString& quotedName) const override {
    return quotedName + QStringLiteral(" integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
  }

  // Work tables have their rows written again and again as a run goes (a
  // row marked ended, its quantities filled in). Room left on each page
  // lets the server keep the new version of a row beside the old one,
  // without a new entry in each of the table's indexes.
  QString tableStorage(const QString& schema) const override {
    if (schema == schemaName(Place::Tempdb) || schema == schemaName(Place::Temp))
      return QStringLiteral(" WITH (fillfactor = 70)");
    return {};
  }

  // The server cuts a name at 63 bytes, so that two index names of one work
  // table that differ only past there ("ix_<prefix>BomSpread_partid" and
  // "..._partid_demand") would clash. A longer name keeps its start and ends
  // in a digest of the whole name: the same name always gives the same one.
  QString indexName(const QString& index) const override {
    constexpr int kLimit = 63;
    const QString lower = index.toLower();
    if (lower.toUtf8().size() <= kLimit) return quoteIdentifier(index);
    const QString digest =
        QString::fromLatin1(QCryptographicHash::hash(lower.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
    QString head = lower;
    while (head.toUtf8().size() > kLimit - 1 - digest.size()) head.chop(1);
    if (!head.isEmpty() && head.back().isHighSurrogate()) head.chop(1);
    return quoteIdentifier(head + QLatin1Char('_') + digest);
  }

  // An index name is the schema's, as in SQL Server's table-scoped names it
  // is not: the table's name keeps it apart.
  QString createIndex(bool unique, const QString& schema, const QString& index, const QString& table,
                      const QStringList& columns) const override {
    return QStringLiteral("CREATE %1INDEX %2 ON %3.%4 (%5)")
        .arg(unique ? QStringLiteral("UNIQUE ") : QString(), indexName(index), quoteIdentifier(schema),
             quoteIdentifier(table), columns.join(QStringLiteral(", ")));
  }

  QStringList identitySeed(const QString& schema, const QString& table, const QString& column,
                           long long seed) const override {
    // The seed is the sequence's start as well, where a restart goes back to.
    return {QStringLiteral("ALTER TABLE %1.%2 ALTER COLUMN %3 SET START WITH %4 RESTART WITH %4")
                .arg(quoteIdentifier(schema), quoteIdentifier(table), quoteIdentifier(column))
                .arg(seed)};
  }

  // A restart of the identity's sequence alone, where TRUNCATE would give the
  // table new storage and make the server plan every statement on the table
  // afresh, and ALTER TABLE would tell the session its schema changed. The
  // restart is transactional: a rollback puts the numbering back.
  QStringList identityRestart(const QString& schema, const QString& table, const QString& column) const override {
    return {QStringLiteral("SELECT public.ws_restart_identity(%1, %2)")
                .arg(textLiteral(quoteIdentifier(schema) + QLatin1Char('.') + quoteIdentifier(table)),
                     textLiteral(column.toLower()))};
  }

  // The server's planner reads a table's size and its columns' spread from
  // what ANALYZE last measured, which autovacuum takes again only now and
  // then (and never for a temporary table); a table emptied and filled again
  // is otherwise planned by rows it no longer holds. Inside a transaction
  // ANALYZE measures the rows the transaction sees.
  QStringList updateStatistics(const QString& schema, const QString& table) const override {
    return {QStringLiteral("ANALYZE %1.%2").arg(quoteIdentifier(schema), quoteIdentifier(table))};
  }

  // A deleted row stays in the table's pages until a VACUUM passes over
  // them, which autovacuum does only now and then (and never for a temporary
  // table): a table emptied by deletes and filled again grows by its rows
  // every time, and so does every scan of it. VACUUM gives the room back
  // without a new storage or a change of the table's catalog row; the server
  // refuses it inside a transaction.
  QStringList reclaimDeletedRows(const QString& schema, const QString& table) const override {
    return {QStringLiteral("VACUUM %1.%2").arg(quoteIdentifier(schema), quoteIdentifier(table))};
  }

  // The catalog keeps names folded to lower case; a comment keeps each name
  // as written, so that a table's columns read back as they were declared.
  QStringList nameNotes(const QString& schema, const QString& table, const QStringList& columns) const override {
    QStringList out;
    const QString t = quoteIdentifier(schema) + QLatin1Char('.') + quoteIdentifier(table);
    if (table != table.toLower()) out << QStringLiteral("COMMENT ON TABLE %1 IS %2").arg(t, textLiteral(table));
    for (const QString& c : columns)
      if (c != c.toLower())
        out << QStringLiteral("COMMENT ON COLUMN %1.%2 IS %3").arg(t, quoteIdentifier(c), textLiteral(c));
    return out;
  }

  // The server types a view's column by its expression, and a CASE or a
  // function result loses a numeric's precision and scale there: each
  // decimal column is cast to its own type once more, outside the select.
  QString typedViewSelect(const QString& select, const QStringList& names,
                          const std::vector<SqlType>& types) const override {
    bool cast = false;
    QStringList items;
    for (qsizetype k = 0; k < names.size(); ++k) {
      const QString column = QStringLiteral("\"__ws_v\".") + quoteIdentifier(names[k]);
      const bool decimal = size_t(k) < types.size() && types[size_t(k)].cls == TypeClass::Decimal;
      cast = cast || decimal;
      items << (decimal ? QStringLiteral("CAST(%1 AS %2) AS %3")
                              .arg(column, pgType(types[size_t(k)]), quoteIdentifier(names[k]))
                        : column);
    }
    if (!cast) return select;
    return QStringLiteral("SELECT %1 FROM (%2) AS \"__ws_v\"").arg(items.join(QStringLiteral(", ")), select);
  }

  // One sequence of the database numbers every row version; a trigger stamps
  // each inserted or updated row with its next value.
  QStringList rowVersionSetup(const QString& schema, const QString& table, const QString& column) const override {
    const QString trig = QStringLiteral("__ws_rv_%1").arg(table);
    return {QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT OR UPDATE ON %2.%3 FOR EACH ROW "
                           "EXECUTE FUNCTION public.ws_rowversion_stamp(%4)")
                .arg(quoteIdentifier(trig), quoteIdentifier(schema), quoteIdentifier(table),
                     textLiteral(column.toLower()))};
  }
};

}  // namespace

const TargetDialect& postgresDialect() {
  static const PostgresDialect dialect;
  return dialect;
}

}  // namespace tsql
