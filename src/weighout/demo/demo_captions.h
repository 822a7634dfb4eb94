#pragma once
// The captions of the weighing list in traditional Chinese and English, which the demo
// account writes into its caption dictionary (hostapi::registerDemoCaptions).
// The words the components' lists share are in src/common/demo.

#include "hostapi/demo_builder.h"

#include <vector>

namespace weighout {

std::vector<hostapi::DemoCaption> demoCaptions();

}  // namespace weighout
