/*
 * Hands out workbench forms: a maker set beforehand is called for each new one, and without a
 * maker a StockReservForm is built.
 */
#include "earmarklot/workbench/frm_stock_reserv.h"

#include "earmarklot/workbench/frm_stock_reserv_form.h"

namespace earmarklot {
namespace {

WorkbenchMaker& maker() {
  static WorkbenchMaker m;
  return m;
}

}  // namespace

void setWorkbenchMaker(WorkbenchMaker m) { maker() = std::move(m); }

std::shared_ptr<frmStockReserv> newWorkbench() {
  if (maker()) return maker()();
  return std::make_shared<StockReservForm>();
}

}  // namespace earmarklot
