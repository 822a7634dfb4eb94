#pragma once
// The captions of the order reservation workbench's lists in traditional Chinese and English, which the demo
// account writes into its caption dictionary (hostapi::registerDemoCaptions).
// The words the components' lists share are in src/common/demo.

#include "hostapi/demo_builder.h"

#include <vector>

namespace earmarkorder {

std::vector<hostapi::DemoCaption> demoCaptions();

}  // namespace earmarkorder
