#pragma once
// Id reservation: the account database's sp_getID over HostIdCounter.

#include "platform/db/fwd.h"

#include <QString>

namespace host::purchase {

// Reserves `amount` ids of voucher kind `kind` ("Pomain", "PuApp", ...) for
// account `accId`: one counter per account and kind, seeded above the ids in
// use. Returns the last id reserved; `first` receives the first. Runs on
// `connection`, inside its transaction when one is open.
long long reserveIds(db::Connection& connection, const QString& accId, const QString& kind, int amount,
                     long long* first);

// Registers sp_getID with the driver (once).
void registerIdProcedure();

}  // namespace host::purchase
