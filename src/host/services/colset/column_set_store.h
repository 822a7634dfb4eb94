#pragma once
// Column sets in the account (tables AA_ColumnSet and AA_ColumnSetItem).
//
// A set is stored under its key and a user id. The rows with the empty user
// id are the account's default set of the key, seen by every user; a user
// who saves his own layout from the settings dialog gets a copy under his
// id. Keys and user ids compare without regard to case, as every text of the
// account does.
//
// Lookup for a key and a user: the default set, with the user's copy laid
// over it when he has one (overlayUserCopy); the user's copy alone when the
// key has no default; nothing when neither exists.

#include "host/services/colset/column_set.h"
#include "platform/db/connection.h"

#include <QStringList>

#include <optional>
#include <vector>

namespace host {

class ColumnSetStore {
 public:
  explicit ColumnSetStore(db::Connection connection);

  // The set stored under exactly this key and user ("" = the default), in
  // grid order; nullopt when there is none. The key is given back as stored.
  // A set whose field or expression texts are refused (checkColumnTexts)
  // throws std::runtime_error, here and in lookup() and write().
  std::optional<ColumnSet> read(const QString& key, const QString& user) const;
  // What the user sees under the key (see above); nullopt when nothing is stored.
  std::optional<ColumnSet> lookup(const QString& key, const QString& user) const;
  bool exists(const QString& key, const QString& user) const;

  // Replaces whatever is stored under set.key and the user with `set`, all or
  // nothing: inside the connection's open transaction when there is one, else
  // in a transaction of its own. Positions are written as the items' order.
  void write(const ColumnSet& set, const QString& user);
  // Removes the set stored under the key and user; true when there was one.
  bool remove(const QString& key, const QString& user);

  db::Connection connection() const { return connection_; }

 private:
  db::Connection connection_;
};

// Writes, all or nothing, every default set (empty user id) whose key has
// none in the account yet; sets already there are left alone. Inside the
// connection's open transaction when there is one. Returns the keys written.
QStringList installMissingDefaultSets(db::Connection& connection, const std::vector<ColumnSet>& sets);

}  // namespace host
