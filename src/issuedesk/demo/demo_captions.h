#pragma once
// The captions of the issue workbench's lists (its orders, material lines, results and stock search) and the fields of
// its filter-header templates in traditional Chinese and English, which the demo account writes into its caption
// dictionary (hostapi::registerDemoCaptions). The words the components' lists share are in src/common/demo.

#include "hostapi/demo_builder.h"

#include <vector>

namespace issuedesk {

std::vector<hostapi::DemoCaption> demoCaptions();

}  // namespace issuedesk
