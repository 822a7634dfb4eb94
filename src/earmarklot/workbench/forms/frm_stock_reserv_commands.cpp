// The toolbar's commands on the focused grid and the run (locate, tick all,
// untick all, filter again, refresh, column setup, filter setup), the
// default order of the middle grid and the reset that ticks every order.

#include "earmarklot/workbench/forms/frm_stock_reserv_form.h"
#include "earmarklot/workbench/forms/frm_stock_reserv_ticks.h"

#include "earmarklot/mod_public.h"
#include "earmarklot/run/frm_progress.h"
#include "earmarklot/session.h"
#include "earmarklot/source/reservation_data_source.h"
#include "hostapi/colset.h"
#include "hostapi/filter.h"
#include "hostapi/login.h"
#include "hostapi/vouch_list.h"
#include "platform/com/object.h"
#include "platform/db/recordset.h"
#include "platform/ui/services.h"

#include <QDialog>

#include <stdexcept>

namespace earmarklot {
namespace {

const QString kYes = QStringLiteral("Y");
constexpr char kFilterName[] = "订单预留过滤条件";

// Gives SetCellTexts one text for each row it is to write; a count of 0 gives an empty list.
QStringList repeated(std::size_t count, const QString& text) {
  return QStringList(static_cast<qsizetype>(count), text);
}

}  // namespace

// ---- locate, tick all, untick all ------------------------------------------------

void StockReservForm::commandLocate() {
  // The grids are keyed by lower-case name, so the active name is folded first. A name that is not
  // found ends the command quietly.
  const auto found = grids_.find(m_sActiveList.toLower());
  if (found == grids_.end()) return;
  // Row 0 is the heading, so a grid needs at least two rows to have something to locate.
  if (found->second->rows() > 1) found->second->Locate(true);
}

// Writes the tick into the active grid's selcol column and passes the same choice on through the
// Update...Select methods, so that grid and work table agree. Ticking the heads also reloads their
// lines. The middle grid takes part only while it is the release list; with another grid active
// nothing happens.
void StockReservForm::commandSelect(bool select) {
  Session& s = session();
  const QString active = m_sActiveList.toLower();
  const QString tick = select ? kYes : QString();
  if (active == QLatin1String("listtopleft")) {
    grid(QStringLiteral("ListTopLeft")).SetColumnText(QStringLiteral("selcol"), tick);
    if (select) {
      ReloadAllOrderLines();
      return;
    }
    // With the heads unticked the line grid is emptied and its headings are rebuilt. The sort is
    // read before the rows go and set again afterwards, so the clerk's order survives.
    hostapi::VouchList& lines = grid(QStringLiteral("ListtopRight"));
    const QString sort = lines.SortString();
    lines.SetVchLstRst(nullptr);
    if (s.g_oColSetBody) lines.InitHead(s.g_oColSetBody->getColInfo());
    lines.setSortString(sort);
    // The empty condition covers every line of the run, which is what unticking the heads calls
    // for.
    UpdateBodySelect(QString(), false);
  } else if (active == QLatin1String("listtopright")) {
    grid(QStringLiteral("ListtopRight")).SetColumnText(QStringLiteral("selcol"), tick);
    if (!select) {
      UpdateBodySelect(QString(), false);
      return;
    }
    // The lines of the ticked heads; with no head ticked, none (an empty
    // condition would tick every line of the run).
    const std::vector<qlonglong> ids = tickedHeadIds();
    // Ticked heads 12 and 15 give a condition ending in `in (12,15)`, while no ticked head gives
    // `1=0`, which matches no row.
    QStringList texts;
    for (qlonglong id : ids) texts << QString::number(id);
    UpdateBodySelect(ids.empty() ? QStringLiteral("1=0")
                                 : profile_.headWorkKey + QStringLiteral(" in (") + texts.join(QLatin1Char(',')) +
                                       QStringLiteral(")"),
                     true);
  } else if (active == QLatin1String("listmid") && !s.g_bReserveMode) {
    hostapi::VouchList& mid = grid(QStringLiteral("ListMid"));
    mid.SetColumnText(QStringLiteral("selcol"), tick);
    if (select) {
      // Every reserved row released whole: its quantities copied column by
      // column in one pass each.
      std::vector<int> rows;
      // rows() counts the heading too. The max keeps a grid of 0 rows from turning -1 into a huge
      // size in the cast.
      rows.reserve(static_cast<std::size_t>(std::max(mid.rows() - 1, 0)));
      for (int r = 1; r < mid.rows(); ++r) rows.push_back(r);
      // A row with iquantity 40 and inum 4 gets yfpqty 40 and yfpnum 4.
      for (const auto& [to, from] : {std::pair{"yfpqty", "iquantity"}, std::pair{"yfpnum", "inum"}}) {
        const int fromCol = mid.GetColIndex(QString::fromLatin1(from));
        QStringList texts;
        texts.reserve(static_cast<qsizetype>(rows.size()));
        // Texts are gathered in the order of `rows`, so each one lands in the row it was read
        // from.
        for (int r : rows) texts << mid.TextMatrix(r, fromCol);
        mid.SetCellTexts(QString::fromLatin1(to), rows, texts);
      }
    } else {
      mid.SetColumnText(QStringLiteral("yfpqty"), QStringLiteral("0"));
      mid.SetColumnText(QStringLiteral("yfpnum"), QStringLiteral("0"));
    }
    mid.Refresh();
    UpdateResultSelect(QString(), select);
  }
}

// ---- filter again, refresh, filter setup ---------------------------------------

void StockReservForm::commandFilter() {
  // A set filterAgainHook replaces the whole command; showFilterAgain is the fallback, and having
  // neither is an error.
  Session& s = session();
  if (filterAgainHook) {
    filterAgainHook();
    return;
  }
  if (!showFilterAgain) throw std::runtime_error("the workbench has no entry to filter again through");
  showFilterAgain(workbenchLogin().OldLogin(), s.g_cOrderType);
}

// Runs the order copy again with the filter kept in the session. The grids are set up anew only
// when the copy succeeds; otherwise the clerk gets the source's message.
void StockReservForm::commandRefresh() {
  Session& s = session();
  QString error;
  bool copied = false;
  {
    ReservationDataSource& source = workbenchSource();
    frmProgress window;
    // Declared after the window, so it is destroyed first: the source gives up its pointer before
    // the window goes. The block also ends before InitData or a message runs.
    LentProgress lent(source, window);
    window.step(userText(kOrderCopyProgressKey));
    copied = source.OpenFilter(s.g_sWhere, error);
  }
  if (copied) {
    InitData();
    if (s.g_frmReserv) s.g_frmReserv->ZOrder();
  } else {
    ShowMessage(error, ui::Information);
  }
}

void StockReservForm::commandFilterSetup() {
  Session& s = session();
  // Created at first use and kept in the session for later calls.
  if (!s.g_oFilter) s.g_oFilter = com::create<hostapi::FilterSrv>(QString::fromUtf16(hostapi::kFilterSrvClassName));
  QString subsystem = QStringLiteral("ST");
  QVariant result;
  QVariant reserved;
  s.g_oFilter->OpenFilterConfig(workbenchLogin().OldLogin(), QString(), QString::fromUtf8(kFilterName), subsystem,
                                result, reserved);
}

// ---- column setup --------------------------------------------------------------

void StockReservForm::commandColumns() {
  // Lets the clerk change the active grid's column set, then reloads that grid to suit. A grid
  // without a column set is passed over, and a result of 0 from setCol means there is nothing to
  // reload.
  Session& s = session();
  const QString active = m_sActiveList.toLower();
  hostapi::ColumnSetService* set = columnSetOf(active);
  if (!set) return;
  hostapi::VouchList& list = grid(active);
  ReservationDataSource& source = workbenchSource();
  const int changed = set->setCol(window_);

  // Heads are handled apart: InitDataLM replaces the direct load, the lines' ticks are cleared
  // after it, and the sort is set again even when no column changed.
  if (active == QLatin1String("listtopleft")) {
    const QString sort = list.SortString();
    if (changed != 0) {
      InitDataLM();
      UpdateBodySelect(QString(), false);
    }
    list.setSortString(sort);
    return;
  }
  if (changed == 0) return;
  // Taken before the rows are replaced and set again at the very end, after the new rows and
  // headings are in place.
  const QString sort = list.SortString();
  QString error;
  db::Recordset rs;
  if (active == QLatin1String("listtopright")) {
    // Loads the lines of the ticked heads. When the load reports false the grid gets null, so old
    // rows do not stay under new headings.
    const bool found = LoadBodyRs(rs, tickedHeadIds());
    list.setLoadMode(1);
    list.SetVchLstRst(found ? &rs : nullptr);
    list.InitHead(set->getColInfo());
    SetGridFormats(list);
  } else if (active == QLatin1String("listmid") && s.g_bReserveMode) {
    const bool found = source.getReservInvDate(error, rs, QString());
    list.SetVchLstRst(found ? &rs : nullptr);
    list.InitHead(set->getColInfo());
    SetGridFormats(list);
  } else if (active == QLatin1String("listmid")) {
    const bool found = source.getReleaseResultDate(error, rs, QString());
    list.SetVchLstRst(found ? &rs : nullptr);
    list.InitHead(set->getColInfo());
    SetGridFormats(list);
    if (found) {
      // The ticks and quantities to release are cleared in the table and in
      // the grid alike, so the grid shows what the table holds.
      UpdateResultSelect(QString(), false);
      list.SetColumnText(QStringLiteral("selcol"), QString());
      list.SetColumnText(QStringLiteral("yfpqty"), QStringLiteral("0"));
      list.SetColumnText(QStringLiteral("yfpnum"), QStringLiteral("0"));
      list.Refresh();
    }
  } else if (active == QLatin1String("listbottomleft")) {
    // Here a failed read leaves the grid as it was, old headings included, unlike the branches
    // above, which empty it.
    if (source.getReservResultDate(error, rs, QString(), s.g_bShowZeroResult)) {
      // Eof and Bof together mean a recordset without rows, which is handed over as null.
      list.SetVchLstRst(rs.Eof() && rs.Bof() ? nullptr : &rs);
      list.InitHead(set->getColInfo());
      SetGridFormats(list);
    }
  } else {
    list.SetVchLstRst(nullptr);
    list.InitHead(set->getColInfo());
    ChkShowAll_Click();
    SetGridFormats(list);
  }
  list.setSortString(sort);
}

// ---- default order and the select-all reset -----------------------------------

void StockReservForm::ctlCommandButton1_Click() {
  // Reloads the middle grid from the source, as the stock list in reserve mode and as the release
  // list otherwise. A grid without data rows is left alone.
  Session& s = session();
  hostapi::VouchList& mid = grid(QStringLiteral("ListMid"));
  if (!hasDataRow(mid)) return;
  ReservationDataSource& source = workbenchSource();
  QString error;
  db::Recordset rs;
  // The rows come back in the source's own order: the clerk's sort is not
  // carried over the load.
  if (s.g_bReserveMode) {
    if (!source.getReservInvDate(error, rs, QString())) {
      ShowMessage(error, ui::Information);
      return;
    }
    mid.SetVchLstRst(&rs);
    if (s.g_oColSetPreReserv) {
      mid.InitHead(s.g_oColSetPreReserv->getColInfo());
      // Set after the read above, so this column list counts from the next query on.
      source.setInvListCols(s.g_oColSetPreReserv->GetSqlString());
    }
    SetGridFormats(mid);
    return;
  }
  // Kept so that both the failed and the successful way out can put the source's column list back
  // after the temporary change below.
  const QString releaseCols = s.g_oColSetUnReserve ? s.g_oColSetUnReserve->GetSqlString() : QString();
  // The release rows read with their own ticks, which the list's blank
  // columns would otherwise stand for.
  source.setResultListCols(QString(source.ResultListCols()).remove(QStringLiteral("'' as ")));
  // With the blanks stripped, `'' as selcol` has become plain `selcol`, so this read brings the
  // stored ticks.
  if (!source.getReleaseResultDate(error, rs, QString())) {
    ShowMessage(error, ui::Information);
    source.setResultListCols(releaseCols);
    return;
  }
  mid.SetVchLstRst(&rs);
  if (s.g_oColSetUnReserve) mid.InitHead(s.g_oColSetUnReserve->getColInfo());
  if (!(rs.Eof() && rs.Bof())) {
    QStringList ticked;
    rs.MoveFirst();
    for (; !rs.Eof(); rs.MoveNext())
      if (rs.Fields(QStringLiteral("selcol")).Value().toString() == kYes)
        ticked << rs.Fields(QStringLiteral("keyid")).Value().toString();
    // Ticks are carried over by keyid rather than by position, so they do not depend on the grid
    // showing rows in the recordset's order.
    const std::vector<int> rows = mid.RowsWhere(QStringLiteral("keyid"), ticked);
    mid.SetCellTexts(QStringLiteral("selcol"), rows, repeated(rows.size(), kYes));
    showPolicyInOneSpelling(mid);
    mid.Refresh();
  }
  source.setResultListCols(releaseCols);
  SetGridFormats(mid);
}

// Ticks all heads and lines first, then loads the lines of all heads, and finally empties the
// middle and bottom grids. A failed line load skips only the line grid's refill.
void StockReservForm::ReloadAllOrderLines() {
  Session& s = session();
  ReservationDataSource& source = workbenchSource();
  UpdateHeadSelect(QString(), true);
  UpdateBodySelect(QString(), true);
  hostapi::VouchList& lines = grid(QStringLiteral("ListtopRight"));
  lines.setLoadMode(1);
  db::Recordset rs;
  if (LoadBodyRs(rs, allHeadIds())) {
    const QString sort = lines.SortString();
    lines.SetVchLstRst(&rs);
    if (s.g_oColSetBody) lines.InitHead(s.g_oColSetBody->getColInfo());
    SetGridFormats(lines);
    lines.setSortString(sort);
    // Brings the grid into step with the ticks UpdateBodySelect has already set.
    lines.SetColumnText(QStringLiteral("selcol"), kYes);
    lines.Refresh();
  }
  if (hostapi::ColumnSetService* midSet = columnSetOf(QStringLiteral("listmid"))) {
    hostapi::VouchList& mid = grid(QStringLiteral("ListMid"));
    const QString sort = mid.SortString();
    emptyGrid(QStringLiteral("ListMid"), *midSet);
    // Keeps the source's stock columns in step with the headings just given to the emptied grid.
    source.setInvListCols(midSet->GetSqlString());
    mid.setSortString(sort);
    SetGridFormats(mid);
  }
  const bool bottomBand = bottomBandShown();
  // The bottom grids keep the clerk's sort for their next rows.
  for (const auto& [name, set, setCols] :
       {std::tuple{"ListbottomLeft", s.g_oColSetReserved.get(), &ReservationDataSource::setResultListCols},
        std::tuple{"Listbottomright", s.g_oColSetReservedFP.get(), &ReservationDataSource::setDetailListCols}}) {
    // Without the bottom band its two grids are not touched, and their column lists in the source
    // stay unchanged.
    if (!bottomBand) break;
    hostapi::VouchList& list = grid(QString::fromLatin1(name));
    const QString sort = list.SortString();
    // Each grid is paired above with its column set and with the source's setter for that list, so
    // the two must not be swapped.
    clearGrid(QString::fromLatin1(name), set, setCols);
    list.setSortString(sort);
  }
}

}  // namespace earmarklot
