// The order heads and lines of the top band: a head's tick brings its lines
// into the line grid or takes every line of its id out, the order-line
// query, and the set-up after the clerk changed the head grid's columns.

#include "earmarklot/workbench/forms/frm_stock_reserv_form.h"
#include "earmarklot/workbench/forms/frm_stock_reserv_ticks.h"

#include "common/module/texts.h"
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
#include "platform/values/values.h"

#include <QCheckBox>

#include <stdexcept>

namespace earmarklot {
namespace {

// Keeps the head grid, the line grid and the grids below them in step, and tells the data source
// which columns each one shows. A changed tick is written to the tables first, then the head's
// lines are fetched or removed by id, and the lower grids are emptied. Row queries take one of two
// routes, chosen by the profile's rowsFromSource: SQL put together here over the source's tables,
// or the source's own query. Either way a failed query comes back as "no rows". Data source, login
// and column sets are shared through the session, so the first two must be set before the form's
// methods run.
const QString kYes = QStringLiteral("Y");

// The ids 4 and 9 give "4,9". An empty list gives an empty text, which would leave "in ()" as
// broken SQL, so LoadBodyRs tests for that case before it calls here.
QString idList(const std::vector<qlonglong>& ids) {
  QStringList texts;
  texts.reserve(static_cast<qsizetype>(ids.size()));
  for (qlonglong id : ids) texts << QString::number(id);
  return texts.join(QLatin1Char(','));
}

}  // namespace

// ---- shared within the component ---------------------------------------------

bool hasDataRow(const hostapi::VouchList& list) {
  // With rows() above 1 the answer is yes without a look at any cell. Otherwise the keyid cell of
  // row 1 decides, and one holding only blanks counts as no data.
  return list.rows() > 1 || !list.TextMatrix(1, QStringLiteral("keyid")).trimmed().isEmpty();
}

// Text that is not a whole number throws KeyRefused with the cell's text in the message. The SQL
// built from keys takes them as numbers, so raw cell text does not reach it by this way.
qlonglong cellKey(const QString& cellText) {
  const std::optional<qlonglong> key = values::wholeId(cellText);
  if (!key)
    throw KeyRefused(
        modsvc::hostText(QStringLiteral("Wareside.Earmarklot.Workbench.BadKey")).arg(cellText).toStdString());
  return *key;
}

// "id" and 42 give "id = 42". The column name goes in unquoted and unchecked, so it must come from
// code or the profile, not from typed text.
QString keyCondition(const char* column, qlonglong key) {
  return QString::fromLatin1(column) + QStringLiteral(" = ") + QString::number(key);
}

// Both "Y" and "y" count as ticked. One unreadable id throws out of the whole call, so a caller
// gets the full list or none of it.
std::vector<qlonglong> tickedHeadIds(const hostapi::VouchList& heads, const QString& key) {
  std::vector<qlonglong> ids;
  const int idCol = heads.GetColIndex(key);
  for (int row : heads.RowsWhere(QStringLiteral("selcol"), {kYes, QStringLiteral("y")}))
    ids.push_back(cellKey(heads.TextMatrix(row, idCol)));
  return ids;
}

std::vector<qlonglong> allHeadIds(const hostapi::VouchList& heads, const QString& key) {
  std::vector<qlonglong> ids;
  // The hash is keyed by the id's text, so rows sharing an id yield it once. Its order is
  // arbitrary: callers must not take the result to be in grid order.
  const QHash<QString, int> byId = heads.RowsByKey(key);
  ids.reserve(static_cast<std::size_t>(byId.size()));
  for (auto it = byId.cbegin(); it != byId.cend(); ++it) ids.push_back(cellKey(it.key()));
  return ids;
}

// ---- the form ------------------------------------------------------------------

ReservationDataSource& StockReservForm::workbenchSource() const {
  // The reference returned does not keep the source alive; it holds only as long as some shared
  // pointer, such as the session's, still does.
  const std::shared_ptr<ReservationDataSource>& source = session().g_oDataSource;
  if (!source) throw std::runtime_error("the reservation has no data source");
  return *source;
}

hostapi::QsLogin& StockReservForm::workbenchLogin() const {
  const std::shared_ptr<hostapi::QsLogin>& l = session().g_oLogin;
  if (!l) throw std::runtime_error("the reservation has no login");
  return *l;
}

QString StockReservForm::userText(const char* key) const {
  return UserText(session().context, session().g_oLogin, key);
}

bool StockReservForm::openRows(db::Recordset& rs, const QString& sql) const {
  try {
    // Starting from a fresh recordset drops whatever the caller's held before. After a false
    // result rs may be unopened or empty, so rows are to be read only on true.
    rs = db::Recordset();
    rs.Open(sql, workbenchLogin().AccountConnection(), db::adOpenStatic, db::adLockOptimistic);
    // Eof and Bof are both true together only when the recordset has no rows.
    return !(rs.Eof() && rs.Bof());
  } catch (const std::exception&) {
    return false;  // an unreadable table shows as no rows
  }
}

// False covers both an empty result and a failed query. The data source is fetched outside the
// try, so a missing one still throws instead of passing for an empty list.
bool StockReservForm::loadHeadRows(db::Recordset& rs) {
  ReservationDataSource& source = workbenchSource();
  if (!profile_.rowsFromSource)
    return openRows(
        rs, QStringLiteral(" select ") + profile_.headColumns + QStringLiteral(" from ") + source.OrderHeadTable());
  // A failed query shows as no heads; its text is not the clerk's concern
  // here, since an empty list says the same.
  try {
    QString error;
    rs = db::Recordset();
    return source.getHeadDate(error, rs) && !(rs.Eof() && rs.Bof());
  } catch (const std::exception&) {
    return false;
  }
}

bool StockReservForm::LoadBodyRs(db::Recordset& rs, const std::vector<qlonglong>& ids) {
  ReservationDataSource& source = workbenchSource();
  if (!profile_.rowsFromSource) {
    // No ids must mean no lines, not a query without a condition that would return the whole
    // table. The ids 4 and 9 give " where id in (4,9)".
    const QString where = ids.empty() ? QStringLiteral(" where 1=0 ")
                                      : QStringLiteral(" where id in (") + idList(ids) + QStringLiteral(")");
    return openRows(rs, QStringLiteral("select ") + source.OrderBodyCols() + QStringLiteral(" from ") +
                            source.OrderBodyTable() + where);
  }
  // The source's line query, narrowed to the heads' lines; no head, no line.
  const QString condition = ids.empty() ? QStringLiteral(" (1=2) ")
                                        : QLatin1Char(' ') + profile_.lineHeadKey + QStringLiteral(" in (") +
                                              idList(ids) + QStringLiteral(") ");
  try {
    QString error;
    rs = db::Recordset();
    // The source reports failure by its return value or by throwing; both end as false here.
    return source.getBodyDate(error, rs, condition) && !(rs.Eof() && rs.Bof());
  } catch (const std::exception&) {
    return false;
  }
}

std::vector<qlonglong> StockReservForm::tickedHeadIds() const {
  return earmarklot::tickedHeadIds(grid(QStringLiteral("ListTopLeft")), profile_.headKey);
}

std::vector<qlonglong> StockReservForm::allHeadIds() const {
  return earmarklot::allHeadIds(grid(QStringLiteral("ListTopLeft")), profile_.headKey);
}

// The name must already be in lower case, as the comparison is exact. The pointer stays owned by
// the session and is null for an unknown name or a set not yet created, so callers test it.
hostapi::ColumnSetService* StockReservForm::columnSetOf(const QString& lowerGridName) const {
  const Session& s = session();
  if (lowerGridName == QLatin1String("listtopleft")) return s.g_oColSetHead.get();
  if (lowerGridName == QLatin1String("listtopright")) return s.g_oColSetBody.get();
  // The middle grid serves both modes with different columns, so its set depends on the mode at
  // the time of the call.
  if (lowerGridName == QLatin1String("listmid"))
    return s.g_bReserveMode ? s.g_oColSetPreReserv.get() : s.g_oColSetUnReserve.get();
  if (lowerGridName == QLatin1String("listbottomleft")) return s.g_oColSetReserved.get();
  if (lowerGridName == QLatin1String("listbottomright")) return s.g_oColSetReservedFP.get();
  return nullptr;
}

// Detaches the rows, then builds the headings anew. Cell formats are left to the caller.
void StockReservForm::emptyGrid(const QString& gridName, hostapi::ColumnSetService& set) {
  hostapi::VouchList& list = grid(gridName);
  list.SetVchLstRst(nullptr);
  list.InitHead(set.getColInfo());
}

// The setter is passed as a member pointer so that one routine serves several grids, each
// reporting its columns to its own place in the source. Without a column set nothing happens and
// the grid keeps its rows.
void StockReservForm::clearGrid(const QString& gridName, hostapi::ColumnSetService* set,
                                void (ReservationDataSource::*setCols)(const QString&)) {
  if (!set) return;
  emptyGrid(gridName, *set);
  (workbenchSource().*setCols)(set->GetSqlString());
  SetGridFormats(grid(gridName));
}

// In release mode the answer is no, whatever the box says. The cast is unchecked, so the control
// named ChkMx has to stay a QCheckBox.
bool StockReservForm::bottomBandShown() const {
  return session().g_bReserveMode && static_cast<QCheckBox*>(control(QStringLiteral("ChkMx")))->isChecked();
}

void StockReservForm::clearLowerGrids() {
  const Session& s = session();
  clearGrid(QStringLiteral("ListMid"), s.g_oColSetPreReserv.get(), &ReservationDataSource::setInvListCols);
  clearGrid(QStringLiteral("ListbottomLeft"), s.g_oColSetReserved.get(), &ReservationDataSource::setResultListCols);
  clearGrid(QStringLiteral("Listbottomright"), s.g_oColSetReservedFP.get(), &ReservationDataSource::setDetailListCols);
}

void StockReservForm::HeadSelectChanged(bool selected, int row) {
  Session& s = session();
  ReservationDataSource& source = workbenchSource();
  hostapi::VouchList& heads = grid(QStringLiteral("ListTopLeft"));
  hostapi::VouchList& lines = grid(QStringLiteral("ListtopRight"));
  // The head's id is read and checked before anything changes.
  const QString head = heads.TextMatrix(row, profile_.headKey);
  const qlonglong id = cellKey(head);
  // The tick goes into the tables first: one they do not take changes no grid.
  const QByteArray workKey = profile_.headWorkKey.toLatin1();
  // The same condition goes to both tables, so both need the headWorkKey column. workKey is a
  // named variable because constData points into it and must stay valid through the call.
  writeTick({source.OrderBodyTable(), source.OrderHeadTable()}, keyCondition(workKey.constData(), id), selected);
  // The mode depends on the rows present now, so it is set before any are loaded or removed.
  lines.setLoadMode(lines.rows() > 1 ? 0 : 1);
  const bool ticked = heads.TextMatrix(heads.Row(), 0) == kYes;

  if (!ticked) {
    // Every line of the head goes, wherever the lines of other heads put it.
    lines.RemoveRows(lines.RowsWhere(profile_.lineHeadKey, {head}));
    lines.Refresh();
  } else {
    db::Recordset rs;
    if (LoadBodyRs(rs, {id})) {
      // The clerk's sort is kept aside and put back once the new rows are in and ticked.
      const QString sort = lines.SortString();
      lines.SetVchLstRst(&rs);
      if (s.g_oColSetBody) lines.InitHead(s.g_oColSetBody->getColInfo());
      SetGridFormats(lines);
      // The new lines are found by their head's id, not by position, so the ticks of other heads'
      // lines stay as they are.
      const std::vector<int> added = lines.RowsWhere(profile_.lineHeadKey, {head});
      // One text is passed per row: three added lines take a list of three "Y".
      lines.SetCellTexts(QStringLiteral("selcol"), added, QStringList(static_cast<qsizetype>(added.size()), kYes));
      lines.setSortString(sort);
      lines.Refresh();
    }
  }

  // The rows of the last step no longer answer the heads ticked: emptied.
  if (hostapi::ColumnSetService* midSet = columnSetOf(QStringLiteral("listmid"))) {
    emptyGrid(QStringLiteral("ListMid"), *midSet);
    // In release mode the middle grid's columns belong to setResultListCols instead, which
    // InitDataLM calls.
    if (s.g_bReserveMode) source.setInvListCols(midSet->GetSqlString());
    SetGridFormats(grid(QStringLiteral("ListMid")));
  }
  // The stock and allocation grids belong to the bottom band.
  if (bottomBandShown()) {
    clearGrid(QStringLiteral("ListbottomLeft"), s.g_oColSetReserved.get(), &ReservationDataSource::setResultListCols);
    clearGrid(QStringLiteral("Listbottomright"), s.g_oColSetReservedFP.get(),
              &ReservationDataSource::setDetailListCols);
  }
}

// Works with the column sets already in the session and creates none; a set that is missing has
// its step skipped.
void StockReservForm::InitDataLM() {
  Session& s = session();
  ReservationDataSource& source = workbenchSource();
  hostapi::VouchList& heads = grid(QStringLiteral("ListTopLeft"));
  db::Recordset rs;
  // A source that reads its heads with the template's columns gets them
  // first.
  if (profile_.rowsFromSource && s.g_oColSetHead) source.setOrderHeadCols(s.g_oColSetHead->GetSqlString());
  // No heads found: the grid keeps its rows under the new columns.
  if (loadHeadRows(rs)) heads.SetVchLstRst(&rs);
  if (s.g_oColSetHead) {
    heads.InitHead(s.g_oColSetHead->getColInfo());
    SetGridFormats(heads);
    // For a kind that does not read its rows from the source, this is the first time here that the
    // source gets the head columns; for the others it repeats the call made before the query.
    source.setOrderHeadCols(s.g_oColSetHead->GetSqlString());
  }
  if (s.g_oColSetBody) {
    emptyGrid(QStringLiteral("ListtopRight"), *s.g_oColSetBody);
    source.setOrderBodyCols(s.g_oColSetBody->GetSqlString());
  }
  if (s.g_bReserveMode) {
    if (s.g_oColSetPreReserv) {
      emptyGrid(QStringLiteral("ListMid"), *s.g_oColSetPreReserv);
      source.setInvListCols(s.g_oColSetPreReserv->GetSqlString());
    }
    if (s.g_oColSetReserved) {
      emptyGrid(QStringLiteral("ListbottomLeft"), *s.g_oColSetReserved);
      source.setResultListCols(s.g_oColSetReserved->GetSqlString());
    }
    if (s.g_oColSetReservedFP) {
      emptyGrid(QStringLiteral("Listbottomright"), *s.g_oColSetReservedFP);
      source.setDetailListCols(s.g_oColSetReservedFP->GetSqlString());
    }
  } else if (s.g_oColSetUnReserve) {
    emptyGrid(QStringLiteral("ListMid"), *s.g_oColSetUnReserve);
    // When releasing, the middle grid shows the result rows, so its columns go to the setter that
    // ListbottomLeft uses in reserve mode.
    source.setResultListCols(s.g_oColSetUnReserve->GetSqlString());
  }
}

}  // namespace earmarklot
