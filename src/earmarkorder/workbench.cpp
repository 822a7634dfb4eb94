/*
 * Creates the concrete workbench, so callers depend only on the seam type.
 */
#include "earmarkorder/workbench.h"

#include "earmarkorder/frm_stock_reserv.h"

namespace earmarkorder {

std::shared_ptr<OrderWorkbench> newWorkbench(Session& session) { return std::make_shared<frmStockReserv>(session); }

}  // namespace earmarkorder
