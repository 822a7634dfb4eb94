// The SQLite dialect: the embedded account's engine, with the ws_* helper
// functions that sql_functions.cpp registers on every connection.

#include "platform/tsql/dialect.h"
#include "platform/tsql/schema.h"

#include <charconv>
#include <cmath>

namespace tsql {

namespace {

using value::Value;

// Tables SQLite and the translator keep for themselves: never user objects.
const QString kInternalFilter =
    QStringLiteral("name NOT LIKE 'sqlite\\_%' ESCAPE '\\' AND name NOT LIKE '\\_\\_ws\\_%' ESCAPE '\\'");

// OBJECT_ID numbers: the catalog row id, apart per schema so that no two objects share one.
long long schemaOffset(const QString& schema) {
  if (schema == QLatin1String("main")) return 0;
  if (schema == QLatin1String("temp")) return 1LL << 28;
  if (schema == QLatin1String("tempdb")) return 2LL << 28;
  return 3LL << 28;
}

class SqliteDialect final : public TargetDialect {
 public:
  QString quoteIdentifier(const QString& name) const override {
    QString q = name;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
  }

  // A NUL would end SQLite's statement text where it stands, so each one is
  // spelled char(0) between quoted pieces.
  QString textLiteral(const QString& text) const override {
    QString q = text;
    q.replace(QLatin1Char('\''), QStringLiteral("''"));
    if (!q.contains(QChar(0))) return QLatin1Char('\'') + q + QLatin1Char('\'');
    q.replace(QChar(0), QStringLiteral("' || char(0) || '"));
    return QStringLiteral("('") + q + QStringLiteral("')");
  }

  QString literal(const Value& v) const override {
    switch (v.kind) {
      case Value::Kind::Null:
        return QStringLiteral("NULL");
      case Value::Kind::Int:
        return v.i < 0 ? QStringLiteral("(%1)").arg(v.i) : QString::number(v.i);
      case Value::Kind::Real: {
        char buf[64];
        const auto res = std::to_chars(buf, buf + sizeof buf, v.r);
        QString s = QString::fromLatin1(buf, int(res.ptr - buf));
        if (!s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('e')) && !s.contains(QLatin1Char('n')))
          s += QStringLiteral(".0");
        if (!std::isfinite(v.r)) s = QStringLiteral("NULL");
        return v.r < 0 ? QLatin1Char('(') + s + QLatin1Char(')') : s;
      }
      case Value::Kind::Text:
        return textLiteral(v.s);
      case Value::Kind::Blob:
        return QStringLiteral("X'%1'").arg(QString::fromLatin1(v.b.toHex()));
    }
    return QStringLiteral("NULL");
  }

  QString placeholder(int slot) const override { return QStringLiteral("?%1").arg(slot); }

  QString schemaName(Place place) const override {
    switch (place) {
      case Place::Account:
        return QStringLiteral("main");
      case Place::Temp:
        return QStringLiteral("temp");
      case Place::Tempdb:
        return QStringLiteral("tempdb");
    }
    return QStringLiteral("main");
  }

  QString noCase(const QString& sql) const override { return sql + QStringLiteral(" COLLATE NOCASE"); }

  QString nativeCall(const QString& name, const QStringList& args) const override {
    return name + QLatin1Char('(') + args.join(QStringLiteral(", ")) + QLatin1Char(')');
  }

  QString helperCall(const QString& name, const QStringList& args) const override {
    return QStringLiteral("ws_") + name + QLatin1Char('(') + args.join(QStringLiteral(", ")) + QLatin1Char(')');
  }

  QString castToReal(const QString& sql) const override { return QStringLiteral("CAST(%1 AS REAL)").arg(sql); }
  QString castToInteger(const QString& sql) const override { return QStringLiteral("CAST(%1 AS INTEGER)").arg(sql); }

  // A transaction of the embedded account takes the database's write lock
  // as it begins: a row it reads cannot change before it ends.
  QString rowLocks(const QStringList&, bool) const override { return QString(); }
  QString rowKey(const QString& quotedAlias) const override {
    return quotedAlias.isEmpty() ? QStringLiteral("rowid") : quotedAlias + QStringLiteral(".rowid");
  }

  QString catalogObjects(const QString& schema) const override {
    return QStringLiteral(
               "(SELECT name, rowid + %1 AS id, (CASE type WHEN 'table' THEN 'U' ELSE 'V' END) AS kind "
               "FROM %2.sqlite_master WHERE type IN ('table','view') AND %3)")
        .arg(schemaOffset(schema))
        .arg(quoteIdentifier(schema), kInternalFilter);
  }

  QString objectIdLookup(const QString& schema, const QString& name, ObjectKind kind) const override {
    QString typeFilter;
    switch (kind) {
      case ObjectKind::TableOrView:
        typeFilter = QStringLiteral("type IN ('table','view')");
        break;
      case ObjectKind::Table:
        typeFilter = QStringLiteral("type = 'table'");
        break;
      case ObjectKind::View:
        typeFilter = QStringLiteral("type = 'view'");
        break;
      case ObjectKind::None:
        typeFilter = QStringLiteral("0");
        break;
    }
    return QStringLiteral("(SELECT rowid + %1 FROM %2.sqlite_master WHERE %3 AND name = %4 COLLATE NOCASE)")
        .arg(schemaOffset(schema))
        .arg(quoteIdentifier(schema), typeFilter, textLiteral(name));
  }

  // "nvarchar(max)" only as a quoted name: SQLite takes no word inside a type's parentheses.
  QString columnType(const QString& declared) const override {
    if (declared.contains(QLatin1Char('(')) && declared.contains(QLatin1String("max"), Qt::CaseInsensitive))
      return quoteIdentifier(declared);
    return declared;
  }

  QString identityColumn(const QString& quotedName) const override {
    return quotedName + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
  }

  // The index is named in the table's schema; the table without one.
  QString createIndex(bool unique, const QString& schema, const QString& index, const QString& table,
                      const QStringList& columns) const override {
    return QStringLiteral("CREATE %1INDEX %2.%3 ON %4 (%5)")
        .arg(unique ? QStringLiteral("UNIQUE ") : QString(), quoteIdentifier(schema), quoteIdentifier(index),
             quoteIdentifier(table), columns.join(QStringLiteral(", ")));
  }

  QStringList identitySeed(const QString& schema, const QString& table, const QString&, long long seed) const override {
    return {QStringLiteral("INSERT INTO %1.sqlite_sequence (name, seq) VALUES (%2, %3)")
                .arg(quoteIdentifier(schema), textLiteral(table))
                .arg(seed - 1)};
  }

  // The next identity comes from the schema's sequence row of the table, or
  // from its greatest key when it has none: the table empty, from 1. The row
  // is data, so the schema stays as it was.
  QStringList identityRestart(const QString& schema, const QString& table, const QString&) const override {
    return {QStringLiteral("DELETE FROM %1.sqlite_sequence WHERE name = %2 COLLATE NOCASE")
                .arg(quoteIdentifier(schema), textLiteral(table))};
  }

  // The text collations are this program's own functions, so an index
  // written by a build whose comparison ordered some texts otherwise is out
  // of order; REINDEX alone builds those of every attached file again.
  QStringList rebuildIndexes() const override { return {QStringLiteral("REINDEX")}; }

  // SQLite keeps the view's text as written, so the types go into it as a
  // note that SchemaCache reads back.
  QString typedViewSelect(const QString& select, const QStringList& names,
                          const std::vector<SqlType>& types) const override {
    const QString note = viewTypesNote(names, types);
    return note.isEmpty() ? select : note + QLatin1Char(' ') + select;
  }

  // A counter table per schema and triggers that stamp each inserted or
  // updated row with the next counter value as eight bytes.
  QStringList rowVersionSetup(const QString& schema, const QString& table, const QString& column) const override {
    QStringList out;
    const bool temp = schema == QLatin1String("temp");
    const QString q = quoteIdentifier(schema);
    out << QStringLiteral("CREATE TABLE IF NOT EXISTS %1.\"__ws_rowversion\" (v INTEGER NOT NULL)").arg(q);
    out << QStringLiteral(
               "INSERT INTO %1.\"__ws_rowversion\" (v) SELECT 2000 WHERE NOT EXISTS "
               "(SELECT 1 FROM %1.\"__ws_rowversion\")")
               .arg(q);
    for (const char* when : {"INSERT", "UPDATE"}) {
      const QString trig = QStringLiteral("__ws_rv_%1_%2").arg(QString::fromLatin1(when).left(1).toLower(), table);
      const QString head = temp ? QStringLiteral("CREATE TEMP TRIGGER %1").arg(quoteIdentifier(trig))
                                : QStringLiteral("CREATE TRIGGER %1.%2").arg(q, quoteIdentifier(trig));
      // the insert trigger's own update must not count as a second change
      const QString onlyUserUpdates = QLatin1String(when) == QLatin1String("UPDATE")
                                          ? QStringLiteral(" WHEN NEW.%1 IS OLD.%1").arg(quoteIdentifier(column))
                                          : QString();
      out << QStringLiteral(
                 "%1 AFTER %2 ON %3%5 BEGIN UPDATE \"__ws_rowversion\" SET v = v + 1; "
                 "UPDATE %3 SET %4 = ws_rowversion((SELECT v FROM \"__ws_rowversion\")) "
                 "WHERE rowid = NEW.rowid; END")
                 .arg(head, QLatin1String(when), quoteIdentifier(table), quoteIdentifier(column), onlyUserUpdates);
    }
    return out;
  }
};

}  // namespace

const TargetDialect& sqliteDialect() {
  static const SqliteDialect dialect;
  return dialect;
}

}  // namespace tsql
