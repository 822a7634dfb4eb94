#include "platform/tsql/tsql_runner.h"

#include "platform/sqlite/sqlite_columns.h"
#include "platform/sqlite/sqlite_statement.h"
#include "platform/tsql/dialect.h"
#include "platform/tsql/run_engine.h"
#include "platform/tsql/run_values.h"
#include "platform/tsql/runner_connection.h"
#include "platform/tsql/schema.h"
#include "platform/tsql/sql_functions.h"
#include "platform/tsql/values.h"
#include "platform/values/text.h"
#include "platform/values/values.h"

#include <sqlite3.h>
#include <QHash>
#include <algorithm>
#include <climits>
#include <cstring>
#include <deque>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tsql {

using value::Value;
using namespace runvalues;

namespace {

// ---------------------------------------------------------------------------
// Values between SQLite and the batch.

Value columnValue(sqlite3_stmt* st, int col) {
  switch (sqlite3_column_type(st, col)) {
    case SQLITE_INTEGER:
      return Value::integer(sqlite3_column_int64(st, col));
    case SQLITE_FLOAT:
      return Value::real(sqlite3_column_double(st, col));
    case SQLITE_TEXT:
      return Value::text(values::fromUtf8(
          QByteArrayView(reinterpret_cast<const char*>(sqlite3_column_text(st, col)), sqlite3_column_bytes(st, col))));
    case SQLITE_BLOB: {
      const void* b = sqlite3_column_blob(st, col);
      return Value::blob(QByteArray(static_cast<const char*>(b), sqlite3_column_bytes(st, col)));
    }
    default:
      return Value::null();
  }
}

QVariant rawVariant(sqlite3_stmt* st, int col) { return plainVariant(columnValue(st, col)); }

void bindValue(sqlite3_stmt* st, int index, const Value& v) {
  switch (v.kind) {
    case Value::Kind::Null:
      sqlite3_bind_null(st, index);
      break;
    case Value::Kind::Int:
      sqlite3_bind_int64(st, index, v.i);
      break;
    case Value::Kind::Real:
      sqlite3_bind_double(st, index, v.r);
      break;
    case Value::Kind::Text: {
      QByteArray u;
      try {
        u = values::toUtf8(v.s);
      } catch (const values::Error& e) {
        throw db::Error(e.message(), QString::fromUtf8(sqlite3_sql(st)));
      }
      sqlite3_bind_text(st, index, u.constData(), int(u.size()), SQLITE_TRANSIENT);
      break;
    }
    case Value::Kind::Blob:
      sqlite3_bind_blob(st, index, v.b.constData(), int(v.b.size()), SQLITE_TRANSIENT);
      break;
  }
}

// ---------------------------------------------------------------------------
// Transactions ended on each handle (commits and rollbacks), counted by
// SQLite's hooks: a transaction is told from the one before it by the count.
// The count lives beside the handle, not in an engine, so that a hook firing
// after its engine has gone finds nothing freed.

class TransactionEnds {
 public:
  // Counts for `owner` from now on (an engine taking the handle over from
  // another forgets nothing of the other's).
  static void watch(sqlite3* db, const void* owner) {
    {
      std::lock_guard lock(mutex());
      counts()[db] = Count{owner, 0};
    }
    sqlite3_commit_hook(db, &committed, db);
    sqlite3_rollback_hook(db, &rolledBack, db);
  }
  static unsigned long long count(sqlite3* db) {
    std::lock_guard lock(mutex());
    const auto it = counts().find(db);
    return it == counts().end() ? 0 : it->second.ends;
  }
  // A transaction partly undone counts as one ended.
  static void rewound(sqlite3* db) { ended(db); }
  static void forget(sqlite3* db, const void* owner) {
    std::lock_guard lock(mutex());
    const auto it = counts().find(db);
    if (it != counts().end() && it->second.owner == owner) counts().erase(it);
  }

 private:
  struct Count {
    const void* owner = nullptr;
    unsigned long long ends = 0;
  };
  static void ended(void* db) {
    std::lock_guard lock(mutex());
    const auto it = counts().find(db);
    if (it != counts().end()) ++it->second.ends;
  }
  static int committed(void* db) {
    ended(db);
    return 0;  // the commit goes ahead
  }
  static void rolledBack(void* db) { ended(db); }
  static std::mutex& mutex() {
    static std::mutex m;
    return m;
  }
  static std::unordered_map<const void*, Count>& counts() {
    static std::unordered_map<const void*, Count> c;
    return c;
  }
};

// ---------------------------------------------------------------------------
// Translated SQL on one SQLite handle, with its prepared statements kept.

class SqliteEngine final : public RunEngine {
 public:
  SqliteEngine(sqlite3* db, QStringList schemas) : db_(db) {
    // Every database of the handle but temp, which no other connection sees.
    for (const QString& schema : schemas)
      if (schema.compare(QLatin1String("temp"), Qt::CaseInsensitive) != 0) shared_.push_back(schema.toUtf8());
    shared_.push_back(QByteArrayLiteral("main"));
    TransactionEnds::watch(db_, this);
  }
  ~SqliteEngine() override {
    TransactionEnds::forget(db_, this);
    clearStatements();
  }
  SqliteEngine(const SqliteEngine&) = delete;
  SqliteEngine& operator=(const SqliteEngine&) = delete;

  const TargetDialect& dialect() const override { return sqliteDialect(); }

  long long change(const QString& sql, const BoundValues& values, const QString& statement) override {
    return step(bound(sql, values, statement), statement);
  }

  std::vector<Value> row(const QString& sql, const BoundValues& values, const QString& statement) override {
    sqlite3_stmt* st = bound(sql, values, statement);
    std::vector<Value> out;
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
      const int n = sqlite3_column_count(st);
      for (int k = 0; k < n; ++k) out.push_back(columnValue(st, k));
    }
    const int rc2 = rc == SQLITE_ROW ? sqlite3_step(st) : rc;
    sqlite3_reset(st);
    if (rc2 != SQLITE_DONE && rc2 != SQLITE_ROW) raise(rc2, statement);
    return out;
  }

  std::vector<Value> lastRow(const QString& sql, const BoundValues& values, const QString& statement) override {
    sqlite3_stmt* st = bound(sql, values, statement);
    std::vector<Value> out;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      const int n = sqlite3_column_count(st);
      out.clear();
      for (int k = 0; k < n; ++k) out.push_back(columnValue(st, k));
    }
    sqlite3_reset(st);
    if (rc != SQLITE_DONE) raise(rc, statement);
    return out;
  }

  db::ResultSet resultSet(const EmittedSql& e, const BoundValues& values, const QString& statement) override {
    sqlite3_stmt* st = bound(e.sql, values, statement);
    db::ResultSet rs;
    const int n = sqlite3_column_count(st);
    int rc = sqlite3_step(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
      sqlite3_reset(st);
      raise(rc, statement);
    }
    const bool aligned = e.columnsComplete && int(e.columns.size()) == n;
    const std::vector<DescribedColumn>& described = describedColumns(st, n);
    rs.columns.reserve(size_t(n));
    for (int k = 0; k < n; ++k) {
      // A column of a declared type is described once; a computed one takes
      // its type from this run's first value.
      const DescribedColumn& known = described[size_t(k)];
      db::ColumnInfo info = known.declared
                                ? known.info
                                : db::describeSqliteColumn(st, k, rc == SQLITE_ROW ? rawVariant(st, k) : QVariant());
      if (aligned) {
        const OutputColumn& oc = e.columns[size_t(k)];
        info.name = oc.name;
        const bool declared = sqlite3_column_decltype(st, k) != nullptr;
        if (oc.type.known() && (!oc.plainColumn || !declared)) db::applyDeclaredType(oc.type.declared(), info);
      }
      rs.columns.push_back(std::move(info));
    }
    rs.rows = db::Rows(size_t(n));
    db::detail::CellValues& kept = rs.rows.values();
    // The count of rows is known only at the end: they are read into small
    // blocks first, then copied once into rows sized for them all. Grown as
    // it fills, one vector of cells would be copied again and again into
    // fresh memory.
    std::deque<db::detail::Cell> read;
    size_t count = 0;
    while (rc == SQLITE_ROW) {
      for (int k = 0; k < n; ++k) read.push_back(db::readSqliteCell(st, k, rs.columns[size_t(k)], kept));
      ++count;
      rc = sqlite3_step(st);
    }
    rs.rows.reserve(count);
    auto from = read.cbegin();
    for (size_t r = 0; r < count; ++r, from += n) std::copy(from, from + n, rs.rows.appendRow());
    sqlite3_reset(st);
    if (rc != SQLITE_DONE) raise(rc, statement);
    return rs;
  }

  void define(const QStringList& ddl, const QString& statement) override {
    newSpan();
    described_.clear();  // a table made again may key or null its columns otherwise
    if (ddl.size() == 1) {
      exec(ddl[0], statement);
      return;
    }
    inSavepoint(statement, [&] {
      for (const QString& sql : ddl) exec(sql, statement);
    });
  }

  // A declared type is the type of the table's or view's column the result
  // column copies, whatever the values.
  bool resultTypesFollowTables() const override { return true; }

  // SQLite's declared types, named as T-SQL names them; a computed column has none.
  QStringList resultTypes(const QString& sql, const BoundValues& values, const QString& statement) override {
    (void)values;
    sqlite3_stmt* st = nullptr;
    const QByteArray u = db::sqlUtf8(sql, statement);
    const int rc = sqlite3_prepare_v2(db_, u.constData(), int(u.size()), &st, nullptr);
    if (rc != SQLITE_OK) {
      sqlite3_finalize(st);
      raise(rc, statement);
    }
    QStringList out;
    for (int k = 0; k < sqlite3_column_count(st); ++k) {
      const char* dt = sqlite3_column_decltype(st, k);
      QString decl = dt ? QString::fromUtf8(dt) : QString();
      if (typeFromDeclared(decl).rowVersion)
        decl = QStringLiteral("binary(8)");
      else if (decl.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
        decl = QStringLiteral("int");
      out << decl;
    }
    sqlite3_finalize(st);
    return out;
  }

  long long createAndFill(const QStringList& create, const QString& insert, const BoundValues& values,
                          const QString& schema, const QString& table, const QString& statement) override {
    (void)schema;
    (void)table;
    newSpan();
    described_.clear();
    long long inserted = 0;
    inSavepoint(statement, [&] {
      for (const QString& sql : create) exec(sql, statement);
      inserted = step(bound(insert, values, statement), statement);
    });
    return inserted;
  }

  void setLockTimeout(long long ms, const QString& statement) override {
    (void)statement;
    sqlite3_busy_timeout(db_, ms < 0 ? INT_MAX : int(std::min<long long>(ms, INT_MAX)));
  }

  // A transaction that holds the database's write lock (as every
  // transaction the driver begins does, BEGIN IMMEDIATE) already keeps
  // every other writer out until it ends, whatever name it locks: nothing
  // more to take.
  void lockName(const QString& resource, bool exclusive, const QString& statement) override {
    (void)resource;
    (void)exclusive;
    if (sqlite3_get_autocommit(db_))
      throw db::Error(QStringLiteral("You attempted to acquire a transactional application lock without an active "
                                     "transaction."),
                      statement);
    if (sqlite3_txn_state(db_, "main") != SQLITE_TXN_WRITE)
      throw db::Error(QStringLiteral("An application lock needs a transaction that holds the database (begun "
                                     "immediate)."),
                      statement);
  }

  // While the connection holds the write lock of every database another
  // connection can see, no other connection can change a schema: the
  // tables a statement found in this transaction stay as they are until
  // the transaction ends, or this connection changes a schema itself (a
  // definition, a failed statement, whatever a savepoint undid). Outside
  // such a transaction, 0: the versions are read for every batch.
  unsigned long long lockSpan() const override {
    for (const QByteArray& schema : shared_)
      if (sqlite3_txn_state(db_, schema.constData()) != SQLITE_TXN_WRITE) return 0;
    const unsigned long long ends = TransactionEnds::count(db_);
    if (ends != ends_) {
      ends_ = ends;
      ++span_;
    }
    return span_;
  }

 private:
  void clearStatements() {
    for (sqlite3_stmt* st : statements_) sqlite3_finalize(st);
    statements_.clear();
    described_.clear();
  }

  // What SQLite says of a result column, and the description made of it.
  struct DescribedColumn {
    QByteArray name, declared_type, table, origin, database;
    bool declared = false;
    db::ColumnInfo info;  // when declared

    static QByteArray text(const char* s) { return s ? QByteArray(s) : QByteArray(); }
    static bool same(const QByteArray& known, const char* now) {
      return now ? !known.isNull() && std::strcmp(known.constData(), now) == 0 : known.isNull();
    }
    bool matches(sqlite3_stmt* st, int k) const {
      return same(name, sqlite3_column_name(st, k)) && same(declared_type, sqlite3_column_decltype(st, k)) &&
             same(table, sqlite3_column_table_name(st, k)) && same(origin, sqlite3_column_origin_name(st, k)) &&
             same(database, sqlite3_column_database_name(st, k));
    }
  };

  // The descriptions of a prepared statement's columns, kept with it: the
  // table metadata behind them costs more than reading a row. SQLite prepares
  // a statement again after a change of the schema; a column that then reads
  // differently is described again. Until SQLite has prepared it again, its
  // columns read as they did: a statement read once per row is not compared
  // column by column each time.
  struct Described {
    int prepared = -1;  // SQLite's count of the statement's preparations again when described
    std::vector<DescribedColumn> columns;
  };
  const std::vector<DescribedColumn>& describedColumns(sqlite3_stmt* st, int n) {
    Described& entry = described_[st];
    std::vector<DescribedColumn>& known = entry.columns;
    const int prepared = sqlite3_stmt_status(st, SQLITE_STMTSTATUS_REPREPARE, 0);
    if (entry.prepared == prepared && int(known.size()) == n) return known;
    entry.prepared = prepared;
    bool current = int(known.size()) == n;
    for (int k = 0; current && k < n; ++k) current = known[size_t(k)].matches(st, k);
    if (current) return known;
    known.assign(size_t(n), DescribedColumn());
    for (int k = 0; k < n; ++k) {
      DescribedColumn& c = known[size_t(k)];
      c.name = DescribedColumn::text(sqlite3_column_name(st, k));
      c.declared_type = DescribedColumn::text(sqlite3_column_decltype(st, k));
      c.table = DescribedColumn::text(sqlite3_column_table_name(st, k));
      c.origin = DescribedColumn::text(sqlite3_column_origin_name(st, k));
      c.database = DescribedColumn::text(sqlite3_column_database_name(st, k));
      c.declared = !c.declared_type.isNull();
      if (c.declared) c.info = db::describeSqliteColumn(st, k, QVariant());
    }
    return known;
  }

  // Prepared statement for `sql`, reset and unbound, kept for the next run.
  sqlite3_stmt* prepare(const QString& sql, const QString& statement) {
    auto it = statements_.find(sql);
    if (it != statements_.end()) return it.value();
    if (statements_.size() >= 256) clearStatements();
    sqlite3_stmt* st = nullptr;
    const QByteArray u = db::sqlUtf8(sql, statement);
    const int rc = sqlite3_prepare_v3(db_, u.constData(), int(u.size()), SQLITE_PREPARE_PERSISTENT, &st, nullptr);
    if (rc != SQLITE_OK) {
      sqlite3_finalize(st);
      raise(rc, statement);
    }
    statements_.insert(sql, st);
    return st;
  }

  // The prepared statement for `sql` with `values` bound.
  sqlite3_stmt* bound(const QString& sql, const BoundValues& values, const QString& statement) {
    sqlite3_stmt* st = prepare(sql, statement);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    for (size_t k = 0; k < values.size(); ++k) bindValue(st, int(k) + 1, values[k]);
    return st;
  }

  // A busy database (the lock time-out ran out) gives the driver's lock time-out error.
  [[noreturn]] void raise(int rc, const QString& statement) const {
    newSpan();  // what failed may have left a schema otherwise than the translations found it
    db::throwSqliteError(db_, rc, statement);
  }

  void newSpan() const { ++span_; }

  void exec(const QString& sql, const QString& statement) {
    char* err = nullptr;
    const QByteArray u = db::sqlUtf8(sql, statement);
    const int rc = sqlite3_exec(db_, u.constData(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
      sqlite3_free(err);
      raise(rc, statement);
    }
  }

  // Runs a statement that returns no rows; returns the rows it changed.
  long long step(sqlite3_stmt* st, const QString& statement) {
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    }
    sqlite3_reset(st);
    if (rc != SQLITE_DONE) raise(rc, statement);
    return sqlite3_changes64(db_);
  }

  template <typename F>
  void inSavepoint(const QString& statement, F&& body) {
    exec(QStringLiteral("SAVEPOINT \"__ws_stmt\""), statement);
    try {
      body();
    } catch (...) {
      newSpan();
      char* err = nullptr;
      sqlite3_exec(db_, "ROLLBACK TO \"__ws_stmt\"; RELEASE \"__ws_stmt\"", nullptr, nullptr, &err);
      sqlite3_free(err);
      throw;
    }
    exec(QStringLiteral("RELEASE \"__ws_stmt\""), statement);
  }

  sqlite3* db_;
  std::vector<QByteArray> shared_;  // the databases other connections see
  mutable unsigned long long span_ = 1;
  mutable unsigned long long ends_ = 0;  // TransactionEnds' count when span_ began
  QHash<QString, sqlite3_stmt*> statements_;
  QHash<sqlite3_stmt*, Described> described_;
};

}  // namespace

// ---------------------------------------------------------------------------

struct TsqlRunner::Impl {
  RunnerConnections connections;

  RunnerConnection& connection(sqlite3* db, TsqlRunner& self) {
    if (RunnerConnection* c = connections.find(db)) return *c;
    const char* f = sqlite3_db_filename(db, "main");
    self.connectionOpened(db, f ? QString::fromUtf8(f) : QString());
    return *connections.find(db);
  }
};

TsqlRunner::TsqlRunner() : d(std::make_unique<Impl>()) {}
TsqlRunner::~TsqlRunner() = default;

long long TsqlRunner::parseCount() { return parsedTextCount(); }

namespace {
// The databases attached to the handle, besides main and temp.
QStringList attachedSchemas(sqlite3* db) {
  QStringList out;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA database_list", -1, &st, nullptr) == SQLITE_OK) {
    while (sqlite3_step(st) == SQLITE_ROW) {
      const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))).toLower();
      if (name != QLatin1String("main") && name != QLatin1String("temp")) out << name;
    }
  }
  sqlite3_finalize(st);
  return out;
}

// SQLite (from 3.38) may pass a join's lookups through a Bloom filter first:
// always on an automatic index (a derived table, a view, a temporary table or
// a column without an index of its own), and on the indexes of a table that
// ANALYZE has measured. The filter (as SQLite 3.40 builds it) hashes a text
// by its length, so texts that NOCASE (the account's comparison, which passes
// over trailing blanks) holds equal but that differ in length never meet:
// 'AB' finds no 'AB  ' in a join of two grouped derived tables. The filter only
// saves lookups; without it every lookup is answered by the collation. Where
// the library was built without its test controls, the automatic indexes
// themselves go (a slower but true join).
void withoutBloomFilters(sqlite3* db) {
  if (sqlite3_libversion_number() < 3038000) return;
  // SQLITE_BloomFilter and SQLITE_BloomPulldown of SQLite's optimisation mask:
  // the second moves the first's filters, so they go together
  constexpr unsigned kBloomFilters = 0x00080000u | 0x00100000u;
  if (!sqlite3_compileoption_used("UNTESTABLE")) {
    sqlite3_test_control(SQLITE_TESTCTRL_OPTIMIZATIONS, db, kBloomFilters);
    return;
  }
  if (sqlite3_exec(db, "PRAGMA automatic_index = OFF", nullptr, nullptr, nullptr) != SQLITE_OK)
    throw db::Error(
        QStringLiteral("Cannot set the comparison of texts: %1").arg(QString::fromUtf8(sqlite3_errmsg(db))));
}

}  // namespace

void TsqlRunner::connectionOpened(sqlite3* db, const QString& databasePath) {
  // Names are emitted in double quotes; SQLite would otherwise read an unknown
  // column name as a string literal and answer with the name's text.
  sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
  if (!registerSqlFunctions(db))
    throw db::Error(
        QStringLiteral("Cannot register the T-SQL functions: %1").arg(QString::fromUtf8(sqlite3_errmsg(db))));
  withoutBloomFilters(db);
  // T-SQL always has a tempdb; one that the connection was not given is its own.
  if (!attachedSchemas(db).contains(QLatin1String("tempdb")) &&
      sqlite3_exec(db, "ATTACH DATABASE ':memory:' AS tempdb", nullptr, nullptr, nullptr) != SQLITE_OK)
    throw db::Error(QStringLiteral("Cannot attach tempdb: %1").arg(QString::fromUtf8(sqlite3_errmsg(db))));
  (void)databasePath;
  const QStringList attached = attachedSchemas(db);
  d->connections.open(db, std::make_unique<RunnerConnection>(std::make_unique<SqliteEngine>(db, attached),
                                                             std::make_unique<SchemaCache>(db, attached)));
}

db::BatchResult TsqlRunner::run(db::RunContext& context, const QString& text, std::vector<db::ParamValue>& params) {
  if (!context.db) throw db::Error(QStringLiteral("The connection is not open."), text);
  return d->connection(context.db, *this).run(text, params, context.callProcedure);
}

bool TsqlRunner::sessionReset(sqlite3* db) {
  if (RunnerConnection* c = d->connections.find(db)) c->resetSession();
  return true;
}

void TsqlRunner::transactionRewound(sqlite3* db) { TransactionEnds::rewound(db); }

QStringList TsqlRunner::translate(sqlite3* db, const QString& text, bool bypassCache) {
  return d->connection(db, *this).translate(text, bypassCache ? Translation::Fresh : Translation::Shared);
}

}  // namespace tsql
