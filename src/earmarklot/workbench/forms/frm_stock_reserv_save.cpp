// The save of the run as a host task and the automatic allocation.

#include "earmarklot/workbench/forms/frm_stock_reserv_work.h"

#include "earmarklot/run/frm_progress.h"

#include "hostapi/login.h"
#include "platform/ui/services.h"

#include <QCheckBox>

namespace earmarklot {
namespace {

// The local pointer ends with this function, so the returned reference is good only as long as the
// session's login keeps the host login alive.
hostapi::VelaLogin& hostLogin(const Session& s) {
  const std::shared_ptr<hostapi::QsLogin>& login = s.g_oLogin;
  const std::shared_ptr<hostapi::VelaLogin> host = login ? login->OldLogin() : nullptr;
  if (!host) throw std::runtime_error("the reservation's login has no host login");
  return *host;
}

}  // namespace

// The order of the tests matters: SA and EX count only outside production orders, and then the
// order type decides. "sa" in reserve mode gives SA03012501; the same subsystem for production
// orders with type 销售 gives ST03080101.
QString StockReservForm::SaveFunctionId(const QString& subId, const QString& orderType, bool reserve,
                                        bool forProductionOrders) {
  const QString sub = subId.toUpper();
  QString id;
  if (!forProductionOrders && sub == QLatin1String("SA"))
    id = reserve ? QStringLiteral("SA03012501") : QStringLiteral("SA03012502");
  else if (!forProductionOrders && sub == QLatin1String("EX"))
    id = reserve ? QStringLiteral("EX051401") : QStringLiteral("EX051402");
  else if (orderType == QStringLiteral("销售"))
    id = reserve ? QStringLiteral("ST03080101") : QStringLiteral("ST03080102");
  else
    id = reserve ? QStringLiteral("ST03080201") : QStringLiteral("ST03080202");
  return id;
}

QString StockReservForm::SaveFunctionId(bool reserve) const {
  const Session& s = session();
  const QString subId = hostLogin(s).cSub_Id();
  // A task id from the profile takes precedence; the fixed table is the fallback when the profile
  // gives none.
  if (std::optional<QString> id = profileTaskId(profile_, subId, reserve)) return *id;
  return SaveFunctionId(subId, s.g_cOrderType, reserve, s.g_bForMO);
}

bool StockReservForm::hasDemandRows() const {
  const hostapi::VouchList& mid = grid(QStringLiteral("ListMid"));
  // Row 0 is the heading, so data starts at row 1. A first row with a blank key counts as no data,
  // and the row count is checked before that cell is read.
  return mid.rows() > 1 && !mid.TextMatrix(1, QStringLiteral("keyid")).trimmed().isEmpty();
}

bool StockReservForm::mayDropRun() {
  // There is nothing to lose before loading, after unloading or without demand rows, so the clerk
  // is not asked. The grid is looked at last, once the form is known to be loaded.
  if (!loaded_ || unloaded_ || !hasDemandRows()) return true;
  return AskYes(userText("Wareside.Earmarklot.Workbench.AskCloseUnsaved"), ui::YesNo | ui::Question);
}

void StockReservForm::SaveReservation() {
  if (!hasDemandRows()) {
    ShowMessage(userText("Vela.ST.V870.00433"), ui::Information);
    return;
  }
  Session& s = session();
  // The mode is read once, so the task id, the progress text and the kind of save agree throughout
  // the run.
  const bool reserve = s.g_bReserveMode;
  // Cell input still open is ended before the save starts; the two lower grids take part in
  // reserve mode alone.
  grid(QStringLiteral("ListMid")).EndInput();
  if (reserve) {
    grid(QStringLiteral("ListbottomLeft")).EndInput();
    grid(QStringLiteral("Listbottomright")).EndInput();
  }
  hostapi::VelaLogin& login = hostLogin(s);
  const QString functionId = SaveFunctionId(reserve);
  // "-1" begins the host task and "0" ends it. If the begin is refused nothing is saved, and no
  // end call is due.
  if (!TaskBeginEnd(login, functionId, QStringLiteral("-1"))) return;
  ReservationDataSource& source = workbenchSource();
  // The save and the copy of the orders after it count on one window,
  // closed before any message.
  frmProgress window;
  // Declared after the window and so destroyed before it, which keeps the loan from outlasting the
  // window on every return and throw.
  LentProgress lent(source, window);
  bool saved = false;
  try {
    window.step(userText(reserve ? kReservSaveProgressKey : kReleaseSaveProgressKey));
    bool reserveFlag = reserve;
    saved = reserve ? source.ReservSave(reserveFlag, m_sErr) : source.ReleaseSave(m_sErr);
  } catch (...) {
    window.Unload();
    TaskBeginEnd(login, functionId, QStringLiteral("0"));  // a begun task is always ended
    throw;
  }
  // The task ends here for a refused save as well as a good one, before the result is looked at.
  TaskBeginEnd(login, functionId, QStringLiteral("0"));
  if (!saved) {
    window.Unload();
    ShowMessage(m_sErr, ui::Information);
    return;
  }
  // A run for production orders closes the form after the save, so the orders are not copied again
  // and nothing may touch the grids afterwards.
  if (s.g_bForMO) {
    window.Unload();
    ShowMessage(userText("Wareside.Earmarklot.Workbench.ReservedForOrders"), ui::Information);
    Unload();
    return;
  }
  window.step(userText(kOrderCopyProgressKey));
  // The save already stands at this point. If the copy fails, the clerk sees the error and the
  // grids are not refilled; m_sErr is cleared so the text does not turn up in a later step.
  if (!source.OpenFilter(s.g_sWhere, m_sErr)) {
    window.Unload();
    ShowMessage(m_sErr, ui::Information);
    m_sErr.clear();
    return;
  }
  window.Unload();
  InitData();
  if (s.g_frmReserv) s.g_frmReserv->ZOrder();
}

void StockReservForm::AutoAllocate() {
  if (!hasDemandRows()) return;
  Session& s = session();
  ReservationDataSource& source = workbenchSource();
  StepRows& rows = stepRows();
  hostapi::VouchList& mid = grid(QStringLiteral("ListMid"));
  if (!s.g_bReserveMode) {
    // A release that fails with a blank error text ends silently; one that succeeds without rows
    // leaves the grid as it was.
    if (!source.autoFillRelease(m_sErr, rows.m_rsResult)) {
      if (!m_sErr.trimmed().isEmpty()) ShowMessage(m_sErr, ui::Information);
      return;
    }
    if (workbench::noRows(rows.m_rsResult)) return;
    workbench::loadRows(mid, rows.m_rsResult);
    mid.InitHead(workbench::columnSet(s.g_oColSetUnReserve).getColInfo());
    // Every loaded row starts out selected, so the clerk takes away what should not be released.
    mid.SetColumnText(QStringLiteral("selcol"), QStringLiteral("Y"));
    SetGridFormats(mid);
    return;
  }
  // From here on the mode is reserve. Automatic allocation is refused while ChkNl is ticked or
  // once the last step is 3, before the data source is asked for anything.
  if (static_cast<QCheckBox*>(control(QStringLiteral("ChkNl")))->isChecked()) {
    ShowMessage(userText("Vela.ST.V870.00434"), ui::Information);
    return;
  }
  if (s.g_iLastStep == 3) {
    ShowMessage(userText("Vela.ST.V870.00435"), ui::Information);
    return;
  }
  if (!source.autoFillReservDetail(m_sErr, rows.m_rsInv, rows.m_rsResult, rows.m_rsDetail, s.g_bShowZeroResult,
                                   s.g_bShowZeroDetail)) {
    ShowMessage(m_sErr, ui::Information);
    return;
  }
  // Each entry ties a result to its grid and column set. The entries hold pointers, so the
  // recordsets just filled are used without being copied.
  const struct {
    db::Recordset* rs;
    const char* grid;
    const std::shared_ptr<hostapi::ColumnSetService>* columns;
  } loads[] = {{&rows.m_rsInv, "ListMid", &s.g_oColSetPreReserv},
               {&rows.m_rsResult, "ListbottomLeft", &s.g_oColSetReserved},
               {&rows.m_rsDetail, "Listbottomright", &s.g_oColSetReservedFP}};
  bool stockLoaded = false;
  for (const auto& load : loads) {
    if (workbench::noRows(*load.rs)) continue;  // an empty result leaves its grid as it was
    // Set only past the check for an empty result, so it means that ListbottomLeft really got new
    // rows.
    stockLoaded = stockLoaded || load.rs == &rows.m_rsResult;
    hostapi::VouchList& list = grid(QString::fromLatin1(load.grid));
    workbench::loadRows(list, *load.rs);
    list.InitHead(workbench::columnSet(*load.columns).getColInfo());
    SetGridFormats(list);
  }
  hostapi::VouchList& stock = grid(QStringLiteral("ListbottomLeft"));
  // Stock rows kept from before keep their current row.
  if (stockLoaded && stock.rows() > 1) {
    // The first data row is made current and its handler called directly, so what depends on the
    // stock row follows the new rows.
    stock.setRow(1);
    ListbottomLeft_RowChanged();
  }
}

}  // namespace earmarklot
