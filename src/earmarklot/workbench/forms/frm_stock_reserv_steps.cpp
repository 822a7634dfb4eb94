// The step bar: the reservation and release steps, and the reload of the
// work grids after a step.

#include "earmarklot/workbench/forms/frm_stock_reserv_work.h"

#include "earmarklot/run/frm_progress.h"

#include "common/module/pass_over.h"
#include "platform/ui/services.h"
#include "platform/values/dates.h"
#include "platform/values/format.h"
#include "platform/values/quoting.h"
#include "platform/values/values.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <limits>

namespace earmarklot {
namespace {

bool ticked(QWidget* box) { return static_cast<QCheckBox*>(box)->isChecked(); }

// The level typed in the level box: a whole number from 0 up, or none.
std::optional<int> bomLevel(const QString& typed) {
  const std::optional<qlonglong> level = values::wholeId(typed);
  if (!level || *level < 0 || *level > std::numeric_limits<short>::max()) return std::nullopt;
  return static_cast<int>(*level);
}

}  // namespace

StockReservForm::StepRows& StockReservForm::stepRows() {
  if (!stepRows_) stepRows_ = std::make_shared<StepRows>();
  return *stepRows_;
}

void StockReservForm::AllStepButton_Click() {
  const long step = session().g_bReserveMode ? profile_.allStepCode : 4;
  if (ReservationStepRunner(step, 0)) session().g_iLastStep = step;
}

void StockReservForm::EndStepButton_Click() {
  if (ReservationStepRunner(2, 0)) session().g_iLastStep = 2;
}

void StockReservForm::SigleStepButton_Click() {
  if (!session().g_bReserveMode) {
    if (ReservationStepRunner(5, 0)) session().g_iLastStep = 5;
    return;
  }
  const std::optional<int> level =
      bomLevel(static_cast<QLineEdit*>(control(QStringLiteral("BomStep")))->text().trimmed());
  if (!level) {
    ShowMessage(userText("Vela.ST.V870.00432"), ui::Information);
    return;
  }
  if (ReservationStepRunner(1, *level)) session().g_iLastStep = 1;
}

void StockReservForm::BomStep_EntryEnded() {
  auto* box = static_cast<QLineEdit*>(control(QStringLiteral("BomStep")));
  const QString typed = box->text().trimmed();
  if (typed.isEmpty() || bomLevel(typed)) return;
  ShowMessage(userText("Vela.ST.V870.00424"), ui::Information);
  box->clear();
}

// The warehouse box's codes as an SQL in-list, each code a literal whose
// quotes are doubled, so that no code can change the statement.
QString StockReservForm::warehouseCondition() const {
  if (session().g_bForMO) return {};
  const QString codes = static_cast<QLineEdit*>(control(QStringLiteral("tWHCode")))->text();
  if (codes.isEmpty()) return {};
  return QLatin1Char('(') + values::sqlLiteralList(codes.split(QLatin1Char(','))) + QLatin1Char(')');
}

// An unexpected error (a failing grid call) ends the run where it stands,
// without a message, as refused: the grids already reloaded keep their rows.
// A database fault is no such error: it reaches the clerk.
bool StockReservForm::ReservationStepRunner(long iStep, int iLevel) {
  bool done = false;
  modsvc::passOver([&] { done = runStep(iStep, iLevel); });
  return done;
}

bool StockReservForm::runStep(long iStep, int iLevel) {
  Session& s = session();
  if (ticked(control(QStringLiteral("ChkNl"))) && iStep == 3 && s.g_bReserveMode &&
      !AskYes(userText("Vela.ST.V870.00436"), ui::YesNo | ui::Question))
    return false;
  StepRows& rows = stepRows();
  rows.m_rsInv = db::Recordset();
  rows.m_rsResult = db::Recordset();
  rows.m_rsDetail = db::Recordset();
  if (grid(QStringLiteral("ListtopRight")).rows() <= 1 && !s.g_bForMO) return true;
  const QString dateText = static_cast<QLineEdit*>(control(QStringLiteral("sBomDate")))->text().trimmed();
  if (dateText.isEmpty() && !s.g_bForMO && profile_.conditionControls) {
    ShowMessage(userText("Vela.ST.V870.00437"), ui::Information);
    return true;
  }
  const QString condition = warehouseCondition();
  ReservationDataSource& source = workbenchSource();
  // One window for the whole step, the reload of the grids included: shown
  // by the step's first report, closed before any message.
  frmProgress window;
  LentProgress lent(source, window);
  const auto tell = [&](const QString& message) {
    window.Unload();
    ShowMessage(message, ui::Information);
  };

  if (!s.g_bReserveMode) {
    window.step(userText(kReleaseListProgressKey));
    if (!source.StockRelease(iStep, condition, m_sErr)) {
      tell(m_sErr);
      return true;
    }
    window.step(userText(kListsProgressKey));
    StatementCount loaded(&window, 2);
    if (!source.getReleaseResultDate(m_sErr, rows.m_rsResult, QString())) {
      tell(m_sErr);
      return true;
    }
    loaded.next();
    hostapi::VouchList& mid = grid(QStringLiteral("ListMid"));
    const QString sort = mid.SortString();
    workbench::loadRows(mid, rows.m_rsResult);
    mid.InitHead(workbench::columnSet(s.g_oColSetUnReserve).getColInfo());
    SetGridFormats(mid);
    mid.setSortString(sort);
    loaded.next();
    return true;
  }

  // The date goes to the source in one form whatever the clerk's locale.
  QString bomDate;
  if (!dateText.isEmpty()) {
    const QDate date = values::dateOf(QVariant(dateText));
    if (!date.isValid()) return false;  // no date: the step does not run
    bomDate = values::format(date, QStringLiteral("yyyy-mm-dd"));
  }
  const bool borrow = ticked(control(QStringLiteral("ChkNl"))) && iStep != 3;
  m_sErr.clear();
  source.StockResverv(iStep, bomDate, condition, m_sErr, iLevel, borrow);
  if (!m_sErr.isEmpty()) {
    tell(m_sErr);
    return true;
  }
  const bool showAll = ticked(control(QStringLiteral("ChkShowAll")));
  window.step(userText(kListsProgressKey));
  // Each list read and each grid loaded.
  StatementCount loaded(&window, showAll ? 6 : 4);
  if (!source.getReservInvDate(m_sErr, rows.m_rsInv, QString())) {
    tell(m_sErr);
    return true;
  }
  loaded.next();
  if (!source.getReservResultDate(m_sErr, rows.m_rsResult, QString(), s.g_bShowZeroResult)) {
    tell(m_sErr);
    return true;
  }
  loaded.next();
  hostapi::VouchList& mid = grid(QStringLiteral("ListMid"));
  QString sort = mid.SortString();
  workbench::loadRows(mid, rows.m_rsInv);
  hostapi::ColumnSetService& demandColumns = workbench::columnSet(s.g_oColSetPreReserv);
  mid.InitHead(demandColumns.getColInfo());
  mid.setSortString(sort);
  source.setInvListCols(demandColumns.GetSqlString());
  SetGridFormats(mid);
  loaded.next();

  hostapi::VouchList& stock = grid(QStringLiteral("ListbottomLeft"));
  sort = stock.SortString();
  workbench::loadRows(stock, rows.m_rsResult);
  stock.InitHead(workbench::columnSet(s.g_oColSetReserved).getColInfo());
  SetGridFormats(stock);
  stock.setSortString(sort);
  loaded.next();

  hostapi::VouchList& allocation = grid(QStringLiteral("Listbottomright"));
  hostapi::ColumnSetService& allocationColumns = workbench::columnSet(s.g_oColSetReservedFP);
  if (showAll) {
    if (!source.getReservDetailDate(m_sErr, rows.m_rsDetail, QString(), s.g_bShowZeroDetail)) {
      tell(m_sErr);
      return true;
    }
    loaded.next();
    sort = allocation.SortString();
    workbench::loadRows(allocation, rows.m_rsDetail);
    allocation.InitHead(allocationColumns.getColInfo());
    SetGridFormats(allocation);
    allocation.setSortString(sort);
    loaded.next();
    return true;
  }
  sort = allocation.SortString();
  allocation.SetVchLstRst(nullptr);
  allocation.InitHead(allocationColumns.getColInfo());
  allocation.setSortString(sort);
  window.Unload();
  if (stock.rows() > 1) {
    stock.setRow(1);
    ListbottomLeft_RowChanged();
  }
  return true;
}

}  // namespace earmarklot
