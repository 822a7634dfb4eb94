#pragma once
// The reservation workbench as the entry class drives it; the workbench form
// (frm_stock_reserv_form.h) implements it.

#include "earmarklot/entry_seams.h"

#include <QString>

#include <functional>
#include <memory>

namespace hostapi {
class VelaLogin;
}

namespace earmarklot {

struct Session;

class frmStockReserv : public Workbench {
 public:
  // The sub-system of the host module that opened the workbench; compared
  // with the caller's on every later entry call.
  QString m_SubID;

  // Shows the order filter again through the entry that opened the
  // workbench (a new entry object on its site and session), for the order
  // kind given, which the filter may change: the mode switch and the filter
  // command run through it. Set by that entry.
  std::function<void(std::shared_ptr<hostapi::VelaLogin> login, QString& orderType)> showFilterAgain;

  // True while the workbench is in release mode.
  virtual bool IsRelease() const = 0;
  // Showform lays out and shows the workbench modeless for sales orders;
  // for production-order lines it runs all reservation steps first and
  // shows itself modally.
};

// A new workbench form on `session`, which must outlive it.
std::shared_ptr<frmStockReserv> newWorkbench(Session& session);

}  // namespace earmarklot
