#pragma once
// The default column sets of the scan panel's lists, which the demo account
// writes (empty user id: seen by every user):
//   "BarTaskList"   the task lines a voucher's scan serves
//   "BarDetailList" the codes taken
//   "BarErrList"    the codes refused, with their reason
// The lists show the scan service's documents, not a query: the sets carry
// no tick column and no order.

#include "hostapi/demo_builder.h"

#include <vector>

namespace scanpane {

std::vector<hostapi::DemoColumnSet> demoColumnSets();

}  // namespace scanpane
