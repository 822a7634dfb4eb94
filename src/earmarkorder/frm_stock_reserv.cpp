#include "earmarkorder/frm_stock_reserv.h"

#include "earmarkorder/session.h"
#include "earmarkorder/workbench_layout.h"
#include "earmarkorder/workbench_profiles.h"

#include "earmarklot/workbench/forms/frm_stock_reserv_form.h"
#include "hostapi/login.h"

#include <stdexcept>

namespace earmarkorder {

frmStockReserv::frmStockReserv(Session& session) : session_(&session) {
  pull();
  form_ = std::make_unique<earmarklot::StockReservForm>(orderWorkbenchProfile(session.g_cOrderType), state_);
  form_->filterAgainHook = [this] { filterAgain(); };
  form_->afterHandler = [this] { push(); };
  form_->setLayoutRules(&orderlayout::Form_Resize, &orderlayout::picmidtop_Resize);
  form_->setAllocationClickMovesStock(true);
}

frmStockReserv::~frmStockReserv() = default;

void frmStockReserv::pull() {
  const Session& s = session();
  state_.g_oLogin = s.g_oLogin;
  state_.g_cOrderType = s.g_cOrderType;
  state_.g_oFilter = s.g_oFilter;
  state_.g_sWhere = s.g_sWhere;
  state_.g_oDataSource = s.g_oDataSource;
  state_.g_bFilterOk = s.g_bFilterConfirmed;
}

void frmStockReserv::push() {
  Session& s = session();
  if (closed_) return;
  if (form_ && form_->isUnloaded()) {
    closed_ = true;
    // The unload released its data source; the session lets go of it too,
    // and of this workbench (kept alive until the next one closes).
    if (s.g_oDataSource == state_.g_oDataSource || !state_.g_oDataSource) s.g_oDataSource.reset();
    state_.g_oDataSource.reset();
    if (s.g_frmReserv.get() == this) s.g_frmClosed = std::move(s.g_frmReserv);
    return;
  }
  s.g_bReserveMode = state_.g_bReserveMode;
  s.g_bShowZeroResult = state_.g_bShowZeroResult;
  s.g_bShowZeroDetail = state_.g_bShowZeroDetail;
}

// The entry filters again for the mode the workbench now holds: the data
// source reads the mode from the session, so it goes there first.
void frmStockReserv::filterAgain() {
  push();
  Session& s = session();
  if (!state_.g_oLogin || !state_.g_oLogin->OldLogin()) throw std::runtime_error("the reservation has no login");
  s.g_bFilterConfirmed = false;
  if (!showFilterAgain) throw std::runtime_error("the workbench has no entry to filter again through");
  QString kind = state_.g_cOrderType;
  showFilterAgain(state_.g_oLogin->OldLogin(), kind);
  pull();
}

void frmStockReserv::Showform() {
  pull();
  form_->Showform();
  push();
}

void frmStockReserv::InitData() {
  pull();
  form_->InitData();
  push();
}

void frmStockReserv::ZOrder() { form_->ZOrder(); }

int frmStockReserv::WindowState() const { return form_->WindowState(); }

void frmStockReserv::setWindowState(int state) { form_->setWindowState(state); }

void frmStockReserv::Unload() {
  // Whoever asked keeps this workbench alive through the call.
  const std::shared_ptr<frmStockReserv> self = weak_from_this().lock();
  form_->Unload();
  push();
}

}  // namespace earmarkorder
