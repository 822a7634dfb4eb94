// A quantity or pieces typed into a ticked stock row, and clearing every
// allocation the right list shows. Both keep the stock row's allocation, the
// stock line's occupation and the demand row's open amount in step, in the
// lists and in the work tables.
#include "issuedesk/forms/frm_search_stock.h"

#include "hostapi/host_helper.h"
#include "hostapi/services.h"
#include "issuedesk/forms/frm_search_stock_cells_impl.h"
#include "issuedesk/mod_main.h"
#include "pickgrid/searchstock.h"
#include "platform/ui/services.h"
#include "platform/values/values.h"

#include <stdexcept>

namespace issuedesk {

using searchcells::cell;
using searchcells::execute;
using searchcells::numberText;
using searchcells::setCell;

namespace {

// A little over nothing: typed values are compared as the clerk sees them.
constexpr double kTolerance = 1e-9;

}  // namespace

// An edit goes through in three steps: the refusals, which put oldValue back into NewValue and
// write nothing; the new amounts of the stock row, its stock line and its demand row; and the
// three updates. The cell being edited is not set here, its value goes back to the control through
// NewValue. In a column other than qty_cksl and qty_ckjs no amount is recalculated, and the
// updates store what the cells show.
void SearchStockForm::VouchList2CellValueChanged(int Row, int col, QVariant& NewValue, QVariant& oldValue,
                                                 bool& /*KeepFocus*/) {
  if (!searchstock_) return;
  hostapi::VouchList& right = searchstock_->VouchListRight();
  hostapi::VouchList& left = searchstock_->VouchListLeft();
  const auto refuse = [&](const char* key) {
    ShowMessage(ClerkText(key), ui::Information);
    NewValue = oldValue;
  };

  // Declared ahead of the try block because the calculation and the save below still need them.
  int demandRow = 0;
  QVector<int> demandRows;
  QString column;
  double typed = 0;
  try {
    if (cell(right, Row, QStringLiteral("selcol")) != QLatin1String("Y")) return refuse(kTickRowFirst);
    const std::optional<double> number = values::toNumber(NewValue.toString());
    if (!number) return refuse(kNotNumeric);
    typed = *number;
    column = right.GetColName(col).toLower();
    // The demand row is found by the stock row's leftid. Should several grid rows carry that id,
    // the open amounts are read from the first and written to each of them.
    demandRows = leftRowsById_.value(cell(right, Row, QStringLiteral("leftid")));
    if (demandRows.isEmpty()) throw std::runtime_error("The stock row's demand row is not in the demand list.");
    demandRow = demandRows.front();
  } catch (const std::exception& error) {
    ShowError(error);
    NewValue = oldValue;
    return;
  }

  const double old = ToDbl(oldValue.toString());
  const double available = ToDbl(cell(right, Row, QStringLiteral("favaquantity")));
  const double availablePieces = ToDbl(cell(right, Row, QStringLiteral("qty_kyjs")));
  double occupied = ToDbl(cell(right, Row, QStringLiteral("qty_yzsl")));
  double occupiedPieces = ToDbl(cell(right, Row, QStringLiteral("qty_yzjs")));
  // Each of these two serves the branch in which the other column is typed: there its cell still
  // holds the figure from before the edit, which has to be given back to the open amount.
  const double allocatedBefore = ToDbl(cell(right, Row, QStringLiteral("qty_cksl")));
  const double piecesBefore = ToDbl(cell(right, Row, QStringLiteral("qty_ckjs")));
  // The rate is the number the rate cell starts with.
  double rate = 0;
  // A rate cell that cannot be read leaves the rate at 0, which means no conversion: typed pieces
  // are refused, and a typed quantity leaves the pieces as they are.
  try {
    rate = values::val(cell(right, Row, QStringLiteral("demrate")));
  } catch (const values::Error&) {
  }
  double open = ToDbl(cell(left, demandRow, QStringLiteral("qty_sub")));
  double openPieces = ToDbl(cell(left, demandRow, QStringLiteral("js_sub")));

  if (column == QLatin1String("qty_cksl")) {
    // With 100 available, 70 occupied and 20 of these held by this row, up to 100 - 70 + 20 = 50
    // may be typed. Without adding the old value the row would be limited by its own allocation.
    if (typed < 0) return refuse(kOnlyPositive);
    // What is free of the stock line, with what this row holds already.
    if (typed > available - occupied + old + kTolerance) return refuse(kAboveAvailable);
  } else if (column == QLatin1String("qty_ckjs")) {
    // Checked before the sign and the limit, because without a rate the pieces cannot be turned
    // into a quantity.
    if (rate == 0) return refuse(kNoRateNoPieces);
    if (typed < 0) return refuse(kOnlyPositive);
    if (typed > availablePieces - occupiedPieces + old + kTolerance) return refuse(kAboveAvailable);
  }

  const bool saved = saving([&] {
    const Formats f = formats();
    const hostapi::HostHelper& helper = hostapi::hostHelper();
    const auto Q = [&](double x) { return helper.RoundByFormat(x, f.quantity); };
    const auto N = [&](double x) { return helper.RoundByFormat(x, f.pieces); };
    if (column == QLatin1String("qty_cksl")) {
      const double d = typed - old;
      open = Q(open - d);
      occupied = Q(occupied + d);
      if (rate != 0) {
        // The pieces the cell really held are given back, not old / rate, since the two can differ
        // by rounding.
        openPieces = N(openPieces - (typed / rate - piecesBefore));
        setCell(right, Row, QStringLiteral("qty_ckjs"), numberText(N(typed / rate)));
        occupiedPieces = N(occupied / rate);
      }
    } else if (column == QLatin1String("qty_ckjs")) {
      // The same the other way round, with the quantity following the pieces. At rate 12, going
      // from 2 to 5 pieces with 24 allocated sets the quantity to 60 and takes 60 - 24 = 36 off
      // the open quantity. The occupied quantity comes from the new occupied pieces, so these must
      // be worked out first.
      const double d = typed - old;
      openPieces = N(openPieces - d);
      open = Q(open - (typed * rate - allocatedBefore));
      setCell(right, Row, QStringLiteral("qty_cksl"), numberText(Q(typed * rate)));
      occupiedPieces = N(occupiedPieces + d);
      occupied = Q(occupiedPieces * rate);
    }
    // The occupation on every listed row of the stock line.
    const QString autoid = cell(right, Row, QStringLiteral("autoid"));
    const QString dsource = cell(right, Row, QStringLiteral("dsource"));
    // One stock line can be offered to several demand rows, and its occupation has to read the
    // same on each of them, or the next limit check would use a stale figure. A line missing from
    // the index falls back to the edited row.
    for (int r : rightRowsByLine_.value(searchcells::lineKey(autoid, dsource), {Row})) {
      setCell(right, r, QStringLiteral("qty_yzsl"), numberText(occupied));
      setCell(right, r, QStringLiteral("qty_yzjs"), numberText(occupiedPieces));
    }
    const QString userid = searchcells::runId(session());
    const QString leftid = cell(right, Row, QStringLiteral("leftid"));
    for (int r : demandRows) {
      setCell(left, r, QStringLiteral("qty_sub"), numberText(open));
      setCell(left, r, QStringLiteral("js_sub"), numberText(openPieces));
    }
    execute(session(),
            QStringLiteral("update MaterialOut_SubTable_Stock set qty_sub = ?, js_sub = ? where id = ? and userid = ?"),
            {open, openPieces, leftid.toInt(), userid});
    // The typed value is in its cell already; the statements store the cells.
    const QString piecesCell =
        column == QLatin1String("qty_ckjs") ? NewValue.toString() : cell(right, Row, QStringLiteral("qty_ckjs"));
    const QString quantityCell =
        column == QLatin1String("qty_cksl") ? NewValue.toString() : cell(right, Row, QStringLiteral("qty_cksl"));
    const bool noPieces = piecesCell.isEmpty();
    execute(session(),
            QStringLiteral("update MaterialOut_Current set qty_cksl = ?, qty_ckjs = ? where id = ? and userid = ?"),
            {ToDbl(quantityCell), noPieces ? 0.0 : ToDbl(piecesCell), cell(right, Row, QStringLiteral("id")).toInt(),
             userid});
    // Matched by autoid and dsource instead of id, so that rows of this stock line offered to
    // other demand rows are updated too, even while the right list shows a single demand row.
    execute(session(),
            QStringLiteral("update MaterialOut_Current set qty_yzsl = ?, qty_yzjs = ? where autoid = ? and userid = ? "
                           "and dsource = ?"),
            {occupied, noPieces ? 0.0 : occupiedPieces, autoid.toInt(), userid, dsource});
  });
  // A failed save was rolled back and the lists reloaded: the cell keeps what the table holds.
  if (!saved) NewValue = oldValue;
}

void SearchStockForm::btnUnSelClick() {
  if (!searchstock_) return;
  hostapi::VouchList& right = searchstock_->VouchListRight();
  hostapi::VouchList& left = searchstock_->VouchListLeft();
  saving([&] {
    const Formats f = formats();
    const hostapi::HostHelper& helper = hostapi::hostHelper();
    const QString userid = searchcells::runId(session());
    const QString zero = QStringLiteral("0.00");
    // Puts a demand row back to fully open: its amount to issue becomes its open amount again.
    // With 50 to issue and 20 still open, qty_sub returns to 50. An empty amount counts as 0.
    const auto resetDemand = [&](int r, const QString& id) {
      const QString toIssue = cell(left, r, QStringLiteral("qty_cksl"));
      const QString piecesToIssue = cell(left, r, QStringLiteral("qty_ckjs"));
      setCell(left, r, QStringLiteral("qty_sub"), toIssue.isEmpty() ? QStringLiteral("0") : toIssue);
      setCell(left, r, QStringLiteral("js_sub"), piecesToIssue.isEmpty() ? QStringLiteral("0") : piecesToIssue);
      execute(
          session(),
          QStringLiteral("update MaterialOut_SubTable_Stock set qty_sub = ?, js_sub = ? where id = ? and userid = ?"),
          {ToDbl(toIssue), piecesToIssue.isEmpty() ? 0.0 : ToDbl(piecesToIssue), id.toInt(), userid});
    };
    // The occupation may include allocations of demand rows not shown now, so it is reduced by
    // this row's share and not zeroed. With 80 occupied and 30 allocated here, 50 stay occupied.
    if (!bRightAll_) {
      // One demand row's stock rows: its allocations go back, other demand
      // rows keep theirs.
      for (int r = 1; r < right.rows(); ++r) {
        // The allocation and the occupation must be read before the cells are cleared below, as
        // the remaining occupation is their difference.
        const double allocated = ToDbl(cell(right, r, QStringLiteral("qty_cksl")));
        const double pieces = ToDbl(cell(right, r, QStringLiteral("qty_ckjs")));
        const double occupied =
            helper.RoundByFormat(ToDbl(cell(right, r, QStringLiteral("qty_yzsl"))) - allocated, f.quantity);
        const double occupiedPieces =
            helper.RoundByFormat(ToDbl(cell(right, r, QStringLiteral("qty_yzjs"))) - pieces, f.pieces);
        setCell(right, r, QStringLiteral("selcol"), QString());
        setCell(right, r, QStringLiteral("qty_yzsl"), numberText(occupied));
        setCell(right, r, QStringLiteral("qty_yzjs"), numberText(occupiedPieces));
        setCell(right, r, QStringLiteral("qty_cksl"), zero);
        setCell(right, r, QStringLiteral("qty_ckjs"), zero);
        const QString leftid = cell(right, r, QStringLiteral("leftid"));
        // The rows listed here were selected by one leftid, so resetting the demand row once, at
        // the first of them, is enough.
        if (r == 1)
          for (int l : leftRowsById_.value(leftid)) resetDemand(l, leftid);
        execute(session(),
                QStringLiteral("update MaterialOut_Current set qty_yzsl = ?, qty_yzjs = ? where autoid = ? and dsource "
                               "= ? and userid = ?"),
                {occupied, occupiedPieces, cell(right, r, QStringLiteral("autoid")).toInt(),
                 cell(right, r, QStringLiteral("dsource")), userid});
        execute(session(),
                QStringLiteral("update MaterialOut_Current set qty_cksl = 0, qty_ckjs = 0 where id = ? and userid = ?"),
                {cell(right, r, QStringLiteral("id")).toInt(), userid});
      }
      // Leaves the work passed to saving, not the method, so the transaction still ends in the
      // normal way.
      return;
    }
    // Every demand row's stock rows: all of it goes back.
    for (int r = 1; r < right.rows(); ++r) {
      setCell(right, r, QStringLiteral("selcol"), QString());
      for (const char* c : {"qty_yzsl", "qty_yzjs", "qty_cksl", "qty_ckjs"})
        setCell(right, r, QString::fromLatin1(c), zero);
      // With each demand row's stock rows listed, no allocation is left to keep, so the occupation
      // can go to zero row by row, by id.
      execute(session(),
              QStringLiteral("update MaterialOut_Current set qty_cksl = 0,qty_ckjs = 0,qty_yzsl = 0,qty_yzjs = 0 where "
                             "id = ? and userid = ?"),
              {cell(right, r, QStringLiteral("id")).toInt(), userid});
    }
    // Goes over the demand list itself, so that demand rows without a stock row are reset as well.
    for (int l = 1; l < left.rows(); ++l) resetDemand(l, cell(left, l, QStringLiteral("id")));
  });
}

}  // namespace issuedesk
