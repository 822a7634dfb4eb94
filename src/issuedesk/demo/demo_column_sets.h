#pragma once
// The default column sets of the issue workbench's lists, which the demo
// account writes (empty user id: seen by every user).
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

#include "hostapi/demo_builder.h"

#include <vector>

namespace issuedesk {

// The sets, in the order above.
std::vector<hostapi::DemoColumnSet> demoColumnSets();

}  // namespace issuedesk
