#pragma once
// What the demo's cases share about stock: the items' costs and the purchase
// receipts behind costed stock, which the issue cases and the reservation
// cases each write for the items they add.

#include <QDate>

#include "platform/db/fwd.h"

namespace demo {

// Issues of this item trace back to their receipt: its receipt lines are
// costed a little apart, so that a tracked issue's cost shows where it came
// from.
inline constexpr char kDemoTrackedItem[] = "RM001";

// The items' unit costs by item class (latest, reference and planned) and
// their valuation style.
void setDemoItemCosts(db::Connection& account);

// Purchase receipt lines (rdrecord01/rdrecords01, audited) for the costed
// stock of items no purchase receipt of their warehouse holds yet, one line
// per stock row at the item's latest cost; on the warehouse's receipt where
// it has one, else on a new one dated `received`. Gives the tracked item's
// lines written.
int addDemoStockReceipts(db::Connection& account, const QDate& received);

}  // namespace demo
