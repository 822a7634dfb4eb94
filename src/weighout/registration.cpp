#include "weighout/registration.h"

#include "weighout/cls_ckcz_client.h"

namespace weighout {

void registerClasses() {
  const QString name = QString::fromUtf16(kCKCZClientClassName);
  if (!com::isRegistered(name)) com::registerClass(name, [] { return std::make_shared<clsCKCZClient>(); });
}

}  // namespace weighout
