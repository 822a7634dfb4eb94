/*
 * Gives server-side callers an account connection and the data rights of a login object. Load must
 * succeed first: until then the connection and the rights throw db::Error. Rights questions go on
 * to the login object, and those on warehouses can be narrowed to one factory by a query on the
 * account. The connection is opened on demand, so it may be closed between uses.
 */
#include "host/services/account/qs_login.h"

#include "host/db/account/account_object.h"
#include "host/db/account/sql_util.h"
#include "host/services/account/login.h"
#include "platform/db/types.h"
#include "platform/values/quoting.h"

#include <QStringList>
#include <stdexcept>

namespace host {

namespace {

// Applied while the connection is still closed, on loading and again before each reopening.
void configure(db::Connection& c) {
  c.setCursorLocation(db::adUseClient);
  c.setCommandTimeout(0);
  c.setConnectionTimeout(0);
}

}  // namespace

// The connection is shared with its callers: it closes when the last of
// them lets it go, not when the wrapper does.
QsLogin::~QsLogin() = default;

// The members change only after the account was read, so a Load that returns false leaves an
// earlier login, its account and its connection in use and sets just lastError_.
bool QsLogin::Load(std::shared_ptr<hostapi::VelaLogin> login) {
  lastError_.clear();
  if (!login) {
    lastError_ = QStringLiteral("No login object was given.");
    return false;
  }
  const QString text = login->ConnectionString();
  if (text.trimmed().isEmpty()) {
    lastError_ = QStringLiteral("The login object is not logged into an account.");
    return false;
  }
  // The connection of a wrapper already serving the login object, when it
  // is free to read on: open, of the same account, and holding no
  // transaction (whose work a read there would see before its commit).
  auto* client = dynamic_cast<ClientLogin*>(login.get());
  // Null for a login object of another class, which makes this wrapper open its own connection.
  std::shared_ptr<db::Connection> served = client ? client->serverConnection() : nullptr;
  if (served && (served->State() != db::adStateOpen || served->ConnectionString() != text || served->InTransaction()))
    served.reset();
  // Made even when a served connection does the reading. It then stays closed, and
  // AccountConnection opens it on first need.
  auto own = std::make_shared<db::Connection>();
  configure(*own);
  std::shared_ptr<hostapi::Account> account;
  try {
    if (served) {
      account = Account::load(*served);
    } else {
      own->Open(text);
      account = Account::load(*own);
    }
  } catch (const std::exception& e) {
    // Kept before the clean-up, whose own failure is swallowed so that the caller learns the first
    // cause.
    lastError_ = QString::fromStdString(e.what());
    try {
      own->Close();
    } catch (...) {
    }
    return false;
  }
  connection_ = std::move(own);
  // Offers this connection to wrappers loaded later with the same login object, in place of one
  // that was absent or failed the test above.
  if (client && !served) client->setServerConnection(connection_);
  login_ = std::move(login);
  account_ = std::move(account);
  return true;
}

void QsLogin::requireLoaded() const {
  if (!login_) throw db::Error(QStringLiteral("The server-side login has not been loaded with a login object."));
}

db::Connection QsLogin::AccountConnection() const {
  requireLoaded();
  // Covers both a connection Load never opened and one closed by closeConnection; the text is
  // asked of the login object anew.
  if (connection_->State() != db::adStateOpen) {
    configure(*connection_);
    connection_->Open(login_->ConnectionString());
  }
  return *connection_;
}

void QsLogin::closeConnection() {
  if (connection_ && connection_->State() == db::adStateOpen) connection_->Close();
}

// Unlike the calls that need the account, these answer with an empty text before a login is
// loaded.
QString QsLogin::SubSystem() const { return login_ ? login_->cSub_Id() : QString(); }
QString QsLogin::cSub_Id() const { return SubSystem(); }
QString QsLogin::cUserId() const { return login_ ? login_->cUserId() : QString(); }
QString QsLogin::cAcc_Id() const { return login_ ? login_->cAcc_Id() : QString(); }

QString QsLogin::GetAuthString(const QString& kind, const QString& condition, const QString& readWrite) const {
  requireLoaded();
  return login_->GetAuthString(kind, condition, readWrite);
}

QString QsLogin::GetAuthStringEX(const QString& kind, const QString& condition, const QString& readWrite) const {
  return GetAuthString(kind, condition, readWrite);
}

// Without a factory the login's rights are returned as they are. With rights '01','02' and a
// factory owning warehouses 02 and 03, the result is '02'.
QString QsLogin::GetWHAuthWithFactory(const QString& factory, const QString& readWrite) const {
  requireLoaded();
  const QString rights = login_->GetAuthString(QStringLiteral("warehouse"), QString(), readWrite);
  if (factory.trimmed().isEmpty()) return rights;
  // `rights` is the login's own list of quoted codes, never outside text.
  db::Connection c = AccountConnection();
  QString text = QStringLiteral("select cWhCode from Warehouse where cfactorycode = @factory");
  // Empty rights mean no restriction here, so all warehouses of the factory are listed.
  if (!rights.isEmpty()) text += QStringLiteral(" and cWhCode in (") + rights + QLatin1Char(')');
  text += QStringLiteral(" order by cWhCode");
  QStringList codes;
  for (const auto& row : sql::rows(c, text, {{QStringLiteral("@factory"), factory.trimmed()}})) {
    codes << QLatin1Char('\'') + values::doubledQuotes(row[0].toString()) + QLatin1Char('\'');
  }
  // No match gives a quoted empty code, not an empty text, which would read as no restriction, as
  // it does above.
  return codes.isEmpty() ? QStringLiteral("''") : codes.join(QLatin1Char(','));
}

}  // namespace host
