#include "platform/db/connection.h"

#include "platform/db/connection_impl.h"
#include "platform/db/errors.h"
#include "platform/db/procedures.h"
#include "platform/db/recordset.h"

#include <QHash>

#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>

namespace db {

namespace {

// Closed connections kept for the next open of the same connection string,
// as a database provider pools its sessions. A server session costs far more
// to open than the statements of a short task (a server process started,
// its catalog read cold, the schema of every table a text names read
// again), and a clerk's task opens and closes several connections. A kept
// connection holds nothing of its session (its driver's park()), is checked
// again when it is taken (resume()), and is closed after a minute unused or
// when newer ones take its place. A driver that may be kept only beside an
// open connection of its connection string (keptWithoutPeers()) closes with
// the last of them, as it would have closed without the keeping.
class IdleConnections {
 public:
  // Null once the program is ending and the kept connections are closed (a
  // connection held by a static object may close after that).
  static IdleConnections* instance() {
    static IdleConnections idle;
    return gone_ ? nullptr : &idle;
  }
  ~IdleConnections() { gone_ = true; }
  IdleConnections(const IdleConnections&) = delete;
  IdleConnections& operator=(const IdleConnections&) = delete;

  // A kept driver for `text`, taken up with `dispatcher`; null when none serves.
  std::unique_ptr<Driver> take(const QString& text, const ProcedureDispatcher& dispatcher) {
    std::vector<std::unique_ptr<Driver>> closing;
    std::unique_ptr<Driver> found;
    bool other = false;
    {
      std::lock_guard lock(mutex_);
      dropStale(closing);
      // One of the same connection string first; else one that serves it.
      for (int pass = 0; pass < 2 && !found; ++pass) {
        for (auto it = kept_.rbegin(); it != kept_.rend(); ++it) {
          if (pass == 0 ? it->text != text : !it->driver->serves(text)) continue;
          found = std::move(it->driver);
          other = pass == 1;
          kept_.erase(std::next(it).base());
          break;
        }
      }
    }
    if (found && !(other ? found->resumeAs(text, dispatcher) : found->resume(dispatcher)))
      closing.push_back(std::move(found));
    return found;
  }

  // A connection to `text` was opened.
  void opened(const QString& text) {
    std::lock_guard lock(mutex_);
    ++open_[text];
  }

  // Keeps `driver` of a connection to `text` that was closed, when it can be kept.
  void keep(const QString& text, std::unique_ptr<Driver> driver) noexcept {
    std::vector<std::unique_ptr<Driver>> closing;
    bool peers = false;
    {
      std::lock_guard lock(mutex_);
      if (const auto count = open_.find(text); count != open_.end()) {
        peers = --count.value() > 0;
        if (!peers) open_.erase(count);
      }
      if (!peers) {
        for (auto it = kept_.begin(); it != kept_.end();) {
          if (it->text == text && !it->driver->keptWithoutPeers()) {
            closing.push_back(std::move(it->driver));
            it = kept_.erase(it);
          } else {
            ++it;
          }
        }
      }
    }
    if (!peers && !driver->keptWithoutPeers()) return;
    bool parked = false;
    try {
      parked = driver->park();
    } catch (...) {
    }
    if (!parked) return;
    std::lock_guard lock(mutex_);
    dropStale(closing);
    kept_.push_back(Kept{text, std::move(driver), Clock::now()});
    while (kept_.size() > kMaxKept) {
      closing.push_back(std::move(kept_.front().driver));
      kept_.pop_front();
    }
  }

  void closeAll() {
    std::deque<Kept> closing;
    std::lock_guard lock(mutex_);
    closing.swap(kept_);
  }

 private:
  using Clock = std::chrono::steady_clock;
  static constexpr std::size_t kMaxKept = 4;
  static constexpr auto kMaxIdle = std::chrono::seconds(60);
  struct Kept {
    QString text;
    std::unique_ptr<Driver> driver;
    Clock::time_point since;
  };

  void dropStale(std::vector<std::unique_ptr<Driver>>& closing) {
    const Clock::time_point now = Clock::now();
    while (!kept_.empty() && now - kept_.front().since > kMaxIdle) {
      closing.push_back(std::move(kept_.front().driver));
      kept_.pop_front();
    }
  }

  IdleConnections() = default;

  static inline std::atomic<bool> gone_{false};
  std::mutex mutex_;
  std::deque<Kept> kept_;     // oldest first
  QHash<QString, int> open_;  // open connections by connection string
};

std::unique_ptr<Driver> takeIdle(const QString& text, const ProcedureDispatcher& dispatcher) {
  IdleConnections* idle = IdleConnections::instance();
  return idle ? idle->take(text, dispatcher) : nullptr;
}

void noteOpened(const QString& text) {
  if (IdleConnections* idle = IdleConnections::instance()) idle->opened(text);
}

void keepIdle(const QString& text, std::unique_ptr<Driver> driver) noexcept {
  if (IdleConnections* idle = IdleConnections::instance()) idle->keep(text, std::move(driver));
}

// Picks the driver by the connection string's scheme.
std::unique_ptr<Driver> openDriver(const QString& connectionString, ProcedureDispatcher dispatcher) {
  if (isPostgresConnectionString(connectionString))
    return openPostgresDriver(parsePostgresConnectionString(connectionString), std::move(dispatcher));
  const qsizetype colon = connectionString.indexOf(u':');
  const QString scheme = colon > 0 ? connectionString.left(colon).trimmed().toLower() : QString();
  const QString rest = colon > 0 ? connectionString.mid(colon + 1) : QString();
  if (scheme == QLatin1String("sqlite"))
    return openSqliteDriver(parseSqliteConnectionString(rest), std::move(dispatcher));
  throw Error(QStringLiteral("Unknown connection string \"%1\": expected \"sqlite:<database file>\" or "
                             "\"postgresql://user@host:port/database\".")
                  .arg(connectionString));
}

}  // namespace

ConnectionImpl::~ConnectionImpl() {
  if (driver) keepIdle(connectionString, std::move(driver));
}

Driver& ConnectionImpl::openDriver() const {
  if (!driver) errors::objectClosed();
  return *driver;
}

void Driver::markTransaction(const QString&) {
  throw Error(QStringLiteral("The database engine does not mark transactions."));
}

void Driver::rollbackToMark(const QString&) {
  throw Error(QStringLiteral("The database engine does not mark transactions."));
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
  std::unique_ptr<Driver> kept = takeIdle(text, dispatcher);
  d_->driver = kept ? std::move(kept) : openDriver(text, std::move(dispatcher));
  d_->connectionString = text;
  noteOpened(text);
  // A kept driver may come from a connection that held a guard.
  d_->driver->guardStatements(d_->statementGuards > 0);
}

void Connection::Close() {
  if (!d_->driver) return;
  std::unique_ptr<Driver> driver = std::move(d_->driver);
  driver->rollbackTransaction();
  keepIdle(d_->connectionString, std::move(driver));
}

StatementGuard::StatementGuard(Connection& connection) : d_(connection.d_) {
  if (++d_->statementGuards == 1 && d_->driver) d_->driver->guardStatements(true);
}

DeferredWrites::DeferredWrites(Connection& connection) : d_(connection.d_) {
  if (d_->driver) d_->driver->deferWrites(true);
}

DeferredWrites::~DeferredWrites() {
  if (d_->driver) d_->driver->deferWrites(false);
}

void DeferredWrites::send() {
  if (d_->driver) d_->driver->sendDeferred();
}

StatementGuard::~StatementGuard() {
  if (--d_->statementGuards == 0 && d_->driver) d_->driver->guardStatements(false);
}

void closeIdleConnections() {
  if (IdleConnections* idle = IdleConnections::instance()) idle->closeAll();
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
