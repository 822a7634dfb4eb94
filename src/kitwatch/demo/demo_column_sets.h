#pragma once
// The default column sets of the kitting view's lists, which the demo
// account writes (empty user id: seen by every user):
//   "KitwatchT_01" sales, "KitwatchT_06" production, "KitwatchT_05"
//   forecast, "KitwatchT_04" export and "KitwatchT_03" outsourcing orders:
//   the product list (the tick, the priority in column 1, the BOM version
//   the clerk may pick, the order and product with their demand);
//   "KitwatchB_01" the component list of the kitting result.

#include "hostapi/demo_builder.h"

#include <vector>

namespace kitwatch {

std::vector<hostapi::DemoColumnSet> demoColumnSets();

}  // namespace kitwatch
