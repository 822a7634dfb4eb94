#pragma once
// The host's BOM service (hostapi/bom.h), created by class name.

#include "hostapi/bom.h"

#include <memory>

namespace host::bom {

std::shared_ptr<hostapi::clsBom> makeBomService();

// Registers the service's class name and the component-quantity procedure
// that shares its explosion (once; calling it again does nothing).
void registerBomClasses();

}  // namespace host::bom
