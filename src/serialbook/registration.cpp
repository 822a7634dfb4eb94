#include "serialbook/registration.h"

#include "platform/com/object.h"
#include "serialbook/cls_sn_archives.h"
#include "serialbook/stock_references.h"

namespace serialbook {

void registerClasses() {
  const QString entry = QString::fromUtf16(kEntryClassName);
  com::registerClassOnce(entry, [] { return std::make_shared<clsSNArchives>(); });
  const QString dmo = QString::fromUtf16(kDmoClassName);
  com::registerClassOnce(dmo, [] { return std::make_shared<clsSNArcDMO>(); });
  registerStockReferences();
}

}  // namespace serialbook
