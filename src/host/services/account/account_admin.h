#pragma once
// Users, function rights and data rights of an account, for the demo-data
// generator, tests and administration. Every function works on an open
// connection to the account (its system database is reached as KoSystem..)
// and throws db::Error or std::runtime_error when it cannot do its work.

#include "platform/db/connection.h"

#include <QString>
#include <optional>

namespace host::admin {

// A kind of data right as the account defines it.
struct DataRightKind {
  QString kind;       // as the account spells it ("warehouse")
  QString keyColumn;  // the column the granted values are of ("cWhCode", "iId")
  bool controlled = false;
  bool byId = false;  // values are whole numbers (record ids), not codes
};
// The kind named (case-insensitively); none when the account has no such kind.
std::optional<DataRightKind> dataRightKind(db::Connection& connection, const QString& kind);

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

// Data rights. A kind ("warehouse", "inventory", ...) is free for everyone
// until it is controlled; then a user may use only the records (codes, or ids
// for inventory, vendor and customer) granted to him, for reading ("R") or
// writing ("W"; writing includes reading).
void setDataRightControl(db::Connection& connection, const QString& kind, bool controlled);
void grantDataRight(db::Connection& connection, const QString& userId, const QString& kind, const QString& value,
                    const QString& readWrite);
void revokeDataRight(db::Connection& connection, const QString& userId, const QString& kind, const QString& value,
                     const QString& readWrite);

}  // namespace host::admin
