// Ticks and display filters: the routines that write the ticks into the work
// tables, the grids' tick toggles and select-all boxes, and the four check
// boxes of the workbench.

#include "earmarklot/workbench/forms/frm_stock_reserv_form.h"
#include "earmarklot/workbench/forms/frm_stock_reserv_ticks.h"

#include "common/module/pass_over.h"
#include "common/module/texts.h"
#include "common/sql/statements.h"
#include "earmarklot/mod_public.h"
#include "earmarklot/session.h"
#include "earmarklot/source/reservation_data_source.h"
#include "hostapi/colset.h"
#include "hostapi/host_helper.h"
#include "hostapi/login.h"
#include "hostapi/services.h"
#include "hostapi/vouch_list.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/ui/services.h"

#include <QCheckBox>
#include <QDialog>
#include <QPushButton>

#include <stdexcept>

namespace earmarklot {
namespace {

QString selectionSql(const QString& table, const QString& setPart, const QString& where) {
  QString sql = QStringLiteral(" update ") + table + setPart;
  if (!where.isEmpty()) sql += QStringLiteral(" and ") + where;
  return sql;
}

QString tickSet(bool select) {
  return select ? QStringLiteral(" set selcol=N'Y' where 1=1 ") : QStringLiteral(" set selcol=N'' where 1=1 ");
}

QString resultSelectSet(bool select) {
  return select ? QStringLiteral(" set selcol=N'Y',yfpqty=iquantity,yfpnum=inum where 1=1 ")
                : QStringLiteral(" set selcol=N'',yfpqty=0,yfpnum=0 where 1=1 ");
}

}  // namespace

// The grid's listener: its ticks and its select-all box reach the form by
// the grid's name, each through the form's guard.
class StockReservForm::SelectionEvents final : public hostapi::VouchListEvents {
 public:
  SelectionEvents(StockReservForm& form, QString gridName) : form_(form), name_(std::move(gridName)) {}
  void SelectClick(bool selected) override {
    form_.guard([&] {
      hostapi::VouchList& list = form_.grid(name_);
      const int row = list.Row();
      // Nothing was written: the row's tick goes back to what it was.
      const auto putBack = [&] { list.setTextMatrix(row, 0, selected ? QString() : QStringLiteral("Y")); };
      try {
        form_.ListSelectClick(name_, selected);
      } catch (const KeyRefused&) {
        putBack();
        throw;
      } catch (const TickNotWritten&) {
        putBack();
        throw;
      }
    });
  }
  void SelectAll(bool selected, bool& /*isOverWrite*/) override {
    form_.guard([&] { form_.ListSelectAll(name_, selected); });
  }

 private:
  StockReservForm& form_;
  QString name_;
};

void StockReservForm::wireSelectionEvents() {
  for (const char* name : {"ListTopLeft", "ListtopRight", "ListMid", "ListbottomLeft", "Listbottomright"}) {
    auto events = std::make_shared<SelectionEvents>(*this, QString::fromLatin1(name));
    listenTo(QString::fromLatin1(name), events.get());
    selectionEvents_.push_back(std::move(events));
  }
  // A box's click also runs when code sets its value.
  const std::pair<const char*, void (StockReservForm::*)()> boxes[] = {
      {"ChkShowAll", &StockReservForm::ChkShowAll_Click},
      {"KoCheckBoxFP", &StockReservForm::KoCheckBoxFP_Click},
      {"KoCheckBoxJG", &StockReservForm::KoCheckBoxJG_Click},
      {"ChkNl", &StockReservForm::ChkNl_Click}};
  for (const auto& [name, handler] : boxes)
    QObject::connect(static_cast<QCheckBox*>(control(QString::fromLatin1(name))), &QCheckBox::toggled, window_,
                     [this, handler = handler] { guard([&] { (this->*handler)(); }); });
  QObject::connect(static_cast<QPushButton*>(control(QStringLiteral("ctlCommandButton1"))), &QPushButton::clicked,
                   window_, [this] { guard([this] { ctlCommandButton1_Click(); }); });
}

// ---- the selection routines ----------------------------------------------------

void StockReservForm::runSelection(const QString& table, const QString& setPart, const QString& where) {
  const QString sql = selectionSql(table, setPart, where);
  // A tick the table did not take would have the run and the save work on
  // other rows than the grid shows: a database fault reaches the clerk.
  modsvc::passOver([&] {
    db::Connection conn = workbenchLogin().AccountConnection();
    conn.Execute(sql);
  });
}

void StockReservForm::UpdateBodySelect(const QString& where, bool select) {
  runSelection(workbenchSource().OrderBodyTable(), tickSet(select), where);
}

void StockReservForm::UpdateHeadSelect(const QString& where, bool select) {
  runSelection(workbenchSource().OrderHeadTable(), tickSet(select), where);
}

// The run and the save read the ticks from the tables: a grid that showed a
// tick the tables did not take would have them work on other rows than the
// clerk sees. So a tick is written whole or not at all (a head's with its
// lines in one transaction), and one that is not taken, for a fault or a
// refusal, is told with its reason and goes back in the grid.
void StockReservForm::writeTick(const QStringList& tables, const QString& where, bool select) {
  try {
    const QString resultTable = workbenchSource().ReservResultTable();
    db::Connection conn = workbenchLogin().AccountConnection();
    const auto write = [&] {
      for (const QString& table : tables)
        conn.Execute(selectionSql(table, table == resultTable ? resultSelectSet(select) : tickSet(select), where));
    };
    if (tables.size() > 1)
      accountsql::inTransaction(conn, write);
    else
      write();
  } catch (const std::exception& e) {
    throw TickNotWritten(modsvc::hostText(QStringLiteral("Wareside.Earmarklot.Workbench.TickNotWritten"))
                             .arg(QString::fromUtf8(e.what()))
                             .toStdString());
  }
}

void StockReservForm::UpdateResultSelect(const QString& where, bool select) {
  runSelection(workbenchSource().ReservResultTable(), resultSelectSet(select), where);
}

// ---- tick toggles and select-all -------------------------------------------------

void StockReservForm::ListSelectClick(const QString& gridName, bool selected) {
  Session& s = session();
  const QString name = gridName.toLower();
  if (name == QLatin1String("listtopleft")) {
    HeadSelectChanged(selected, grid(gridName).Row());
  } else if (name == QLatin1String("listtopright")) {
    hostapi::VouchList& lines = grid(gridName);
    const qlonglong key = cellKey(lines.TextMatrix(lines.Row(), profile_.lineTickKey));
    writeTick({workbenchSource().OrderBodyTable()}, keyCondition(profile_.lineWorkKey.toLatin1().constData(), key),
              selected);
  } else if (name == QLatin1String("listmid")) {
    if (s.g_bReserveMode) return;
    hostapi::VouchList& mid = grid(gridName);
    const int row = mid.Row();
    const qlonglong key = cellKey(mid.TextMatrix(row, QStringLiteral("keyid")));
    // The row's quantity to release is what the save reads from the table:
    // a tick the table did not take leaves the cells unchanged.
    writeTick({workbenchSource().ReservResultTable()}, keyCondition("keyid", key), selected);
    mid.setTextMatrix(row, QStringLiteral("yfpqty"),
                      selected ? mid.TextMatrix(row, QStringLiteral("iquantity")) : QStringLiteral("0"));
    mid.setTextMatrix(row, QStringLiteral("yfpnum"),
                      selected ? mid.TextMatrix(row, QStringLiteral("inum")) : QStringLiteral("0"));
    mid.Refresh();
  } else if (name == QLatin1String("listbottomright")) {
    // The allocation of the last step no longer stands: the lower grids are
    // emptied, their rows stay in the work tables.
    clearLowerGrids();
  }
}

void StockReservForm::ListSelectAll(const QString& gridName, bool selected) {
  const QString name = gridName.toLower();
  if (name != QLatin1String("listtopleft") && name != QLatin1String("listtopright") && name != QLatin1String("listmid"))
    return;
  m_sActiveList = gridName;
  ButtonClick(selected ? QStringLiteral("tlbSel") : QStringLiteral("tlbUnsel"));
}

// ---- the display check boxes -----------------------------------------------------

void StockReservForm::ChkShowAll_Click() { reloadAllocationRows(); }

void StockReservForm::KoCheckBoxFP_Click() { reloadAllocationRows(); }

void StockReservForm::reloadAllocationRows() {
  Session& s = session();
  hostapi::VouchList& detail = grid(QStringLiteral("Listbottomright"));
  hostapi::VouchList& stock = grid(QStringLiteral("ListbottomLeft"));
  const QString sort = detail.SortString();
  s.g_bShowZeroDetail = static_cast<QCheckBox*>(control(QStringLiteral("KoCheckBoxFP")))->isChecked();
  // With no stock rows the allocation grid waits for the next query.
  if (!(stock.rows() > 1 && !stock.TextMatrix(1, QStringLiteral("keyid")).isEmpty())) return;
  // Every allocation row when the box shows all; else those of the current
  // stock row (all of them when it has no key). A key is read only when it
  // is used.
  QString where;
  const int row = stock.Row();
  if (row != 0 && !static_cast<QCheckBox*>(control(QStringLiteral("ChkShowAll")))->isChecked()) {
    const QString key = stock.TextMatrix(row, QStringLiteral("keyid"));
    if (!key.isEmpty()) where = keyCondition("stockkeyid", cellKey(key));
  }
  QString error;
  db::Recordset rs;
  if (!workbenchSource().getReservDetailDate(error, rs, where, s.g_bShowZeroDetail)) {
    ShowMessage(error, ui::Information);
    return;
  }
  detail.SetVchLstRst(&rs);
  if (s.g_oColSetReservedFP) detail.InitHead(s.g_oColSetReservedFP->getColInfo());
  SetGridFormats(detail);
  detail.setSortString(sort);
}

void StockReservForm::KoCheckBoxJG_Click() {
  // A grid call that fails leaves the stock grid as it was.
  modsvc::passOver([&] {
    Session& s = session();
    s.g_bShowZeroResult = static_cast<QCheckBox*>(control(QStringLiteral("KoCheckBoxJG")))->isChecked();
    QString error;
    db::Recordset rs;
    if (!workbenchSource().getReservResultDate(error, rs, QString(), s.g_bShowZeroResult)) return;
    hostapi::VouchList& stock = grid(QStringLiteral("ListbottomLeft"));
    const QString sort = stock.SortString();
    stock.SetVchLstRst(&rs);
    if (s.g_oColSetReserved) stock.InitHead(s.g_oColSetReserved->getColInfo());
    SetGridFormats(stock);
    stock.setSortString(sort);
  });
}

void StockReservForm::ChkNl_Click() {
  // A failing step is passed over: the grids stay as it left them.
  modsvc::passOver([&] {
    if (m_bNlReverting) {
      // The click that putting the box back raised.
      m_bNlReverting = false;
      return;
    }
    if (!hasDataRow(grid(QStringLiteral("ListMid")))) return;
    const bool agreed = AskYes(modsvc::hostText(QStringLiteral("Vela.ST.V870.00425")), ui::YesNo | ui::Question);
    auto* box = static_cast<QCheckBox*>(control(QStringLiteral("ChkNl")));
    if (!agreed) {
      m_bNlReverting = true;
      box->setChecked(!box->isChecked());
      return;
    }
    // The demand, stock and allocation rows no longer answer the switch; the
    // clerk runs the step again to refill them.
    Session& s = session();
    if (s.g_oColSetPreReserv) emptyGrid(QStringLiteral("ListMid"), *s.g_oColSetPreReserv);
    if (s.g_oColSetReserved) emptyGrid(QStringLiteral("ListbottomLeft"), *s.g_oColSetReserved);
    if (s.g_oColSetReservedFP) emptyGrid(QStringLiteral("Listbottomright"), *s.g_oColSetReservedFP);
  });
}

}  // namespace earmarklot
