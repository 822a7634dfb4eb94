#pragma once
// The default column sets of the issue and reservation workbenches' lists,
// written into an account (empty user id: seen by every user).
//
// Keys, by list (the refer object of each mode hands them out):
//   order lines       "ST_MOHead" (production, modes 0 and 2), "ST_OMHead" (outsourcing, modes 1 and 3)
//   component lines   "ST_MOBody" (production),                "ST_OMBody" (outsourcing)
//   result lines      "ST_MOResultOut" (mode 0), "ST_OMResultOut" (mode 1),
//                     "ST_MOResultTrans" (mode 2), "ST_OMResultTrans" (mode 3)
//   stock search      "flkST10" (demand rows, left), "flkST11" (stock rows, right)
// The result sets differ by order kind because the outsourcing select list
// names the line keys momaterialsid and modetailsid, which the refer form
// maps onto the work table's allocateid and iomodid.
//
// The reservation workbench's lists (sales orders), after them:
//   order heads "StStockReservHead", order lines "StStockReservBody",
//   demand rows "StPreStockReservList", rows to release "StStockUnReserveList",
//   stock rows "StStockReservedList", allocation rows "StStockReservedListFP"

#include "host/services/colset/column_set.h"
#include "hostapi/demo_builder.h"

#include <QStringList>
#include <vector>

#include "platform/db/fwd.h"

namespace host {

// The sets, in the order above.
std::vector<ColumnSet> demoColumnSets();

// Writes every demo set whose key has no default set in the account yet, in
// one transaction; sets already there (perhaps changed by the account's
// administrator) are left alone, so a second call changes nothing. Returns
// the keys written.
QStringList installDemoColumnSets(db::Connection& connection);

// A component's default column sets (hostapi::registerDemoColumnSets) as
// the host keeps them.
std::vector<ColumnSet> columnSetsOf(const std::vector<hostapi::DemoColumnSet>& sets);

// Writes every one of a component's sets whose key has no default set in
// the account yet, as installDemoColumnSets does the host's. Returns the
// keys written.
QStringList installDemoColumnSets(db::Connection& connection, const std::vector<hostapi::DemoColumnSet>& sets);

}  // namespace host
