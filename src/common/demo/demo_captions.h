#pragma once
// The captions the components' lists share (item, warehouse, order, the
// quantities and user fields ...) in traditional Chinese and English, which
// each component registers with its own (hostapi::registerDemoCaptions), so
// that a word reads alike in every list.

#include "hostapi/demo_builder.h"

#include <vector>

namespace demo {

std::vector<hostapi::DemoCaption> sharedListCaptions();

}  // namespace demo
