#pragma once
// The host's refer factory, a new refer object of the asked mode each call,
// and its order-kind factory.

#include "hostapi/refer.h"

namespace host::refer {

class ReferFactory final : public hostapi::ReferFactory {
 public:
  std::shared_ptr<hostapi::ReferObject> GetReferObject(long mode) override;
};

// The host's order-kind factory: the order kinds of the refer modes.
class OrderKindFactory final : public hostapi::OrderKindFactory {
 public:
  std::shared_ptr<hostapi::OrderKind> GetOrderKind(const QString& kind,
                                                   std::shared_ptr<hostapi::QsLogin> system) override;
};

// Registers the refer factory under hostapi::kReferFactoryClassName and the
// order-kind factory under hostapi::kOrderKindFactoryClassName (a class
// already registered is left as it is, so calling it again does nothing).
void registerReferClasses();

}  // namespace host::refer
