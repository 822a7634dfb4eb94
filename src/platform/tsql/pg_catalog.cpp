#include "platform/tsql/pg_catalog.h"

#include "platform/dbcore/types.h"

#include <QHash>
#include <QRegularExpression>

#include <mutex>
#include <optional>

namespace tsql::pgcatalog {

namespace {

// The body of the function that tells the version of the database's helper
// functions (postgres_helpers.sql), read from the catalog: calling it would
// fail where it is missing.
const QString kHelperVersion = QStringLiteral(
    "SELECT p.prosrc FROM pg_proc p WHERE p.pronamespace = 'public'::regnamespace "
    "AND p.proname = 'ws_helpers_version' AND p.pronargs = 0");
// The advisory lock that keeps two connections from preparing one database at once.
const QString kPrepareLock = QStringLiteral("SELECT pg_advisory_lock(7736001)");
const QString kPrepareUnlock = QStringLiteral("SELECT pg_advisory_unlock(7736001)");

// The number of a version function's body, "SELECT 4"; 0 when there is none.
int versionIn(const QString& body) {
  static const QRegularExpression number(QStringLiteral("^\\s*SELECT\\s+(\\d+)\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = number.match(body);
  return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// Whether the database's helpers are this build's or a later build's: a
// build never puts its older helpers over newer ones.
bool helpersPresent(db::PgSession& session) { return installedHelperVersion(session) >= helperScriptVersion(); }

QString text(const QVariant& v) { return v.toString(); }

// Descriptions of tables and views, shared by every connection of the process
// to one database, each with the catalog stamp (versions()) it was last
// known good under. Under another stamp a connection asks the catalog whether
// the table is as it was described (PgCatalog::unchanged), which costs the
// server far less than describing it again. A connection's own temporary
// tables (pg_temp) are its own and never shared.
class SharedTables {
 public:
  struct Known {
    TableMeta meta;
    std::vector<long long> stamp;
  };

  static SharedTables& instance() {
    static SharedTables tables;
    return tables;
  }

  std::optional<Known> find(const QString& database, const QString& key) {
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto tables = databases_.constFind(database);
    if (tables == databases_.constEnd()) return std::nullopt;
    const auto table = tables->constFind(key);
    if (table == tables->constEnd()) return std::nullopt;
    return *table;
  }

  void drop(const QString& database) {
    const std::lock_guard<std::mutex> lock(mutex_);
    databases_.remove(database);
  }

  void keep(const QString& database, const std::vector<long long>& stamp, const QString& key, const TableMeta& meta) {
    const std::lock_guard<std::mutex> lock(mutex_);
    QHash<QString, Known>& tables = databases_[database];
    // work tables of names made up once come and go: what they leave is bounded
    if (tables.size() >= kMaxTables && !tables.contains(key)) tables.clear();
    tables.insert(key, Known{meta, stamp});
  }

 private:
  static constexpr qsizetype kMaxTables = 4000;
  std::mutex mutex_;
  QHash<QString, QHash<QString, Known>> databases_;
};

class PgCatalog final : public SchemaSource {
  // The stamp: how many tables and views there are, and a sum of their rows' versions.
  static constexpr QLatin1StringView kVersions{"count(*), coalesce(sum(xmin::text::bigint), 0)"};
  static constexpr QLatin1StringView kRelations{"relkind IN ('r','v','p')"};
  // What a description of table `c` is read from: its object id, kept for as
  // long as the table stands, and the version of its catalog row, which a
  // change to the table (a column added, a rename, a rewrite) writes anew:
  // the rows the stamp sums.
  static constexpr QLatin1StringView kTableVersion{"c.oid::bigint, c.xmin::text::bigint"};
  static constexpr QLatin1StringView kDatabase{
      "current_database()::text || '/' || (SELECT oid FROM pg_database WHERE datname = current_database()) "
      "|| '@' || coalesce(host(inet_server_addr()), 'socket') || ':' || coalesce(inet_server_port(), 0) || '/' "
      "|| pg_postmaster_start_time()::text"};

 public:
  explicit PgCatalog(db::PgSession& session) : session_(session) {}

  QStringList schemas() override {
    QStringList out{QStringLiteral("public"), QStringLiteral("pg_temp")};
    const QString sql = QStringLiteral(
        "SELECT nspname::text FROM pg_namespace WHERE nspname NOT LIKE 'pg\\_%' AND nspname <> 'information_schema'");
    for (const auto& row : session_.catalogQuery(sql, {}, sql).rows) out << text(row[0]).toLower();
    return out;
  }

  // Making, changing or dropping a table or view writes rows of pg_class.
  // The first read also tells which database the session is on (database()).
  std::vector<long long> versions() override {
    const bool withDatabase = database_.isEmpty();
    const QString sql = QStringLiteral("SELECT ") + kVersions +
                        (withDatabase ? QStringLiteral(", ") + kDatabase : QString()) +
                        QStringLiteral(" FROM pg_class WHERE ") + kRelations;
    const db::PgRows r = session_.catalogQuery(sql, {}, sql);
    stamp_.clear();
    if (r.rows.size() != 1) return {-1};
    stamp_ = {r.rows[0][0].toLongLong(), r.rows[0][1].toLongLong()};
    if (withDatabase && r.rows[0].size() > 2) database_ = text(r.rows[0][2]);
    return stamp_;
  }

  // The message is the one the session knows a moved catalog by.
  QString unchangedCheck() const override {
    return QStringLiteral("SELECT CASE WHEN (") + kVersions +
           QStringLiteral(
               ") = ($1::bigint, $2::bigint) THEN 0 ELSE public.ws_raise('ws_catalog_moved') END "
               "FROM pg_class WHERE ") +
           kRelations;
  }

  // The tables still there, with the catalog rows they were described from.
  std::vector<bool> unchanged(const std::vector<const TableMeta*>& tables) override {
    QStringList oids;
    for (const TableMeta* t : tables) oids << QString::number(t->catalogRow.at(0));
    const QString sql = QStringLiteral("SELECT ") + kTableVersion +
                        QStringLiteral(" FROM pg_class c WHERE c.oid = ANY (string_to_array($1, ',')::oid[])");
    const db::PgRows r = session_.catalogQuery(sql, {oids.join(QLatin1Char(','))}, sql);
    QHash<long long, std::vector<long long>> now;
    for (const auto& row : r.rows) {
      std::vector<long long> version;
      for (const QVariant& v : row) version.push_back(v.toLongLong());
      now.insert(version.at(0), version);
    }
    std::vector<bool> out;
    out.reserve(tables.size());
    for (const TableMeta* t : tables) out.push_back(now.value(t->catalogRow.at(0)) == t->catalogRow);
    return out;
  }

  // The stamp counts tables and sums their catalog rows' versions: a column
  // dropped or renamed in place, or a comment changed, leaves it as it was.
  void forget() override {
    if (!database_.isEmpty()) SharedTables::instance().drop(database_);
  }

  TableMeta load(const QString& schema, const QString& name) override {
    // Without a stamp read, or for a temporary table, the description is the connection's own.
    if (stamp_.empty() || schema == QLatin1String("pg_temp") || database().isEmpty()) return describe(schema, name);
    const QString key = schema + QLatin1Char('\x1f') + name.toLower();
    if (std::optional<SharedTables::Known> known = SharedTables::instance().find(database(), key)) {
      if (known->stamp == stamp_) return known->meta;
      if (known->meta.exists && !known->meta.catalogRow.empty() && unchanged({&known->meta}).front()) {
        SharedTables::instance().keep(database(), stamp_, key, known->meta);
        return known->meta;
      }
    }
    TableMeta meta = describe(schema, name);
    SharedTables::instance().keep(database(), stamp_, key, meta);
    return meta;
  }

 private:
  // The database the session is on, told apart from every other this
  // process may reach: its name and oid, and the server's address and start.
  const QString& database() {
    if (database_.isEmpty()) {
      const QString sql = QStringLiteral("SELECT ") + kDatabase;
      const db::PgRows r = session_.query(sql, {}, sql);
      if (r.rows.size() == 1 && !r.rows[0].empty()) database_ = text(r.rows[0][0]);
    }
    return database_;
  }

  TableMeta describe(const QString& schema, const QString& name) {
    TableMeta meta;
    meta.schema = schema;
    meta.name = name;
    const QString nsp = schema == QLatin1String("pg_temp")
                            ? QStringLiteral("pg_my_temp_schema()")
                            : QStringLiteral("(SELECT oid FROM pg_namespace WHERE nspname = $2)");
    // The eight columns read of each column of the table, then the table's version.
    constexpr size_t kVersionFrom = 8;
    const QString sql =
        QStringLiteral(
            "SELECT coalesce(td.description, c.relname::text), c.relkind::text, "
            "coalesce(cd.description, a.attname::text), "
            "(CASE WHEN t.typtype = 'd' THEN t.typname::text ELSE format_type(a.atttypid, a.atttypmod) END), "
            "a.attnotnull, a.attidentity <> '', coalesce(co.collname = 'ws_nocase', false), "
            "coalesce(a.attnum = ANY (i.indkey), false), ") +
        kTableVersion +
        QStringLiteral(
            " FROM pg_class c JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
            "JOIN pg_type t ON t.oid = a.atttypid "
            "LEFT JOIN pg_collation co ON co.oid = a.attcollation "
            "LEFT JOIN pg_index i ON i.indrelid = c.oid AND i.indisprimary "
            // the names as written, kept as comments: joined, not looked up row by row
            "LEFT JOIN pg_description td ON td.objoid = c.oid AND td.classoid = 'pg_class'::regclass "
            "AND td.objsubid = 0 "
            "LEFT JOIN pg_description cd ON cd.objoid = c.oid AND cd.classoid = 'pg_class'::regclass "
            "AND cd.objsubid = a.attnum "
            "WHERE c.relnamespace = %1 AND c.relkind IN ('r','v','p') AND lower(c.relname) = lower($1) "
            "ORDER BY c.oid, a.attnum")
            .arg(nsp);
    std::vector<QVariant> params{name};
    if (schema != QLatin1String("pg_temp")) params.push_back(schema);
    const db::PgRows r = session_.catalogQuery(sql, params, sql);
    if (r.rows.empty()) return meta;
    meta.exists = true;
    const QString first = text(r.rows[0][0]);
    meta.name = first;
    meta.isView = text(r.rows[0][1]) == QLatin1String("v");
    for (size_t k = kVersionFrom; k < r.rows[0].size(); ++k) meta.catalogRow.push_back(r.rows[0][k].toLongLong());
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

  db::PgSession& session_;
  std::vector<long long> stamp_;  // as versions() last read it
  QString database_;
};

}  // namespace

QString declaredOf(unsigned oid, const db::ColumnInfo& info) {
  switch (oid) {
    case kBool:
      return QStringLiteral("bit");
    case kBytea:
      return QStringLiteral("varbinary(max)");
    case kInt8:
      return QStringLiteral("bigint");
    case kInt2:
      return QStringLiteral("smallint");
    case kInt4:
    case kOid:
      return QStringLiteral("int");
    case kText:
      return QStringLiteral("nvarchar(max)");
    case kFloat4:
      return QStringLiteral("real");
    case kFloat8:
      return QStringLiteral("float");
    case kBpchar:
      return QStringLiteral("nchar(%1)").arg(info.definedSize > 0 ? info.definedSize : 1);
    case kVarchar:
      return info.definedSize > 0 && info.definedSize < 1073741823
                 ? QStringLiteral("nvarchar(%1)").arg(info.definedSize)
                 : QStringLiteral("nvarchar(max)");
    case kDate:
      return QStringLiteral("date");
    case kTimestamp:
    case kTimestampTz:
      return QStringLiteral("datetime");
    case kNumeric:
      if (info.type != db::DataType::Numeric && info.type != db::DataType::Decimal) return QStringLiteral("float");
      if (info.precision <= 0) return QStringLiteral("float");
      return QStringLiteral("decimal(%1,%2)").arg(info.precision).arg(info.scale);
    case kUuid:
      return QStringLiteral("uniqueidentifier");
    default:
      return QString();
  }
}

QString declaredOfFormatted(const QString& formatted) {
  const QString f = formatted;
  static const QRegularExpression sized(
      QStringLiteral("^(character varying|character|numeric)\\((\\d+)(?:,(\\d+))?\\)$"));
  const auto m = sized.match(f);
  if (m.hasMatch()) {
    const QString base = m.captured(1);
    if (base == QLatin1String("character varying")) return QStringLiteral("nvarchar(%1)").arg(m.captured(2));
    if (base == QLatin1String("character")) return QStringLiteral("nchar(%1)").arg(m.captured(2));
    return QStringLiteral("decimal(%1,%2)")
        .arg(m.captured(2), m.captured(3).isEmpty() ? QStringLiteral("0") : m.captured(3));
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

int helperScriptVersion() {
  static const int version = [] {
    static const QRegularExpression definition(
        QStringLiteral("FUNCTION public\\.ws_helpers_version\\(\\)[^']*'([^']*)'"));
    return versionIn(definition.match(QString::fromUtf8(kHelperScript)).captured(1));
  }();
  return version;
}

int installedHelperVersion(db::PgSession& session) {
  const db::PgRows r = session.query(kHelperVersion, {}, kHelperVersion);
  return r.rows.size() == 1 && !r.rows[0].empty() ? versionIn(r.rows[0][0].toString()) : 0;
}

void prepareDatabase(db::PgSession& session) {
  if (helpersPresent(session)) return;
  session.query(kPrepareLock, {}, kPrepareLock);
  try {
    if (!helpersPresent(session))
      session.exec(QString::fromUtf8(kHelperScript), QStringLiteral("(T-SQL helper functions)"));
  } catch (const db::Error& e) {
    session.query(kPrepareUnlock, {}, kPrepareUnlock);
    throw db::Error(QStringLiteral("Cannot prepare the database for T-SQL: %1").arg(e.message()));
  }
  session.query(kPrepareUnlock, {}, kPrepareUnlock);
}

std::unique_ptr<SchemaSource> catalogSource(db::PgSession& session) { return std::make_unique<PgCatalog>(session); }

}  // namespace tsql::pgcatalog
