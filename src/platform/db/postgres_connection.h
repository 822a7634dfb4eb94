#pragma once
// Internal: one libpq connection of the PostgreSQL driver, the session its
// runners use (postgres_session.h).

#include "platform/db/postgres_options.h"
#include "platform/tsql/postgres_session.h"

#include <QHash>
#include <QSet>
#include <optional>

struct pg_conn;
struct pg_result;

namespace db::pg {

class PgConnection final : public PgSession {
 public:
  // Connects; throws db::Error with the server's or libpq's message (never a
  // password) when the server cannot be reached or refuses the login.
  explicit PgConnection(const PgOpenOptions& options);
  ~PgConnection() override;
  PgConnection(const PgConnection&) = delete;
  PgConnection& operator=(const PgConnection&) = delete;

  PgRows query(const QString& sql, const std::vector<QVariant>& params, const QString& statement,
               const std::vector<unsigned>& typeOids = {}) override;
  PgRows catalogQuery(const QString& sql, const std::vector<QVariant>& params, const QString& statement) override;
  std::vector<PgRows> exec(const QString& sql, const QString& statement) override;
  bool inTransaction() const override;
  void setLockTimeout(long long milliseconds, const QString& statement) override;
  QString tempdbSchema() const override { return QStringLiteral("tempdb"); }
  unsigned long long lockSpan() const override;
  bool checkWithNext(const QString& check, const std::vector<long long>& values) override;
  bool dropCheck() override;

  // Runs a statement of the driver's own (BEGIN, COMMIT, SAVEPOINT ...) with
  // no statement-level savepoint of its own. Taking and letting go of a
  // savepoint in a transaction goes to the server with what is sent next,
  // in its round trip.
  void command(const QString& sql);
  // Whether each statement in a transaction runs under a savepoint of its
  // own, so that its failure leaves the transaction usable (db::StatementGuard).
  void setStatementGuard(bool on) { guardStatements_ = on; }
  // While on, a write of the open transaction that answers nothing (an
  // INSERT, UPDATE or DELETE without RETURNING, prepared already, run without
  // a statement guard) is not sent at once: it goes with whatever is sent
  // next, in the same round trip, and its failure is raised there, as the
  // failure of the statement it went with. A rollback drops what waits.
  // A deferred write's count of rows is unknown (-1).
  void setDeferWrites(bool on) { deferWrites_ = on; }
  // Sends what waits (deferred writes, savepoint commands) alone, in one
  // round trip; raises the first failure.
  void sendDeferred(const QString& statement) { flushPending(statement); }
  // Whether the open transaction has failed (only a rollback is possible).
  bool transactionFailed() const;
  // Whether the connection to the server still stands.
  bool alive() const;

  // The columns of table `target` (named as a statement names it) that a row
  // inserted without them does not leave NULL: those with a default of their
  // own or of their domain, identities and generated columns. Read once per
  // table until the connection changes the schema; none for a table the
  // server does not know (the insert then says so).
  const QSet<QString>& columnsWithDefaults(const QString& target);

  // Makes the session as a new connection's, to serve another open of the
  // same connection string: what is open is rolled back, and what the
  // session set or made (temporary tables, prepared statements, settings,
  // session locks, cursors) is discarded. False when it cannot be done (the
  // connection is lost, or the server refused): then the connection is
  // closed, not kept.
  bool resetSession();
  // Whether a session kept since its reset still stands: the server may have
  // ended it meanwhile (the database dropped, the server stopped). Reads
  // what the server sent, never waits for it.
  bool stillConnected();

  // Whether the database has a schema of that name.
  bool hasSchema(const QString& name);

  // "user@host:port/dbname", for messages (never a password).
  QString target() const;

  // The libpq connection underneath, for benchmarks that send the same SQL
  // on the same session with nothing of the driver between.
  pg_conn* handle() const { return conn_; }

 private:
  bool guardStatements_ = false;
  struct TableColumn {
    QString name;
    QString schema;
    QString table;
    QString declared;
    bool notNull = false;
    bool identity = false;
    bool key = false;
  };
  struct Prepared {
    QByteArray name;  // empty until the text has been seen twice
    int uses = 0;
    bool catalog = false;  // reads the catalog alone (catalogQuery())
  };

  PgRows runQuery(const QString& sql, const std::vector<QVariant>& params, const QString& statement,
                  const std::vector<unsigned>& typeOids, bool catalog);
  pg_result* run(const QString& sql, const std::vector<QVariant>& params, const std::vector<unsigned>& typeOids,
                 const QString& statement, bool catalog, bool mayDefer = false);
  // A write deferred (setDeferWrites): its prepared statement and values.
  struct Deferred {
    QByteArray name;
    QString statement;  // for its failure
    std::vector<QByteArray> values;
    std::vector<int> lengths;
    std::vector<int> formats;
    std::vector<bool> nulls;
  };
  // Sends a deferred write into the pipeline; whether it was sent.
  bool sendWrite(const Deferred& write);

  // Sends the savepoint commands waiting to go, alone (one round trip).
  void flushPending(const QString& statement);
  // Sends what `sendLeads` sends (`leads` commands), then what `send` sends,
  // in one pipeline with one sync: the statement's result and the first
  // lead that failed (none when all went through). Raises when the pipeline
  // could not be sent or did not end in its sync.
  struct Piped {
    bool leadFailed = false;
    pg_result* failedLead = nullptr;  // its result, when there is one
    std::size_t failedAt = 0;         // which lead failed
    pg_result* result = nullptr;
  };
  template <typename SendLeads, typename Send>
  Piped pipelined(const QString& statement, std::size_t leads, SendLeads sendLeads, Send send);
  // Sends the savepoint commands waiting to go, then what `send` sends,
  // with one sync; the statement's result.
  template <typename Send>
  pg_result* afterPending(const QString& statement, Send send);
  // Sends the pending check, then what `send` sends, with one sync; the
  // statement's result (null when it was not sent).
  struct Check;
  template <typename Send>
  pg_result* afterCheck(const Check& check, const QString& statement, Send send);
  // Runs the pending check alone (its own round trip); throws PgCatalogMoved when it fails.
  void runCheckAlone(const QString& statement);
  PgRows collect(pg_result* result, const QString& statement);
  [[noreturn]] void raise(pg_result* result, const QString& statement);
  // The session's settings, as the request for a new session gives them.
  static QByteArray startupSettings();
  static bool refusedSettings(const char* message);
  // Whether the server reports the settings the session needs in force.
  bool settingsInForce() const;
  void applySessionSettings();
  void requireStandardStrings();
  const std::vector<TableColumn>& tableColumns(unsigned tableOid);
  // After a change the connection made to the schema; `columnsStay` where it
  // left the columns of every table there was as they were (a table made).
  void forgetSchema(bool columnsStay);
  // The database the connection is on, told apart from every other one the
  // process may reach (its oid, the server and the server's start); empty
  // when the server does not say.
  const QString& databaseKey();
  void keepDatabaseKey(const char* key);

  // A new span begins with each transaction, with each rollback to a
  // savepoint (which lets go of the locks taken after it), with each failed
  // statement and with each change of the schema the connection makes.
  void newLockSpan() { ++lockSpan_; }

  pg_conn* conn_ = nullptr;
  unsigned long long lockSpan_ = 1;
  QHash<QString, Prepared> prepared_;
  // Prepared texts without types given, by the address of their characters (run()).
  struct PreparedText {
    QString text;
    int count = 0;
    QByteArray name;
  };
  QHash<quintptr, PreparedText> preparedByAddress_;
  int preparedCount_ = 0;  // statements prepared now
  int namesGiven_ = 0;     // names ws_1, ws_2 ... given since the session began or was reset
  // The server undoes a SET with the transaction it ran in; T-SQL keeps
  // set lock_timeout for the session. The value to put back after a rollback.
  static constexpr long long kDefaultLockTimeoutMs = 30000;
  long long lockTimeout_ = kDefaultLockTimeoutMs;
  // Whether a time-out was set in the open transaction, which its rollback undoes.
  bool lockTimeoutToRestore_ = false;
  // Whether the session's settings came with the request for it, as its defaults.
  bool settingsAtStart_ = false;
  QHash<unsigned, std::vector<TableColumn>> tables_;
  QHash<QString, QSet<QString>> defaulted_;  // columnsWithDefaults(), by target
  // The check sent ahead of the next statement (checkWithNext), and the
  // text of the one prepared on the server as ws_check.
  struct Check {
    QByteArray sql;
    std::vector<QByteArray> values;
  };
  std::optional<Check> check_;
  // Savepoint commands of the open transaction not sent yet, in order.
  std::vector<QByteArray> pending_;
  // Writes deferred (setDeferWrites), in order; they go after pending_.
  bool deferWrites_ = false;
  std::vector<Deferred> deferred_;
  bool lastDeferred_ = false;  // whether run() deferred the statement it was given
  QByteArray preparedCheck_;
  // Whether the statement that reads a table's columns is prepared.
  bool columnsPrepared_ = false;
  QString databaseKey_;
  // Whether the connection changed the schema in the transaction it is in:
  // what it then reads of the catalog is its own until it commits.
  bool schemaChangedInTransaction_ = false;
};

}  // namespace db::pg
