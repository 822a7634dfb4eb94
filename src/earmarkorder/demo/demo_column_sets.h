#pragma once
// The default column sets of the order reservation workbench's lists
// (material lines of production and outsourcing orders), which the demo
// account writes (empty user id: seen by every user): order lines
// "reservscddfx" (production) and "reservwwddfx" (outsourcing), material
// lines "reservscddzx" and "reservwwddzx", demand rows
// "StPreStockReservList_order", stock rows "StStockReservedList_order",
// allocation rows "StStockReservedListFP_order", locks to release
// "ReleaseList_Order".

#include "hostapi/demo_builder.h"

#include <vector>

namespace earmarkorder {

// The sets, in the order above.
std::vector<hostapi::DemoColumnSet> demoColumnSets();

}  // namespace earmarkorder
