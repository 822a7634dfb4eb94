#pragma once
// What the demo account holds for the kitting query besides the fans' BOMs
// (three levels, dated versions, scrap and fixed quantities), their LP and
// PE items, named free items and stock, which the other cases already
// write: the order BOM of a sales-order line of the industrial fan, bound
// to the fan's earlier version, so that the kitting query explodes that
// line with it rather than with the version valid at its date.
//
// Runs inside one transaction; throws std::runtime_error when the account
// lacks what it rests on.

#include <QDate>

#include "platform/db/fwd.h"

namespace kitwatch {

void addDemoKitting(db::Connection& account);

// Open supply and demand documents of the kinds only the kitting query
// reads, for purchased components of the fans in a counted warehouse: a
// purchase requisition and order, an import order, an arrival, export goods
// waiting to come in and to go out, a defective-goods voucher, inspection,
// check and rejection vouchers and a GSP quality voucher, each once dated
// before `today` (collected by a query of today) and once after it.
void addDemoKittingDocuments(db::Connection& account, const QDate& today);

}  // namespace kitwatch
