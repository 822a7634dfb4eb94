#pragma once
// The demo's barcodes: the barcode rules (boxes, unpacking), a printed code
// of every kind for items the demo keeps in stock (plain, batch, serial, a
// box that opens into its codes, a code that may be unpacked, a customer's
// own code, a position, a retired one, codes of two lots).
//
// Dated around `today`. Runs inside one transaction; throws
// std::runtime_error when the account lacks the items or customers these
// rest on. Nothing else of the demo reads these tables.

#include "platform/db/fwd.h"

class QDate;

namespace scanhub {

void addDemoBarcodes(db::Connection& account, const QDate& today);

}  // namespace scanhub
