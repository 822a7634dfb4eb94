// Ticking a stock row allocates from it to its demand row, unticking gives
// the allocation back; select-all ticks every unticked row. Three places
// move together: the stock row's allocation (qty_cksl, qty_ckjs), the stock
// line's occupation on every listed row of the line (qty_yzsl, qty_yzjs) and
// the demand row's open amount (qty_sub, js_sub), in the lists and in the
// work tables alike.
#include "issuedesk/forms/frm_search_stock.h"

#include "hostapi/host_helper.h"
#include "hostapi/services.h"
#include "issuedesk/forms/frm_search_stock_cells_impl.h"
#include "issuedesk/mod_main.h"
#include "pickgrid/searchstock.h"

#include <algorithm>
#include <stdexcept>

namespace issuedesk {

using searchcells::cell;
using searchcells::numberText;
using searchcells::setCell;

using searchcells::execute;

void SearchStockForm::RightSelectClick(bool Selected, int Row) {
  if (!searchstock_) return;
  saving([&] { updatedata(Selected, Row); });
}

void SearchStockForm::btnSelClick() {
  if (!searchstock_) return;
  hostapi::VouchList& right = searchstock_->VouchListRight();
  // One transaction for all the ticks: a failing one takes them all back.
  saving([&] {
    const int n = right.rows() - 1;
    const int selcol = right.GetColIndex(QStringLiteral("selcol"));
    for (int r = 1; r <= n; ++r) {
      if (selcol >= 0 && !right.TextMatrix(r, selcol).isEmpty()) continue;
      // Writing the cell raises no tick event: the allocation is the call's.
      if (selcol >= 0) right.setTextMatrix(r, selcol, QStringLiteral("Y"));
      RightSelectClick(true, r);
    }
  });
  // The right list may hold one demand row's stock rows: bRightAll stays as
  // it is, so that clearing afterwards clears only what the list shows.
}

void SearchStockForm::updatedata(bool ticked, int row) {
  if (!searchstock_) return;
  hostapi::VouchList& right = searchstock_->VouchListRight();
  hostapi::VouchList& left = searchstock_->VouchListLeft();
  if (row < 1 || row >= right.rows()) return;  // the grid has no such row

  const QString leftid = cell(right, row, QStringLiteral("leftid"));
  const auto demandRows = leftRowsById_.constFind(leftid);
  if (demandRows == leftRowsById_.constEnd() || demandRows->isEmpty())
    throw std::runtime_error(ClerkText("Wareside.Issuedesk.SearchStock.DemandRowMissing")
                                 .arg(cell(right, row, QStringLiteral("id")), leftid)
                                 .toStdString());
  const int demandRow = demandRows->front();
  double open = ToDbl(cell(left, demandRow, QStringLiteral("qty_sub")));
  double openPieces = ToDbl(cell(left, demandRow, QStringLiteral("js_sub")));

  FenPei(ticked, row, open, openPieces);

  // The demand side, in every listed row of the demand row and its table row.
  const Formats f = formats();
  const hostapi::HostHelper& helper = hostapi::hostHelper();
  const double openR = helper.RoundByFormat(open, f.quantity);
  const double openPiecesR = helper.RoundByFormat(openPieces, f.pieces);
  for (int r : *demandRows) {
    setCell(left, r, QStringLiteral("qty_sub"), numberText(openR));
    setCell(left, r, QStringLiteral("js_sub"), numberText(openPiecesR));
  }
  // An empty open pieces cell counts as 0, which is what it holds then.
  execute(session(),
          QStringLiteral("update MaterialOut_SubTable_Stock set qty_sub = ?, js_sub = ? where id = ? and userid = ?"),
          {openR, openPiecesR, leftid.toInt(), searchcells::runId(session())});
}

void SearchStockForm::FenPei(bool ticked, int row, double& open, double& openPieces) {
  hostapi::VouchList& right = searchstock_->VouchListRight();
  const QString id = cell(right, row, QStringLiteral("id"));
  const QString autoid = cell(right, row, QStringLiteral("autoid"));
  const QString dsource = cell(right, row, QStringLiteral("dsource"));
  const double available = ToDbl(cell(right, row, QStringLiteral("favaquantity")));
  double occupied = ToDbl(cell(right, row, QStringLiteral("qty_yzsl")));
  double occupiedPieces = ToDbl(cell(right, row, QStringLiteral("qty_yzjs")));
  double allocated = ToDbl(cell(right, row, QStringLiteral("qty_cksl")));
  QString piecesText = cell(right, row, QStringLiteral("qty_ckjs"));
  double pieces = ToDbl(piecesText);

  const Formats f = formats();
  const hostapi::HostHelper& helper = hostapi::hostHelper();
  if (!ticked) {
    occupied -= allocated;
    occupiedPieces -= pieces;
    open += allocated;
    openPieces += pieces;
    allocated = 0;
    pieces = 0;
    piecesText = QStringLiteral("0.00");
  } else {
    const double need = open;
    const double free = available - occupied;
    // Never more than is free nor more than is needed, and never below nothing.
    const double take = std::max(0.0, std::min(free, need));
    const QString group = rateFlagOf(cell(right, row, QStringLiteral("cinvcode")));
    if (group == QLatin1String("0")) {
      allocated = take;
      occupied += take;
      open = need - take;
    } else if (group == QLatin1String("1") || group == QLatin1String("2")) {
      const double rate = ToDbl(cell(right, row, QStringLiteral("demrate")));
      const double pcs = helper.RoundByFormat(rate, f.rate) == 0 ? 0 : take / rate;
      allocated = take;
      pieces = pcs;
      piecesText = numberText(pcs);
      occupied += take;
      occupiedPieces += pcs;
      open = need - take;
      openPieces -= pcs;
    }
    // Any other group (an item in no unit group): nothing moves, and all is
    // written as it stands.
  }

  // The stock side, rounded as the account keeps it.
  const double allocatedR = helper.RoundByFormat(allocated, f.quantity);
  const double piecesR = helper.RoundByFormat(pieces, f.pieces);
  const double occupiedR = helper.RoundByFormat(occupied, f.quantity);
  const double occupiedPiecesR = helper.RoundByFormat(occupiedPieces, f.pieces);
  setCell(right, row, QStringLiteral("qty_cksl"), numberText(allocatedR));
  setCell(right, row, QStringLiteral("qty_ckjs"), numberText(piecesR));
  for (int r : rightRowsByLine_.value(searchcells::lineKey(autoid, dsource), {row})) {
    setCell(right, r, QStringLiteral("qty_yzsl"), numberText(occupiedR));
    setCell(right, r, QStringLiteral("qty_yzjs"), numberText(occupiedPiecesR));
  }
  const bool noPieces = piecesText.isEmpty();
  const QString userid = searchcells::runId(session());
  execute(session(),
          QStringLiteral("update MaterialOut_Current set qty_cksl = ?, qty_ckjs = ? where id = ? and userid = ?"),
          {allocatedR, noPieces ? 0.0 : piecesR, id.toInt(), userid});
  execute(session(),
          QStringLiteral("update MaterialOut_Current set qty_yzsl = ?, qty_yzjs = ? where autoid = ? and dsource = ? "
                         "and userid = ?"),
          {occupiedR, noPieces ? 0.0 : occupiedPiecesR, autoid.toInt(), dsource, userid});
}

}  // namespace issuedesk
