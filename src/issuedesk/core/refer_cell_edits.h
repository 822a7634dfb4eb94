#pragma once
// The refer form's handlers of single-cell edits, clicks and shift ranges on
// its head list (order lines) and body list (component lines): issue quantity
// and pieces with the sign rules of returns and transfers, the priority and
// kit count of an order line, ticking one component row or a range of rows,
// the marked order line of a clicked component and the status text of a
// clicked head cell.
//
// Every routine works on the grids and the small context below, which the
// form fills from its state before each call; what a routine changes in the
// form's state it writes through the context's pointers.

#include "issuedesk/core/refer_quantities.h"
#include "issuedesk/core/refer_rows.h"

#include <QString>
#include <QVariant>

#include <functional>

namespace hostapi {
class HostHelper;
}
namespace listdoc {
class ListDoc;
}

namespace issuedesk {

struct CellEditContext {
  int mode = 0;                                 // 0, 1 issue; 2, 3 transfer; 0, 2 production
  ReferLists lists;                             // head, body and result grids; refreshBodySum
  QString sBodyKey, sHeadKey;                   // key columns of the mode
  bool tl = false;                              // the return box "tl" is ticked
  QString quantityFormat;                       // the account's quantity format ("#,##0.00")
  QString piecesFormat;                         // the account's pieces format
  const hostapi::HostHelper* helper = nullptr;  // none: the host's helper
  std::function<void()> refreshHeadSum;         // the head list's sum line

  // The kit-count recomputation: boxes, header values, options, item kinds.
  // Its mode is taken from `mode`.
  QuantityContext quantities;

  // The filter header's issue-warehouse box, whether its warehouses check the
  // relation of warehouse and item, and that check over component rows.
  QString warehouseText;
  std::function<bool()> chkWareInv;
  std::function<void(const listdoc::ListDoc&)> chkInv;

  // Loading the component rows of newly ticked heads: the refer object's
  // extra condition, a head document of grid rows ("1,3,4") and the load.
  std::function<void(const QString& condition)> appendCondition;
  std::function<listdoc::ListDoc(const QString& rowNumbers)> collectHeadLines;
  std::function<void(const listdoc::ListDoc& heads)> loadBodyList;

  // A panel of the form's status bar.
  std::function<void(int panel, const QString& text)> setStatusText;

  // The form's state these routines keep: the component keys of the last
  // click or range, and the head row marked by a component click.
  QString* sCurBodyId = nullptr;
  long* lMarkedHeadRow = nullptr;
};

// Edits of a component cell: `row` is the grid row, `col` the grid's event
// column (the edited field is FieldName(col + 1)). The cell already holds the
// new value; a refused edit shows why and sets newValue back to oldValue.
void BodyCellValueChanged(CellEditContext& context, int row, int col, QVariant& newValue, QVariant& oldValue);
// Edits of a head cell (priority `yxj`, kit count `iqty`), as above.
void HeadCellValueChanged(CellEditContext& context, int row, int col, QVariant& newValue, QVariant& oldValue);
// A component row's tick was clicked (the tick is already changed).
void BodySelectClick(CellEditContext& context, bool selected, int row);
// A range of component rows or head rows was shift-clicked; rows may come in
// either order. Rows with dependent rows are only changed once the clerk
// agrees to their removal.
void BodyShiftSelect(CellEditContext& context, int fromRow, int toRow);
void HeadShiftSelect(CellEditContext& context, int fromRow, int toRow);
// A component row was clicked: its order line is marked in the head list.
void BodyClick(CellEditContext& context);
// A head cell was clicked: its text in status panel 6, its place in panel 7.
void HeadClick(CellEditContext& context);
// The body list lost the focus.
void BodyLostFocus(CellEditContext& context);

// Colours of the marked and the normal order line's first cell.
inline constexpr qint64 kMarkedHeadColor = 0x00FFFF;
inline constexpr qint64 kNormalHeadColor = 0xC6E3FF;
// The key of the text shown for an empty head cell.
inline constexpr char kEmptyCellTextKey[] = "Vela.SCM.ST.STReference.frmeqreference.00022";

}  // namespace issuedesk
