#pragma once
// The default column sets of the reservation workbench's lists (sales
// orders), which the demo account writes (empty user id: seen by every
// user): order heads "StStockReservHead", order lines "StStockReservBody",
// demand rows "StPreStockReservList", rows to release
// "StStockUnReserveList", stock rows "StStockReservedList", allocation rows
// "StStockReservedListFP".

#include "hostapi/demo_builder.h"

#include <vector>

namespace earmarklot {

// The sets, in the order above.
std::vector<hostapi::DemoColumnSet> demoColumnSets();

}  // namespace earmarklot
