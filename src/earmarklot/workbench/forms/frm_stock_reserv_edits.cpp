// The clerk's edits of the demand, stock and allocation grids, the write-back
// of what the data source returns, and the locks and reloads of a row change.

#include "earmarklot/workbench/forms/frm_stock_reserv_work.h"

#include "common/module/pass_over.h"

#include "hostapi/login.h"
#include "platform/ui/services.h"
#include "platform/values/values.h"

#include <QCheckBox>
#include <QHash>
#include <QLineEdit>
#include <QPushButton>

#include <optional>
#include <vector>

namespace earmarklot {
namespace {

// How a returned field reaches its cell.
enum class As { Number, Text, TextUnlessNull };
// One column of a writeBack call: the same name is looked up as a field in the returned record set
// and as a column in the grid.
struct Written {
  const char* column;
  As as;
};

// TextUnlessNull reads like Text here, because writeBack has already skipped the null fields of
// such a column.
QString cellText(const db::Field& field, As as) {
  if (as == As::Number) return values::text(SqlStr(field));
  return values::text(field.Value());
}

// Writes the listed fields of the returned rows into the grid's rows of the
// same "keyid" (only `onlyRow` when it is a data row); of several records of
// one key the last wins (the bulk write keeps the order of its items). One
// pass over the records, one bulk write per column, one refresh, whatever
// the length of the grid.
void writeBack(hostapi::VouchList& list, db::Recordset& rs, const std::vector<Written>& columns, int onlyRow = 0) {
  // With no returned rows the cells keep their text, and only the refresh at the end still runs.
  if (!workbench::noRows(rs)) {
    QHash<QString, int> rowOfKey;
    // With a data row given, the map holds that row's key alone, so returned records of other keys
    // find no row and are dropped. Row 0 is no data row and therefore means the whole grid.
    if (onlyRow > 0)
      rowOfKey.insert(list.TextMatrix(onlyRow, QStringLiteral("keyid")), onlyRow);
    else
      rowOfKey = list.RowsByKey(QStringLiteral("keyid"));
    // The key and the other fields are fetched once and read again after each MoveNext, so the
    // loop relies on a field showing the value of the current record.
    const db::Field key = rs.Fields(QStringLiteral("keyid"));
    // A column that the record set lacks gets an empty slot instead of being left out, so that
    // index c means the same column in columns, fields, rows and texts.
    std::vector<std::optional<db::Field>> fields;
    for (const Written& w : columns) {
      const QString name = QString::fromLatin1(w.column);
      fields.push_back(rs.Fields().Exists(name) ? std::optional<db::Field>(rs.Fields(name)) : std::nullopt);
    }
    // For each column, rows[c] and texts[c] grow together: the text at position i belongs to the
    // row at position i. Both pushes below must stay paired.
    std::vector<std::vector<int>> rows(columns.size());
    std::vector<QStringList> texts(columns.size());
    rs.MoveFirst();
    while (!rs.Eof()) {
      // Keys are compared as text, so a record matches only when its key prints exactly as the
      // grid's keyid cell shows it.
      const auto found = rowOfKey.constFind(values::text(key.Value()));
      if (found != rowOfKey.cend()) {
        for (std::size_t c = 0; c < columns.size(); ++c) {
          if (!fields[c]) continue;
          // Skipping a null before either list grows leaves the cell's present text standing.
          if (columns[c].as == As::TextUnlessNull && fields[c]->Value().isNull()) continue;
          rows[c].push_back(found.value());
          texts[c] << cellText(*fields[c], columns[c].as);
        }
      }
      rs.MoveNext();
    }
    // A column for which no record gave a value is not written at all.
    for (std::size_t c = 0; c < columns.size(); ++c)
      if (!rows[c].empty()) list.SetCellTexts(QString::fromLatin1(columns[c].column), rows[c], texts[c]);
  }
  list.Refresh();
}

// The number of an edit ("" is 0); a text that is no number is refused with
// its text shown, a negative number with the text of `negativeKey`.
std::optional<double> editedQuantity(const StockReservForm& form, QString& newValue, const QString& oldValue,
                                     const char* negativeKey) {
  // On success newValue stays as typed: " 5 " returns 5 but keeps its blanks, and an empty text
  // returns 0 but stays empty. On refusal newValue is back at oldValue and the clerk has been
  // told, so a caller only has to return.
  const QString typed = newValue.trimmed();
  const std::optional<double> number = typed.isEmpty() ? std::optional<double>(0.0) : values::toNumber(typed);
  if (!number) {
    // The typed text is copied first, since the next line overwrites newValue and the message has
    // to show what was entered.
    const QString shown = newValue;
    newValue = oldValue;
    ShowMessage(form.userText("Wareside.Earmarklot.Workbench.NotANumber").arg(shown), ui::Information);
    return std::nullopt;
  }
  // Zero passes; only values below it are refused.
  if (*number < 0) {
    newValue = oldValue;
    ShowMessage(form.userText(negativeKey), ui::Information);
    return std::nullopt;
  }
  return number;
}

// The row's key as a whole number; a row whose key is none takes no edit.
std::optional<long> rowKey(const StockReservForm& form, hostapi::VouchList& list, int row, QString& newValue,
                           const QString& oldValue) {
  // Follows the same contract as editedQuantity: an empty result means that the old value is
  // restored and the message shown.
  const QString key = list.TextMatrix(row, QStringLiteral("keyid"));
  const std::optional<qlonglong> id = values::wholeId(key);
  if (!id) {
    newValue = oldValue;
    ShowMessage(form.userText("Wareside.Earmarklot.Workbench.RowKeyNotWhole").arg(key), ui::Information);
    return std::nullopt;
  }
  return static_cast<long>(*id);
}

// Puts the old value back and shows the data source's reason. With unlessBlank set, a blank reason
// is passed over in silence; without it the message box appears even when the text is empty.
void refuse(QString& newValue, const QString& oldValue, const QString& error, bool unlessBlank) {
  newValue = oldValue;
  if (!unlessBlank || !error.trimmed().isEmpty()) ShowMessage(error, ui::Information);
}

// The cast is unchecked, so the widget handed in must really be a QCheckBox.
bool isTicked(QWidget* box) { return static_cast<QCheckBox*>(box)->isChecked(); }

}  // namespace

// ---- cell edits -----------------------------------------------------------------

void StockReservForm::ListbottomLeft_CellValueChanged(int row, int col, QString& newValue, const QString& oldValue) {
  // One accepted quantity changes three grids. The data source returns the demand rows, the stock
  // row and the allocation rows; the first two are written into existing cells, while the
  // allocation grid is loaded anew.
  hostapi::VouchList& stock = grid(QStringLiteral("ListbottomLeft"));
  // The quantity to allocate from the stock row is its only edit.
  if (stock.GetColName(col).toLower() != QLatin1String("yfpqty")) {
    newValue = oldValue;
    return;
  }
  const std::optional<double> qty = editedQuantity(*this, newValue, oldValue, "Vela.ST.V870.00426");
  if (!qty) return;
  // A row without an inventory code takes no quantity, and the edit is undone without a message.
  if (stock.TextMatrix(row, QStringLiteral("cinvcode")).isEmpty()) {
    newValue = oldValue;
    return;
  }
  const std::optional<long> key = rowKey(*this, stock, row, newValue, oldValue);
  if (!key) return;
  db::Recordset inv, result, detail;
  // Nothing in the grids has been changed up to this call, so a refusal only has to restore the
  // edited cell.
  if (!workbenchSource().updateReservResultQty(*key, *qty, m_sErr, inv, result, detail)) {
    refuse(newValue, oldValue, m_sErr, true);
    return;
  }
  // No row is given, so every demand row whose key comes back is updated, not just the current
  // one.
  writeBack(grid(QStringLiteral("ListMid")), inv, {{"yfpqty", As::Number}, {"ylcyqty", As::Number}});
  writeBack(stock, result, {{"yfpqty", As::Number}, {"yfpnum", As::Number}}, row);
  // The cell is read back after the write, so the quantity the source settled on wins over the
  // typed one: with 10 typed and 8 returned, the edit ends as 8. Reading it before writeBack would
  // bring back the earlier text.
  newValue = stock.TextMatrix(row, col);
  hostapi::VouchList& allocation = grid(QStringLiteral("Listbottomright"));
  // The rows go in first, then the column heads and the formats, the same sequence as when
  // ListbottomLeft_RowChanged reloads this grid.
  workbench::loadRows(allocation, detail);
  allocation.InitHead(workbench::columnSet(session().g_oColSetReservedFP).getColInfo());
  SetGridFormats(allocation);
}

void StockReservForm::Listbottomright_CellValueChanged(int row, int col, QString& newValue, const QString& oldValue) {
  // Three columns can be edited and share one path; an edit in any other column is undone.
  hostapi::VouchList& allocation = grid(QStringLiteral("Listbottomright"));
  const QString column = allocation.GetColName(col).toLower();
  if (column != QLatin1String("bcylqty") && column != QLatin1String("bcylnum") &&
      column != QLatin1String("iinvexchrate")) {
    newValue = oldValue;
    return;
  }
  // The exchange rate passes the same check as the quantities, so a blank rate goes on as 0 and a
  // negative one is refused with the quantity message.
  const std::optional<double> qty = editedQuantity(*this, newValue, oldValue, "Vela.ST.V870.00426");
  if (!qty) return;
  const std::optional<long> key = rowKey(*this, allocation, row, newValue, oldValue);
  if (!key) return;
  db::Recordset inv, result, detail;
  // The number alone does not say what it measures: the lower-case column name tells the source
  // which of the three columns was typed.
  if (!workbenchSource().updateReservDetailQty(*key, *qty, m_sErr, inv, result, detail, column)) {
    refuse(newValue, oldValue, m_sErr, true);
    return;
  }
  writeBack(grid(QStringLiteral("ListMid")), inv, {{"yfpqty", As::Number}, {"ylcyqty", As::Number}});
  // The row number of this edit belongs to the allocation grid, so the stock rows are found by
  // their keys and no row is passed.
  writeBack(grid(QStringLiteral("ListbottomLeft")), result, {{"yfpqty", As::Number}, {"yfpnum", As::Number}});
  // All three columns are written whichever one was typed. A rate that comes back null leaves the
  // rate cell as it is.
  writeBack(allocation, detail,
            {{"bcylqty", As::Number}, {"bcylnum", As::Number}, {"iinvexchrate", As::TextUnlessNull}}, row);
  newValue = allocation.TextMatrix(row, col);
}

void StockReservForm::ListMid_CellValueChanged(int row, int col, QString& newValue, const QString& oldValue) {
  hostapi::VouchList& mid = grid(QStringLiteral("ListMid"));
  // This holds for both modes: a row without an inventory code takes neither a date nor a
  // quantity.
  if (mid.TextMatrix(row, QStringLiteral("cinvcode")).isEmpty()) {
    newValue = oldValue;
    return;
  }
  const QString column = mid.GetColName(col).toLower();
  ReservationDataSource& source = workbenchSource();
  if (session().g_bReserveMode) {
    if (column == QLatin1String("reservdvdate")) {
      // The date goes to the source as typed, with no check here, and an accepted text stays in
      // the cell unchanged. A refusal is always shown, even with an empty reason.
      const std::optional<long> key = rowKey(*this, mid, row, newValue, oldValue);
      if (!key) return;
      if (!source.updateReservdvDate(*key, QVariant(newValue), m_sErr)) refuse(newValue, oldValue, m_sErr, false);
      return;
    }
    // The reservation quantity is the demand row's only other edit.
    if (column != QLatin1String("bcylqty")) {
      newValue = oldValue;
      return;
    }
    const std::optional<double> qty = editedQuantity(*this, newValue, oldValue, "Vela.ST.V870.00426");
    if (!qty) return;
    const std::optional<long> key = rowKey(*this, mid, row, newValue, oldValue);
    if (!key) return;
    db::Recordset inv;
    if (!source.updateReservInvQty(*key, *qty, m_sErr, inv)) {
      refuse(newValue, oldValue, m_sErr, false);
      return;
    }
    // The edited bcylqty is not among the columns written back, so the cell keeps the typed text.
    writeBack(mid, inv, {{"ylcyqty", As::Number}, {"wylqty", As::Text}}, row);
    // An empty entry was sent as 0, so the cell has to show 0 as well.
    if (newValue.trimmed().isEmpty()) newValue = QStringLiteral("0");
    return;
  }
  // Release mode: the quantity to release.
  if (column != QLatin1String("yfpqty")) {
    newValue = oldValue;
    return;
  }
  // Releasing uses the same number check, but a negative quantity has its own message.
  const std::optional<double> qty = editedQuantity(*this, newValue, oldValue, "Vela.ST.V870.00427");
  if (!qty) return;
  const std::optional<long> key = rowKey(*this, mid, row, newValue, oldValue);
  if (!key) return;
  db::Recordset inv;
  if (!source.updateReleaseResultQty(*key, *qty, m_sErr, inv)) {
    refuse(newValue, oldValue, m_sErr, true);
    return;
  }
  // The row is ticked only after the source has accepted the quantity, so a refused edit leaves
  // the tick as it was. An accepted 0 ticks it too.
  mid.setTextMatrix(row, QStringLiteral("selcol"), QStringLiteral("Y"));
  writeBack(mid, inv, {{"yfpnum", As::Number}}, row);
  if (newValue.trimmed().isEmpty()) newValue = QStringLiteral("0");
}

// ---- row changes ------------------------------------------------------------------

void StockReservForm::ListbottomLeft_RowChanged() {
  hostapi::VouchList& stock = grid(QStringLiteral("ListbottomLeft"));
  const int row = stock.Row();
  if (row == 0) return;
  Session& s = session();
  // Data rows run from 1 to rows() - 1, so a row equal to rows() holds no data and is locked. The
  // lock is set before the returns below because it applies in release mode and with all records
  // shown too.
  stock.LockCell(row == stock.rows() || s.g_iLastStep == 3, QStringLiteral("yfpqty"), row);
  // From here on the allocation grid is narrowed to the current stock row, which is wanted only in
  // reserve mode and while the box for all records is unticked.
  if (isTicked(control(QStringLiteral("ChkShowAll"))) || !s.g_bReserveMode) return;
  const QString key = stock.TextMatrix(row, QStringLiteral("keyid"));
  // The key cell may hold this display text instead of a key; such a row has no allocations to
  // fetch.
  if (key.isEmpty() || key == userText("Vela.ST.KoStKcView.00087")) return;
  const std::optional<qlonglong> id = values::wholeId(key);
  if (!id) return;  // no stock row of the work table has such a key
  StepRows& rows = stepRows();
  // The condition is built from the parsed number, not from the cell's text: a key cell of 42
  // gives "stockkeyid = 42".
  if (!workbenchSource().getReservDetailDate(
          m_sErr, rows.m_rsDetail, QStringLiteral("stockkeyid = ") + QString::number(*id), s.g_bShowZeroDetail)) {
    ShowMessage(m_sErr, ui::Information);
    return;
  }
  hostapi::VouchList& allocation = grid(QStringLiteral("Listbottomright"));
  // Input still open in the allocation grid has to end before its rows are replaced underneath it.
  allocation.EndInput();
  workbench::loadRows(allocation, rows.m_rsDetail);
  allocation.InitHead(workbench::columnSet(s.g_oColSetReservedFP).getColInfo());
  SetGridFormats(allocation);
}

void StockReservForm::Listbottomright_RowChanged() {
  hostapi::VouchList& allocation = grid(QStringLiteral("Listbottomright"));
  const int row = allocation.Row();
  if (row < 1) return;
  // The position past the last data row has no record behind it, so all three editable columns are
  // locked and no query is made.
  if (row == allocation.rows()) {
    for (const char* column : {"bcylqty", "bcylnum", "iinvexchrate"})
      allocation.LockCell(true, QString::fromLatin1(column), row);
    return;
  }
  allocation.LockCell(false, QStringLiteral("bcylqty"), row);
  // The row's unit-group type: 0 (none found too) allows the quantity only,
  // 1 the number as well, any other type the rate too.
  long groupType = 0;
  // The type is read from the work table for the row's key. A row without a whole-number key skips
  // the query and keeps type 0, the most restrictive case.
  if (const std::optional<qlonglong> id = values::wholeId(allocation.TextMatrix(row, QStringLiteral("keyid")))) {
    const std::shared_ptr<hostapi::QsLogin>& login = session().g_oLogin;
    if (!login) throw std::runtime_error("the reservation has no login");
    db::Recordset rs;
    rs.Open(QStringLiteral("select igrouptype from ") + workbenchSource().ReservDetailTable() +
                QStringLiteral(" where keyid=") + QString::number(*id),
            login->AccountConnection(), db::adOpenStatic, db::adLockReadOnly);
    if (!(rs.Bof() && rs.Eof())) groupType = static_cast<long>(values::val(values::text(rs.Fields(0).Value())));
  }
  // Type 0 locks both bcylnum and iinvexchrate, type 1 opens bcylnum only, and type 2 opens both.
  // Both locks are set each time, so nothing carries over from the row visited before.
  allocation.LockCell(groupType == 0, QStringLiteral("bcylnum"), row);
  allocation.LockCell(groupType == 0 || groupType == 1, QStringLiteral("iinvexchrate"), row);
}

void StockReservForm::ListMid_RowChanged() {
  // Each step is passed over when it fails: a row change never stops the clerk.
  hostapi::VouchList& mid = grid(QStringLiteral("ListMid"));
  const bool reserve = session().g_bReserveMode;
  int row = 0;
  // If the row cannot be read it stays 0, and the steps after this one still run with that value.
  modsvc::step([&] { row = mid.Row(); });
  modsvc::step([&] {
    mid.LockCell(row == mid.rows() || session().g_iLastStep == 3,
                 reserve ? QStringLiteral("bcylqty") : QStringLiteral("yfpqty"), row);
  });
  if (!reserve) return;
  // A step of its own, so that a failure in locking the quantity column does not keep the date
  // column from being set. Only rows with the policy "pe", in any case, have their date open.
  modsvc::step([&] {
    const bool pe = mid.TextMatrix(row, QStringLiteral("csrpolicy")).toLower() == QLatin1String("pe");
    mid.LockCell(!pe, QStringLiteral("reservdvdate"), row);
  });
}

// ---- clicks -----------------------------------------------------------------------

void StockReservForm::GridClicked(const QString& gridName) {
  // Recorded before any return, so a click in any grid makes it the active one even when nothing
  // else follows.
  m_sActiveList = gridName;
  if (gridName.toLower() == QLatin1String("listbottomright")) {
    if (!allocationClickMovesStock_) return;
    // Whatever fails here leaves the stock grid where it is: a click only
    // shows the way to the stock row.
    modsvc::step([&] {
      hostapi::VouchList& allocation = grid(QStringLiteral("Listbottomright"));
      // Only a click on a data row leads on; the heading row and the position past the last row
      // are ignored.
      if (allocation.rows() < 2 || allocation.Row() < 1 || allocation.Row() >= allocation.rows()) return;
      // A stock key that cannot be read comes back as "0", not empty, and is looked up like any
      // other. When no stock row has the key, r is 0.
      const QString stockKey = GetDetailStockKey(allocation.TextMatrix(allocation.Row(), QStringLiteral("keyid")));
      const int r = stockKey.isEmpty() ? 0 : FindStockRow(stockKey);
      // Clicking a second allocation row of the same stock row changes nothing, so the stock grid
      // does not jump back if the clerk has scrolled it.
      if (r == m_lMarkedStockRow) return;
      hostapi::VouchList& stock = grid(QStringLiteral("ListbottomLeft"));
      stock.setRow(r);
      if (r > 0) stock.setTopRow(r);
      // The mark is set last: if moving the stock grid fails, the old mark stands and the next
      // click tries again.
      m_lMarkedStockRow = r;
    });
    return;
  }
  if (gridName.toLower() != QLatin1String("listtopright")) return;
  hostapi::VouchList& lines = grid(QStringLiteral("ListtopRight"));
  hostapi::VouchList& heads = grid(QStringLiteral("ListTopLeft"));
  if (lines.Row() < 1) return;
  // Of several heads with the order's id the last one is taken.
  const std::vector<int> found =
      heads.RowsWhere(profile_.headKey, {lines.TextMatrix(lines.Row(), profile_.lineHeadKey)});
  if (!found.empty()) heads.setRow(found.back());
}

QString StockReservForm::GetDetailStockKey(const QString& keyId) const {
  // A failed query, a missing login, an unknown key and a key that is no whole number all end as
  // "0"; the caller cannot tell them apart.
  const std::optional<qlonglong> id = values::wholeId(keyId.trimmed());
  if (!id) return QStringLiteral("0");
  QString key = QStringLiteral("0");
  modsvc::step([&] {
    const std::shared_ptr<hostapi::QsLogin>& login = session().g_oLogin;
    if (!login) return;
    db::Recordset rs;
    rs.Open(QStringLiteral("select stockkeyid from ") + workbenchSource().ReservDetailTable() +
                QStringLiteral(" where keyid = ") + QString::number(*id),
            login->AccountConnection(), db::adOpenStatic, db::adLockReadOnly);
    if (!(rs.Bof() && rs.Eof())) key = values::text(SqlStr(rs.Fields(0)));
  });
  return key;
}

int StockReservForm::FindStockRow(const QString& key) const {
  // Returns 0 for no match, which cannot be mistaken for a hit because data rows start at 1. Of
  // several rows with the key the first is taken.
  if (key.isEmpty()) return 0;
  const std::vector<int> found = grid(QStringLiteral("ListbottomLeft")).RowsWhere(QStringLiteral("keyid"), {key});
  return found.empty() ? 0 : found.front();
}

// ---- wiring -----------------------------------------------------------------------

namespace {

// The edits and row changes of one work grid, each run through the form's
// guard; a failing edit keeps the old value.
class WorkGridEvents final : public hostapi::VouchListEvents {
 public:
  using Edit = void (StockReservForm::*)(int, int, QString&, const QString&);
  using RowChange = void (StockReservForm::*)();
  // The form is held by reference and the handlers as member pointers, so one class serves all
  // three work grids; the form has to outlive the events it receives.
  WorkGridEvents(StockReservForm& form, QString name, Edit edit, RowChange rowChange)
      : form_(form), name_(std::move(name)), edit_(edit), rowChange_(rowChange) {}
  void Click() override {
    form_.guard([&] { form_.GridClicked(name_); });
  }
  // The restore sits inside the guard: the inner catch puts the old value back, then throws again
  // so that the guard can show the message. Without the second throw the edit would vanish without
  // a word.
  void CellValueChanged(int row, int col, QString& newValue, QString& oldValue, bool& /*keepFocus*/) override {
    form_.guard([&] {
      try {
        (form_.*edit_)(row, col, newValue, oldValue);
      } catch (...) {
        newValue = oldValue;
        throw;
      }
    });
  }
  void CurrentRowChanged() override {
    form_.guard([&] { (form_.*rowChange_)(); });
  }

 private:
  StockReservForm& form_;
  QString name_;
  Edit edit_;
  RowChange rowChange_;
};

}  // namespace

void StockReservForm::wireStepsAndEdits() {
  // Runs from buildWindow once the grids and buttons exist, because control and grid throw on a
  // name that is not yet registered.
  StepRows& rows = stepRows();
  const struct {
    const char* grid;
    WorkGridEvents::Edit edit;
    WorkGridEvents::RowChange rowChange;
  } wired[] = {
      {"ListMid", &StockReservForm::ListMid_CellValueChanged, &StockReservForm::ListMid_RowChanged},
      {"ListbottomLeft", &StockReservForm::ListbottomLeft_CellValueChanged,
       &StockReservForm::ListbottomLeft_RowChanged},
      {"Listbottomright", &StockReservForm::Listbottomright_CellValueChanged,
       &StockReservForm::Listbottomright_RowChanged},
  };
  for (const auto& w : wired) {
    // The list owns the listeners and listenTo gets a plain pointer. A growing list moves the
    // owning pointers, not the objects, so pointers handed out earlier stay valid.
    rows.listeners.push_back(std::make_unique<WorkGridEvents>(*this, QString::fromLatin1(w.grid), w.edit, w.rowChange));
    listenTo(QString::fromLatin1(w.grid), rows.listeners.back().get());
  }
  // A run of the steps reloads the stock grid: no stock row is marked then.
  QObject::connect(static_cast<QPushButton*>(control(QStringLiteral("AllStepButton"))), &QPushButton::clicked, window(),
                   [this] { m_lMarkedStockRow = 0; });
  // The window is the context of these connections, and the form's destructor disconnects
  // everything aimed at it, so no handler reaches a form that is gone.
  QObject::connect(static_cast<QPushButton*>(control(QStringLiteral("SigleStepButton"))), &QPushButton::clicked,
                   window(), [this] {
                     // Loading happens inside the guard and before the step: if it fails, the
                     // message is shown and the step does not run.
                     guard([this] {
                       ensureLoaded();
                       SigleStepButton_Click();
                     });
                   });
  QObject::connect(static_cast<QPushButton*>(control(QStringLiteral("EndStepButton"))), &QPushButton::clicked, window(),
                   [this] {
                     guard([this] {
                       ensureLoaded();
                       EndStepButton_Click();
                     });
                   });
  // The signal comes on Enter and also when the box loses the focus, so the handler can run
  // without the clerk confirming the entry.
  QObject::connect(static_cast<QLineEdit*>(control(QStringLiteral("BomStep"))), &QLineEdit::editingFinished, window(),
                   [this] { guard([this] { BomStep_EntryEnded(); }); });
}

}  // namespace earmarklot
