#pragma once
// The host's BOM service (hostapi/bom.h), created by class name. For an
// order kind of 3 (export orders) each component's SoType, SoDId and SoCode
// are the demand of the caller's line it is reserved for: 6 the export
// order, 3 the export-order line, 4 a demand class, 0 not reserved
// (componentDemand in bom_explosion.h gives the whole rule).

#include "hostapi/bom.h"

#include <memory>

namespace host::bom {

std::shared_ptr<hostapi::clsBom> makeBomService();

// Registers the service's class name and the component-quantity procedure
// that shares its explosion (once; calling it again does nothing).
void registerBomClasses();

}  // namespace host::bom
