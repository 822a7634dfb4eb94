#pragma once
// The locks of demands kept by a code alone: a demand class (type 4), a
// whole order (types 5 and 6), or any other demand that has no row of its
// own to lock. Two saves for such a demand must not both judge what it
// holds before either has written: each takes the demand's lock first.
//
// A demand's lock is a named lock of the save's transaction (T-SQL's
// sp_getapplock: on PostgreSQL an advisory lock of the transaction, bounded
// by the connection's lock time-out; on SQLite the transaction already holds
// the database's write lock from its start, which keeps every other writer
// out). Its name is made of the demand's key (type, code, item) as the
// account compares texts (values::accountTextKey), so that "DC-1", "dc-1"
// and "DC-1  " are one demand.
//
// The locks are taken in one order, the order of their names, each once, so
// that two saves taking some of the same never wait for each other in a
// circle. A save takes them before any other lock of its transaction (see
// the saves' own notes). On PostgreSQL a name is locked by a 64-bit digest
// of it: only two pairs of names sharing a digest, taken crossed by two
// saves, could order the locks otherwise than their names, and the server
// would then end one of the saves with its deadlock error, nothing written.
//
// Errors: a wait that runs out ends with the connection's lock time-out
// error (db::lockTimeoutMessage()); any other failure raises db::Error.
// Nothing is caught here.

#include "platform/db/connection.h"

#include <QString>
#include <QStringList>

namespace reservation {

// The name of the lock of demand (`kind`, `code`, `item`).
QString demandLockName(int kind, const QString& code, const QString& item);

// Inside the open transaction on `c`: the locks of the demands that
// `demandsSql` gives (a select whose first three columns are the demand
// type, its code and the item, one row per demand or more), in the order of
// their names, each once. Rows of type 0 (free stock) are no demand and
// take no lock. The names locked, in order.
QStringList lockDemandsByKey(db::Connection& c, const QString& demandsSql);

}  // namespace reservation
