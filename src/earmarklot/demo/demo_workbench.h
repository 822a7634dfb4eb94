#pragma once
// What the sales-order reservation workbench keeps per user in the demo
// account: the warehouses a clerk reserves from and the print layout of the
// demand grid.

#include <QString>

#include "platform/db/fwd.h"

namespace earmarklot {

// The warehouses the user `userId` reserves sales orders from, stored as
// the reservation keeps them (ST_ReserveWhInfo, kind "SO"), so that a new
// clerk finds a list he kept. Run once the account has its users.
void addReservationWarehouses(db::Connection& c, const QString& userId);
// The user's stored print layout of the workbench's demand grid.
void addWorkbenchPrintLayout(db::Connection& c, const QString& userId);

}  // namespace earmarklot
