#pragma once
// The account database's component-quantity procedure, registered with the
// driver by name and run as "exec Usp_BO_GetCompQtyEx" (no arguments) on the
// connection that holds its two temporary tables:
//
// #tmp_bomparent (read): one row per item to explode: invcode, free1..free10,
//   partid (0 or null: the part of invcode with those free items),
//   VersionEffDate (the date the bill of materials must be valid at), qty,
//   orderdid (the order line id), socode (the order code: the demand the line
//   stands for) and cdetailsdemandcode (its demand class).
// #tmp_result (filled): the whole standard bill of materials of each row, one
//   row per node, as the explosion gives it (bom_explosion.h): autoid unique
//   over the call, parentautoid 0 on the first level, level, OpComponentId,
//   CompId, InvCode, Free1..Free10, BaseQtyN, BaseQtyD, CompScrap, FVQty,
//   UseQty, Cqty (for the row's qty, rounded to the account's quantity
//   places), SoType, SoDId, SoCode, Policy and BomType 1.
//
// A bill of materials that contains itself, or a line without a base
// quantity, fails the call with db::Error naming it; nothing is written then.

#include "platform/db/connection.h"

namespace host::bom {

inline constexpr char kCompQtyProcedure[] = "Usp_BO_GetCompQtyEx";

void Usp_BO_GetCompQtyEx(db::Connection& connection);

// Registers the procedure with the driver (once; later calls do nothing).
void registerBomProcedure();

}  // namespace host::bom
