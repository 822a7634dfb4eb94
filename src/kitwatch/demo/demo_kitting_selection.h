#pragma once
// What the kitting selection reads besides the orders the other cases
// write: two factories, forecasts of the fans (lines with and without a
// demand code, one closed) and production plans of sales-order lines (one
// ordered, one not yet). Runs inside one transaction; throws
// std::runtime_error when the account has no fan with a BOM.

#include <QDate>

#include "platform/db/fwd.h"

namespace kitwatch {

void addDemoKittingSelection(db::Connection& account, const QDate& today);

}  // namespace kitwatch
