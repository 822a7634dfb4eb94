/*
 * Runs T-SQL text in tests against SQLite or PostgreSQL through one interface and turns the
 * results into text lines that can be compared. An account owns the storage, either files in a
 * temporary folder or a database copied from a prepared template, and finds the procedures by
 * name. A session opens a connection on that storage, so the account must exist first, and passes
 * text to the runner of its engine. Stored procedure calls come back from the runner through a
 * callback into the account.
 */
#include "support.h"

#include "platform/dbcore/date_text.h"
#include "platform/dbcore/types.h"

#include "platform/db/postgres_connection.h"
#include "platform/tsql/pg_catalog.h"

#include <sqlite3.h>
#include <QAtomicInt>
#include <QCoreApplication>
#include <QDateTime>
#include <QUrl>
#include <stdexcept>
#include <utility>

namespace tsqltest {

// An empty name keeps the database that the connection string itself gives. Otherwise only the
// URL's path is replaced, so "x" becomes "/x" while host, user and options stay.
std::unique_ptr<db::pg::PgConnection> connectPostgres(const QString& database) {
  QUrl url(postgresTarget());
  if (!database.isEmpty()) url.setPath(QLatin1Char('/') + database);
  return std::make_unique<db::pg::PgConnection>(db::parsePostgresConnectionString(url.toString()));
}

namespace {

void execPostgres(db::PgSession& c, const QString& sql) { c.exec(sql, sql); }

// Keeps names apart within one process, as the process id does between processes: the first
// account of process 4711 gets ws_tsql_4711_0.
QAtomicInt g_databases;

// A database prepared as the driver prepares an account, that each test
// account copies (making one afresh for every case would take the server a second).
QString templateDatabase(db::PgSession& admin) {
  // The name carries a hash of the helper script, so a changed script leads to a new template
  // instead of reusing one prepared with the old text.
  const QString name =
      QStringLiteral("ws_tsql_template_%1").arg(qHash(QByteArray(tsql::pgcatalog::kHelperScript)), 0, 16);
  // Test processes may run side by side. The advisory lock lets one create the template while the
  // others wait and then find it in the lookup below.
  execPostgres(admin, QStringLiteral("SELECT pg_advisory_lock(7736002)"));
  try {
    const QString find = QStringLiteral("SELECT 1 FROM pg_database WHERE datname = '%1'").arg(name);
    if (admin.query(find, {}, find).rows.empty()) {
      execPostgres(admin, QStringLiteral("CREATE DATABASE \"%1\"").arg(name));
      // This connection must close before the template is copied, because PostgreSQL refuses to
      // copy a database that has other sessions. The enclosing block ends its life in time.
      const auto c = connectPostgres(name);
      tsql::pgcatalog::prepareDatabase(*c);
      // what the driver makes for an account: the databases names reach beside the account's own
      execPostgres(*c, QStringLiteral("CREATE SCHEMA IF NOT EXISTS kosystem"));
    }
  } catch (...) {
    // The lock belongs to the admin session, not to a transaction, so a failed statement does not
    // release it.
    execPostgres(admin, QStringLiteral("SELECT pg_advisory_unlock(7736002)"));
    throw;
  }
  execPostgres(admin, QStringLiteral("SELECT pg_advisory_unlock(7736002)"));
  return name;
}

}  // namespace

const char* engineName(Engine e) { return e == Engine::SQLite ? "sqlite" : "postgresql"; }

QString postgresTarget() { return qEnvironmentVariable("WARESIDE_PG"); }

// Without WARESIDE_PG this turns PostgreSQL into SQLite, so an account built with the result does
// not try to reach a server.
Engine usable(Engine e) { return skipReason(e).isEmpty() ? e : Engine::SQLite; }

std::string engineTestName(const ::testing::TestParamInfo<Engine>& info) { return engineName(info.param); }

// An empty result means the engine can be tested.
QString skipReason(Engine e) {
  if (e == Engine::PostgreSQL && postgresTarget().isEmpty())
    return QStringLiteral("PostgreSQL tests need WARESIDE_PG (a connection string; scripts/with-postgres sets it)");
  return QString();
}

// On PostgreSQL each account is a database of its own on the test server,
// dropped again with the account.
Account::Account(Engine engine) : engine_(engine) {
  if (!dir_.isValid()) throw std::runtime_error("no temporary folder");
  path_ = dir_.filePath(QStringLiteral("account.db"));
  if (engine_ == Engine::PostgreSQL) {
    database_ =
        QStringLiteral("ws_tsql_%1_%2").arg(QCoreApplication::applicationPid()).arg(g_databases.fetchAndAddRelaxed(1));
    const auto admin = connectPostgres(QString());
    const QString from = templateDatabase(*admin);
    // Process ids get reused, so a run that ended without its destructors may have left a database
    // of this name.
    execPostgres(*admin, QStringLiteral("DROP DATABASE IF EXISTS \"%1\"").arg(database_));
    execPostgres(*admin,
                 QStringLiteral("CREATE DATABASE \"%1\" TEMPLATE \"%2\" STRATEGY FILE_COPY").arg(database_, from));
  }
}

Account::~Account() {
  // Only a PostgreSQL account has a database name.
  if (database_.isEmpty()) return;
  try {
    const auto admin = connectPostgres(QString());
    // FORCE ends sessions still connected to the database, which would otherwise make the drop
    // fail.
    execPostgres(*admin, QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(database_));
  } catch (const std::exception&) {
    // the server went away: nothing left to drop
  }
}

// Names match in any case only if the keys of procedures_ are lower case. The result points into
// that container, so don't keep it across changes there.
const Procedure* Account::procedure(const QString& name) const {
  auto it = procedures_.find(name.toLower());
  return it == procedures_.end() ? nullptr : &it.value();
}

Session::Session(Account& account) : account_(account), engine_(account.engine()) {
  if (engine_ == Engine::PostgreSQL) {
    pg_ = connectPostgres(account.database());
    pgRunner_.connectionOpened(*pg_);
    return;
  }
  const QByteArray p = account.path().toUtf8();
  if (sqlite3_open_v2(p.constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
    throw std::runtime_error("cannot open the account file");
  sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  // Sessions of one account share files, so a statement meeting another session's lock retries for
  // up to 2000 ms before it fails as busy.
  sqlite3_busy_timeout(db_, 2000);
  // What the driver does with a connection string's tempdb= and attach.kosystem=:
  // companions shared by every session of the account.
  for (const auto& [schema, file] : {std::pair{"tempdb", account.path() + QStringLiteral("-tempdb")},
                                     std::pair{"kosystem", account.path() + QStringLiteral("-kosystem")}}) {
    // For account.db this attaches account.db-tempdb under the schema name tempdb. ATTACH creates
    // a companion that doesn't exist yet, and each attached file needs its own journal mode.
    const QByteArray sql =
        "ATTACH DATABASE '" + file.toUtf8() + "' AS " + schema + ";PRAGMA " + schema + ".journal_mode=WAL";
    if (sqlite3_exec(db_, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
      throw std::runtime_error("cannot attach a companion of the account file");
  }
  runner_.connectionOpened(db_, account.path());
}

Session::~Session() {
  if (pg_) return;
  // statements cached by the runner keep the handle alive until they are finalized
  sqlite3_close_v2(db_);
}

QStringList Session::translate(const QString& text) {
  if (pg_) return pgRunner_.translate(*pg_, text);
  return runner_.translate(db_, text);
}

// Lists the SQL text of statements prepared on this connection only, so tests can see what is
// cached.
QStringList Session::preparedStatements() {
  if (pg_) return plainRows(QStringLiteral("SELECT statement FROM pg_prepared_statements"));
  QStringList out;
  for (sqlite3_stmt* st = sqlite3_next_stmt(db_, nullptr); st; st = sqlite3_next_stmt(db_, st))
    out << QString::fromUtf8(sqlite3_sql(st));
  return out;
}

// Sends SQL to the engine untranslated. PostgreSQL cells are formatted by show(), SQLite cells by
// SQLite's own text conversion, so a blob there is not written as 0x digits.
QStringList Session::plainRows(const QString& sql) {
  if (pg_) {
    db::ResultSet rs;
    const db::PgRows r = pg_->query(sql, {}, sql);
    rs.rows = r.rows;
    return lines(rs);
  }
  sqlite3_stmt* st = nullptr;
  const QByteArray text = sql.toUtf8();
  if (sqlite3_prepare_v2(db_, text.constData(), -1, &st, nullptr) != SQLITE_OK)
    throw std::runtime_error(sqlite3_errmsg(db_));
  QStringList out;
  while (sqlite3_step(st) == SQLITE_ROW) {
    QStringList cells;
    // The type is read before the text, since the conversion can change what the type call
    // reports. It also tells NULL from an empty string.
    for (int c = 0; c < sqlite3_column_count(st); ++c)
      cells << (sqlite3_column_type(st, c) == SQLITE_NULL
                    ? QStringLiteral("NULL")
                    : QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c))));
    out << cells.join(QLatin1Char('|'));
  }
  sqlite3_finalize(st);
  return out;
}

// Takes the parameters by value, so output values written during the run don't reach the caller.
// The other overload takes them by reference, and its unused bool only keeps the two apart.
db::BatchResult Session::run(const QString& text, std::vector<db::ParamValue> params) {
  return run(text, params, true);
}

db::BatchResult Session::run(const QString& text, std::vector<db::ParamValue>& params, bool) {
  // The procedure receives this session, so it can run further text on the same connection, and it
  // may change the arguments in place.
  auto call = [this](const QString& name, std::vector<db::ParamValue>& args) {
    const Procedure* p = account_.procedure(name);
    if (!p) throw db::Error(QStringLiteral("Could not find stored procedure '%1'.").arg(name));
    return (*p)(*this, args);
  };
  if (pg_) {
    db::PgRunContext ctx;
    ctx.session = pg_.get();
    ctx.callProcedure = call;
    return pgRunner_.run(ctx, text, params);
  }
  db::RunContext ctx;
  ctx.db = db_;
  ctx.callProcedure = call;
  return runner_.run(ctx, text, params);
}

QString Session::error(const QString& text) {
  try {
    run(text);
  } catch (const db::Error& e) {
    return e.message().isEmpty() ? QStringLiteral("(empty message)") : e.message();
  }
  return QString();
}

// Only the last result set counts. One without rows gives an empty list, which differs from the
// marker for no result set at all.
QStringList Session::rows(const QString& text) {
  const db::BatchResult r = run(text);
  if (r.resultSets.empty()) return {QStringLiteral("(no result set)")};
  return lines(r.resultSets.back());
}

// An expectation such as "error: divide" passes if the message contains "divide" in any case.
// Other text is the expected rows, one per line with cells split by "|", and empty text means no
// rows.
void Session::expectOutcome(const QString& text, const QString& expect, bool unordered) {
  if (expect.startsWith(QLatin1String("error: "))) {
    const QString message = error(text);
    ASSERT_FALSE(message.isEmpty()) << "no error for: " << text.toStdString();
    EXPECT_TRUE(message.contains(expect.mid(7), Qt::CaseInsensitive)) << message.toStdString();
    return;
  }
  QStringList got;
  try {
    got = rows(text);
  } catch (const db::Error& e) {
    FAIL() << e.message().toStdString() << "\nin: " << text.toStdString();
  }
  QStringList want = expect.isEmpty() ? QStringList() : expect.split(QLatin1Char('\n'));
  // Sorting both sides ignores row order, but duplicate rows must still match in number.
  if (unordered) {
    got.sort();
    want.sort();
  }
  EXPECT_EQ(got.join(QLatin1Char('\n')).toStdString(), want.join(QLatin1Char('\n')).toStdString())
      << text.toStdString();
}

// Runs on either engine despite its name, bypassing the runner and its translation.
void Session::sqlite(const char* sql) {
  if (pg_) {
    // as the driver runs its own statements (BEGIN, COMMIT ...): without a statement savepoint
    pg_->command(QString::fromUtf8(sql));
    return;
  }
  char* err = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    const QString m = QString::fromUtf8(err);
    sqlite3_free(err);
    throw std::runtime_error(m.toStdString());
  }
}

QString show(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return QStringLiteral("NULL");
  switch (v.metaType().id()) {
    case QMetaType::Bool:
      return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
    case QMetaType::Float:
      // Fifteen digits hide binary rounding: 0.1 + 0.2 shows as 0.3, not 0.30000000000000004.
      return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::QDateTime:
      return db::dateTimeText(v.toDateTime());
    case QMetaType::QByteArray:
      return QStringLiteral("0x") + QString::fromLatin1(v.toByteArray().toHex().toUpper());
    default:
      return v.toString();
  }
}

QStringList lines(const db::ResultSet& rs) {
  QStringList out;
  for (const auto& row : rs.rows) {
    QStringList cells;
    for (const QVariant& v : row) cells << show(v);
    out << cells.join(QLatin1Char('|'));
  }
  return out;
}

db::ParamValue param(const QString& name, const QVariant& value, db::DataType type, db::ParameterDirection direction) {
  db::ParamValue p;
  p.name = name;
  p.value = value;
  p.type = type;
  p.direction = direction;
  return p;
}

}  // namespace tsqltest
