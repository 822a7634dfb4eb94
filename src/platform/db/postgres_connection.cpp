#include "platform/db/postgres_connection.h"

#include "platform/db/postgres_columns.h"
#include "platform/sqlite/sqlite_columns.h"
#include "platform/sqlite/sqlite_statement.h"
#include "platform/values/text.h"
#include "platform/values/values.h"

#include <libpq-fe.h>
#include <poll.h>

#include <cstring>
#include <mutex>
#include <optional>

namespace db {

namespace detail {
PasswordPrompt passwordPrompt();
}

namespace pg {

namespace {

// The name of the prepared statement that reads the columns of a table.
constexpr const char* kColumnsStatement = "ws_columns";
// The database a connection is on, told apart from every other one the
// process may reach: its oid and the server's start (with the server's
// address, added by the client).
const char* const kDatabaseKey =
    "(SELECT oid FROM pg_database WHERE datname = current_database())::text || '/' || pg_postmaster_start_time()::text";
// A text run this many times is prepared on the server.
constexpr int kPrepareAfterUses = 2;
// The name of the prepared catalog check, and the message it fails with.
constexpr const char* kCheckName = "ws_check";
constexpr const char* kCatalogMoved = "ws_catalog_moved";
// At most this many prepared statements per connection; texts beyond run unprepared.
constexpr int kMaxPrepared = 512;
// At most this many texts counted, prepared or not.
constexpr qsizetype kMaxCounted = 4096;

const char* const kStatementSavepoint = "SAVEPOINT ws_statement";

// The lock a statement waited for was not granted within lock_timeout.
const char* const kLockNotAvailable = "55P03";
// A prepared statement whose result columns changed since it was prepared.
const char* const kFeatureNotSupported = "0A000";

// Whether a statement writes and answers nothing but its count of rows.
bool answersNothing(const QString& sql) {
  const QStringView text = QStringView(sql).trimmed();
  const bool write = text.startsWith(u"INSERT ", Qt::CaseInsensitive) ||
                     text.startsWith(u"UPDATE ", Qt::CaseInsensitive) ||
                     text.startsWith(u"DELETE ", Qt::CaseInsensitive);
  return write && !text.contains(u"RETURNING", Qt::CaseInsensitive);
}

QByteArray utf8(const QString& text, const QString& statement) {
  // libpq takes a statement as a C string: a NUL would cut it short.
  if (text.contains(QChar(0)))
    throw Error(
        QStringLiteral("The statement holds a NUL character (U+0000), which the PostgreSQL server cannot take."),
        statement);
  try {
    return values::toUtf8(text);
  } catch (const values::Error& e) {
    throw Error(e.message(), statement);
  }
}

QString fromUtf8(const char* text) { return text ? values::fromUtf8(QByteArrayView(text)) : QString(); }

struct ResultGuard {
  PGresult* result;
  ~ResultGuard() { PQclear(result); }
};

bool succeeded(PGresult* result) {
  const ExecStatusType status = PQresultStatus(result);
  return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_EMPTY_QUERY;
}

QString describeTarget(PGconn* conn) {
  const QString host = fromUtf8(PQhost(conn));
  return QStringLiteral("%1@%2:%3/%4")
      .arg(fromUtf8(PQuser(conn)), host.isEmpty() ? QStringLiteral("localhost") : host, fromUtf8(PQport(conn)),
           fromUtf8(PQdb(conn)));
}

bool changesData(const QString& tag) {
  return tag.startsWith(QLatin1String("INSERT")) || tag.startsWith(QLatin1String("UPDATE")) ||
         tag.startsWith(QLatin1String("DELETE")) || tag.startsWith(QLatin1String("MERGE"));
}

// SELECT INTO and CREATE TABLE AS are tagged "SELECT n" as a query is, but
// return no rows: only such a SELECT made a table.
bool changesSchema(const QString& tag, bool returnedRows) {
  if (tag.startsWith(QLatin1String("SELECT"))) return !returnedRows;
  return tag.startsWith(QLatin1String("CREATE")) || tag.startsWith(QLatin1String("ALTER")) ||
         tag.startsWith(QLatin1String("DROP")) || tag.startsWith(QLatin1String("TRUNCATE")) ||
         tag.startsWith(QLatin1String("COMMENT"));
}

// Of the statements changesSchema() tells, those that make a table or an
// index or change a comment: every table there was keeps its columns, its
// key and their types, under its oid.
bool keepsColumns(const QString& tag) {
  return tag.startsWith(QLatin1String("SELECT")) || tag.startsWith(QLatin1String("CREATE TABLE")) ||
         tag.startsWith(QLatin1String("CREATE INDEX")) || tag.startsWith(QLatin1String("COMMENT"));
}

// A statement that begins or ends a transaction, or rolls back to a savepoint.
bool changesTransaction(const QString& tag) {
  return tag.startsWith(QLatin1String("BEGIN")) || tag.startsWith(QLatin1String("START")) ||
         tag.startsWith(QLatin1String("COMMIT")) || tag.startsWith(QLatin1String("ROLLBACK")) ||
         tag.startsWith(QLatin1String("PREPARE TRANSACTION")) || tag.startsWith(QLatin1String("DISCARD"));
}

// The options the connection string gives the server, or else those of the
// environment (PGOPTIONS), which libpq would have sent without ours.
QByteArray givenServerOptions(const QByteArray& conninfo) {
  QByteArray given;
  char* message = nullptr;
  if (PQconninfoOption* parsed = PQconninfoParse(conninfo.constData(), &message)) {
    for (PQconninfoOption* o = parsed; o->keyword; ++o) {
      if (qstrcmp(o->keyword, "options") == 0 && o->val) given = o->val;
    }
    PQconninfoFree(parsed);
  }
  PQfreemem(message);
  return given.isEmpty() ? qgetenv("PGOPTIONS") : given;
}

PGconn* connectWith(const QByteArray& conninfo, const QByteArray* password, const QByteArray& settings) {
  // The connection string's own settings win over these defaults; the
  // session's settings follow the options it gives, so that ours win; a
  // password comes last, for the prompt's answer.
  std::vector<const char*> keys{"connect_timeout", "fallback_application_name", "client_encoding", "dbname"};
  std::vector<const char*> vals{"15", "wareside", "UTF8", conninfo.constData()};
  QByteArray options;
  if (!settings.isEmpty()) {
    options = givenServerOptions(conninfo);
    options += options.isEmpty() ? settings : ' ' + settings;
    keys.push_back("options");
    vals.push_back(options.constData());
  }
  if (password) {
    keys.push_back("password");
    vals.push_back(password->constData());
  }
  keys.push_back(nullptr);
  vals.push_back(nullptr);
  return PQconnectdbParams(keys.data(), vals.data(), 1);
}

}  // namespace

PgConnection::PgConnection(const PgOpenOptions& options) {
  const QByteArray conninfo = utf8(options.conninfo, QString());
  const QByteArray settings = startupSettings();
  conn_ = connectWith(conninfo, nullptr, settings);
  // A server (or a pool in front of it) that refuses settings at the start
  // of a session is asked again without them; they are set afterwards.
  bool withSettings = true;
  if (conn_ && PQstatus(conn_) == CONNECTION_BAD && !PQconnectionNeedsPassword(conn_) &&
      refusedSettings(PQerrorMessage(conn_))) {
    PQfinish(conn_);
    withSettings = false;
    conn_ = connectWith(conninfo, nullptr, QByteArray());
  }
  if (conn_ && PQstatus(conn_) == CONNECTION_BAD && PQconnectionNeedsPassword(conn_)) {
    const PasswordPrompt prompt = detail::passwordPrompt();
    if (prompt) {
      const std::optional<QString> answer = prompt(describeTarget(conn_));
      if (answer) {
        QByteArray password = answer->toUtf8();
        PQfinish(conn_);
        conn_ = connectWith(conninfo, &password, withSettings ? settings : QByteArray());
        password.fill('\0');
      }
    }
  }
  if (!conn_) throw Error(QStringLiteral("Cannot connect to the PostgreSQL server: out of memory."));
  if (PQstatus(conn_) == CONNECTION_BAD) {
    const QString message = QStringLiteral("Cannot connect to the PostgreSQL server %1: %2")
                                .arg(describeTarget(conn_), fromUtf8(PQerrorMessage(conn_)).trimmed());
    PQfinish(conn_);
    conn_ = nullptr;
    throw Error(message);
  }
  // Notices (a table that did not exist was not dropped, ...) are not errors.
  PQsetNoticeProcessor(
      conn_, [](void*, const char*) {}, nullptr);
  try {
    settingsAtStart_ = withSettings && settingsInForce();
    if (!settingsAtStart_) applySessionSettings();
  } catch (...) {
    PQfinish(conn_);
    conn_ = nullptr;
    throw;
  }
}

// Dates in ISO form; a lock wait ends after 30 seconds, as on SQLite, until
// the connection sets its own time-out.
//
// A text is prepared when it comes again so that it is planned once. The
// server would otherwise plan each of a prepared statement's first five
// runs afresh for its values, and keep doing so wherever that plan looks
// cheaper than the general one: always, for a translated statement whose
// helper functions a plan for known values folds into constants. Planning a
// 250-column insert that way costs ten times what running it does.
//
// No statement is compiled to machine code (jit): the server compiles one
// whose estimated cost passes its threshold, and a sort's estimate over the
// declared widths of text columns passes it for reads that hold little: the
// demand grid's read of 137,000 work rows spent 1.2 s compiling for 2 s of
// running, and the largest statements of a reservation run took no longer
// without it.
//
// They go to the server with the request for the session, which sets them
// before the session's first statement, without a round trip of their own,
// and takes them for the session's defaults: a reset of the session (DISCARD
// ALL) puts them back as they were at its start.
QByteArray PgConnection::startupSettings() {
  return QByteArrayLiteral("-c DateStyle=ISO,YMD -c lock_timeout=") + QByteArray::number(kDefaultLockTimeoutMs) +
         QByteArrayLiteral(" -c plan_cache_mode=force_generic_plan -c standard_conforming_strings=on -c jit=off");
}

// The server tells the client its date style and how it reads text literals
// at the start of the session and whenever they change.
bool PgConnection::settingsInForce() const {
  const char* dateStyle = PQparameterStatus(conn_, "DateStyle");
  const char* standard = PQparameterStatus(conn_, "standard_conforming_strings");
  return dateStyle && qstrcmp(dateStyle, "ISO, YMD") == 0 && standard && qstrcmp(standard, "on") == 0;
}

// Whether the server refused the session for the settings it was asked to
// start with, rather than for who asked or where.
bool PgConnection::refusedSettings(const char* message) {
  const QByteArray text(message ? message : "");
  return text.contains("options") || text.contains("startup parameter") || text.contains("configuration parameter") ||
         text.contains("invalid value for parameter");
}

void PgConnection::applySessionSettings() {
  command(
      QStringLiteral(
          "SET datestyle = ISO, YMD; SET lock_timeout = %1; SET plan_cache_mode = force_generic_plan; SET jit = off")
          .arg(lockTimeout_));
  requireStandardStrings();
}

bool PgConnection::resetSession() {
  if (!alive()) return false;
  if (PQtransactionStatus(conn_) != PQTRANS_IDLE) {
    ResultGuard rolledBack{PQexec(conn_, "ROLLBACK")};
    if (!succeeded(rolledBack.result)) return false;
  }
  pending_.clear();
  deferred_.clear();
  deferWrites_ = false;
  ResultGuard discarded{PQexec(conn_, "DISCARD ALL")};
  newLockSpan();
  if (!succeeded(discarded.result)) return false;
  prepared_.clear();
  preparedByAddress_.clear();
  preparedCount_ = 0;
  namesGiven_ = 0;
  preparedCheck_.clear();
  columnsPrepared_ = false;
  check_.reset();
  tables_.clear();
  lockTimeout_ = kDefaultLockTimeoutMs;
  lockTimeoutToRestore_ = false;
  // The settings the session started with are its defaults again.
  if (settingsAtStart_ && settingsInForce()) return PQtransactionStatus(conn_) == PQTRANS_IDLE;
  settingsAtStart_ = false;
  try {
    applySessionSettings();
  } catch (const Error&) {
    return false;
  }
  return PQtransactionStatus(conn_) == PQTRANS_IDLE;
}

bool PgConnection::stillConnected() {
  if (!alive()) return false;
  // Takes in what the server sent while the session was kept, never waiting
  // for more: the message of a session the server ended, then its end,
  // which marks the connection lost.
  for (int pending = 0; pending < 16; ++pending) {
    pollfd socket{PQsocket(conn_), POLLIN, 0};
    if (::poll(&socket, 1, 0) <= 0) break;
    if (!PQconsumeInput(conn_)) return false;
  }
  return alive() && PQtransactionStatus(conn_) == PQTRANS_IDLE && !PQisBusy(conn_);
}

// Text literals double their quotes and nothing else (the T-SQL dialect and
// the driver's own statements alike), which is safe only while the server
// reads a backslash in a literal as a plain character. With
// standard_conforming_strings off it escapes the quote after it, and a text
// ending in a backslash would end its literal early and run as SQL. The
// server or the database may default it to off: every connection sets it on,
// and a server that keeps it off is refused.
void PgConnection::requireStandardStrings() {
  const QString refused = QStringLiteral(
      "The PostgreSQL server %1 cannot be used: it does not read text literals as standard SQL "
      "(standard_conforming_strings cannot be set on%2).");
  ResultGuard set{PQexec(conn_, "SET standard_conforming_strings = on")};
  if (!succeeded(set.result)) {
    const char* primary = PQresultErrorField(set.result, PG_DIAG_MESSAGE_PRIMARY);
    throw Error(refused.arg(
        target(), QStringLiteral(": ") + (primary ? fromUtf8(primary) : fromUtf8(PQerrorMessage(conn_)).trimmed())));
  }
  ResultGuard shown{PQexec(conn_, "SHOW standard_conforming_strings")};
  const bool on = PQresultStatus(shown.result) == PGRES_TUPLES_OK && PQntuples(shown.result) == 1 &&
                  qstrcmp(PQgetvalue(shown.result, 0, 0), "on") == 0;
  if (!on) throw Error(refused.arg(target(), QStringLiteral("; it stays off")));
}

PgConnection::~PgConnection() {
  if (conn_) PQfinish(conn_);
}

QString PgConnection::target() const { return describeTarget(conn_); }

bool PgConnection::inTransaction() const {
  const PGTransactionStatusType status = PQtransactionStatus(conn_);
  return status == PQTRANS_INTRANS || status == PQTRANS_INERROR || status == PQTRANS_ACTIVE;
}

bool PgConnection::alive() const { return PQstatus(conn_) == CONNECTION_OK; }

bool PgConnection::transactionFailed() const { return PQtransactionStatus(conn_) == PQTRANS_INERROR; }

unsigned long long PgConnection::lockSpan() const {
  return PQtransactionStatus(conn_) == PQTRANS_INTRANS ? lockSpan_ : 0;
}

void PgConnection::raise(PGresult* result, const QString& statement) {
  newLockSpan();
  const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
  if (state && qstrcmp(state, kLockNotAvailable) == 0) throw Error(lockTimeoutMessage(), statement);
  if (PQstatus(conn_) == CONNECTION_BAD)
    throw Error(QStringLiteral("The connection to the PostgreSQL server was lost: %1")
                    .arg(fromUtf8(PQerrorMessage(conn_)).trimmed()),
                statement);
  const char* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
  QString message = primary ? fromUtf8(primary) : fromUtf8(PQerrorMessage(conn_)).trimmed();
  if (const char* detail = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_DETAIL) : nullptr)
    message += QStringLiteral(" (%1)").arg(fromUtf8(detail));
  throw Error(message, statement);
}

void PgConnection::command(const QString& sql) {
  // Taking or letting go of a savepoint keeps every lock.
  const bool savepoint = sql.startsWith(QLatin1String("SAVEPOINT")) || sql.startsWith(QLatin1String("RELEASE"));
  if (!savepoint) newLockSpan();
  // A rollback would undo the writes deferred: they are dropped. Any other
  // command goes after them.
  if (sql.startsWith(QLatin1String("ROLLBACK"))) deferred_.clear();
  if (!deferred_.empty()) flushPending(sql);
  // A savepoint taken or let go in a working transaction cannot fail: it
  // waits for the next statement and goes in its round trip, which the
  // server runs after it.
  if (savepoint && PQtransactionStatus(conn_) == PQTRANS_INTRANS) {
    pending_.push_back(utf8(sql, sql));
    return;
  }
  // A rollback of the whole transaction lets go of every savepoint; else
  // what waits goes first, in the same round trip (the server stops at the
  // first that fails and answers with its error).
  if (sql.startsWith(QLatin1String("ROLLBACK")) && !sql.startsWith(QLatin1String("ROLLBACK TO"))) pending_.clear();
  QByteArray text;
  for (const QByteArray& command : std::exchange(pending_, {})) text += command + ';';
  text += utf8(sql, sql);
  ResultGuard guard{PQexec(conn_, text.constData())};
  if (!succeeded(guard.result)) raise(guard.result, sql);
  // What a rollback undid of the session's settings is put back: only a
  // time-out set in the transaction can have been undone (a commit of a
  // failed transaction is a rollback too).
  const bool rolledBack = qstrncmp(PQcmdStatus(guard.result), "ROLLBACK", 8) == 0;
  if (rolledBack && lockTimeoutToRestore_) {
    ResultGuard restored{PQexec(conn_, QByteArray("SET lock_timeout = ") + QByteArray::number(lockTimeout_))};
    if (!succeeded(restored.result)) raise(restored.result, sql);
  }
  if (PQtransactionStatus(conn_) == PQTRANS_IDLE) lockTimeoutToRestore_ = false;
}

void PgConnection::flushPending(const QString& statement) {
  if (!deferred_.empty()) {
    // the commands and the writes in one round trip, the last write as the statement
    const Deferred last = deferred_.back();
    deferred_.pop_back();
    ResultGuard guard{afterPending(last.statement, [&] { return sendWrite(last); })};
    if (!succeeded(guard.result)) raise(guard.result, last.statement);
    return;
  }
  if (pending_.empty()) return;
  QByteArray sql;
  for (const QByteArray& command : std::exchange(pending_, {})) sql += command + ';';
  ResultGuard guard{PQexec(conn_, sql.constData())};
  if (!succeeded(guard.result)) raise(guard.result, statement);
}

void PgConnection::setLockTimeout(long long milliseconds, const QString& statement) {
  flushPending(statement);
  const QString sql = QStringLiteral("SET lock_timeout = %1").arg(milliseconds);
  ResultGuard guard{PQexec(conn_, utf8(sql, statement).constData())};
  if (!succeeded(guard.result)) raise(guard.result, statement);
  lockTimeout_ = milliseconds;
  // A rollback of the transaction it was set in would undo it.
  if (inTransaction()) lockTimeoutToRestore_ = true;
}

bool PgConnection::sendWrite(const Deferred& write) {
  std::vector<const char*> pointers(write.values.size());
  for (size_t k = 0; k < write.values.size(); ++k)
    pointers[k] = write.nulls[k] ? nullptr : (write.values[k].isNull() ? "" : write.values[k].constData());
  return PQsendQueryPrepared(conn_, write.name.constData(), int(write.values.size()), pointers.data(),
                             write.lengths.data(), write.formats.data(), 0);
}

PGresult* PgConnection::run(const QString& sql, const std::vector<QVariant>& params,
                            const std::vector<unsigned>& typeOids, const QString& statement, bool catalog,
                            bool mayDefer) {
  std::vector<QByteArray> values(params.size());
  std::vector<const char*> pointers(params.size());
  std::vector<int> lengths(params.size());
  std::vector<int> formats(params.size());
  std::vector<::Oid> types(params.size(), 0);
  for (size_t k = 0; k < params.size(); ++k) {
    bool binary = false;
    try {
      values[k] = parameterText(params[k], binary);
    } catch (const values::Error& e) {
      throw Error(e.message(), statement);
    }
    // An empty text is a value, not NULL, whatever form its bytes take.
    const bool null = !params[k].isValid() || params[k].isNull();
    pointers[k] = null ? nullptr : (values[k].isNull() ? "" : values[k].constData());
    lengths[k] = static_cast<int>(values[k].size());
    formats[k] = binary ? 1 : 0;
    if (k < typeOids.size()) types[k] = typeOids[k];
  }
  const int count = static_cast<int>(params.size());
  const auto runPrepared = [&](const QByteArray& name) -> PGresult* {
    if (mayDefer && !check_) {
      std::vector<bool> nulls;
      for (const char* p : pointers) nulls.push_back(p == nullptr);
      deferred_.push_back(Deferred{name, statement, values, lengths, formats, std::move(nulls)});
      lastDeferred_ = true;
      return nullptr;
    }
    if ((!pending_.empty() || !deferred_.empty()) && !check_) {
      return afterPending(statement, [&] {
        return PQsendQueryPrepared(conn_, name.constData(), count, pointers.data(), lengths.data(), formats.data(), 0);
      });
    }
    flushPending(statement);
    return PQexecPrepared(conn_, name.constData(), count, pointers.data(), lengths.data(), formats.data(), 0);
  };

  // A caller that runs one translated text again and again passes the same
  // string each time: found by its characters' address, without a key
  // built from the whole text or a hash of it. The string kept here keeps
  // those characters where they are, so that no other text can come to
  // them while the entry stands (a string without data of its own, static
  // or raw, is never kept).
  const bool byAddress = typeOids.empty() && sql.data_ptr().isMutable();
  if (byAddress) {
    const auto known = preparedByAddress_.constFind(quintptr(sql.constData()));
    if (known != preparedByAddress_.cend() && known->text.size() == sql.size() && known->count == count)
      return runPrepared(known->name);
  }

  // The text and the types given for its parameters: the statement prepared.
  QString key = sql;
  key += u'\x1f' + QString::number(params.size());
  for (size_t k = 0; k < params.size(); ++k)
    if (types[k] != 0) key += QStringLiteral("\x1f%1:%2").arg(k).arg(types[k]);

  // Texts seen once are counted up to a bound: made of literals, most never come again.
  if (prepared_.size() >= kMaxCounted && !prepared_.contains(key)) {
    for (auto it = prepared_.begin(); it != prepared_.end();)
      it = it->name.isEmpty() ? prepared_.erase(it) : std::next(it);
  }
  Prepared& entry = prepared_[key];
  ++entry.uses;
  entry.catalog = catalog;
  const auto keepByAddress = [&] {
    if (byAddress && !entry.name.isEmpty())
      preparedByAddress_.insert(quintptr(sql.constData()), {sql, count, entry.name});
  };
  if (!entry.name.isEmpty()) {
    keepByAddress();
    return runPrepared(entry.name);
  }
  // A prepared text was put in the server's form when it was prepared.
  const QByteArray text = utf8(sql, statement);
  const bool prepare = entry.uses >= kPrepareAfterUses && preparedCount_ < kMaxPrepared;
  // What waits goes first, in the statement's round trip where it can.
  if (prepare || check_) flushPending(statement);
  if (!pending_.empty() || !deferred_.empty()) {
    return afterPending(statement, [&] {
      return PQsendQueryParams(conn_, text.constData(), count, types.data(), pointers.data(), lengths.data(),
                               formats.data(), 0);
    });
  }
  if (prepare) {
    const QByteArray name = "ws_" + QByteArray::number(++namesGiven_);
    ++preparedCount_;
    ResultGuard prepared{PQprepare(conn_, name.constData(), text.constData(), count, types.data())};
    if (!succeeded(prepared.result)) raise(prepared.result, statement);
    entry.name = name;
    keepByAddress();
  }
  if (check_) {
    // check and statement in one round trip and one implicit transaction
    const Check check = *std::exchange(check_, std::nullopt);
    if (preparedCheck_ != check.sql) {
      ResultGuard made{PQprepare(conn_, kCheckName, check.sql.constData(), 0, nullptr)};
      if (!succeeded(made.result)) raise(made.result, statement);
      preparedCheck_ = check.sql;
    }
    return afterCheck(check, statement, [&] {
      return entry.name.isEmpty() ? PQsendQueryParams(conn_, text.constData(), count, types.data(), pointers.data(),
                                                      lengths.data(), formats.data(), 0)
                                  : PQsendQueryPrepared(conn_, entry.name.constData(), count, pointers.data(),
                                                        lengths.data(), formats.data(), 0);
    });
  }
  if (!entry.name.isEmpty())
    return PQexecPrepared(conn_, entry.name.constData(), count, pointers.data(), lengths.data(), formats.data(), 0);
  return PQexecParams(conn_, text.constData(), count, types.data(), pointers.data(), lengths.data(), formats.data(), 0);
}

template <typename SendLeads, typename Send>
PgConnection::Piped PgConnection::pipelined(const QString& statement, std::size_t leads, SendLeads sendLeads,
                                            Send send) {
  if (!PQenterPipelineMode(conn_)) raise(nullptr, statement);
  if (!(sendLeads() && send() && PQpipelineSync(conn_))) {
    PQexitPipelineMode(conn_);
    raise(nullptr, statement);
  }
  // each lead's result, then the statement's (aborted when a lead failed),
  // each ended by a null, then the sync
  PGresult* failed = nullptr;
  bool leadFailed = false;
  std::size_t failedAt = 0;
  for (std::size_t i = 0; i < leads; ++i) {
    PGresult* lead = PQgetResult(conn_);
    while (PGresult* extra = PQgetResult(conn_)) PQclear(extra);
    if (!leadFailed && !succeeded(lead)) {
      leadFailed = true;
      failed = lead;
      failedAt = i;
    } else {
      PQclear(lead);
    }
  }
  PGresult* result = PQgetResult(conn_);
  while (PGresult* extra = PQgetResult(conn_)) PQclear(extra);
  const bool synced = [&] {
    ResultGuard sync{PQgetResult(conn_)};
    return PQresultStatus(sync.result) == PGRES_PIPELINE_SYNC;
  }();
  PQexitPipelineMode(conn_);
  if (!synced) {
    PQclear(result);
    ResultGuard failedGuard{failed};
    raise(failed, statement);
  }
  return {leadFailed, failed, failedAt, result};
}

template <typename Send>
PGresult* PgConnection::afterCheck(const Check& check, const QString& statement, Send send) {
  std::vector<const char*> pointers;
  for (const QByteArray& v : check.values) pointers.push_back(v.constData());
  const Piped piped = pipelined(
      statement, 1,
      [&] {
        return PQsendQueryPrepared(conn_, kCheckName, int(pointers.size()), pointers.data(), nullptr, nullptr, 0);
      },
      send);
  if (piped.leadFailed) {
    ResultGuard checkGuard{piped.failedLead};
    PQclear(piped.result);
    const char* message = PQresultErrorField(piped.failedLead, PG_DIAG_MESSAGE_PRIMARY);
    if (message && qstrcmp(message, kCatalogMoved) == 0) {
      newLockSpan();
      throw PgCatalogMoved{};
    }
    raise(piped.failedLead, statement);
  }
  return piped.result;
}

template <typename Send>
PGresult* PgConnection::afterPending(const QString& statement, Send send) {
  const std::vector<QByteArray> pending = std::exchange(pending_, {});
  const std::vector<Deferred> writes = std::exchange(deferred_, {});
  const Piped piped = pipelined(
      statement, pending.size() + writes.size(),
      [&] {
        bool sent = true;
        for (const QByteArray& command : pending)
          sent = sent && PQsendQueryParams(conn_, command.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0);
        for (const Deferred& write : writes) sent = sent && sendWrite(write);
        return sent;
      },
      send);
  if (piped.leadFailed) {
    ResultGuard failedGuard{piped.failedLead};
    PQclear(piped.result);
    // a deferred write's failure names the write
    raise(piped.failedLead,
          piped.failedAt >= pending.size() ? writes[piped.failedAt - pending.size()].statement : statement);
  }
  return piped.result;
}

bool PgConnection::checkWithNext(const QString& check, const std::vector<long long>& values) {
  check_.reset();
  if (inTransaction() || PQpipelineStatus(conn_) != PQ_PIPELINE_OFF) return false;
  Check c;
  c.sql = check.toUtf8();
  for (long long v : values) c.values.push_back(QByteArray::number(v));
  check_ = std::move(c);
  return true;
}

bool PgConnection::dropCheck() {
  const bool pending = check_.has_value();
  check_.reset();
  return pending;
}

void PgConnection::runCheckAlone(const QString& statement) {
  flushPending(statement);
  const Check check = *std::exchange(check_, std::nullopt);
  std::vector<const char*> pointers;
  for (const QByteArray& v : check.values) pointers.push_back(v.constData());
  ResultGuard guard{
      PQexecParams(conn_, check.sql.constData(), int(pointers.size()), nullptr, pointers.data(), nullptr, nullptr, 0)};
  if (succeeded(guard.result)) return;
  const char* message = PQresultErrorField(guard.result, PG_DIAG_MESSAGE_PRIMARY);
  if (message && qstrcmp(message, kCatalogMoved) == 0) {
    newLockSpan();
    throw PgCatalogMoved{};
  }
  raise(guard.result, statement);
}

PgRows PgConnection::query(const QString& sql, const std::vector<QVariant>& params, const QString& statement,
                           const std::vector<unsigned>& typeOids) {
  return runQuery(sql, params, statement, typeOids, false);
}

PgRows PgConnection::catalogQuery(const QString& sql, const std::vector<QVariant>& params, const QString& statement) {
  return runQuery(sql, params, statement, {}, true);
}

PgRows PgConnection::runQuery(const QString& sql, const std::vector<QVariant>& params, const QString& statement,
                              const std::vector<unsigned>& typeOids, bool catalog) {
  // the check goes before the statement, never into a transaction (it would end it when it fails)
  if (check_ && inTransaction()) {
    check_.reset();
    throw PgCatalogMoved{};
  }
  for (const QVariant& param : params) {
    if (param.typeId() == QMetaType::QString) requireServerText(param.toString(), statement);
  }
  // Under a statement guard a failed statement leaves the transaction as it
  // was before it, as on the other engines: PostgreSQL would otherwise refuse
  // everything up to the rollback.
  const bool guarded = guardStatements_ && inTransaction() && !transactionFailed();
  if (guarded) command(QString::fromLatin1(kStatementSavepoint));
  const auto undo = [&] {
    if (guarded && PQstatus(conn_) == CONNECTION_OK) {
      PQclear(PQexec(conn_, "ROLLBACK TO SAVEPOINT ws_statement"));
      PQclear(PQexec(conn_, "RELEASE SAVEPOINT ws_statement"));
    }
  };
  const bool mayDefer =
      deferWrites_ && !guarded && !catalog && inTransaction() && !transactionFailed() && answersNothing(sql);
  lastDeferred_ = false;
  PGresult* result = nullptr;
  try {
    result = run(sql, params, typeOids, statement, catalog, mayDefer);
  } catch (const Error&) {
    undo();  // the statement failed while it was being prepared
    throw;
  }
  if (lastDeferred_) return PgRows{};
  ResultGuard guard{result};
  if (!succeeded(result)) {
    undo();
    raise(result, statement);
  }
  PgRows rows = collect(result, statement);
  if (guarded) command(QStringLiteral("RELEASE SAVEPOINT ws_statement"));
  return rows;
}

std::vector<PgRows> PgConnection::exec(const QString& sql, const QString& statement) {
  if (check_) {
    if (inTransaction()) {
      check_.reset();
      throw PgCatalogMoved{};
    }
    runCheckAlone(statement);
  }
  const bool guarded = guardStatements_ && inTransaction() && !transactionFailed();
  if (guarded) command(QString::fromLatin1(kStatementSavepoint));
  flushPending(statement);
  if (!PQsendQuery(conn_, utf8(sql, statement).constData())) raise(nullptr, statement);
  std::vector<PgRows> results;
  PGresult* failed = nullptr;
  while (PGresult* result = PQgetResult(conn_)) {
    if (failed || !succeeded(result)) {
      if (failed)
        PQclear(result);
      else
        failed = result;
      continue;
    }
    results.push_back(collect(result, statement));
    PQclear(result);
  }
  if (failed) {
    ResultGuard guard{failed};
    if (guarded && PQstatus(conn_) == CONNECTION_OK) {
      PQclear(PQexec(conn_, "ROLLBACK TO SAVEPOINT ws_statement"));
      PQclear(PQexec(conn_, "RELEASE SAVEPOINT ws_statement"));
    }
    raise(failed, statement);
  }
  if (guarded) command(QStringLiteral("RELEASE SAVEPOINT ws_statement"));
  return results;
}

PgRows PgConnection::collect(PGresult* result, const QString&) {
  PgRows rows;
  rows.commandTag = fromUtf8(PQcmdStatus(result));
  if (changesData(rows.commandTag)) rows.affected = QByteArray(PQcmdTuples(result)).toLongLong();
  if (changesSchema(rows.commandTag, PQresultStatus(result) == PGRES_TUPLES_OK))
    forgetSchema(keepsColumns(rows.commandTag));
  if (changesTransaction(rows.commandTag)) newLockSpan();
  if (PQresultStatus(result) != PGRES_TUPLES_OK) return rows;
  rows.returnsRows = true;
  const int columns = PQnfields(result);
  rows.columns.reserve(size_t(columns));
  for (int c = 0; c < columns; ++c) {
    ColumnInfo info;
    const unsigned oid = PQftype(result, c);
    QString declared = declaredTypeOf(oid, PQfmod(result, c));
    const unsigned table = PQftable(result, c);
    const int tableColumn = PQftablecol(result, c);
    const TableColumn* base = nullptr;
    if (table != InvalidOid && tableColumn > 0) {
      const std::vector<TableColumn>& known = tableColumns(table);
      if (size_t(tableColumn) <= known.size() && !known[size_t(tableColumn) - 1].name.isEmpty())
        base = &known[size_t(tableColumn) - 1];
    }
    if (base) declared = base->declared;
    applyDeclaredType(declared, info);
    info.name = fromUtf8(PQfname(result, c));
    if (base) {
      info.baseTable = base->table;
      info.baseColumn = base->name;
      info.baseCatalog = base->schema;
      info.nullable = !base->notNull;
      info.maybeNull = !base->notNull;
      info.keyColumn = base->key;
      info.autoIncrement = base->identity;
      info.updatable = !info.rowVersion && !info.autoIncrement;
    } else {
      info.updatable = false;
    }
    rows.columns.push_back(info);
    rows.typeOids.push_back(oid);
  }
  // The rows go straight into cells: one block per row in one vector, text
  // in one buffer sized from the result's own lengths (grown as it fills, it
  // would be copied and its fresh pages faulted in again and again), the
  // way each column is read decided once. A column read through a QVariant
  // (dates, mostly) repeats its values: a value the same as the one above
  // it takes that one's cell.
  const int count = PQntuples(result);
  std::vector<CellRead> reads(static_cast<size_t>(columns));
  size_t text = 0;
  for (int c = 0; c < columns; ++c) {
    reads[size_t(c)] = cellReadOf(rows.typeOids[size_t(c)], rows.columns[size_t(c)]);
    if (reads[size_t(c)] != CellRead::Text) continue;
    for (int r = 0; r < count; ++r) text += size_t(PQgetlength(result, r, c));
  }
  rows.rows = Rows(size_t(columns));
  rows.rows.reserve(size_t(count), text);
  detail::CellValues& values = rows.rows.values();
  struct Above {
    const char* data = nullptr;
    int length = -1;
    detail::Cell cell;
  };
  std::vector<Above> above(static_cast<size_t>(columns));
  for (int r = 0; r < count; ++r) {
    detail::Cell* row = rows.rows.appendRow();
    for (int c = 0; c < columns; ++c) {
      if (PQgetisnull(result, r, c)) continue;
      const char* data = PQgetvalue(result, r, c);
      const int length = PQgetlength(result, r, c);
      const CellRead how = reads[size_t(c)];
      if (how != CellRead::AsValue) {
        row[c] = readCell(how, data, length, rows.typeOids[size_t(c)], rows.columns[size_t(c)], values);
        continue;
      }
      Above& same = above[size_t(c)];
      if (length != same.length || std::memcmp(data, same.data, size_t(length)) != 0) {
        same.cell = readCell(how, data, length, rows.typeOids[size_t(c)], rows.columns[size_t(c)], values);
        same.data = data;
        same.length = length;
      }
      row[c] = same.cell;
    }
  }
  return rows;
}

namespace {

// The columns of tables as the catalog describes them, by database and table
// oid, shared by the connections of the process: read by one, they serve the
// others until a connection of the process changes the database's schema.
template <typename Columns>
class SharedTableColumns {
 public:
  static SharedTableColumns& instance() {
    static SharedTableColumns shared;
    return shared;
  }
  std::optional<Columns> find(const QString& database, unsigned table) {
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto known = tables_.constFind(database);
    if (known == tables_.constEnd()) return std::nullopt;
    const auto columns = known->constFind(table);
    if (columns == known->constEnd()) return std::nullopt;
    return *columns;
  }
  void keep(const QString& database, unsigned table, const Columns& columns) {
    const std::lock_guard<std::mutex> lock(mutex_);
    tables_[database].insert(table, columns);
  }
  void forget(const QString& database) {
    const std::lock_guard<std::mutex> lock(mutex_);
    tables_.remove(database);
  }

 private:
  std::mutex mutex_;
  QHash<QString, QHash<unsigned, Columns>> tables_;
};

}  // namespace

void PgConnection::keepDatabaseKey(const char* key) {
  if (key && *key) databaseKey_ = fromUtf8(key) + u'@' + fromUtf8(PQhost(conn_)) + u':' + fromUtf8(PQport(conn_));
}

const QString& PgConnection::databaseKey() {
  if (databaseKey_.isEmpty() && conn_) {
    flushPending(QString());
    ResultGuard guard{PQexec(conn_, QByteArray("SELECT ") + kDatabaseKey)};
    if (succeeded(guard.result) && PQntuples(guard.result) == 1) keepDatabaseKey(PQgetvalue(guard.result, 0, 0));
  }
  return databaseKey_;
}

bool PgConnection::hasSchema(const QString& name) {
  // The database's key comes with the answer when the connection does not
  // know it yet: most connections need it soon after.
  const QByteArray sql = databaseKey_.isEmpty() ? QByteArray("SELECT to_regnamespace($1) IS NOT NULL, ") + kDatabaseKey
                                                : QByteArray("SELECT to_regnamespace($1) IS NOT NULL");
  const QByteArray value = utf8(name, QString::fromUtf8(sql));
  const char* values[] = {value.constData()};
  flushPending(QString::fromUtf8(sql));
  ResultGuard guard{PQexecParams(conn_, sql.constData(), 1, nullptr, values, nullptr, nullptr, 0)};
  if (!succeeded(guard.result)) raise(guard.result, QString::fromUtf8(sql));
  if (PQntuples(guard.result) != 1) return false;
  if (PQnfields(guard.result) > 1) keepDatabaseKey(PQgetvalue(guard.result, 0, 1));
  return PQgetvalue(guard.result, 0, 0)[0] == 't';
}

// What the catalog says of the columns of table `tableOid`, by column
// number (dropped columns left empty); read once per database until a
// connection of the process changes the schema.
const std::vector<PgConnection::TableColumn>& PgConnection::tableColumns(unsigned tableOid) {
  auto it = tables_.find(tableOid);
  if (it != tables_.end()) return it.value();
  using Shared = SharedTableColumns<std::vector<TableColumn>>;
  if (!inTransaction()) schemaChangedInTransaction_ = false;
  const bool shareable = !schemaChangedInTransaction_ && !databaseKey().isEmpty();
  if (shareable) {
    if (std::optional<std::vector<TableColumn>> known = Shared::instance().find(databaseKey_, tableOid))
      return tables_.insert(tableOid, std::move(*known)).value();
  }
  static const QString sql = QStringLiteral(
      "SELECT a.attnum, a.attname, n.nspname, c.relname, a.attnotnull, "
      "a.attidentity <> '' OR coalesce(pg_get_expr(d.adbin, d.adrelid) LIKE 'nextval(%', false), "
      "coalesce(a.attnum = ANY (i.indkey), false), t.typtype = 'd', t.typname, "
      "CASE WHEN t.typtype = 'd' THEN t.typbasetype ELSE a.atttypid END, "
      "CASE WHEN t.typtype = 'd' THEN t.typtypmod ELSE a.atttypmod END "
      "FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid "
      "JOIN pg_namespace n ON n.oid = c.relnamespace JOIN pg_type t ON t.oid = a.atttypid "
      "LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum "
      "LEFT JOIN pg_index i ON i.indrelid = a.attrelid AND i.indisprimary "
      "WHERE a.attrelid = $1 AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum");
  const QByteArray oidText = QByteArray::number(tableOid);
  const char* value = oidText.constData();
  flushPending(sql);
  // Planned once per session: planning it costs more than running it.
  if (!columnsPrepared_) {
    const ::Oid oidType = 26;
    ResultGuard prepared{PQprepare(conn_, kColumnsStatement, sql.toUtf8().constData(), 1, &oidType)};
    columnsPrepared_ = succeeded(prepared.result);
  }
  ResultGuard guard{columnsPrepared_
                        ? PQexecPrepared(conn_, kColumnsStatement, 1, &value, nullptr, nullptr, 0)
                        : PQexecParams(conn_, sql.toUtf8().constData(), 1, nullptr, &value, nullptr, nullptr, 0)};
  std::vector<TableColumn> columns;
  if (succeeded(guard.result)) {
    for (int r = 0; r < PQntuples(guard.result); ++r) {
      const int number = QByteArray(PQgetvalue(guard.result, r, 0)).toInt();
      if (number < 1) continue;
      if (size_t(number) > columns.size()) columns.resize(size_t(number));
      TableColumn& column = columns[size_t(number) - 1];
      column.name = fromUtf8(PQgetvalue(guard.result, r, 1));
      column.schema = fromUtf8(PQgetvalue(guard.result, r, 2));
      column.table = fromUtf8(PQgetvalue(guard.result, r, 3));
      column.notNull = PQgetvalue(guard.result, r, 4)[0] == 't';
      column.identity = PQgetvalue(guard.result, r, 5)[0] == 't';
      column.key = PQgetvalue(guard.result, r, 6)[0] == 't';
      const bool domain = PQgetvalue(guard.result, r, 7)[0] == 't';
      const unsigned base = QByteArray(PQgetvalue(guard.result, r, 9)).toUInt();
      const int typmod = QByteArray(PQgetvalue(guard.result, r, 10)).toInt();
      column.declared = domain ? declaredTypeOfDomain(fromUtf8(PQgetvalue(guard.result, r, 8)), base, typmod)
                               : declaredTypeOf(base, typmod);
    }
  }
  if (shareable && succeeded(guard.result)) Shared::instance().keep(databaseKey_, tableOid, columns);
  return tables_.insert(tableOid, std::move(columns)).value();
}

const QSet<QString>& PgConnection::columnsWithDefaults(const QString& target) {
  auto known = defaulted_.constFind(target);
  if (known != defaulted_.constEnd()) return *known;
  static const QString sql = QStringLiteral(
      "SELECT a.attname FROM pg_attribute a JOIN pg_type t ON t.oid = a.atttypid "
      "WHERE a.attrelid = to_regclass($1) AND a.attnum > 0 AND NOT a.attisdropped "
      "AND (a.atthasdef OR a.attidentity <> '' OR a.attgenerated <> '' OR t.typdefaultbin IS NOT NULL)");
  QSet<QString> columns;
  for (const std::vector<QVariant>& row : catalogQuery(sql, {target}, sql).rows) columns.insert(row[0].toString());
  return *defaulted_.insert(target, std::move(columns));
}

void PgConnection::forgetSchema(bool columnsStay) {
  newLockSpan();
  if (inTransaction()) schemaChangedInTransaction_ = true;
  if (!columnsStay) {
    tables_.clear();
    defaulted_.clear();
    if (!databaseKey_.isEmpty()) SharedTableColumns<std::vector<TableColumn>>::instance().forget(databaseKey_);
  }
  // A prepared statement whose result columns changed would fail: every text
  // is prepared afresh after a change the connection made to the schema,
  // but for those that read the catalog alone (the catalog check, a table's
  // columns, catalogQuery()), whose columns stay as they are.
  if (preparedCount_ > 0 && !transactionFailed()) {
    QByteArray deallocate;
    for (auto it = prepared_.begin(); it != prepared_.end();) {
      if (it->catalog) {
        ++it;
        continue;
      }
      if (!it->name.isEmpty()) {
        deallocate += "DEALLOCATE " + it->name + ";";
        --preparedCount_;
      }
      it = prepared_.erase(it);
    }
    preparedByAddress_.clear();
    if (!deallocate.isEmpty()) {
      flushPending(QString());
      PQclear(PQexec(conn_, deallocate.constData()));
    }
  }
}

}  // namespace pg
}  // namespace db
