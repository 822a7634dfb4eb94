#pragma once
// What the demo account holds for transfers by production and outsourcing
// order to show their cases: line-side warehouses that production order
// lines draw into, a vendor-held warehouse that outsourcing materials go to,
// the clerks' grouping rules for the two transfer modes, stock kept for an
// export-order line and for a demand class, stock rows without batch dates,
// automatic transfer prices, a shortage, and the receive and send types the
// clerk may use.

#include "platform/db/fwd.h"

class QDate;

namespace issuedesk {

// The demo's warehouses that transfers go into.
inline constexpr char kDemoLineSideWarehouseMotor[] = "06";     // the motor workshop's line side
inline constexpr char kDemoLineSideWarehouseAssembly[] = "07";  // the assembly workshop's line side
inline constexpr char kDemoVendorWarehouse[] = "08";            // held by the outsourcing vendors (proxy)

// Adds to a demo account with its orders and stock, before the issue cases
// (their receipts cover the stock rows added here), inside one transaction:
// - warehouses kDemoLineSideWarehouseMotor and kDemoLineSideWarehouseAssembly,
//   into which the open component lines of the two latest released
//   production order lines are transferred (their WhCode), and the proxy
//   warehouse kDemoVendorWarehouse for the open material lines of the latest
//   outsourcing order line (their cWhCode), each related to the items;
// - grouping rules of both users for modes "2" and "3" on the transfer
//   template 2, one of each user's without the receiving-warehouse position;
// - an export order with a line of the special-order part, with stock kept
//   for that line (demand type 3) and for a demand class (type 4) beside the
//   stock kept for sales-order lines (type 1);
// - stock rows of a batch item without production and expiry dates;
// - part of the stock of one item of a line-side transfer on its way to
//   another warehouse, so that transferring all of it is short;
// - automatic out prices on transfer vouchers;
// - the clerk's rights over the send and receive types of issues and
//   transfers, in force once an administrator turns the control of these
//   rights on (the demo leaves it off; the administrator is never limited).
// Throws std::runtime_error when the account lacks what these rest on.
void addDemoTransfers(db::Connection& account, const QDate& today);

}  // namespace issuedesk
