#include "platform/tsql/pg_runner.h"

#include "platform/dbcore/date_text.h"
#include "platform/sqlite/sqlite_columns.h"
#include "platform/tsql/dialect.h"
#include "platform/tsql/pg_catalog.h"
#include "platform/tsql/run_engine.h"
#include "platform/tsql/run_values.h"
#include "platform/tsql/runner_connection.h"
#include "platform/tsql/schema.h"
#include "platform/tsql/values.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <algorithm>
#include <climits>

namespace tsql {

using value::Value;
using namespace runvalues;

namespace {

// ---------------------------------------------------------------------------
// Values between the session and the batch

// A batch value as a statement parameter.
QVariant parameter(const Value& v) { return plainVariant(v); }

// The description of a result column: the session's, named and typed as the
// translator knows it where the server's type says less (a computed column).
db::ColumnInfo describe(const db::ColumnInfo& server, const OutputColumn* oc, bool& converted) {
  db::ColumnInfo info = server;
  converted = false;
  if (!oc) return info;
  info.name = oc->name;
  if (oc->type.known() && !oc->plainColumn && !oc->type.rowVersion) {
    db::ColumnInfo typed;
    db::applyDeclaredType(oc->type.declared(), typed);
    if (typed.type != info.type || typed.definedSize != info.definedSize || typed.scale != info.scale) {
      info.type = typed.type;
      info.definedSize = typed.definedSize;
      info.precision = typed.precision;
      info.scale = typed.scale;
      info.fixedLength = typed.fixedLength;
      info.isLong = typed.isLong;
      converted = true;
    }
  }
  return info;
}

QVariant cellVariant(const Value& v, const db::ColumnInfo& info) {
  if (v.isNull()) return QVariant();
  switch (info.type) {
    case db::DataType::Boolean:
      return QVariant(v.kind == Value::Kind::Int ? v.i != 0 : v.asDouble() != 0);
    case db::DataType::SmallInt:
    case db::DataType::Integer:
    case db::DataType::TinyInt:
    case db::DataType::UnsignedTinyInt:
    case db::DataType::BigInt:
      if (v.kind == Value::Kind::Int) return QVariant(qlonglong(v.i));
      if (v.kind == Value::Kind::Real) return QVariant(qlonglong(v.r));
      break;
    case db::DataType::Double:
    case db::DataType::Single:
    case db::DataType::Currency:
    case db::DataType::Decimal:
    case db::DataType::Numeric:
      if (v.isNumber()) return QVariant(v.asDouble());
      break;
    case db::DataType::Date:
    case db::DataType::DBDate:
    case db::DataType::DBTimeStamp:
      if (v.kind == Value::Kind::Text) {
        const QDateTime dt = db::parseDateTimeText(v.s);
        if (dt.isValid()) return QVariant(dt);
      }
      break;
    case db::DataType::Binary:
    case db::DataType::VarBinary:
    case db::DataType::LongVarBinary:
      if (v.kind == Value::Kind::Int && info.rowVersion) {
        QByteArray b(8, '\0');
        for (int k = 0; k < 8; ++k) b[k] = char((static_cast<unsigned long long>(v.i) >> (8 * (7 - k))) & 0xff);
        return QVariant(b);
      }
      break;
    default:
      break;
  }
  return plainVariant(v);
}

// Whether `cell`, as the session read it, is already what cellVariant()
// makes of it for a column described by `info`: most cells of a column the
// translator only renamed or resized.
bool alreadyCell(const db::detail::Cell& cell, const db::ColumnInfo& info) {
  using Tag = db::detail::Cell::Tag;
  if (cell.isNull()) return true;
  switch (info.type) {
    case db::DataType::Boolean:
      return cell.tag == Tag::Boolean;
    case db::DataType::SmallInt:
    case db::DataType::Integer:
    case db::DataType::TinyInt:
    case db::DataType::UnsignedTinyInt:
    case db::DataType::BigInt:
      return cell.tag == Tag::Integer;
    case db::DataType::Double:
    case db::DataType::Single:
    case db::DataType::Currency:
    case db::DataType::Decimal:
    case db::DataType::Numeric:
      return cell.tag == Tag::Real;
    case db::DataType::Date:
    case db::DataType::DBDate:
    case db::DataType::DBTimeStamp:
    case db::DataType::Binary:
    case db::DataType::VarBinary:
    case db::DataType::LongVarBinary:
      return false;
    default:
      return cell.tag == Tag::Text;
  }
}

// ---------------------------------------------------------------------------
// Translated SQL on one session. The session leaves the transaction as it was
// before a statement that fails, as SQL Server does.

class PgEngine final : public RunEngine {
 public:
  explicit PgEngine(db::PgSession& session) : session_(session) {}

  const TargetDialect& dialect() const override { return postgresDialect(); }

  long long change(const QString& sql, const BoundValues& values, const QString& statement) override {
    const db::PgRows r = query(sql, values, statement);
    return r.affected < 0 ? 0 : r.affected;
  }

  std::vector<Value> row(const QString& sql, const BoundValues& values, const QString& statement) override {
    const db::PgRows r = query(sql, values, statement);
    std::vector<Value> out;
    if (!r.rows.empty()) {
      const db::Rows::Row last = r.rows.back();
      out.reserve(last.size());
      for (const QVariant& v : last) out.push_back(fromVariant(v));
    }
    return out;
  }

  std::vector<Value> lastRow(const QString& sql, const BoundValues& values, const QString& statement) override {
    return row(sql, values, statement);
  }

  db::ResultSet resultSet(const EmittedSql& e, const BoundValues& values, const QString& statement) override {
    db::PgRows r = query(e.sql, values, statement);
    const int n = int(r.columns.size());
    const bool aligned = e.columnsComplete && int(e.columns.size()) == n;
    db::ResultSet rs;
    std::vector<bool> converted(size_t(n), false);
    rs.columns.reserve(size_t(n));
    for (int k = 0; k < n; ++k) {
      bool c = false;
      rs.columns.push_back(describe(r.columns[size_t(k)], aligned ? &e.columns[size_t(k)] : nullptr, c));
      converted[size_t(k)] = c;
    }
    for (int k = 0; k < n; ++k) {
      if (!converted[size_t(k)]) continue;
      for (size_t line = 0; line < r.rows.size(); ++line)
        if (!alreadyCell(r.rows.cell(line, size_t(k)), rs.columns[size_t(k)]))
          r.rows.set(line, size_t(k), cellVariant(fromVariant(r.rows.value(line, size_t(k))), rs.columns[size_t(k)]));
    }
    rs.rows = std::move(r.rows);
    return rs;
  }

  void define(const QStringList& ddl, const QString& statement) override {
    // one text: the server runs it all or nothing
    exec(ddl.join(QStringLiteral(";\n")), statement);
  }

  QStringList resultTypes(const QString& sql, const BoundValues& values, const QString& statement) override {
    const db::PgRows shape =
        query(QStringLiteral("SELECT * FROM (%1) AS \"__ws_d\" LIMIT 0").arg(sql), values, statement);
    QStringList out;
    for (size_t k = 0; k < shape.columns.size(); ++k)
      out << pgcatalog::declaredOf(k < shape.typeOids.size() ? shape.typeOids[k] : 0, shape.columns[k]);
    return out;
  }

  // The server describes a bit, money or uniqueidentifier column by the type
  // under its domain.
  bool keepsTranslatorType(const SqlType& t) const override {
    return t.cls == TypeClass::Bit || t.cls == TypeClass::Money || t.cls == TypeClass::Guid;
  }

  QString untypedColumn() const override { return QStringLiteral("nvarchar(max)"); }

  long long createAndFill(const QStringList& create, const QString& insert, const BoundValues& values,
                          const QString& schema, const QString& table, const QString& statement) override {
    exec(create.join(QStringLiteral(";\n")), statement);
    // the rows go in, or the table goes again
    try {
      return change(insert, values, statement);
    } catch (const db::Error&) {
      try {
        exec(QStringLiteral("DROP TABLE IF EXISTS %1.%2")
                 .arg(dialect().quoteIdentifier(schema), dialect().quoteIdentifier(table)),
             statement);
      } catch (const db::Error&) {
        // the connection is gone: the first error tells what happened
      }
      throw;
    }
  }

  void setLockTimeout(long long ms, const QString& statement) override {
    // -1 waits for ever (0 to the server); 0 fails at once, as near as the server can
    const long long pg = ms < 0 ? 0 : (ms == 0 ? 1 : std::min<long long>(ms, INT_MAX));
    session_.setLockTimeout(pg, statement);
  }

  // An advisory lock of the transaction, keyed by the name's hash: one
  // connection of the server waits for another's, bounded by the
  // connection's lock_timeout as a row lock is. The hash is the first eight
  // bytes of the SHA-1 of the name's UTF-8, the same in every build; two
  // names of one hash wait for each other, which costs time, never a lock
  // missed.
  void lockName(const QString& resource, bool exclusive, const QString& statement) override {
    if (!session_.inTransaction())
      throw db::Error(QStringLiteral("You attempted to acquire a transactional application lock without an active "
                                     "transaction."),
                      statement);
    const QByteArray digest = QCryptographicHash::hash(resource.toUtf8(), QCryptographicHash::Sha1);
    quint64 key = 0;
    for (int k = 0; k < 8; ++k) key = (key << 8) | quint64(static_cast<unsigned char>(digest[k]));
    query(exclusive ? QStringLiteral("SELECT pg_advisory_xact_lock($1::bigint)")
                    : QStringLiteral("SELECT pg_advisory_xact_lock_shared($1::bigint)"),
          {Value::integer(static_cast<long long>(key))}, statement);
  }

  unsigned long long lockSpan() const override { return session_.lockSpan(); }
  // The session starts a new span with every definition, failure and
  // transaction end.
  bool versionsHoldForLockSpan() const override { return true; }

  bool checkSchemaWithNext(const QString& check, const std::vector<long long>& versions) override {
    return session_.checkWithNext(check, versions);
  }
  bool dropSchemaCheck() override { return session_.dropCheck(); }
  bool canRunAgain() const override { return !session_.inTransaction() || session_.lockSpan() != 0; }

 private:
  db::PgRows query(const QString& sql, const BoundValues& values, const QString& statement) {
    std::vector<QVariant> params;
    params.reserve(values.size());
    for (const Value& v : values) params.push_back(parameter(v));
    try {
      return session_.query(sql, params, statement);
    } catch (const db::PgCatalogMoved&) {
      throw SchemaMoved{};
    }
  }

  void exec(const QString& sql, const QString& statement) {
    try {
      session_.exec(sql, statement);
    } catch (const db::PgCatalogMoved&) {
      throw SchemaMoved{};
    }
  }

  db::PgSession& session_;
};

}  // namespace

// ---------------------------------------------------------------------------

struct PgRunner::Impl {
  RunnerConnections connections;

  RunnerConnection& connection(db::PgSession& session, PgRunner& self) {
    if (RunnerConnection* c = connections.find(&session)) return *c;
    self.connectionOpened(session);
    return *connections.find(&session);
  }
};

PgRunner::PgRunner() : d(std::make_unique<Impl>()) {}
PgRunner::~PgRunner() = default;

void PgRunner::connectionOpened(db::PgSession& session) {
  pgcatalog::prepareDatabase(session);
  d->connections.open(
      &session, std::make_unique<RunnerConnection>(std::make_unique<PgEngine>(session),
                                                   std::make_unique<SchemaCache>(pgcatalog::catalogSource(session))));
}

db::BatchResult PgRunner::run(db::PgRunContext& context, const QString& text, std::vector<db::ParamValue>& params) {
  if (!context.session) throw db::Error(QStringLiteral("The connection is not open."), text);
  return d->connection(*context.session, *this).run(text, params, context.callProcedure);
}

void PgRunner::sessionReset(db::PgSession& session) {
  if (RunnerConnection* c = d->connections.find(&session)) c->resetSession();
}

QStringList PgRunner::translate(db::PgSession& session, const QString& text) {
  return d->connection(session, *this).translate(text, Translation::ParsedOnce);
}

}  // namespace tsql
