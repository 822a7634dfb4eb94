#pragma once
// The demo's export orders and what reserving them reads: an export line of
// industrial fans with items of their own, so that the sales orders' cases
// stay as they are.
//
// - items: an assemble-to-order export fan (its customer BOM two levels
//   deep: a motor assembly configured per order, itself assembled to order,
//   with its wire and bearings), a wall fan made by a standard BOM whose
//   components are reserved per order, per order line, per demand class and
//   not at all, a floor fan in two colours kept by pegged locks; the wire is
//   traced to its receipts, blades and bearings are kept by batch, some
//   bearings lie in the vendor-held warehouse;
// - export orders: verified ones reserved per line (the assemble-to-order
//   fan and the wall fan, part of it already kept), per order and per
//   demand class, the pegged floor fans in both colours (one partly shipped
//   and locked), one locked, one closed with stock still kept for it, one a
//   drop shipment, which is not offered;
// - stock: free, kept for an export-order line (3), an export order (6) and
//   a demand class (4); a pegged lock with its journal;
// - the batch and tracking issue rules of the account.
//
// Dated around `today`. Runs inside one transaction; throws
// std::runtime_error when the account lacks what these rest on.

#include "platform/db/fwd.h"

class QDate;

namespace earmarklot {

void addDemoExportOrders(db::Connection& account, const QDate& today);

}  // namespace earmarklot
