#include "platform/tsql/pg_catalog.h"

#include "platform/sqlite/types.h"

#include <QRegularExpression>
#include <libpq-fe.h>

namespace tsql::pgcatalog {

namespace {

// The marker function of the helper script's current version.
constexpr const char* kHelperMarker = "public.ws_helpers_v1()";
// The advisory lock that keeps two connections from preparing one database at once.
constexpr const char* kPrepareLock = "SELECT pg_advisory_lock(7736001)";
constexpr const char* kPrepareUnlock = "SELECT pg_advisory_unlock(7736001)";

struct Res {
  PGresult* r;
  explicit Res(PGresult* x) : r(x) {}
  ~Res() { PQclear(r); }
  Res(const Res&) = delete;
  Res& operator=(const Res&) = delete;
  bool ok() const {
    const ExecStatusType s = PQresultStatus(r);
    return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
  }
};

[[noreturn]] void fail(PGconn* conn, const char* what) {
  throw db::Error(QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromUtf8(PQerrorMessage(conn)).trimmed()));
}

bool helpersPresent(PGconn* conn) {
  const QByteArray sql = QByteArray("SELECT to_regprocedure('") + kHelperMarker + "') IS NOT NULL";
  Res r(PQexec(conn, sql.constData()));
  if (!r.ok()) fail(conn, "Cannot read the catalog");
  return PQntuples(r.r) == 1 && PQgetvalue(r.r, 0, 0)[0] == 't';
}

class PgCatalog final : public SchemaSource {
 public:
  explicit PgCatalog(PGconn* conn) : conn_(conn) {}

  QStringList schemas() override {
    QStringList out{QStringLiteral("public"), QStringLiteral("pg_temp")};
    Res r(PQexec(conn_,
                 "SELECT nspname FROM pg_namespace WHERE nspname NOT LIKE 'pg\\_%' AND nspname <> 'information_schema'"));
    if (r.ok())
      for (int k = 0; k < PQntuples(r.r); ++k) out << QString::fromUtf8(PQgetvalue(r.r, k, 0)).toLower();
    return out;
  }

  // Making, changing or dropping a table or view writes rows of pg_class.
  std::vector<long long> versions() override {
    Res r(PQexec(conn_,
                 "SELECT count(*), coalesce(sum(xmin::text::bigint), 0) FROM pg_class WHERE relkind IN ('r','v','p')"));
    if (!r.ok() || PQntuples(r.r) != 1) return {-1};
    return {QByteArray(PQgetvalue(r.r, 0, 0)).toLongLong(), QByteArray(PQgetvalue(r.r, 0, 1)).toLongLong()};
  }

  TableMeta load(const QString& schema, const QString& name) override {
    TableMeta meta;
    meta.schema = schema;
    meta.name = name;
    const QString nsp = schema == QLatin1String("pg_temp")
                            ? QStringLiteral("pg_my_temp_schema()")
                            : QStringLiteral("(SELECT oid FROM pg_namespace WHERE nspname = $2)");
    const QByteArray sql =
        QStringLiteral(
            "SELECT c.relname, c.relkind, a.attname, format_type(a.atttypid, a.atttypmod), a.attnotnull, "
            "a.attidentity <> '', coalesce(co.collname = 'ws_nocase', false), "
            "coalesce(a.attnum = ANY (i.indkey), false) "
            "FROM pg_class c JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
            "LEFT JOIN pg_collation co ON co.oid = a.attcollation "
            "LEFT JOIN pg_index i ON i.indrelid = c.oid AND i.indisprimary "
            "WHERE c.relnamespace = %1 AND c.relkind IN ('r','v','p') AND lower(c.relname) = lower($1) "
            "ORDER BY c.oid, a.attnum")
            .arg(nsp)
            .toUtf8();
    const QByteArray n = name.toUtf8();
    const QByteArray s = schema.toUtf8();
    const char* values[2] = {n.constData(), s.constData()};
    const int count = schema == QLatin1String("pg_temp") ? 1 : 2;
    Res r(PQexecParams(conn_, sql.constData(), count, nullptr, values, nullptr, nullptr, 0));
    if (!r.ok() || PQntuples(r.r) == 0) return meta;
    meta.exists = true;
    const QByteArray first = PQgetvalue(r.r, 0, 0);
    meta.name = QString::fromUtf8(first);
    meta.isView = PQgetvalue(r.r, 0, 1)[0] == 'v';
    for (int k = 0; k < PQntuples(r.r); ++k) {
      if (first != PQgetvalue(r.r, k, 0)) break;  // another table of the same name in another case
      ColumnMeta c;
      c.name = QString::fromUtf8(PQgetvalue(r.r, k, 2));
      c.declaredType = declaredOfFormatted(QString::fromUtf8(PQgetvalue(r.r, k, 3)));
      c.type = typeFromDeclared(c.declaredType);
      c.notNull = PQgetvalue(r.r, k, 4)[0] == 't';
      c.identity = PQgetvalue(r.r, k, 5)[0] == 't';
      c.nocase = PQgetvalue(r.r, k, 6)[0] == 't';
      c.primaryKey = PQgetvalue(r.r, k, 7)[0] == 't';
      c.rowVersion = c.type.rowVersion;
      meta.columns.push_back(c);
    }
    return meta;
  }

 private:
  PGconn* conn_;
};

}  // namespace

QString declaredOf(unsigned oid, int typmod) {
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
    case kBpchar: return typmod > 4 ? QStringLiteral("nchar(%1)").arg(typmod - 4) : QStringLiteral("nchar(1)");
    case kVarchar: return typmod > 4 ? QStringLiteral("nvarchar(%1)").arg(typmod - 4) : QStringLiteral("nvarchar(max)");
    case kDate: return QStringLiteral("date");
    case kTimestamp:
    case kTimestampTz: return QStringLiteral("datetime");
    case kNumeric:
      if (typmod < 4) return QStringLiteral("float");
      return QStringLiteral("decimal(%1,%2)").arg(((typmod - 4) >> 16) & 0xffff).arg((typmod - 4) & 0xffff);
    case kUuid: return QStringLiteral("uniqueidentifier");
    default: return QString();
  }
}

QString declaredOfFormatted(const QString& formatted) {
  QString f = formatted;
  const int dot = int(f.lastIndexOf(QLatin1Char('.')));
  if (dot >= 0 && f.startsWith(QLatin1String("public."))) f = f.mid(dot + 1);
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
  if (f == QLatin1String("boolean") || f == QLatin1String("ws_bit")) return QStringLiteral("bit");
  if (f == QLatin1String("ws_money")) return QStringLiteral("money");
  if (f == QLatin1String("ws_rowversion")) return QStringLiteral("timestamp");
  if (f == QLatin1String("ws_uniqueidentifier") || f == QLatin1String("uuid")) return QStringLiteral("uniqueidentifier");
  return QString();
}

void prepareDatabase(PGconn* conn) {
  if (helpersPresent(conn)) return;
  {
    Res lock(PQexec(conn, kPrepareLock));
    if (!lock.ok()) fail(conn, "Cannot prepare the database");
  }
  QString error;
  if (!helpersPresent(conn)) {
    Res begin(PQexec(conn, "BEGIN"));
    Res script(PQexec(conn, kHelperScript));
    if (!script.ok()) {
      error = QString::fromUtf8(PQresultErrorField(script.r, PG_DIAG_MESSAGE_PRIMARY));
      Res rollback(PQexec(conn, "ROLLBACK"));
    } else {
      Res commit(PQexec(conn, "COMMIT"));
      if (!commit.ok()) error = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
    }
  }
  Res unlock(PQexec(conn, kPrepareUnlock));
  if (!error.isEmpty())
    throw db::Error(QStringLiteral("Cannot prepare the database for T-SQL: %1").arg(error));
}

std::unique_ptr<SchemaSource> catalogSource(PGconn* conn) { return std::make_unique<PgCatalog>(conn); }

}  // namespace tsql::pgcatalog
