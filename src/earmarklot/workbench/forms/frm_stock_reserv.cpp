/*
 * Creates the workbench form and returns it as frmStockReserv, hiding the concrete form class.
 */
#include "earmarklot/workbench/frm_stock_reserv.h"

#include "earmarklot/workbench/forms/frm_stock_reserv_form.h"

namespace earmarklot {

std::shared_ptr<frmStockReserv> newWorkbench(Session& session) {
  return std::make_shared<StockReservForm>(std::nullopt, session);
}

}  // namespace earmarklot
