#include "platform/tsql/pg_catalog.h"

#include "platform/dbcore/types.h"

#include <QRegularExpression>

namespace tsql::pgcatalog {

namespace {

// The marker function of the helper script's current version.
const QString kHelperPresent = QStringLiteral("SELECT to_regprocedure('public.ws_helpers_v1()') IS NOT NULL");
// The advisory lock that keeps two connections from preparing one database at once.
const QString kPrepareLock = QStringLiteral("SELECT pg_advisory_lock(7736001)");
const QString kPrepareUnlock = QStringLiteral("SELECT pg_advisory_unlock(7736001)");

bool helpersPresent(db::PgSession& session) {
  const db::PgRows r = session.query(kHelperPresent, {}, kHelperPresent);
  return r.rows.size() == 1 && r.rows[0].size() == 1 && r.rows[0][0].toBool();
}

QString text(const QVariant& v) { return v.toString(); }

class PgCatalog final : public SchemaSource {
 public:
  explicit PgCatalog(db::PgSession& session) : session_(session) {}

  QStringList schemas() override {
    QStringList out{QStringLiteral("public"), QStringLiteral("pg_temp")};
    const QString sql = QStringLiteral(
        "SELECT nspname::text FROM pg_namespace WHERE nspname NOT LIKE 'pg\\_%' AND nspname <> 'information_schema'");
    for (const auto& row : session_.query(sql, {}, sql).rows) out << text(row[0]).toLower();
    return out;
  }

  // Making, changing or dropping a table or view writes rows of pg_class.
  std::vector<long long> versions() override {
    const QString sql = QStringLiteral(
        "SELECT count(*), coalesce(sum(xmin::text::bigint), 0) FROM pg_class WHERE relkind IN ('r','v','p')");
    const db::PgRows r = session_.query(sql, {}, sql);
    if (r.rows.size() != 1) return {-1};
    return {r.rows[0][0].toLongLong(), r.rows[0][1].toLongLong()};
  }

  TableMeta load(const QString& schema, const QString& name) override {
    TableMeta meta;
    meta.schema = schema;
    meta.name = name;
    const QString nsp = schema == QLatin1String("pg_temp")
                            ? QStringLiteral("pg_my_temp_schema()")
                            : QStringLiteral("(SELECT oid FROM pg_namespace WHERE nspname = $2)");
    const QString sql =
        QStringLiteral(
            "SELECT coalesce(obj_description(c.oid, 'pg_class'), c.relname::text), c.relkind::text, "
            "coalesce(col_description(c.oid, a.attnum), a.attname::text), "
            "(CASE WHEN t.typtype = 'd' THEN t.typname::text ELSE format_type(a.atttypid, a.atttypmod) END), "
            "a.attnotnull, a.attidentity <> '', coalesce(co.collname = 'ws_nocase', false), "
            "coalesce(a.attnum = ANY (i.indkey), false) "
            "FROM pg_class c JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
            "JOIN pg_type t ON t.oid = a.atttypid "
            "LEFT JOIN pg_collation co ON co.oid = a.attcollation "
            "LEFT JOIN pg_index i ON i.indrelid = c.oid AND i.indisprimary "
            "WHERE c.relnamespace = %1 AND c.relkind IN ('r','v','p') AND lower(c.relname) = lower($1) "
            "ORDER BY c.oid, a.attnum")
            .arg(nsp);
    std::vector<QVariant> params{name};
    if (schema != QLatin1String("pg_temp")) params.push_back(schema);
    const db::PgRows r = session_.query(sql, params, sql);
    if (r.rows.empty()) return meta;
    meta.exists = true;
    const QString first = text(r.rows[0][0]);
    meta.name = first;
    meta.isView = text(r.rows[0][1]) == QLatin1String("v");
    for (const auto& row : r.rows) {
      if (text(row[0]) != first) break;  // another table of the same name in another case
      ColumnMeta c;
      c.name = text(row[2]);
      c.declaredType = declaredOfFormatted(text(row[3]));
      c.type = typeFromDeclared(c.declaredType);
      c.notNull = row[4].toBool();
      c.identity = row[5].toBool();
      c.nocase = row[6].toBool();
      c.primaryKey = row[7].toBool();
      c.rowVersion = c.type.rowVersion;
      meta.columns.push_back(c);
    }
    return meta;
  }

 private:
  db::PgSession& session_;
};

}  // namespace

QString declaredOf(unsigned oid, const db::ColumnInfo& info) {
  switch (oid) {
    case kBool: return QStringLiteral("bit");
    case kBytea: return QStringLiteral("varbinary(max)");
    case kInt8: return QStringLiteral("bigint");
    case kInt2: return QStringLiteral("smallint");
    case kInt4:
    case kOid: return QStringLiteral("int");
    case kText: return QStringLiteral("nvarchar(max)");
    case kFloat4: return QStringLiteral("real");
    case kFloat8: return QStringLiteral("float");
    case kBpchar: return QStringLiteral("nchar(%1)").arg(info.definedSize > 0 ? info.definedSize : 1);
    case kVarchar:
      return info.definedSize > 0 && info.definedSize < 1073741823 ? QStringLiteral("nvarchar(%1)").arg(info.definedSize)
                                                                   : QStringLiteral("nvarchar(max)");
    case kDate: return QStringLiteral("date");
    case kTimestamp:
    case kTimestampTz: return QStringLiteral("datetime");
    case kNumeric:
      if (info.type != db::DataType::Numeric && info.type != db::DataType::Decimal) return QStringLiteral("float");
      if (info.precision <= 0) return QStringLiteral("float");
      return QStringLiteral("decimal(%1,%2)").arg(info.precision).arg(info.scale);
    case kUuid: return QStringLiteral("uniqueidentifier");
    default: return QString();
  }
}

QString declaredOfFormatted(const QString& formatted) {
  const QString f = formatted;
  static const QRegularExpression sized(QStringLiteral("^(character varying|character|numeric)\\((\\d+)(?:,(\\d+))?\\)$"));
  const auto m = sized.match(f);
  if (m.hasMatch()) {
    const QString base = m.captured(1);
    if (base == QLatin1String("character varying")) return QStringLiteral("nvarchar(%1)").arg(m.captured(2));
    if (base == QLatin1String("character")) return QStringLiteral("nchar(%1)").arg(m.captured(2));
    return QStringLiteral("decimal(%1,%2)").arg(m.captured(2), m.captured(3).isEmpty() ? QStringLiteral("0") : m.captured(3));
  }
  if (f == QLatin1String("character varying") || f == QLatin1String("text")) return QStringLiteral("nvarchar(max)");
  if (f == QLatin1String("integer")) return QStringLiteral("int");
  if (f == QLatin1String("smallint") || f == QLatin1String("bigint") || f == QLatin1String("real") ||
      f == QLatin1String("date"))
    return f;
  if (f == QLatin1String("double precision") || f == QLatin1String("numeric")) return QStringLiteral("float");
  if (f.startsWith(QLatin1String("timestamp"))) return QStringLiteral("datetime");
  if (f == QLatin1String("bytea")) return QStringLiteral("varbinary(max)");
  if (f == QLatin1String("boolean") || f == QLatin1String("bit")) return QStringLiteral("bit");
  if (f == QLatin1String("money") || f == QLatin1String("tinyint")) return f;
  if (f == QLatin1String("rowversion")) return QStringLiteral("timestamp");
  if (f == QLatin1String("uniqueidentifier") || f == QLatin1String("uuid")) return QStringLiteral("uniqueidentifier");
  return QString();
}

void prepareDatabase(db::PgSession& session) {
  if (helpersPresent(session)) return;
  session.query(kPrepareLock, {}, kPrepareLock);
  try {
    if (!helpersPresent(session)) session.exec(QString::fromUtf8(kHelperScript), QStringLiteral("(T-SQL helper functions)"));
  } catch (const db::Error& e) {
    session.query(kPrepareUnlock, {}, kPrepareUnlock);
    throw db::Error(QStringLiteral("Cannot prepare the database for T-SQL: %1").arg(e.message()));
  }
  session.query(kPrepareUnlock, {}, kPrepareUnlock);
}

std::unique_ptr<SchemaSource> catalogSource(db::PgSession& session) { return std::make_unique<PgCatalog>(session); }

}  // namespace tsql::pgcatalog
