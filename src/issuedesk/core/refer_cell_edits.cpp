/*
 * Reacts to the clerk's edits, ticks and clicks in the grids from which lines are referred. The
 * cell handlers check a changed value, hand the old one back if they refuse it, and otherwise
 * carry the change into the cells and rows that depend on it. The selection handlers tick or
 * untick ranges and load or drop the dependent rows. They share one CellEditContext, which brings
 * the grids, the mode and callbacks that may be unset. A row counts as ticked when its column 0
 * holds "Y", and the sums are refreshed after the cells have been written.
 */
#include "issuedesk/core/refer_cell_edits.h"

#include "common/listdoc/listdoc.h"
#include "common/module/pass_over.h"
#include "common/module/texts.h"
#include "hostapi/host_helper.h"
#include "hostapi/services.h"
#include "hostapi/vouch_list.h"
#include "issuedesk/mod_main.h"
#include "platform/ui/services.h"
#include "platform/values/quoting.h"
#include "platform/values/values.h"

#include <QStringList>

#include <cmath>
#include <exception>
#include <optional>
#include <utility>

namespace issuedesk {
namespace {

// The clerk edits qty_cksl (quantity) and qty_ckjs (pieces); qty_sub and js_sub hold the pending
// amounts taken from them. The keys are lower case because the cell handlers lower a field name
// before comparing it.
const QString kQtyCksl = QStringLiteral("qty_cksl");
const QString kQtyCkjs = QStringLiteral("qty_ckjs");
const QString kQtySub = QStringLiteral("qty_sub");
const QString kJsSub = QStringLiteral("js_sub");
const QString kRate = QStringLiteral("iinvexchrate");
const QString kZero = QStringLiteral("0.00");

bool transferMode(int mode) { return mode == 2 || mode == 3; }

// The refusals' message keys.
constexpr char kTickLineFirst[] = "Wareside.Issuedesk.Edit.TickLineFirst";
constexpr char kTickRecordFirst[] = "Wareside.Issuedesk.Edit.TickRecordFirst";
constexpr char kNumbersOnly[] = "Wareside.Issuedesk.Edit.NumbersOnly";
constexpr char kOnlyPositive[] = "Wareside.Issuedesk.Edit.OnlyPositive";
constexpr char kWholeOrZeroOnly[] = "Wareside.Issuedesk.Edit.WholeOrZeroOnly";
constexpr char kTooBig[] = "Wareside.Issuedesk.Edit.TooBig";
constexpr char kReturnNegative[] = "Wareside.Issuedesk.Edit.ReturnNegative";
constexpr char kIssuePositive[] = "Wareside.Issuedesk.Edit.IssuePositive";
constexpr char kLineReturnNegative[] = "Wareside.Issuedesk.Edit.Line.ReturnNegative";
constexpr char kLineIssuePositive[] = "Wareside.Issuedesk.Edit.Line.IssuePositive";
constexpr char kNoRateQuantityOnly[] = "Wareside.Issuedesk.Edit.Line.NoRateQuantityOnly";

// The shared helper stands in when the context brings none, so callers need no null test.
const hostapi::HostHelper& helperOf(const CellEditContext& context) {
  return context.helper ? *context.helper : hostapi::hostHelper();
}

// Shows why an edit is refused, in the clerk's language, and hands the old
// value back to the grid.
void refuse(const CellEditContext& context, const char* key, QVariant& newValue, const QVariant& oldValue) {
  ShowMessage(modsvc::hostText(QString::fromLatin1(key), context.helper), ui::Information);
  newValue = oldValue;
}

// Whether a row the grid reports an edit for is one of its data rows: the
// header and the sum line under the data (captioned in the clerk's
// language) are not.
bool isDataRow(const hostapi::VouchList& list, int row) { return row >= 1 && row < list.rows(); }

// The number of a value as a lenient read gives it (a blank or a null is 0).
double numberOf(const QVariant& value) { return values::readNumber(values::text(value)); }

// A column the grid lacks reads as empty text, so a missing rate column counts as a blank rate.
QString gridCell(const hostapi::VouchList& grid, int row, const QString& key) {
  const int col = grid.GridColIndex(key);
  return col < 0 ? QString() : grid.TextMatrix(row, col);
}

void setGridCell(hostapi::VouchList& grid, int row, const QString& key, const QString& text) {
  const int col = grid.GridColIndex(key);
  if (col >= 0) grid.setTextMatrix(row, col, text);
}

bool checked(const hostapi::VouchList& grid, int row) { return grid.TextMatrix(row, 0) == QLatin1String("Y"); }

// The header is counted in rows(), so a grid with one row has no result lines.
bool resultHasRows(const CellEditContext& context) { return context.lists.result && context.lists.result->rows() > 1; }

void refreshBodySum(const CellEditContext& context) {
  if (context.lists.refreshBodySum) context.lists.refreshBodySum();
}

void refreshHeadSum(const CellEditContext& context) {
  if (context.refreshHeadSum) context.refreshHeadSum();
}

// The warehouse-and-item check over component rows, when the issue-warehouse
// box names warehouses and the account asks for the check.
void checkWarehouses(const CellEditContext& context, const listdoc::ListDoc& rows) {
  if (context.warehouseText.isEmpty() || !context.chkWareInv || !context.chkInv) return;
  if (context.chkWareInv()) context.chkInv(rows);
}

// The sign a component value must have: transfers and issues take positive
// values, returns (the "tl" box in an issue mode) negative ones.
const char* bodySignRefusal(const CellEditContext& context, double value) {
  // Null means the value passes. Zero fails in each branch: with tl set, -5 passes while 0 and 5
  // are refused; without it, 5 passes while 0 and -5 are refused.
  if (transferMode(context.mode)) return value <= 0 ? kOnlyPositive : nullptr;
  if (context.tl) return value >= 0 ? kLineReturnNegative : nullptr;
  return value <= 0 ? kLineIssuePositive : nullptr;
}

// The same for a head kit count, where 0 always passes.
const char* kitSignRefusal(const CellEditContext& context, const QVariant& value) {
  // A value that is no number becomes nullopt and is refused. The lenient read alone could turn it
  // into 0, which would pass.
  const std::optional<double> number = values::isNumeric(value) ? std::optional<double>(numberOf(value)) : std::nullopt;
  if (transferMode(context.mode)) return !number || *number < 0 ? kOnlyPositive : nullptr;
  if (context.tl) return !number || *number > 0 ? kReturnNegative : nullptr;
  return !number || *number < 0 ? kIssuePositive : nullptr;
}

// The grid rows from..to in ascending order, kept within the data rows.
std::pair<int, int> rangeOf(const hostapi::VouchList& grid, int fromRow, int toRow) {
  // With rows() at 4, a drag from 5 to 0 gives 1 to 3. With the header alone, the first row lies
  // above the last and the callers' loops do nothing.
  if (fromRow > toRow) std::swap(fromRow, toRow);
  return {std::max(fromRow, 1), std::min(toRow, grid.rows() - 1)};
}

// Ticks or unticks a component row with its pending quantities: a ticked row
// has its issue quantities pending, an unticked one nothing.
void setBodyTick(hostapi::VouchList& body, int row, bool tick) {
  // The issue quantities stay in their own columns, so ticking the row again brings the same
  // pending amounts back. The sums are left to the caller, which refreshes them once for the whole
  // range.
  body.setTextMatrix(row, 0, tick ? QStringLiteral("Y") : QString());
  setGridCell(body, row, kQtySub, tick ? gridCell(body, row, kQtyCksl) : kZero);
  setGridCell(body, row, kJsSub, tick ? gridCell(body, row, kQtyCkjs) : kZero);
}

}  // namespace

// Quantity and pieces are read from the grid cells, so this relies on the grid already holding the
// new text when the event arrives; the sign test uses newValue.
void BodyCellValueChanged(CellEditContext& context, int row, int col, QVariant& newValue, QVariant& oldValue) {
  try {
    hostapi::VouchList& body = *context.lists.body;
    if (!isDataRow(body, row)) return;
    // FieldName counts columns from one higher than the event does.
    const QString key = body.FieldName(col + 1).toLower();
    if (key != kQtyCksl && key != kQtyCkjs) return;
    // Only a ticked row has pending amounts, and an accepted edit writes them.
    if (!checked(body, row)) return refuse(context, kTickLineFirst, newValue, oldValue);
    const QString quantityText_ = gridCell(body, row, kQtyCksl);
    // The quantity is tested for an edit of the pieces as well, so a row whose quantity is no
    // number takes neither edit.
    if (!values::isNumeric(quantityText_)) return refuse(context, kNumbersOnly, newValue, oldValue);
    const double quantity = values::readNumber(quantityText_);
    if (beyondQuantityPrecision(quantity)) return refuse(context, kNumbersOnly, newValue, oldValue);
    const hostapi::HostHelper& helper = helperOf(context);
    double pieces = 0;
    if (key == kQtyCkjs) {
      const QString piecesText = gridCell(body, row, kQtyCkjs);
      if (!values::isNumeric(piecesText)) return refuse(context, kNumbersOnly, newValue, oldValue);
      pieces = values::readNumber(piecesText);
      if (beyondQuantityPrecision(pieces)) return refuse(context, kNumbersOnly, newValue, oldValue);
      // A change that vanishes in rounding must not recalculate the quantity. With a two-decimal
      // format, 2.503 typed over 2.50 differs by 0.003, which rounds to 0, and the old value
      // returns.
      if (helper.RoundByFormat(pieces - numberOf(oldValue), context.piecesFormat) == 0) {
        newValue = oldValue;
        return;
      }
    }
    if (const char* refusal = bodySignRefusal(context, numberOf(newValue)))
      return refuse(context, refusal, newValue, oldValue);
    const QString rateText = gridCell(body, row, kRate);
    // The quantity is worked out from the pieces through the rate, so a blank rate blocks an edit
    // of the pieces. An edit of the quantity goes on without one.
    if (rateText.trimmed().isEmpty() && key == kQtyCkjs)
      return refuse(context, kNoRateQuantityOnly, newValue, oldValue);
    const double rate = values::val(rateText);
    if (key == kQtyCksl) {
      // This comes after the sign test, unlike the same test for pieces, so a quantity of the
      // wrong sign is refused even when it has not changed.
      if (helper.RoundByFormat(quantity - numberOf(oldValue), context.quantityFormat) == 0) {
        newValue = oldValue;
        return;
      }
      // At rate 12 a quantity of 30 gives 2.5 pieces. At rate 0 there is nothing to divide by, so
      // only the pending quantity follows and both pieces cells keep their values.
      if (rate != 0) {
        setGridCell(body, row, kQtyCkjs, quantityText(quantity / rate));
        setGridCell(body, row, kQtySub, quantityText(quantity));
        setGridCell(body, row, kJsSub, quantityText(quantity / rate));
      } else {
        setGridCell(body, row, kQtySub, quantityText(quantity));
      }
    } else {
      // At rate 12, 3 pieces make a quantity of 36, which replaces the one in the row.
      setGridCell(body, row, kQtyCksl, quantityText(rate * pieces));
      setGridCell(body, row, kQtySub, quantityText(rate * pieces));
      setGridCell(body, row, kJsSub, quantityText(pieces));
    }
    // The update is handed no amounts, only the lists and the mode, so the cells must be written
    // before it runs.
    if (resultHasRows(context)) setdataBodyUpdate(context.lists, context.mode);
    refreshBodySum(context);
  } catch (const std::exception& error) {
    ShowError(error);
  }
}

// Takes edits of two columns and ignores the others: yxj is only checked, while iqty also
// recalculates the component rows that belong to the head row.
void HeadCellValueChanged(CellEditContext& context, int row, int col, QVariant& newValue, QVariant& oldValue) {
  try {
    hostapi::VouchList& head = *context.lists.head;
    if (!isDataRow(head, row)) return;
    const QString key = head.FieldName(col + 1).toLower();
    const bool ticked = checked(head, row);
    if (key == QLatin1String("yxj")) {
      if (!ticked && !newValue.isNull()) return refuse(context, kTickRecordFirst, newValue, oldValue);
      if (!values::isNumeric(newValue)) return refuse(context, kWholeOrZeroOnly, newValue, oldValue);
      const double priority = numberOf(newValue);
      // Whole numbers from 0 to 32766 pass. 32767 is refused as too big, -1 and 1.5 as not whole
      // or zero.
      if (priority > 32766) return refuse(context, kTooBig, newValue, oldValue);
      if (priority < 0 || std::floor(priority) != priority)
        return refuse(context, kWholeOrZeroOnly, newValue, oldValue);
    } else if (key == QLatin1String("iqty")) {
      if (!ticked) return refuse(context, kTickRecordFirst, newValue, oldValue);
      if (const char* refusal = kitSignRefusal(context, newValue)) return refuse(context, refusal, newValue, oldValue);
      listdoc::ListDoc domHead(head.GetBodyLine(row));
      listdoc::ListDoc domBody(context.lists.body->GetListDom(true));
      // Lines that already have result lines keep their quantities.
      if (GetBodyIdList(context.lists, context.mode, domHead, domBody).isEmpty()) return;
      // Working on a copy keeps the mode set for this calculation out of the context's own
      // settings.
      QuantityContext quantities = context.quantities;
      quantities.mode = context.mode;
      const bool done = (context.mode == 1 || context.mode == 3) ? RefreshWwzj(quantities, domHead, domBody)
                                                                 : RefreshSczj(quantities, domHead, domBody);
      // The calculation works on the documents; the component grid changes only here, and only
      // when the refresh reports success.
      if (done) CopyBodyQuantities(context.lists, context.sBodyKey, domBody);
    } else {
      return;
    }
    refreshHeadSum(context);
  } catch (const std::exception& error) {
    ShowError(error);
  }
}

void BodySelectClick(CellEditContext& context, bool selected, int row) {
  try {
    hostapi::VouchList& body = *context.lists.body;
    const listdoc::ListDoc line(body.GetBodyLine(row));
    QString quantity = kZero, pieces = kZero;
    if (selected) {
      // The check comes first: if it throws, the error is shown and the pending cells stay as they
      // were.
      checkWarehouses(context, line);
      const xml::NodeList rows = line.rows();
      if (rows.length() > 0) {
        quantity = listdoc::ListDoc::value(rows.item(0), kQtyCksl).value_or(QString());
        pieces = listdoc::ListDoc::value(rows.item(0), kQtyCkjs).value_or(QString());
      }
    }
    setGridCell(body, row, kQtySub, quantity);
    setGridCell(body, row, kJsSub, pieces);
    refreshBodySum(context);
    body.CalcSum();
  } catch (const std::exception& error) {
    ShowError(error);
  }
}

void BodyShiftSelect(CellEditContext& context, int fromRow, int toRow) {
  hostapi::VouchList& body = *context.lists.body;
  QStringList ids;
  // A failing step is passed over; the warehouse check and the sums follow.
  modsvc::passOver([&] {
    const auto [first, last] = rangeOf(body, fromRow, toRow);
    for (int r = first; r <= last; ++r)
      if (checked(body, r)) ids << gridCell(body, r, context.sBodyKey);
    // The ids are stored before the clerk is asked, so they remain after a refusal, until
    // BodyLostFocus clears them.
    if (context.sCurBodyId) *context.sCurBodyId = ids.join(QLatin1Char(','));
    // Unticking rows drops their result lines: the clerk is asked first, and
    // a refusal leaves every row of the range as it was.
    const bool declined =
        !ids.isEmpty() && RemoveResultRowsOfBody(context.lists, context.sBodyKey, ids.join(QLatin1Char(',')));
    // RemoveResultRowsOfBody returns true when the clerk refuses, not when rows were removed.
    if (!declined) {
      const bool anyTicked = !ids.isEmpty();
      // Any ticked row turns the action into a toggle: with only row 3 of 2 to 4 ticked, 3 is
      // unticked while 2 and 4 are ticked. With none ticked, all three are ticked.
      for (int r = first; r <= last; ++r) setBodyTick(body, r, anyTicked ? !checked(body, r) : true);
    }
  });
  modsvc::passOver([&] { checkWarehouses(context, listdoc::ListDoc(body.GetListDom(true))); });
  modsvc::passOver([&] { refreshBodySum(context); });
}

void HeadShiftSelect(CellEditContext& context, int fromRow, int toRow) {
  try {
    hostapi::VouchList& head = *context.lists.head;
    const auto [first, last] = rangeOf(head, fromRow, toRow);
    QStringList tickedKeys;
    for (int r = first; r <= last; ++r) {
      if (!checked(head, r)) continue;
      setGridCell(head, r, QStringLiteral("yxj"), QStringLiteral("0"));
      tickedKeys << gridCell(head, r, context.sHeadKey);
    }
    // The rows ticked now, whose component rows are loaded.
    QStringList newKeys, newRows;
    // Keys and row numbers are gathered side by side: the keys go into the query condition, the
    // row numbers tell collectHeadLines which head lines to take.
    const auto tick = [&](int r) {
      head.setTextMatrix(r, 0, QStringLiteral("Y"));
      newKeys << gridCell(head, r, context.sHeadKey);
      newRows << QString::number(r);
    };
    if (!tickedKeys.isEmpty()) {
      const bool declined =
          RemoveBodyRowsOfHead(context.lists, context.sHeadKey, context.sBodyKey, tickedKeys.join(QLatin1Char(',')));
      // A refusal leaves the ticks alone and newKeys empty, so no component rows are loaded below.
      if (!declined) {
        for (int r = first; r <= last; ++r) {
          if (checked(head, r))
            head.setTextMatrix(r, 0, QString());
          else
            tick(r);
        }
      }
    } else {
      for (int r = first; r <= last; ++r) tick(r);
    }
    refreshHeadSum(context);
    // Nothing is newly ticked after a refusal or when the range was only unticked. Leaving here
    // also keeps an empty key list out of the condition.
    if (newKeys.isEmpty()) return;
    if (context.appendCondition) context.appendCondition(values::sqlLiteralList(newKeys));
    if (context.collectHeadLines && context.loadBodyList)
      context.loadBodyList(context.collectHeadLines(newRows.join(QLatin1Char(','))));
  } catch (const std::exception& error) {
    ShowError(error);
  }
}

void BodyClick(CellEditContext& context) {
  int found = 0;
  modsvc::passOver([&] { found = FindHeadRowOfBody(context.lists, context.mode); });
  hostapi::VouchList& head = *context.lists.head;
  const long marked = context.lMarkedHeadRow ? *context.lMarkedHeadRow : 0;
  modsvc::passOver([&] {
    // The remembered row may lie beyond the end of a list that has become shorter, hence the
    // bounds test. The old mark goes before the new one is set, so clicking again under the same
    // head row leaves it marked.
    if (marked > 0 && marked < head.rows())
      head.GetGridBody().setCellBackColor(static_cast<int>(marked), 0, kNormalHeadColor);
  });
  modsvc::passOver([&] {
    if (found > 0) {
      head.GetGridBody().setCellBackColor(found, 0, kMarkedHeadColor);
      head.setTopRow(found);
    }
  });
  // Stored outside the guarded steps, so it is kept even if the colouring fails; 0 means no head
  // row is marked.
  if (context.lMarkedHeadRow) *context.lMarkedHeadRow = found;
}

void HeadClick(CellEditContext& context) {
  try {
    const hostapi::VouchList& head = *context.lists.head;
    const int row = head.Row();
    const int col = head.col();
    QString text = head.TextMatrix(row, col);
    if (text.isEmpty()) text = modsvc::hostText(QString::fromLatin1(kEmptyCellTextKey), context.helper);
    if (!context.setStatusText) return;
    context.setStatusText(6, text);
    // A click on row 3, column 5 shows "X:3;Y:5", so X is the row.
    context.setStatusText(7, QStringLiteral("X:%1;Y:%2").arg(row).arg(col));
  } catch (const std::exception& error) {
    ShowError(error);
  }
}

// Ends the life of the id list that BodyShiftSelect stored.
void BodyLostFocus(CellEditContext& context) {
  if (context.sCurBodyId) context.sCurBodyId->clear();
}

}  // namespace issuedesk
