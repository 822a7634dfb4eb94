#pragma once
// The host's refer factory: a new refer object of the asked mode each call.

#include "hostapi/refer.h"

namespace host::refer {

class ReferFactory final : public hostapi::ReferFactory {
 public:
  std::shared_ptr<hostapi::ReferObject> GetReferObject(long mode) override;
};

// Registers the factory under hostapi::kReferFactoryClassName (a class
// already registered is left as it is, so calling it again does nothing).
void registerReferClasses();

}  // namespace host::refer
