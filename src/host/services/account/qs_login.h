#pragma once
// The server-side login wrapper: the login object behind it, one open
// connection to the account (client cursor, no command time-out) shared by
// its callers, the account object, and the user's data rights.
//
// Opening a connection costs: on an SQLite file it reads the whole schema
// (every table, view, trigger and index). A wrapper loaded over a login
// object that another wrapper, still alive, already serves with an open
// connection reads the account through that one, when it holds no
// transaction, and opens its own only when first asked for it. The other
// wrapper's connection is only read, and stays its own.

#include "hostapi/login.h"
#include "platform/db/connection.h"

#include <memory>

namespace host {

class QsLogin final : public hostapi::QsLogin {
 public:
  QsLogin() = default;  // not loaded
  ~QsLogin() override;

  // Takes a logged-in login object: opens the account connection (or reads
  // through the one serving the login object, see above) and reads the
  // account object. False (and nothing kept) when the login is not logged in
  // or the account cannot be read; lastError() tells why.
  bool Load(std::shared_ptr<hostapi::VelaLogin> login) override;
  QString lastError() const { return lastError_; }
  // Closes the wrapper's connection when it is open; opens none. The next
  // AccountConnection() opens it again.
  void closeConnection();

  std::shared_ptr<hostapi::VelaLogin> OldLogin() const override { return login_; }
  std::shared_ptr<hostapi::Account> GetAccount() const override { return account_; }
  // The same connection every call; opened at the first call when Load read
  // through another wrapper's, and again if a caller closed it.
  // Throws db::Error when the wrapper is not loaded or it cannot be opened.
  db::Connection AccountConnection() const override;
  QString SubSystem() const override;
  QString cSub_Id() const override;
  QString cUserId() const override;
  QString cAcc_Id() const override;
  QString GetAuthString(const QString& kind, const QString& condition, const QString& readWrite) const override;
  QString GetAuthStringEX(const QString& kind, const QString& condition, const QString& readWrite) const override;
  // With an empty factory, the warehouse rights. With one, the codes of that
  // factory's warehouses the user may use ("''" when there is none).
  QString GetWHAuthWithFactory(const QString& factory, const QString& readWrite) const override;

 private:
  void requireLoaded() const;
  std::shared_ptr<hostapi::VelaLogin> login_;
  std::shared_ptr<hostapi::Account> account_;
  // Shared with the login object (weakly), whose later wrappers read through it.
  std::shared_ptr<db::Connection> connection_;
  QString lastError_;
};

}  // namespace host
