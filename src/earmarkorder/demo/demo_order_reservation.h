#pragma once
// The demo's production and outsourcing orders whose material lines a clerk
// reserves stock for by pegged locks, with items of their own, so that the
// other cases stay as they are.
//
// - items: a 26-inch industrial fan made here and its stator made by a
//   vendor; their materials kept by pegged locks (PE): a guard of a single
//   unit, bearings in boxes at a fixed rate and kept by batch, enamelled
//   wire in reels at a floating rate, blades in two colours (the colour a
//   configured free item); a packing case reserved by lot (LP), a painting
//   service and aluminium chips, the fan's by-product;
// - production orders: two released (materials of every unit kind, the
//   service line with its service code, the LP line and the by-product
//   line; one order's guard line already partly locked) and one locked;
// - outsourcing orders: one audited (its wire line partly locked), one
//   locked, one closed;
// - stock: free PE stock of the guard in two warehouses and in the
//   vendor-held warehouse (outside the stock clerk's write rights), bearings
//   in two batches, wire, blades of both colours, the LP packing case; the
//   locks of a production material line (kind 7) and an outsourcing
//   material line (kind 8) with their journal and their stock.
//
// Dated around `today`. Runs inside one transaction; throws
// std::runtime_error when the account lacks what these rest on.

#include "platform/db/fwd.h"

class QDate;

namespace earmarkorder {

void addDemoOrderReservation(db::Connection& account, const QDate& today);

}  // namespace earmarkorder
