#pragma once
// What the demo's cases share about stock: the items' costs and the purchase
// receipts behind costed stock, which the issue cases and the reservation
// cases each write for the items they add.

#include <QDate>
#include <QString>
#include <QVariant>

#include "platform/db/fwd.h"

#include <vector>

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

// A pegged lock of one free stock row for one demand line, as a clerk's
// reservation leaves it: its movements in ST_PELockedDetail, journalled by
// the demo clerk, their sum in ST_PELockedSum, and the stock row's quantity
// moved from free to locked. The row's fields are as CurrentStock holds
// them.
struct PeggedLock {
  struct Movement {
    QDate day;
    double quantity = 0;
    double pieces = 0;
  };
  QVariant stockRow, itemId, warehouse, item, batch, vendor, free1;
  int orderKind = 0;   // the demand's kind (iSoType) ...
  QString demandLine;  // ... and its line (isodid)
  QDate until;         // the movements' end date
  // Whether the stock row's pieces move with its quantity; an item that
  // converts at a fixed rate counts the quantity only.
  bool countsPieces = false;
  std::vector<Movement> movements;
};
void writePeggedLock(db::Connection& account, const PeggedLock& lock);

}  // namespace demo
