#pragma once
// Users, function rights and data rights of an account, for the demo-data
// generator, tests and administration. Every function works on an open
// connection to the account (its system database is reached as KoSystem..)
// and throws db::Error or std::runtime_error when it cannot do its work.

#include "common/account/account_rights.h"
#include "platform/db/connection.h"

#include <QString>
#include <optional>

namespace host::admin {

// Data rights live with the account's shared rules (common/account), where
// the demo's builders reach them too.
using accountrights::DataRightKind;
using accountrights::dataRightKind;

struct UserSpec {
  QString id;          // 1 to 20 characters
  QString name;        // empty: the id
  QString password;    // empty: the user has none
  bool admin = false;  // holds every right and every data right
  bool disabled = false;
  QString language = QStringLiteral("zh-CN");  // the user's default language
  // PBKDF2 iterations of the password's hash. Lower only in tests (to stay
  // fast); the user's next login raises it to the default.
  int passwordIterations = 0;  // 0: password::kDefaultIterations
};

// Adds a user and lets him into the account `accountId` (when not empty).
void addUser(db::Connection& connection, const UserSpec& user, const QString& accountId);
// Sets (or, with an empty text, removes) a user's password.
void setPassword(db::Connection& connection, const QString& userId, const QString& password);
void setUserDisabled(db::Connection& connection, const QString& userId, bool disabled);
void grantAccountAccess(db::Connection& connection, const QString& accountId, const QString& userId);
void revokeAccountAccess(db::Connection& connection, const QString& accountId, const QString& userId);

// A function right of the catalogue (a menu function or task).
void addRight(db::Connection& connection, const QString& authId, const QString& name, const QString& subSystemId,
              bool exclusive = false, const QString& parentAuthId = QString());
void setRightExclusive(db::Connection& connection, const QString& authId, bool exclusive);
void grantRight(db::Connection& connection, const QString& accountId, const QString& userId, const QString& authId);
void revokeRight(db::Connection& connection, const QString& accountId, const QString& userId, const QString& authId);

// Data rights: a kind ("warehouse", "inventory", ...) is free for everyone
// until it is controlled; then a user may use only the records granted to
// him, for reading ("R") or writing ("W"; common/account/account_rights.h).
using accountrights::grantDataRight;
using accountrights::revokeDataRight;
using accountrights::setDataRightControl;

}  // namespace host::admin
