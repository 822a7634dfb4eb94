/*
 * Makes a new refer object per call for modes 0 to 3, and registers the factory under its class
 * name.
 */
#include "host/refer/refer_factory.h"

#include "host/refer/refer_object.h"

#include <stdexcept>

namespace host::refer {

std::shared_ptr<hostapi::ReferObject> ReferFactory::GetReferObject(long mode) {
  // Checked while still a long, so the cast to int cannot change the value.
  if (mode < 0 || mode > 3) throw std::invalid_argument("refer factory: mode must be 0 to 3");
  return std::make_shared<ReferObject>(static_cast<int>(mode));
}

void registerReferClasses() {
  const QString name = QString::fromLatin1(hostapi::kReferFactoryClassName);
  if (com::isRegistered(name)) return;
  com::registerClass(name, [] { return std::make_shared<ReferFactory>(); });
}

}  // namespace host::refer
