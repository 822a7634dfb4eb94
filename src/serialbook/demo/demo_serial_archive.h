#pragma once
// The demo's serial-number archive and the serials behind it: remote-control
// floor fans already archived with the serial of their remote control and
// the batch of their board; a material-out voucher that issued remote
// controls by serial (one came back on a return line) and boards by batch
// to two of the fan's order lines; a product-in voucher of four new fans,
// one line naming its order line and one naming a material line of its
// order; and where each of those serials stands.

#include <QDate>

#include "platform/db/fwd.h"

namespace serialbook {

// In the generator's transaction, after its items and orders.
void writeSerialArchiveDemo(db::Connection& c, const QDate& today);

}  // namespace serialbook
