#include "platform/db/connection.h"

#include "platform/db/connection_impl.h"
#include "platform/db/errors.h"
#include "platform/db/procedures.h"
#include "platform/db/recordset.h"

namespace db {

namespace {

// Picks the driver by the connection string's scheme.
std::unique_ptr<Driver> openDriver(const QString& connectionString, ProcedureDispatcher dispatcher) {
  if (isPostgresConnectionString(connectionString))
    return openPostgresDriver(parsePostgresConnectionString(connectionString), std::move(dispatcher));
  const qsizetype colon = connectionString.indexOf(u':');
  const QString scheme = colon > 0 ? connectionString.left(colon).trimmed().toLower() : QString();
  const QString rest = colon > 0 ? connectionString.mid(colon + 1) : QString();
  if (scheme == QLatin1String("sqlite")) return openSqliteDriver(parseSqliteConnectionString(rest), std::move(dispatcher));
  throw Error(QStringLiteral("Unknown connection string \"%1\": expected \"sqlite:<database file>\" or "
                             "\"postgresql://user@host:port/database\".")
                  .arg(connectionString));
}

}  // namespace

Driver& ConnectionImpl::openDriver() const {
  if (!driver) errors::objectClosed();
  return *driver;
}

Connection::Connection() : d_(std::make_shared<ConnectionImpl>()) {}

Connection::Connection(std::shared_ptr<ConnectionImpl> d) : d_(std::move(d)) {}

QString Connection::ConnectionString() const { return d_->connectionString; }

void Connection::setConnectionString(const QString& connectionString) {
  if (d_->driver) errors::objectOpen();
  d_->connectionString = connectionString;
}

void Connection::Open(const QString& connectionString, const QString&, const QString&) {
  if (d_->driver) errors::objectOpen();
  const QString text = connectionString.isEmpty() ? d_->connectionString : connectionString;
  // Procedures receive the connection they run on; a weak reference keeps
  // the driver from owning its own connection.
  std::weak_ptr<ConnectionImpl> weak = d_;
  ProcedureDispatcher dispatcher = [weak](const QString& name, std::vector<ParamValue>& params, bool byPosition) {
    auto impl = weak.lock();
    if (!impl) errors::objectClosed();
    Connection connection = impl->handle();
    return callRegisteredProcedure(connection, name, params, byPosition);
  };
  d_->driver = openDriver(text, std::move(dispatcher));
  d_->connectionString = text;
}

void Connection::Close() {
  if (!d_->driver) return;
  std::unique_ptr<Driver> driver = std::move(d_->driver);
  driver->rollbackTransaction();
}

int Connection::State() const { return d_->driver ? adStateOpen : adStateClosed; }

long long Connection::Execute(const QString& text) {
  std::vector<ParamValue> none;
  return d_->openDriver().execute(text, none).recordsAffected;
}

long long Connection::Execute(const QString& text, Recordset& rows) {
  std::vector<ParamValue> none;
  BatchResult result = d_->openDriver().execute(text, none);
  rows.Close();
  if (!result.resultSets.empty()) rows.openResult(std::move(result.resultSets.front()), this);
  return result.recordsAffected;
}

long Connection::BeginTrans() {
  d_->openDriver().beginTransaction();
  return 1;
}

void Connection::CommitTrans() { d_->openDriver().commitTransaction(); }

void Connection::RollbackTrans() {
  if (d_->driver) d_->driver->rollbackTransaction();
}

bool Connection::InTransaction() const { return d_->driver && d_->driver->inTransaction(); }

int Connection::CursorLocation() const { return d_->cursorLocation; }
void Connection::setCursorLocation(int location) { d_->cursorLocation = location; }
int Connection::CommandTimeout() const { return d_->commandTimeout; }
void Connection::setCommandTimeout(int seconds) { d_->commandTimeout = seconds; }
int Connection::ConnectionTimeout() const { return d_->connectionTimeout; }
void Connection::setConnectionTimeout(int seconds) { d_->connectionTimeout = seconds; }

}  // namespace db
