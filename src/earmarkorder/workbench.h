#pragma once
// What the entry class asks of Earmarkorder's workbench: the workbench of
// frm_stock_reserv.h.

#include "earmarklot/entry_seams.h"

#include <memory>

namespace earmarkorder {

struct Session;

// The workbench as the entry class drives it: Earmarklot's seam.
using OrderWorkbench = earmarklot::Workbench;

// A new workbench on `session`, which must outlive it.
std::shared_ptr<OrderWorkbench> newWorkbench(Session& session);

}  // namespace earmarkorder
