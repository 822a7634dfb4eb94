#include "earmarkorder/registration.h"

#include "earmarkorder/cls_stock_reserv_batch.h"
#include "platform/com/object.h"

namespace earmarkorder {

void registerClasses() {
  const QString name = QString::fromUtf16(kEntryClassName);
  com::registerClassOnce(name, [] { return std::make_shared<clsStockReservBatch>(); });
}

}  // namespace earmarkorder
