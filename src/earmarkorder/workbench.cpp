#include "earmarkorder/workbench.h"

#include "earmarkorder/frm_stock_reserv.h"

namespace earmarkorder {

namespace {
WorkbenchFactory& factory() {
  static WorkbenchFactory f;
  return f;
}
}  // namespace

void setWorkbenchFactory(WorkbenchFactory f) { factory() = std::move(f); }

std::shared_ptr<OrderWorkbench> newWorkbench() {
  if (factory()) return factory()();
  return std::make_shared<frmStockReserv>();
}

}  // namespace earmarkorder
