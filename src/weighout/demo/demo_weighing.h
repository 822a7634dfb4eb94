#pragma once
// The demo's web-shop dispatch: express companies with their price per
// kilogram, dispatch notes ('EB10') of trades shipped in one, two and three
// parcels, one with a return, one fetched by the buyer, one weighed before,
// each with its sales out-voucher (one of them short of stock); a scale's
// settings on the first serial port; the automatic audit after weighing
// switched on.
//
// Dated `today`. Runs inside one transaction; throws std::runtime_error
// when the account has no item in stock to put on the out-vouchers.

#include "platform/db/fwd.h"

class QDate;

namespace weighout {

void addDemoWeighing(db::Connection& account, const QDate& today);

}  // namespace weighout
