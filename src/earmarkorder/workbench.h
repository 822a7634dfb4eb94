#pragma once
// What the entry class asks of Earmarkorder's workbench: the workbench of
// frm_stock_reserv.h, unless another maker is installed (a test's stand-in).

#include "earmarklot/entry_seams.h"

#include <functional>
#include <memory>

namespace earmarkorder {

// The workbench as the entry class drives it: Earmarklot's seam.
using OrderWorkbench = earmarklot::Workbench;

using WorkbenchFactory = std::function<std::shared_ptr<OrderWorkbench>()>;

// Installs another maker; an empty one puts the workbench back.
void setWorkbenchFactory(WorkbenchFactory factory);
// A new workbench (a maker may give none).
std::shared_ptr<OrderWorkbench> newWorkbench();

}  // namespace earmarkorder
