#pragma once
// What the demo account holds for issues to show their cases: receipts behind
// the stock, a rework order line issuing rejects, two kinds of shortage, an
// item with stock limits, and automatic out prices.

#include <QDate>
#include <QString>

#include "platform/db/fwd.h"

namespace issuedesk {

// The demo's items for those cases.
inline constexpr char kDemoNoStockItem[] = "PT019";  // needed, never received
inline constexpr char kDemoLimitedItem[] = "PT004";  // has top and low stock limits
inline constexpr char kDemoRejectCode[] = "QC-REWORK-0001";

// Adds, to a demo account whose items carry their costs (call inside the
// caller's transaction):
// - a purchase receipt (rdrecord01/rdrecords01, audited, dated 17 days
//   before the demo's today) per warehouse holding stock, one line per stock row
//   at the item's latest cost (demo::addDemoStockReceipts; the tracked item's
//   lines a little apart, so that a tracked issue's cost shows where it came
//   from);
// - on the first released production order line with open materials: a
//   rework source (quality document type 2, kDemoRejectCode), and its first
//   open allocation line issuing rejects (qmflag 1);
// - a shortage below available stock: of the plain item (no batch, no free
//   items, no issue lots) with the largest open requirement on a released
//   order line, half that requirement on hand, of which half is on its way
//   out; with the item kDemoNoStockItem needed and never received (zero
//   issue stays refused);
// - top and low stock limits on kDemoLimitedItem, the low limit at its stock
//   on hand, so that any issue goes below it;
// - automatic out prices of material-out vouchers by valuation method.
// Throws std::runtime_error when the account lacks what these rest on.
void addDemoIssueCases(db::Connection& account, const QDate& today);

}  // namespace issuedesk
