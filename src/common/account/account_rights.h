#pragma once
// Data rights of an account's users, for administration, the login and the
// demo account: a kind of data right ("warehouse", "inventory", ...) is free
// for everyone until it is controlled; then a user may use only the records
// (codes, or ids for inventory, vendor and customer) granted to him, for
// reading ("R") or writing ("W"; writing includes reading). Every function
// works on an open connection to the account and throws db::Error or
// std::runtime_error when it cannot do its work.

#include "platform/db/connection.h"

#include <QString>
#include <optional>

namespace accountrights {

// A kind of data right as the account defines it.
struct DataRightKind {
  QString kind;       // as the account spells it ("warehouse")
  QString keyColumn;  // the column the granted values are of ("cWhCode", "iId")
  bool controlled = false;
  bool byId = false;  // values are whole numbers (record ids), not codes
};
// The kind named (case-insensitively); none when the account has no such kind.
std::optional<DataRightKind> dataRightKind(db::Connection& connection, const QString& kind);

void setDataRightControl(db::Connection& connection, const QString& kind, bool controlled);
void grantDataRight(db::Connection& connection, const QString& userId, const QString& kind, const QString& value,
                    const QString& readWrite);
void revokeDataRight(db::Connection& connection, const QString& userId, const QString& kind, const QString& value,
                     const QString& readWrite);

// A user id trimmed; throws std::runtime_error unless it has 1 to 20
// characters.
QString checkedUserId(const QString& id);

}  // namespace accountrights
