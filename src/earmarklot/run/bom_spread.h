#pragma once
// The bill-of-materials spread of the reservation run: every LP top row of
// the spread table is replaced, level by level, by the rows of its
// components, until a level finds nothing (or, in a single step, down to the
// level asked for). A row tied to a production order takes its material
// lines as final rows; a customer-configured row takes its customer bill of
// materials; any other row its standard bill of materials, either through the
// host's BOM service one row at a time or, when the account asks for it,
// through the component-quantity procedure once per order line.
//
// Both spreads walk alike and write their rows through one writer; they
// differ only in where a standard bill of materials comes from. In
// production-order mode the spread table is filled from the caller's lines
// instead.
//
// Each returns true when it ran to its end (also with nothing to spread) and
// false with the error's text in sErrMsg otherwise; what was written before
// an error stays until the next run drops the tables.

#include <QString>

#include "earmarklot/run/run_steps.h"

namespace earmarklot {

bool SpreadBom(RunContext& ctx, long iReservType, const QString& sBomDate, QString& sErrMsg, int iBomClass);
bool SpreadBomByCompQty(RunContext& ctx, long iReservType, const QString& sBomDate, QString& sErrMsg, int iBomClass);
// One end row per line of `moTable` reserved for a sales demand whose item is
// a consumed LP special-order item.
bool AddSpecialOrderLpLines(RunContext& ctx, const QString& moTable, QString& sErrMsg);

}  // namespace earmarklot
