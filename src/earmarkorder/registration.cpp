#include "earmarkorder/registration.h"

#include "earmarkorder/cls_stock_reserv_batch.h"
#include "earmarkorder/demo/demo_column_sets.h"
#include "hostapi/demo_builder.h"
#include "platform/com/object.h"

namespace earmarkorder {

void registerClasses() {
  const QString name = QString::fromUtf16(kEntryClassName);
  com::registerClassOnce(name, [] { return std::make_shared<clsStockReservBatch>(); });
}

void registerDemo() { hostapi::registerDemoColumnSets(demoColumnSets()); }

}  // namespace earmarkorder
