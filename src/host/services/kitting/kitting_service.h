#pragma once
// The host's kitting service (hostapi/kitting.h), created by class id.

#include "hostapi/kitting.h"

#include <memory>

namespace host::kitting {

std::shared_ptr<hostapi::KittingService> makeKittingService();

// Registers the service's class id (once; calling it again does nothing).
void registerKittingClass();

}  // namespace host::kitting
