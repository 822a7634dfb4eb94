#pragma once
// The reservation workbench as the entry class drives it; the workbench form
// (frm_stock_reserv_form.h) implements it.

#include "earmarklot/entry_seams.h"

#include <QString>

#include <functional>
#include <memory>

namespace earmarklot {

class frmStockReserv : public Workbench {
 public:
  // The sub-system of the host module that opened the workbench; compared
  // with the caller's on every later entry call.
  QString m_SubID;

  // True while the workbench is in release mode.
  virtual bool IsRelease() const = 0;
  // Showform lays out and shows the workbench modeless for sales orders;
  // for production-order lines it runs all reservation steps first and
  // shows itself modally.
};

// What makes a new workbench: the workbench form, unless a maker was set
// (another component's profile, a test's stand-in).
using WorkbenchMaker = std::function<std::shared_ptr<frmStockReserv>()>;
void setWorkbenchMaker(WorkbenchMaker maker);
std::shared_ptr<frmStockReserv> newWorkbench();

}  // namespace earmarklot
