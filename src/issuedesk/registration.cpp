#include "issuedesk/registration.h"

#include "issuedesk/cls_product_facade.h"

namespace issuedesk {

void registerClasses() {
  const QString name = QString::fromUtf16(kEntryClassName);
  com::registerClassOnce(name, [] { return std::make_shared<clsProductFacade>(); });
}

}  // namespace issuedesk
