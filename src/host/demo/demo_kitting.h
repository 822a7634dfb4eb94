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

namespace db { class Connection; }

namespace host {

void addDemoKitting(db::Connection& account);

}  // namespace host
