#pragma once
// The account database's lock procedures, registered with the driver by name
// and run on the saving connection, inside its transaction.
//
// USP_STPELockCal (one text argument, accepted and not used):
//   Brings lock totals in line with their journal: a ST_PELockedSum row that
//   has journal rows (ST_PELockedDetail, matched on the lock key item,
//   warehouse, batch, vendor, demand type and demand id, a null text in the
//   journal read as the empty text and a null demand type as 0) gets
//   iquantity and inum set to the sums of those rows' iQuantity and iNum,
//   and only where a sum differs from the total at six decimal places: a
//   total that agrees with its journal is not written. Totals without
//   journal rows are left as they are.
//   Which totals: when the connection has a table #STPELockCalKeys
//   (reservation::kLockCalKeys: itemid, cwhcode, cbatch, cvmivencode,
//   isotype, isodid, '' and 0 rather than null), only the totals of those
//   keys, each set exactly as the whole recount sets it; the others are not
//   read. A save names its own keys so, and its recount grows with the save,
//   not with the journal. Without that table, every total of the account:
//   the repair of an account whose totals strayed from their journal.
//
// USP_SCMUpdOrderKeepQty_SA (@errmsg nvarchar(4000) output):
//   The kept quantities of sales orders are derived by the account's views
//   from the lock totals and the stock, so nothing is stored here. It checks
//   its input, the connection's #STStockPElockWB: a row of demand type 1
//   whose demand id names no sales-order line (SO_SODetails.iSOsID) fails the
//   call with an error naming the demand id. @errmsg is left empty.
// USP_SCMUpdOrderKeepQty_EX: the same for export orders, whose kept
//   quantities EX_SaleOrderPreKeep_Batch derives: demand type 3 and
//   export-order lines (ex_orderdetail.autoid).

#include "platform/db/connection.h"

namespace host::reservation {

// The lock totals that were set anew: of the whole account, and of the keys
// in #STPELockCalKeys alone.
long long USP_STPELockCal(db::Connection& connection);
long long recountLockTotalsOfKeys(db::Connection& connection);
// Throws db::Error when a demand of the order kind is no line of that kind.
void USP_SCMUpdOrderKeepQty(db::Connection& connection, bool exportOrders);

// Registers the three procedures with the driver (once; later calls do nothing).
void registerLockProcedures();

}  // namespace host::reservation
