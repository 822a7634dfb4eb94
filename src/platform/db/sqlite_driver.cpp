// The SQLite driver: one database file per connection, every text through the
// connection's runner, transactions and batch updates on the handle.

#include "platform/db/driver_impl.h"
#include "platform/db/errors.h"
#include "platform/db/statement_fault_impl.h"
#include "platform/sqlite/sqlite_plain_runner.h"
#include "platform/sqlite/sqlite_statement.h"
#include "platform/tsql/tsql_runner.h"

#include <sqlite3.h>
#include <QFileInfo>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace db {

namespace {

// How long a statement waits for another connection's lock before it fails
// with the lock time-out error, until the connection sets its own time-out.
constexpr int kDefaultLockTimeoutMs = 30000;

const QString kSavepoint = QStringLiteral("ws_update_batch");

// The page cache of tempdb, in KiB: room for the work tables of a run over
// some hundred thousand lines (see the tempdb settings below).
constexpr int kTempdbCacheKiB = 256 * 1024;

// A statement the test fault switch picked fails before it runs, with the
// error SQLite gives when a write cannot reach the file.
void failWhenPicked(const QString& statement) {
  if (detail::statementFaultDue(statement)) throw Error(QString::fromUtf8(sqlite3_errstr(SQLITE_IOERR)), statement);
}

// Appends `name` to `out` as a quoted identifier, without a string of its own.
void appendQuoted(QString& out, const QString& name) {
  out += u'"';
  if (name.contains(u'"')) {
    for (const QChar c : name) {
      out += c;
      if (c == u'"') out += c;
    }
  } else {
    out += name;
  }
  out += u'"';
}

QString quoteIdentifier(const QString& name) {
  QString quoted;
  quoted.reserve(name.size() + 2);
  appendQuoted(quoted, name);
  return quoted;
}

bool isDateType(DataType type) {
  return type == DataType::Date || type == DataType::DBDate || type == DataType::DBTimeStamp;
}

struct Statement {
  sqlite3_stmt* stmt = nullptr;
  Statement(sqlite3* db, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    const int rc = sqlite3_prepare_v2(db, utf8.constData(), static_cast<int>(utf8.size()), &stmt, nullptr);
    if (rc != SQLITE_OK) {
      sqlite3_finalize(stmt);
      stmt = nullptr;
      throwSqliteError(db, rc, text);
    }
  }
  ~Statement() { sqlite3_finalize(stmt); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
};

std::unique_ptr<SqliteBatchRunner> makeRunner(SqlDialect dialect) {
  if (dialect == SqlDialect::Sqlite) return std::make_unique<PlainSqliteRunner>();
  return std::make_unique<tsql::TsqlRunner>();
}

bool isMemory(const QString& path) {
  return path == QLatin1String(":memory:") || path.startsWith(QLatin1String("file::memory:"));
}

QString absolute(const QString& path) { return isMemory(path) ? path : QFileInfo(path).absoluteFilePath(); }

// Makes the scratch database `file` (a tempdb) when it is missing, already
// in WAL mode and stamped with the application id.
void createScratchDatabase(const QString& file, const std::optional<qint32>& applicationId) {
  if (isMemory(file) || QFileInfo::exists(file)) return;
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc == SQLITE_OK && applicationId) {
    const QByteArray stamp = "PRAGMA application_id = " + QByteArray::number(*applicationId);
    rc = sqlite3_exec(db, stamp.constData(), nullptr, nullptr, nullptr);
  }
  if (rc == SQLITE_OK) rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  const QString message = rc == SQLITE_OK ? QString() : QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
  sqlite3_close_v2(db);
  if (rc != SQLITE_OK) throw Error(QStringLiteral("Cannot create the database \"%1\": %2").arg(file, message));
}

class SqliteDriver final : public Driver {
 public:
  SqliteDriver(const SqliteOpenOptions& options, ProcedureDispatcher dispatcher)
      : dispatcher_(std::move(dispatcher)), runner_(makeRunner(options.dialect)) {
    if (options.path.trimmed().isEmpty()) throw Error(QStringLiteral("The connection string names no database file."));
    const QString path = absolute(options.path);
    const bool memory = isMemory(path);
    // Only a connection made to create a database may make a file: opening
    // one that vanished must fail, not leave an empty database in its place.
    if (!memory && !options.create && !QFileInfo(path).isFile())
      throw Error(QStringLiteral("Cannot open the database \"%1\": the file does not exist.").arg(path));
    // A connection serves one thread at a time, as an ADO connection does:
    // SQLite's lock around every call on it would only cost (it is taken
    // hundreds of times for one statement's rows).
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (options.create || memory ? SQLITE_OPEN_CREATE : 0);
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
      const QString message = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString::fromUtf8(sqlite3_errstr(rc));
      sqlite3_close_v2(db_);
      db_ = nullptr;
      throw Error(QStringLiteral("Cannot open the database \"%1\": %2").arg(path, message));
    }
    try {
      sqlite3_extended_result_codes(db_, 1);
      sqlite3_busy_timeout(db_, kDefaultLockTimeoutMs);
      // Every file is checked before anything is written to it or beside it.
      // Files of the application made before they carried its id, stamped
      // only once every file has passed.
      QStringList toStamp;
      auto markerOf = [&](const QString& schema) {
        for (const auto& [name, table] : options.unstamped)
          if (name.compare(schema, Qt::CaseInsensitive) == 0) return table;
        return QString();
      };
      checkDatabase(QStringLiteral("main"), path, options.applicationId, options.create || memory,
                    markerOf(QStringLiteral("main")), toStamp);
      std::vector<std::pair<QString, QString>> schemas{{QStringLiteral("main"), path}};
      for (const auto& [schema, file] : options.attached) {
        const QString attachedPath = absolute(file);
        if (!options.create && !isMemory(attachedPath) && !QFileInfo(attachedPath).isFile())
          throw Error(QStringLiteral("Cannot open the database \"%1\" (%2): the file does not exist.")
                          .arg(attachedPath, schema));
        attach(schema, attachedPath);
        checkDatabase(schema, attachedPath, options.applicationId, options.create, markerOf(schema), toStamp);
        schemas.emplace_back(schema, attachedPath);
      }
      if (!options.tempdb.isEmpty()) {
        // tempdb holds only work tables: made afresh when missing, as a
        // server makes its tempdb at start.
        const QString tempdbPath = absolute(options.tempdb);
        createScratchDatabase(tempdbPath, options.applicationId);
        attach(QStringLiteral("tempdb"), tempdbPath);
        // work tables only: the tempdb of an unstamped account goes with it
        const bool mainUnstamped = toStamp.contains(QStringLiteral("main"));
        checkDatabase(QStringLiteral("tempdb"), tempdbPath, options.applicationId, true, QString(), toStamp,
                      mainUnstamped);
        schemas.emplace_back(QStringLiteral("tempdb"), tempdbPath);
      }
      for (const QString& schema : toStamp)
        execSqlite(db_, QStringLiteral("PRAGMA ") + quoteIdentifier(schema) +
                            QStringLiteral(".application_id = %1").arg(*options.applicationId));
      // Several clerks may work on one file: readers and one writer at a time.
      for (const auto& [schema, file] : schemas) useWriteAheadLog(schema, file);
      // Work tables are scratch, made again by the run that needs them: a
      // commit to tempdb waits for no disk flush. The account's own files
      // keep theirs.
      // A run's work tables are written and read again within its one
      // transaction: with SQLite's default page cache (2 MB) a large run's
      // dirty pages spill to the log and are read back from there, so the
      // run grows faster than its rows. The cache is a ceiling, taken only
      // as pages are used.
      // A statement inside a transaction keeps the pages it changes in a
      // statement journal, to undo itself alone when it fails. In a file that
      // journal is written out once it passes 64 KiB, and a run's statements
      // (each inside the run's transaction) would write megabytes of it to
      // disk for nothing; temporary tables and sorts stay in memory with it.
      execSqlite(db_, QStringLiteral("PRAGMA temp_store=MEMORY"));
      if (!options.tempdb.isEmpty()) {
        execSqlite(db_, QStringLiteral("PRAGMA tempdb.synchronous=OFF"));
        execSqlite(db_, QStringLiteral("PRAGMA tempdb.cache_size=-%1").arg(kTempdbCacheKiB));
      }
      runner_->connectionOpened(db_, path);
      // A database in memory is gone with its handle, as a new open expects.
      keepable_ = !memory;
    } catch (...) {
      sqlite3_close_v2(db_);
      db_ = nullptr;
      throw;
    }
  }

  ~SqliteDriver() override {
    if (db_) {
      if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      prepared_.clear();
      cookieStatements_.clear();
      runner_.reset();  // it may hold statements of this handle
      sqlite3_close_v2(db_);
    }
  }

  BatchResult execute(const QString& text, std::vector<ParamValue>& params) override {
    failWhenPicked(text);
    RunContext context;
    context.db = db_;
    context.callProcedure = [this](const QString& name, std::vector<ParamValue>& args) {
      return dispatcher_(name, args, false);
    };
    return runner_->run(context, text, params);
  }

  BatchResult callProcedure(const QString& name, std::vector<ParamValue>& params, bool byPosition) override {
    failWhenPicked(name);
    return dispatcher_(name, params, byPosition);
  }

  void beginTransaction() override {
    if (!sqlite3_get_autocommit(db_))
      throw Error(QStringLiteral("Cannot start more transactions on this session."), QString(),
                  errors::kTransactionExists);
    // The write lock is taken at once: a transaction that reads and then
    // writes cannot be refused half-way because another writer came first.
    execSqlite(db_, QStringLiteral("BEGIN IMMEDIATE"));
    // The schema as the transaction found it, committed: keys read while it
    // is unchanged may be kept.
    try {
      committedStamp_ = schemaStamp();
    } catch (const Error&) {
      committedStamp_.clear();
    }
  }

  void commitTransaction() override {
    if (sqlite3_get_autocommit(db_))
      throw Error(QStringLiteral("No transaction is active."), QString(), errors::kNoTransaction);
    execSqlite(db_, QStringLiteral("COMMIT"));
  }

  void rollbackTransaction() override {
    if (sqlite3_get_autocommit(db_)) return;
    execSqlite(db_, QStringLiteral("ROLLBACK"));
  }

  bool inTransaction() const override { return !sqlite3_get_autocommit(db_); }

  // Opening a file reads its whole schema, and a clerk's task opens and
  // closes the account's connections again and again: a handle on a file is
  // kept, its session reset as a new one (what is open rolled back and
  // reset, its temporary tables and settings gone). Kept only beside an open
  // connection of the same connection string: the last handle's close folds
  // the write-ahead log into the file, which may be copied or moved once its
  // connections are closed.
  bool park() override {
    if (!keepable_) return false;
    for (sqlite3_stmt* st = sqlite3_next_stmt(db_, nullptr); st; st = sqlite3_next_stmt(db_, st))
      if (sqlite3_stmt_busy(st)) sqlite3_reset(st);
    if (!sqlite3_get_autocommit(db_) && sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr) != SQLITE_OK)
      return false;
    try {
      dropSessionTables(QStringLiteral("temp"));
      // A tempdb the connection was given no file for is its own.
      if (const char* tempdb = sqlite3_db_filename(db_, "tempdb"); tempdb && !*tempdb)
        dropSessionTables(QStringLiteral("tempdb"));
    } catch (const Error&) {
      return false;
    }
    sqlite3_busy_timeout(db_, kDefaultLockTimeoutMs);
    // A kept handle does not hold on to the pages a large run cached.
    sqlite3_db_release_memory(db_);
    return runner_->sessionReset(db_);
  }

  bool resume(ProcedureDispatcher dispatcher) override {
    dispatcher_ = std::move(dispatcher);
    return true;
  }

  bool keptWithoutPeers() const override { return false; }

  void markTransaction(const QString& name) override {
    if (sqlite3_get_autocommit(db_))
      throw Error(QStringLiteral("No transaction is active."), QString(), errors::kNoTransaction);
    execSqlite(db_, QStringLiteral("SAVEPOINT ") + name);
  }

  void rollbackToMark(const QString& name) override {
    execSqlite(db_, QStringLiteral("ROLLBACK TO ") + name);
    runner_->transactionRewound(db_);
  }

  // Every batch of a table asks again; the answer is kept per table while
  // no database of the connection has changed its schema (see SchemaStamp).
  QStringList primaryKey(const QString& catalog, const QString& table) override {
    const SchemaStamp stamp = schemaStamp();
    if (sqlite3_get_autocommit(db_)) committedStamp_ = stamp;
    const std::pair<QString, QString> name(catalog, table);
    const auto known = keys_.find(name);
    if (known != keys_.end() && known->second.stamp == stamp) return known->second.keys;
    QStringList keys = readPrimaryKey(catalog, table);
    if (stamp == committedStamp_) {
      if (keys_.size() >= kMaxKeptKeys) keys_.clear();
      keys_[name] = KnownKey{stamp, keys};
    }
    return keys;
  }

  void applyChanges(TableChanges& changes) override {
    const bool outer = !sqlite3_get_autocommit(db_);
    execSqlite(db_, outer ? QStringLiteral("SAVEPOINT ") + kSavepoint : QStringLiteral("BEGIN IMMEDIATE"));
    try {
      const QString target = schemaPrefix(changes.catalog) + quoteIdentifier(changes.table);
      for (LastStatement& last : lastInserts_) last = LastStatement();
      nextInsert_ = 0;
      lastFetch_ = LastStatement();
      // Rows of one table mostly share their statement text, and so do the
      // batches of one table: each text is prepared once for the connection
      // and reset and rebound per row.
      for (RowChange& change : changes.rows) applyOne(changes, target, change);
      prepared_.resetAll();
    } catch (...) {
      prepared_.resetAll();
      if (outer) {
        sqlite3_exec(db_, ("ROLLBACK TO " + kSavepoint.toUtf8()).constData(), nullptr, nullptr, nullptr);
        sqlite3_exec(db_, ("RELEASE " + kSavepoint.toUtf8()).constData(), nullptr, nullptr, nullptr);
        runner_->transactionRewound(db_);
      } else {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      }
      throw;
    }
    execSqlite(db_, outer ? QStringLiteral("RELEASE ") + kSavepoint : QStringLiteral("COMMIT"));
  }

 private:
  // What the schema of every database of the connection (temp, main and
  // the attached ones) is: its name, its file and SQLite's schema cookie,
  // which any change of tables or indexes moves, another connection's too.
  // A stamp read outside a transaction, or as one began, is committed; no
  // two schemas of one file were ever committed under the same cookie, so
  // an answer read under a committed stamp holds wherever that stamp is
  // met again. (Inside a transaction a cookie can come back with another
  // schema once a savepoint was rolled back: such answers are not kept.)
  struct SchemaPart {
    QByteArray name;
    QByteArray file;
    qlonglong cookie = 0;
    bool operator==(const SchemaPart&) const = default;
  };
  using SchemaStamp = std::vector<SchemaPart>;
  struct KnownKey {
    SchemaStamp stamp;
    QStringList keys;
  };
  static constexpr std::size_t kMaxKeptKeys = 256;

  SchemaStamp schemaStamp() {
    SchemaStamp stamp;
    for (int i = 0; const char* name = sqlite3_db_name(db_, i); ++i) {
      SchemaPart part;
      part.name = name;
      const char* file = sqlite3_db_filename(db_, name);
      part.file = file ? QByteArray(file) : QByteArray();
      std::unique_ptr<Statement>& cookie = cookieStatements_[part.name];
      if (!cookie)
        cookie =
            std::make_unique<Statement>(db_, QStringLiteral("PRAGMA ") + quoteIdentifier(QString::fromUtf8(part.name)) +
                                                 QStringLiteral(".schema_version"));
      const int rc = sqlite3_step(cookie->stmt);
      if (rc == SQLITE_ROW) part.cookie = sqlite3_column_int64(cookie->stmt, 0);
      sqlite3_reset(cookie->stmt);
      if (rc != SQLITE_ROW) throwSqliteError(db_, rc, QStringLiteral("PRAGMA schema_version"));
      stamp.push_back(std::move(part));
    }
    return stamp;
  }

  QStringList readPrimaryKey(const QString& catalog, const QString& table) {
    Statement pragma(db_, QStringLiteral("PRAGMA %1table_info(%2)").arg(schemaPrefix(catalog), quoteIdentifier(table)));
    std::vector<std::pair<int, QString>> keys;
    int rc;
    while ((rc = sqlite3_step(pragma.stmt)) == SQLITE_ROW) {
      const int order = sqlite3_column_int(pragma.stmt, 5);
      if (order > 0)
        keys.emplace_back(order, QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(pragma.stmt, 1))));
    }
    if (rc != SQLITE_DONE) throwSqliteError(db_, rc, QStringLiteral("PRAGMA table_info"));
    std::sort(keys.begin(), keys.end());
    QStringList result;
    for (const auto& key : keys) result << key.second;
    return result;
  }

  // Drops the triggers, views and tables of the database `schema` of this
  // connection (their indexes go with the tables).
  void dropSessionTables(const QString& schema) {
    std::vector<std::pair<QString, QString>> objects;
    {
      Statement list(db_, QStringLiteral("SELECT upper(type), name FROM %1.sqlite_master "
                                         "WHERE type IN ('trigger', 'view', 'table') "
                                         "ORDER BY CASE type WHEN 'trigger' THEN 0 WHEN 'view' THEN 1 ELSE 2 END")
                              .arg(quoteIdentifier(schema)));
      int rc;
      while ((rc = sqlite3_step(list.stmt)) == SQLITE_ROW)
        objects.emplace_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(list.stmt, 0))),
                             QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(list.stmt, 1))));
      if (rc != SQLITE_DONE) throwSqliteError(db_, rc, QStringLiteral("sqlite_master"));
    }
    for (const auto& [type, name] : objects)
      execSqlite(db_,
                 QStringLiteral("DROP %1 IF EXISTS %2.%3").arg(type, quoteIdentifier(schema), quoteIdentifier(name)));
  }

  qlonglong pragmaNumber(const QString& text) {
    Statement pragma(db_, text);
    const int rc = sqlite3_step(pragma.stmt);
    if (rc != SQLITE_ROW) throwSqliteError(db_, rc, text);
    return sqlite3_column_int64(pragma.stmt, 0);
  }

  // Refuses `file` (attached as `schema`) unless it is a database, and of
  // the application asked for; reading the header changes nothing. An empty
  // file is a database only where one may be made (`mayBeNew`), and then
  // gets the application id. A file without any id (0) that holds the
  // `marker` table, or any such file when `unstampedOk`, is the
  // application's, made before its files carried the id: its schema is added
  // to `toStamp`.
  void checkDatabase(const QString& schema, const QString& file, const std::optional<qint32>& applicationId,
                     bool mayBeNew, const QString& marker, QStringList& toStamp, bool unstampedOk = false) {
    const QString prefix = QStringLiteral("PRAGMA ") + quoteIdentifier(schema) + u'.';
    qlonglong pages = 0;
    try {
      pages = pragmaNumber(prefix + QStringLiteral("page_count"));
    } catch (const Error& e) {
      throw Error(QStringLiteral("The file \"%1\" is not a database: %2").arg(file, e.message()));
    }
    if (pages == 0) {
      if (!mayBeNew) throw Error(QStringLiteral("The file \"%1\" is empty: it is not a database.").arg(file));
      if (applicationId) execSqlite(db_, prefix + QStringLiteral("application_id = %1").arg(*applicationId));
      return;
    }
    if (!applicationId) return;
    const qlonglong found = pragmaNumber(prefix + QStringLiteral("application_id"));
    if (found == 0 && found != *applicationId && (unstampedOk || (!marker.isEmpty() && holdsTable(schema, marker)))) {
      toStamp << schema;
      return;
    }
    if (found != *applicationId)
      throw Error(QStringLiteral("The database \"%1\" belongs to another application (application id %2, not %3); "
                                 "it was left unchanged.")
                      .arg(file)
                      .arg(found)
                      .arg(*applicationId));
  }

  // Whether the database `schema` has a table named `table` (reading only).
  bool holdsTable(const QString& schema, const QString& table) {
    const QString text = QStringLiteral("SELECT count(*) FROM ") + quoteIdentifier(schema) +
                         QStringLiteral(".sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE");
    Statement statement(db_, text);
    const QByteArray utf8 = table.toUtf8();
    sqlite3_bind_text(statement.stmt, 1, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(statement.stmt);
    if (rc != SQLITE_ROW) throwSqliteError(db_, rc, text);
    return sqlite3_column_int64(statement.stmt, 0) > 0;
  }

  void attach(const QString& schema, const QString& file) {
    const QString text = QStringLiteral("ATTACH DATABASE ?1 AS ") + quoteIdentifier(schema);
    Statement statement(db_, text);
    const QByteArray utf8 = file.toUtf8();
    sqlite3_bind_text(statement.stmt, 1, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(statement.stmt);
    if (rc != SQLITE_DONE)
      throw Error(QStringLiteral("Cannot attach the database \"%1\" as %2: %3")
                      .arg(file, schema, QString::fromUtf8(sqlite3_errmsg(db_))));
  }

  void useWriteAheadLog(const QString& schema, const QString& file) {
    const QString text = QStringLiteral("PRAGMA ") + quoteIdentifier(schema) + QStringLiteral(".journal_mode=WAL");
    Statement pragma(db_, text);
    const int rc = sqlite3_step(pragma.stmt);
    if (rc != SQLITE_ROW) throwSqliteError(db_, rc, text);
    const QString mode =
        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(pragma.stmt, 0))).toLower();
    if (mode != QLatin1String("wal") && mode != QLatin1String("memory"))
      throw Error(QStringLiteral("Cannot use write-ahead logging on the database \"%1\" (%2, journal mode %3).")
                      .arg(file, schema, mode));
  }

  // "schema". when `catalog` names a database attached to this connection
  // (a catalog from elsewhere, such as a SQL Server database name carried by
  // a list document, means the main database).
  QString schemaPrefix(const QString& catalog) {
    if (catalog.isEmpty()) return QString();
    // The handle's own list of its databases: no statement to run.
    for (int i = 0; const char* db = sqlite3_db_name(db_, i); ++i) {
      const QString name = QString::fromUtf8(db);
      if (name.compare(catalog, Qt::CaseInsensitive) == 0) return quoteIdentifier(name) + u'.';
    }
    return QString();
  }

  static QString whereClause(const std::vector<ChangeValue>& where) {
    QStringList terms;
    for (const ChangeValue& term : where) {
      const QString column = quoteIdentifier(term.column);
      if (term.value.isNull()) {
        terms << column + QStringLiteral(" IS NULL");
      } else if (isDateType(term.type)) {
        // The same moment may be stored as "2024-03-05", "...T00:00:00" or with milliseconds.
        terms << QStringLiteral("strftime('%Y-%m-%d %H:%M:%f', %1) = strftime('%Y-%m-%d %H:%M:%f', ?)").arg(column);
      } else {
        terms << column + QStringLiteral(" = ?");
      }
    }
    return terms.join(QStringLiteral(" AND "));
  }

  static int bindWhere(sqlite3_stmt* stmt, int index, const std::vector<ChangeValue>& where) {
    for (const ChangeValue& term : where) {
      if (!term.value.isNull()) bindSqliteValue(stmt, index++, term.value);
    }
    return index;
  }

  void step(sqlite3_stmt* stmt, const QString& text) {
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) throwSqliteError(db_, rc, text);
  }

  // The batch statements of this connection by text, prepared on first use
  // and kept while the connection is open (SQLite prepares a kept statement
  // again by itself when the schema changed under it). Every statement is
  // reset when a batch ends, so none holds a read open between batches; past
  // kMaxPrepared texts all are dropped and prepared afresh as they come.
  class PreparedStatements {
   public:
    static constexpr std::size_t kMaxPrepared = 64;
    // The statement for `text`, reset and with no values bound.
    sqlite3_stmt* get(sqlite3* db, const QString& text) {
      auto found = statements_.find(text);
      if (found == statements_.end()) {
        if (statements_.size() >= kMaxPrepared) clear();
        return statements_.emplace(text, std::make_unique<Statement>(db, text)).first->second->stmt;
      }
      return reuse(found->second->stmt);
    }
    static sqlite3_stmt* reuse(sqlite3_stmt* stmt) {
      sqlite3_reset(stmt);
      sqlite3_clear_bindings(stmt);
      return stmt;
    }
    void resetAll() {
      for (auto& [text, statement] : statements_) sqlite3_reset(statement->stmt);
    }
    void clear() {
      statements_.clear();
      ++generation_;
    }
    // Moves on whenever statements are dropped: a statement got under an
    // earlier generation may be gone.
    quint64 generation() const { return generation_; }

   private:
    std::map<QString, std::unique_ptr<Statement>> statements_;
    quint64 generation_ = 0;
  };

  // The text and statement of the last insert or read-back of a batch, for
  // the next row that names the same columns: the rows of a batch mostly do,
  // and then neither the text is built nor the statement looked up again.
  struct LastStatement {
    std::vector<QString> columns;
    QString text;
    sqlite3_stmt* stmt = nullptr;
    quint64 generation = 0;

    template <typename Names, typename NameOf>
    bool sameColumns(const Names& names, NameOf nameOf) const {
      if (text.isEmpty() || names.size() != columns.size()) return false;
      for (std::size_t i = 0; i < columns.size(); ++i) {
        const QString& name = nameOf(names[i]);
        // The names of one column are mostly one shared string.
        if (name.constData() != columns[i].constData() && name != columns[i]) return false;
      }
      return true;
    }
    template <typename Names, typename NameOf>
    void remember(const Names& names, NameOf nameOf, QString statementText) {
      columns.clear();
      columns.reserve(names.size());
      for (const auto& name : names) columns.push_back(nameOf(name));
      text = std::move(statementText);
      stmt = nullptr;
    }
  };

  // The statement for `last`'s text, reset. Its values are not cleared: the
  // callers bind every parameter of it again.
  sqlite3_stmt* preparedFor(LastStatement& last) {
    if (last.stmt && last.generation == prepared_.generation()) {
      sqlite3_reset(last.stmt);
      return last.stmt;
    }
    last.stmt = prepared(last.text);
    last.generation = prepared_.generation();
    return last.stmt;
  }

  sqlite3_stmt* prepared(const QString& text) { return prepared_.get(db_, text); }

  static QString insertText(const QString& target, const std::vector<ChangeValue>& values) {
    if (values.empty()) return QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(target);
    QString text;
    text.reserve(target.size() + 32 + static_cast<qsizetype>(values.size()) * 24);
    text += QLatin1String("INSERT INTO ");
    text += target;
    text += QLatin1String(" (");
    bool first = true;
    for (const ChangeValue& value : values) {
      if (!first) text += u',';
      first = false;
      appendQuoted(text, value.column);
    }
    text += QLatin1String(") VALUES (");
    for (std::size_t i = 0; i < values.size(); ++i) text += i == 0 ? QLatin1String("?") : QLatin1String(",?");
    text += u')';
    return text;
  }

  // The kept insert that names the columns of `values`, made now in place of
  // the oldest when none does.
  template <typename NameOf>
  LastStatement& insertFor(const QString& target, const std::vector<ChangeValue>& values, NameOf nameOf) {
    for (LastStatement& last : lastInserts_)
      if (last.sameColumns(values, nameOf)) return last;
    LastStatement& last = lastInserts_[nextInsert_];
    nextInsert_ = (nextInsert_ + 1) % lastInserts_.size();
    last.remember(values, nameOf, insertText(target, values));
    return last;
  }

  void applyOne(const TableChanges& changes, const QString& target, RowChange& change) {
    switch (change.kind) {
      case RowChange::Kind::Insert: {
        const auto columnOf = [](const ChangeValue& value) -> const QString& { return value.column; };
        LastStatement& last = insertFor(target, change.values, columnOf);
        failWhenPicked(last.text);
        sqlite3_stmt* insert = preparedFor(last);
        int index = 1;
        for (const ChangeValue& value : change.values) bindSqliteValue(insert, index++, value.value);
        step(insert, last.text);
        change.fetched.clear();
        if (!change.fetchBack.empty()) fetchBack(changes, target, change);
        break;
      }
      case RowChange::Kind::Update: {
        QStringList sets;
        for (const ChangeValue& value : change.values) sets << quoteIdentifier(value.column) + QStringLiteral(" = ?");
        const QString text =
            QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(target, sets.join(u','), whereClause(change.where));
        failWhenPicked(text);
        sqlite3_stmt* update = prepared(text);
        int index = 1;
        for (const ChangeValue& value : change.values) bindSqliteValue(update, index++, value.value);
        bindWhere(update, index, change.where);
        step(update, text);
        checkOneRow(text);
        break;
      }
      case RowChange::Kind::Delete: {
        const QString text = QStringLiteral("DELETE FROM %1 WHERE %2").arg(target, whereClause(change.where));
        failWhenPicked(text);
        sqlite3_stmt* remove = prepared(text);
        bindWhere(remove, 1, change.where);
        step(remove, text);
        checkOneRow(text);
        break;
      }
    }
  }

  void checkOneRow(const QString& text) {
    const sqlite3_int64 changed = sqlite3_changes64(db_);
    if (changed == 0) errors::rowNotLocated(text);
    if (changed > 1) errors::insufficientKey(text);
  }

  // Whether `column` of the table is declared AUTOINCREMENT, as every
  // identity column this system makes is: SQLite allows that only on the
  // INTEGER PRIMARY KEY, which is the table's rowid.
  bool isAutoIncrement(const QString& catalog, const QString& table, const QString& column) {
    const QByteArray schema = catalog.isEmpty() ? QByteArray() : catalog.toUtf8();
    const QByteArray tableName = table.toUtf8();
    const QByteArray columnName = column.toUtf8();
    int autoIncrement = 0;
    return sqlite3_table_column_metadata(db_, schema.isEmpty() ? nullptr : schema.constData(), tableName.constData(),
                                         columnName.constData(), nullptr, nullptr, nullptr, nullptr,
                                         &autoIncrement) == SQLITE_OK &&
           autoIncrement != 0;
  }

  void fetchBack(const TableChanges& changes, const QString& target, RowChange& change) {
    const auto self = [](const QString& column) -> const QString& { return column; };
    if (!lastFetch_.sameColumns(change.fetchBack, self)) {
      QStringList columns;
      lastFetchIsRowid_ = true;
      for (const QString& column : change.fetchBack) {
        columns << quoteIdentifier(column);
        if (!isAutoIncrement(changes.catalog, changes.table, column)) lastFetchIsRowid_ = false;
      }
      lastFetch_.remember(change.fetchBack, self,
                          QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(columns.join(u','), target));
    }
    const int columns = static_cast<int>(change.fetchBack.size());
    // An identity is the rowid the insert was given: no need to read it back.
    if (lastFetchIsRowid_) {
      const qlonglong rowid = sqlite3_last_insert_rowid(db_);
      change.fetched.assign(static_cast<std::size_t>(columns), QVariant(rowid));
      return;
    }
    const QString& text = lastFetch_.text;
    sqlite3_stmt* select = preparedFor(lastFetch_);
    sqlite3_bind_int64(select, 1, sqlite3_last_insert_rowid(db_));
    const int rc = sqlite3_step(select);
    if (rc == SQLITE_DONE) throw Error(QStringLiteral("The inserted row cannot be read back."), text);
    if (rc != SQLITE_ROW) throwSqliteError(db_, rc, text);
    change.fetched.reserve(static_cast<std::size_t>(columns));
    for (int c = 0; c < columns; ++c) {
      switch (sqlite3_column_type(select, c)) {
        case SQLITE_NULL:
          change.fetched.emplace_back();
          break;
        case SQLITE_INTEGER:
          change.fetched.emplace_back(qlonglong(sqlite3_column_int64(select, c)));
          break;
        case SQLITE_FLOAT:
          change.fetched.emplace_back(sqlite3_column_double(select, c));
          break;
        default:
          change.fetched.emplace_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(select, c))));
          break;
      }
    }
    sqlite3_reset(select);
  }

  ProcedureDispatcher dispatcher_;
  std::unique_ptr<SqliteBatchRunner> runner_;
  sqlite3* db_ = nullptr;
  PreparedStatements prepared_;
  // The inserts of the batch being written. A new row names only the columns
  // it was given, so the rows of one batch name a few sets of columns, often
  // in turn (a voucher's lines do): each set keeps its text and statement,
  // which a single kept insert would build and look up again at each turn.
  std::array<LastStatement, 8> lastInserts_;
  std::size_t nextInsert_ = 0;  // the one the next new set of columns takes
  LastStatement lastFetch_;
  bool lastFetchIsRowid_ = false;                                      // every column lastFetch_ reads is the rowid
  std::map<QByteArray, std::unique_ptr<Statement>> cookieStatements_;  // by schema name
  SchemaStamp committedStamp_;
  std::map<std::pair<QString, QString>, KnownKey> keys_;  // by catalog and table as asked
  bool keepable_ = false;                                 // may serve another connection once closed
};

}  // namespace

std::unique_ptr<Driver> openSqliteDriver(const SqliteOpenOptions& options, ProcedureDispatcher dispatcher) {
  return std::make_unique<SqliteDriver>(options, std::move(dispatcher));
}

}  // namespace db
