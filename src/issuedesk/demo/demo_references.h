#pragma once
// What the demo account holds for the line references and the line
// splitter to show their cases on:
// - batch properties on batch stock (the grade by production date, the
//   batch's furnace number);
// - the tracked item kDemoTrackedItem received from its vendor in three
//   batches (the purchase receipt) and again, for two of them, by an other-in
//   receipt (rdrecord08), so that a batch has several receipts with
//   quantities still to issue;
// - an audited material-out line of that item for an outsourcing material
//   line, naming its receipt, with part of it already returned: what the
//   demand may still return;
// - a shelf-life item also in the finished-goods warehouse, whose stock
//   check mode (iSTConMode 1) differs from the raw-material warehouse's (0);
// - a structural free item on a component (the blade's colour follows the
//   fan's);
// - the stock clerk limited by department, receive/send type and vendor
//   besides his warehouses.
// Items with fixed, floating and no conversion rate, consignment stock in
// warehouse "05", several batches of an item in one warehouse and a
// non-leaf department are the generator's.

#include "platform/db/fwd.h"

class QDate;

namespace issuedesk {

// Adds the above to a demo account that holds the issue cases
// (addDemoIssueCases), in one transaction. Throws std::runtime_error when
// the account lacks what they rest on.
void addDemoReferences(db::Connection& account, const QDate& today);

}  // namespace issuedesk
