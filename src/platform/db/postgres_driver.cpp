// The PostgreSQL driver: one server connection per Connection, every text
// through the connection's runner, transactions and batch updates on the
// connection.

#include "platform/db/driver_impl.h"
#include "platform/db/errors.h"
#include "platform/db/postgres_columns.h"
#include "platform/db/postgres_connection.h"
#include "platform/db/postgres_runner_impl.h"
#include "platform/db/statement_fault_impl.h"
#include "platform/values/values.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace db {

namespace {

const QString kSavepoint = QStringLiteral("ws_update_batch");

// A statement the test fault switch picked fails before it runs, with the
// error the server gives when it cannot write.
void failWhenPicked(const QString& statement) {
  if (detail::statementFaultDue(statement))
    throw Error(QStringLiteral("could not extend file: No space left on device"), statement);
}

QString quoteIdentifier(const QString& name) {
  QString quoted = name;
  quoted.replace(u'"', QStringLiteral("\"\""));
  return u'"' + quoted + u'"';
}

// The server takes at most this many parameters in one statement.
constexpr std::size_t kMaxParameters = 65535;
// Rows of one multi-row insert at most, so that a statement's text stays a
// size the server parses quickly and a repeated chunk size is prepared once.
constexpr std::size_t kMaxInsertRows = 500;

std::unique_ptr<PgBatchRunner> makeRunner(PgDialect dialect) {
  if (dialect == PgDialect::Postgres) return makePlainPgRunner();
  return makeTsqlPgRunner();
}

class PostgresDriver final : public Driver {
 public:
  PostgresDriver(const PgOpenOptions& options, ProcedureDispatcher dispatcher)
      : connection_(options),
        options_(options),
        dispatcher_(std::move(dispatcher)),
        runner_(makeRunner(options.dialect)) {
    if (options.dialect == PgDialect::Tsql) ensureTempdb();
    runner_->connectionOpened(connection_);
  }

  ~PostgresDriver() override {
    // Closing the connection rolls back what is open; nothing to do first.
    runner_.reset();
  }

  BatchResult execute(const QString& text, std::vector<ParamValue>& params) override {
    failWhenPicked(text);
    PgRunContext context;
    context.session = &connection_;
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
    if (connection_.inTransaction())
      throw Error(QStringLiteral("Cannot start more transactions on this session."), QString(),
                  errors::kTransactionExists);
    connection_.command(QStringLiteral("BEGIN"));
  }

  void commitTransaction() override {
    if (!connection_.inTransaction())
      throw Error(QStringLiteral("No transaction is active."), QString(), errors::kNoTransaction);
    // The server ends a failed transaction with a rollback even when asked to
    // commit: say so instead of reporting success.
    if (connection_.transactionFailed()) {
      connection_.command(QStringLiteral("ROLLBACK"));
      throw Error(QStringLiteral("The transaction was rolled back: a statement in it failed."), QString(),
                  errors::kNoTransaction);
    }
    connection_.command(QStringLiteral("COMMIT"));
  }

  void rollbackTransaction() override {
    if (!connection_.inTransaction()) return;
    // A lost connection has no transaction left to roll back: the server
    // rolled it back when the connection went.
    if (!connection_.alive()) return;
    connection_.command(QStringLiteral("ROLLBACK"));
  }

  bool inTransaction() const override { return connection_.inTransaction(); }
  void guardStatements(bool on) override { connection_.setStatementGuard(on); }
  void deferWrites(bool on) override { connection_.setDeferWrites(on); }
  void sendDeferred() override { connection_.sendDeferred(QString()); }

  void markTransaction(const QString& name) override {
    if (!connection_.inTransaction())
      throw Error(QStringLiteral("No transaction is active."), QString(), errors::kNoTransaction);
    connection_.command(QStringLiteral("SAVEPOINT ") + name);
  }

  // Also takes a transaction that a failed statement spoiled back to the mark.
  void rollbackToMark(const QString& name) override {
    connection_.command(QStringLiteral("ROLLBACK TO SAVEPOINT ") + name);
  }

  // A clerk's task opens and closes the account's connections again and
  // again, and opening an account looks at its database in the server's own
  // SQL first: a session in either dialect is kept, reset as a new one (its
  // locks released, its settings and temporary tables gone).
  bool park() override {
    if (!connection_.resetSession()) return false;
    runner_->sessionReset(connection_);
    return true;
  }

  bool resume(ProcedureDispatcher dispatcher) override {
    if (!connection_.stillConnected()) return false;
    dispatcher_ = std::move(dispatcher);
    return true;
  }

  // The same server, database and user in another dialect: the session
  // takes that dialect's runner as a new connection would.
  bool serves(const QString& text) const override {
    if (!isPostgresConnectionString(text)) return false;
    try {
      return parsePostgresConnectionString(text).conninfo == options_.conninfo;
    } catch (const Error&) {
      return false;
    }
  }

  bool resumeAs(const QString& text, ProcedureDispatcher dispatcher) override {
    if (!serves(text) || !connection_.stillConnected()) return false;
    const PgDialect dialect = parsePostgresConnectionString(text).dialect;
    if (dialect != options_.dialect) {
      try {
        runner_ = makeRunner(dialect);
        options_.dialect = dialect;
        if (dialect == PgDialect::Tsql) ensureTempdb();
        runner_->connectionOpened(connection_);
      } catch (const Error&) {
        return false;
      }
    }
    dispatcher_ = std::move(dispatcher);
    return true;
  }

  QStringList primaryKey(const QString& catalog, const QString& table) override {
    // Read each time, but for a table this connection has written in the
    // lock span it is in: another connection may have made the table again
    // with another key, and nothing tells this one, while the lock a write
    // takes keeps every other connection from changing the table until the
    // transaction ends, and a change this one makes begins a new span.
    const QString name = target(catalog, table);
    const unsigned long long span = connection_.lockSpan();
    if (const auto known = keys_.constFind(name); span != 0 && known != keys_.constEnd() && known->written == span)
      return known->keys;
    static const QString sql = QStringLiteral(
        "SELECT a.attname FROM pg_index i "
        "JOIN LATERAL unnest(i.indkey) WITH ORDINALITY AS k(attnum, ord) ON true "
        "JOIN pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = k.attnum "
        "WHERE i.indisprimary AND i.indrelid = to_regclass($1) ORDER BY k.ord");
    const PgRows rows = connection_.query(sql, {name}, sql);
    QStringList keys;
    for (const auto& row : rows.rows) keys << row[0].toString();
    keys_.insert(name, {keys, span, 0});
    return keys;
  }

  void applyChanges(TableChanges& changes) override {
    const bool outer = connection_.inTransaction();
    if (outer && connection_.transactionFailed())
      throw Error(QStringLiteral("current transaction is aborted, commands ignored until end of transaction block"));
    connection_.command(outer ? QStringLiteral("SAVEPOINT ") + kSavepoint : QStringLiteral("BEGIN"));
    QString name;
    try {
      name = target(changes.catalog, changes.table);
      std::vector<RowChange>& rows = changes.rows;
      for (std::size_t i = 0; i < rows.size();) {
        if (rows[i].kind != RowChange::Kind::Insert) {
          applyOne(name, rows[i++]);
          continue;
        }
        // A run of inserts reading back the same columns goes in together.
        std::size_t end = i + 1;
        while (end < rows.size() && rows[end].kind == RowChange::Kind::Insert &&
               rows[end].fetchBack == rows[i].fetchBack)
          ++end;
        insertRows(name, rows, i, end);
        i = end;
      }
    } catch (...) {
      if (connection_.alive()) {
        if (outer) {
          connection_.command(QStringLiteral("ROLLBACK TO SAVEPOINT ") + kSavepoint);
          connection_.command(QStringLiteral("RELEASE SAVEPOINT ") + kSavepoint);
        } else {
          connection_.command(QStringLiteral("ROLLBACK"));
        }
      }
      throw;
    }
    connection_.command(outer ? QStringLiteral("RELEASE SAVEPOINT ") + kSavepoint : QStringLiteral("COMMIT"));
    if (outer && !changes.rows.empty()) {
      // The table is locked against other connections' changes from here
      // on; its key holds if it was read in the same span.
      if (auto known = keys_.find(name); known != keys_.end() && known->read == connection_.lockSpan())
        known->written = known->read;
    }
  }

 private:
  // T-SQL always has a tempdb: on a server it is the schema tempdb of the
  // account's database, shared by every connection as the work tables need,
  // made when missing as a server makes its tempdb at start. Two
  // connections making it at once is no error; an account without the
  // right to make it finds out when a text first names tempdb.
  void ensureTempdb() {
    if (connection_.hasSchema(QStringLiteral("tempdb"))) return;
    try {
      connection_.command(QStringLiteral("CREATE SCHEMA IF NOT EXISTS tempdb"));
    } catch (const Error&) {
      // made by another connection just now, or not ours to make
    }
  }

  // The table's name for statements: in schema `catalog` when the account
  // has a schema of that name (a catalog from elsewhere, such as a database
  // name carried by a list document, means the connection's search path).
  QString target(const QString& catalog, const QString& table) {
    if (!catalog.isEmpty()) {
      // A schema found is kept for the connection: the catalog a recordset
      // carries is the schema its table is in, and an account's schemas
      // stay. One not found is asked again, as another connection may make it.
      const QString key = catalog.toLower();
      auto known = schemas_.constFind(key);
      if (known == schemas_.constEnd()) {
        static const QString sql = QStringLiteral("SELECT nspname FROM pg_namespace WHERE lower(nspname) = lower($1)");
        const PgRows rows = connection_.query(sql, {catalog}, sql);
        if (rows.rows.empty()) return quoteIdentifier(table);
        known = schemas_.insert(key, rows.rows[0][0].toString());
      }
      return quoteIdentifier(*known) + u'.' + quoteIdentifier(table);
    }
    return quoteIdentifier(table);
  }

  // Inserts rows[from, to), which all read back the same columns, in as few
  // statements as the server's count of parameters allows: one INSERT of
  // several rows (a column a row was not given takes its default, as it
  // would alone), returning what each row reads back in the order of the
  // rows.
  void insertRows(const QString& target, std::vector<RowChange>& rows, std::size_t from, std::size_t to) {
    QStringList returning;
    for (const QString& column : rows[from].fetchBack) returning << quoteIdentifier(column);
    while (from < to) {
      // The chunk: rows while their values fit the count of parameters.
      std::size_t end = from;
      std::size_t parameters = 0;
      while (end < to && end - from < kMaxInsertRows &&
             (end == from || parameters + rows[end].values.size() <= kMaxParameters)) {
        parameters += rows[end].values.size();
        ++end;
      }
      if (end - from == 1 || parameters == 0) {
        // One row, or rows with no values at all (only DEFAULT VALUES).
        for (; from < end; ++from) applyOne(target, rows[from]);
        continue;
      }
      // The columns any row of the chunk gives, in the order first given.
      QStringList columns;
      QHash<QString, int> position;
      for (std::size_t r = from; r < end; ++r) {
        for (const ChangeValue& value : rows[r].values) {
          if (position.contains(value.column)) continue;
          position.insert(value.column, static_cast<int>(columns.size()));
          columns << quoteIdentifier(value.column);
        }
      }
      const std::optional<QString> rowsText =
          leftOutAreNull(target, rows, from, end, position) ? rowsAsJson(rows, from, end) : std::nullopt;
      if (rowsText) {
        // The rows go as one document, the rows of the table's type made of
        // it on the server: the statement's text does not change with the
        // count of rows or with which of them leave a column out, so it is
        // prepared and planned once, where a VALUES list as long as each
        // voucher's lines is planned anew for most vouchers, at several
        // times the cost of running it.
        QString text = QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM json_populate_recordset(NULL::%1, $1::json)")
                           .arg(target, columns.join(u','));
        if (!returning.isEmpty()) text += QStringLiteral(" RETURNING ") + returning.join(u',');
        failWhenPicked(text);
        const PgRows inserted = connection_.query(text, {QVariant(*rowsText)}, text);
        takeInserted(rows, from, end, returning, inserted, text);
        from = end;
        continue;
      }
      std::vector<QVariant> params;
      params.reserve(parameters);
      QStringList tuples;
      QStringList cells;
      for (std::size_t r = from; r < end; ++r) {
        cells.fill(QStringLiteral("DEFAULT"), columns.size());
        for (const ChangeValue& value : rows[r].values) {
          params.push_back(value.value);
          cells[position.value(value.column)] = QStringLiteral("$%1").arg(params.size());
        }
        tuples << u'(' + cells.join(u',') + u')';
      }
      QString text = QStringLiteral("INSERT INTO %1 (%2) VALUES %3").arg(target, columns.join(u','), tuples.join(u','));
      if (!returning.isEmpty()) text += QStringLiteral(" RETURNING ") + returning.join(u',');
      failWhenPicked(text);
      const PgRows inserted = connection_.query(text, params, text);
      takeInserted(rows, from, end, returning, inserted, text);
      from = end;
    }
  }

  // What the server read back of rows[from, to), inserted by one statement:
  // an INSERT returns its rows in the order it was given them.
  static void takeInserted(std::vector<RowChange>& rows, std::size_t from, std::size_t to, const QStringList& returning,
                           const PgRows& inserted, const QString& text) {
    if (!returning.isEmpty() && inserted.rows.size() != to - from)
      throw Error(QStringLiteral("The inserted row cannot be read back."), text);
    for (std::size_t r = from; r < to; ++r) {
      rows[r].fetched.clear();
      if (!returning.isEmpty()) rows[r].fetched = inserted.rows[r - from];
    }
  }

  // Whether each row of [from, to) that leaves out some of the chunk's
  // columns (`position`) would have NULL in them inserted alone: a column
  // left out takes its default, which a document, giving it NULL, would not.
  bool leftOutAreNull(const QString& target, const std::vector<RowChange>& rows, std::size_t from, std::size_t to,
                      const QHash<QString, int>& position) {
    const auto whole = [&](const RowChange& row) {
      return static_cast<qsizetype>(row.values.size()) == position.size();
    };
    const auto first = rows.begin() + static_cast<std::ptrdiff_t>(from);
    const auto last = rows.begin() + static_cast<std::ptrdiff_t>(to);
    if (std::all_of(first, last, whole)) return true;
    QStringList defaulted;  // the chunk's columns with a default
    for (const QString& column : connection_.columnsWithDefaults(target))
      if (position.contains(column)) defaulted << column;
    if (defaulted.isEmpty()) return true;
    std::vector<bool> given;
    for (auto row = first; row != last; ++row) {
      if (whole(*row)) continue;
      given.assign(static_cast<std::size_t>(position.size()), false);
      for (const ChangeValue& value : row->values) given[static_cast<std::size_t>(position.value(value.column))] = true;
      for (const QString& column : defaulted)
        if (!given[static_cast<std::size_t>(position.value(column))]) return false;
    }
    return true;
  }

  // Rows[from, to) as a JSON array of objects, a member per column a row
  // gives in the server's text form of its value (null for NULL), which the
  // server reads through each column's type as it reads a parameter of
  // unknown type; no document when a value goes as bytes.
  static std::optional<QString> rowsAsJson(const std::vector<RowChange>& rows, std::size_t from, std::size_t to) {
    QByteArray json;
    json.reserve(static_cast<qsizetype>((to - from) * rows[from].values.size() * 24));
    json += '[';
    for (std::size_t r = from; r < to; ++r) {
      const std::vector<ChangeValue>& values = rows[r].values;
      json += r == from ? "{" : ",{";
      for (std::size_t c = 0; c < values.size(); ++c) {
        if (c > 0) json += ',';
        appendJsonString(json, values[c].column.toUtf8());
        json += ':';
        const QVariant& value = values[c].value;
        if (!value.isValid() || value.isNull()) {
          json += "null";
          continue;
        }
        bool binary = false;
        QByteArray text;
        try {
          text = pg::parameterText(value, binary);
        } catch (const values::Error&) {
          return std::nullopt;  // the statement row by row says what is wrong
        }
        // Bytes, and a text with a control character the server's text
        // refuses, go as parameters: their refusal is the parameter's.
        if (binary || std::any_of(text.cbegin(), text.cend(), [](char ch) {
              return static_cast<unsigned char>(ch) < 0x20 && ch != '\t' && ch != '\n' && ch != '\r';
            }))
          return std::nullopt;
        appendJsonString(json, text);
      }
      json += '}';
    }
    json += ']';
    return QString::fromUtf8(json);
  }

  static void appendJsonString(QByteArray& json, const QByteArray& text) {
    static const char hex[] = "0123456789abcdef";
    json += '"';
    for (const char ch : text) {
      const auto byte = static_cast<unsigned char>(ch);
      if (ch == '"' || ch == '\\') {
        json += '\\';
        json += ch;
      } else if (byte < 0x20) {
        json += "\\u00";
        json += hex[byte >> 4];
        json += hex[byte & 0xf];
      } else {
        json += ch;
      }
    }
    json += '"';
  }

  static QString whereClause(const std::vector<ChangeValue>& where, std::vector<QVariant>& params) {
    QStringList terms;
    for (const ChangeValue& term : where) {
      const QString column = quoteIdentifier(term.column);
      if (term.value.isNull()) {
        terms << column + QStringLiteral(" IS NULL");
      } else {
        params.push_back(term.value);
        terms << QStringLiteral("%1 = $%2").arg(column).arg(params.size());
      }
    }
    return terms.join(QStringLiteral(" AND "));
  }

  void applyOne(const QString& target, RowChange& change) {
    std::vector<QVariant> params;
    switch (change.kind) {
      case RowChange::Kind::Insert: {
        QStringList columns;
        QStringList markers;
        for (const ChangeValue& value : change.values) {
          columns << quoteIdentifier(value.column);
          params.push_back(value.value);
          markers << QStringLiteral("$%1").arg(params.size());
        }
        QString text =
            columns.isEmpty()
                ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(target)
                : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(target, columns.join(u','), markers.join(u','));
        QStringList returning;
        for (const QString& column : change.fetchBack) returning << quoteIdentifier(column);
        if (!returning.isEmpty()) text += QStringLiteral(" RETURNING ") + returning.join(u',');
        failWhenPicked(text);
        const PgRows rows = connection_.query(text, params, text);
        change.fetched.clear();
        if (!returning.isEmpty()) {
          if (rows.rows.empty()) throw Error(QStringLiteral("The inserted row cannot be read back."), text);
          for (const QVariant& value : rows.rows.front()) change.fetched.push_back(value);
        }
        break;
      }
      case RowChange::Kind::Update: {
        QStringList sets;
        for (const ChangeValue& value : change.values) {
          params.push_back(value.value);
          sets << QStringLiteral("%1 = $%2").arg(quoteIdentifier(value.column)).arg(params.size());
        }
        const QString text =
            QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(target, sets.join(u','), whereClause(change.where, params));
        failWhenPicked(text);
        checkOneRow(connection_.query(text, params, text).affected, text);
        break;
      }
      case RowChange::Kind::Delete: {
        const QString text = QStringLiteral("DELETE FROM %1 WHERE %2").arg(target, whereClause(change.where, params));
        failWhenPicked(text);
        checkOneRow(connection_.query(text, params, text).affected, text);
        break;
      }
    }
  }

  static void checkOneRow(long long changed, const QString& text) {
    if (changed == 0) errors::rowNotLocated(text);
    if (changed > 1) errors::insufficientKey(text);
  }

  pg::PgConnection connection_;
  PgOpenOptions options_;            // as opened, in the dialect the session now speaks
  QHash<QString, QString> schemas_;  // lower-case catalog -> the schema of that name
  // The primary key last read of each table (by its name in statements),
  // the lock span it was read in, and the span in which this connection
  // wrote the table since (0: not written in the span it was read in).
  struct KnownKey {
    QStringList keys;
    unsigned long long read = 0;
    unsigned long long written = 0;
  };
  QHash<QString, KnownKey> keys_;
  ProcedureDispatcher dispatcher_;
  std::unique_ptr<PgBatchRunner> runner_;
};

}  // namespace

std::unique_ptr<Driver> openPostgresDriver(const PgOpenOptions& options, ProcedureDispatcher dispatcher) {
  return std::make_unique<PostgresDriver>(options, std::move(dispatcher));
}

}  // namespace db
