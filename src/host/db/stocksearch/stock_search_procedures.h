#pragma once
// The stock procedures of the issue workbench's stock search, as the account
// database offers them to the workbench (registered with the driver by
// name). A run is keyed by its instance id (@userId): every row they read or
// write carries it in `userid`, so two clerks' runs never meet. Each runs in
// the caller's transaction when there is one, else in one of its own: a
// failure leaves the run's rows as they were.
//
// prcMaterialOutStock (@isWc, @isBat, @userId), prcMaterialOutStockWW (same):
//   The run's demand rows and stock rows are made anew from its component
//   lines (MaterialOut_SubTable, production; MaterialOut_SubTable_WW,
//   outsourcing), in key order. Each line becomes demand row id 1, 2, ... of
//   MaterialOut_SubTable_Stock (the search form holds ids as 16-bit numbers:
//   more than 32767 lines is refused with an error, nothing written), with
//   the line's quantities as given (qty_cksl/qty_ckjs to issue, qty_sub/js_sub
//   still open) and the line's item, free items, batch, warehouse, department,
//   operation, order and demand; the line's `id` is set to its demand row.
//   Stock rows (MaterialOut_Current), per demand row, in stock order, are the
//   current-stock lines that can serve it:
//   - the same item, and each free item the line names (a blank one takes any);
//   - free stock (demand type 0, no demand id), except for items kept per
//     demand (policy LP with special orders), which take only the stock of
//     their line's demand (same demand type and id);
//   - a consignment (proxy) warehouse only with its vendor, who is carried
//     as the row's vendor (cbvencode);
//   - with @isWc "1", only the line's own warehouse (when it names one);
//   - available quantity above 0: free on hand less stopped and on its way
//     out (iQuantity - fStopQuantity - fOutQuantity - fTransOutQuantity),
//     pieces likewise; a pegged lock has already left iQuantity for ipeqty
//     and is not taken off again.
//   A stock line is (autoid, dsource): the current-stock row ("currentstock").
//   Items tracked by their inbound lines (bTrack) are listed one row per
//   inbound line (rdrecords01, 08, 10: dsource is that table, autoid the
//   line) of the stock row's warehouse (the warehouse of the line's receipt
//   head, rdrecord01, 08, 10), batch and free items, each with what is left
//   of that line, taken in line order and within the stock row's available
//   quantity, and carrying the receipt's code, type, date and line id; what
//   no inbound line covers stays a row of the stock line itself. A stock
//   line serving several demand rows is listed under each. The rate
//   (demrate) is the auxiliary unit's rate for fixed-rate items, the stock
//   row's own quantity per piece for floating-rate items (the unit's rate
//   when it has no pieces on hand), none for single-unit items. Available
//   pieces follow the rate for fixed-rate items; floating-rate stock offers
//   its available pieces, shared between the rows of its inbound lines by
//   its rate, so that the rows of one stock row never offer more quantity
//   or pieces than it has. Nothing is allocated (all allocation and
//   occupation 0). @isBat is accepted and not used.
// prcMaterialOutRight (@strWc, @userId, @iFlg):
//   Narrows the stock rows to those the clerk may take: with @strWc (a list
//   of quoted warehouse codes, each bound, never pasted) only those
//   warehouses; with @iFlg 1 (transfer) no row in the demand row's own
//   warehouse, where the transfer goes to. A list that is not a quoted list is
//   refused with an error.
// prcMaterialOutAll (@userId):
//   Allocates every demand row from its stock rows as ticking each of its
//   unticked rows would, demand rows by id, stock rows by id: take =
//   max(0, min(free of the line, open quantity)); pieces by the item's
//   conversion group (none for 0, take / rate for 1 and 2, 0 without a rate;
//   an item without a group moves nothing); the row's allocation is replaced,
//   the line's occupation (equal on every row of the line) and the demand
//   row's open amount move by the same amounts. Rows that hold an allocation
//   keep it.
// prcMaterialOutWorkList (@userId, @ywFlg, @iFlg):
//   Replaces the run's result lines (MaterialRecordOutList) by one line per
//   stock row holding an allocation (qty_cksl above 0), in demand order, then
//   stock row order: the allocated quantity and pieces, the stock's warehouse
//   (the transfer-out warehouse with @iFlg 1, the demand row's warehouse then
//   being the transfer-in one), batch, free items, dates, vendor and inbound
//   line, the keeper of the warehouse and item, and the component line's keys
//   (allocateid and its order line; with @ywFlg 1 the outsourcing material and
//   order lines), order, operation, department and demand.

#include "platform/db/connection.h"

#include <QString>

namespace host::stocksearch {

// The most demand rows one run may have.
inline constexpr int kMaxDemandRows = 32767;

void prcMaterialOutStock(db::Connection& connection, const QString& isWc, const QString& userId, bool outsourcing);
void prcMaterialOutRight(db::Connection& connection, const QString& strWc, const QString& userId, int iFlg);
void prcMaterialOutAll(db::Connection& connection, const QString& userId);
void prcMaterialOutWorkList(db::Connection& connection, const QString& userId, int ywFlg, int iFlg);

// Registers the five procedures with the driver (once; later calls do nothing).
void registerStockSearchProcedures();

}  // namespace host::stocksearch
