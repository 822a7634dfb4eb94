/*
 * Records what the workbench asks of its data source and column sets, and gives just enough back
 * for the window to load, run a step and unload. Both fakes write to one shared CallLog, so a test
 * can check the order of calls across the two. Source members that the life cycle should not reach
 * go through unexpected(), which fails the test, while stepListsEmpty lets the two list reads of a
 * reservation step through listed() instead. The column set remembers the last key it was given,
 * so setColMode has to come before its texts are read.
 */
#include "workbench_support.h"

#include <gtest/gtest.h>

namespace earmarklottest {

// The table names are only handed back on request. Making and dropping the tables is left to the
// test that passes them in.
FakeReservationSource::FakeReservationSource(std::shared_ptr<CallLog> log, db::Connection conn, QString orderType,
                                             QString headTable, QString bodyTable)
    : log_(std::move(log)),
      conn_(std::move(conn)),
      orderType_(std::move(orderType)),
      headTable_(std::move(headTable)),
      bodyTable_(std::move(bodyTable)) {}

// The log entry comes first, so it is there even if closing fails. The state is tested because a
// test may hand over a connection that was never opened, and the exception is caught because one
// that escapes a destructor ends the program.
FakeReservationSource::~FakeReservationSource() {
  log_->calls << QStringLiteral("end source");
  try {
    if (conn_.State() == db::adStateOpen) conn_.Close();
  } catch (const std::exception&) {
  }
}

// ADD_FAILURE marks the test as failed but lets it run on, so the caller gets false as from a
// source that could not do the work. The log is reached through a pointer, which is why a const
// member can add to it.
bool FakeReservationSource::unexpected(const char* member) const {
  ADD_FAILURE() << "the workbench's life cycle does not call " << member;
  log_->calls << QString::fromLatin1(member);
  return false;
}

// The head and body columns are kept as well as logged, because their getters return them. The
// three setters further down only log, and their getters answer with an empty text.
void FakeReservationSource::setOrderHeadCols(const QString& v) {
  headCols_ = v;
  log_->calls << QStringLiteral("OrderHeadCols = ") + v;
}
void FakeReservationSource::setOrderBodyCols(const QString& v) {
  bodyCols_ = v;
  log_->calls << QStringLiteral("OrderBodyCols = ") + v;
}
void FakeReservationSource::setInvListCols(const QString& v) { log_->calls << QStringLiteral("InvListCols = ") + v; }
void FakeReservationSource::setResultListCols(const QString& v) {
  log_->calls << QStringLiteral("ResultListCols = ") + v;
}
void FakeReservationSource::setDetailListCols(const QString& v) {
  log_->calls << QStringLiteral("DetailListCols = ") + v;
}
db::Connection FakeReservationSource::conn() { return conn_; }
// Reading the name is logged too, so the load test can pin that the table is asked for before its
// columns are set.
QString FakeReservationSource::OrderHeadTable() const {
  log_->calls << QStringLiteral("OrderHeadTable");
  return headTable_;
}
QString FakeReservationSource::OrderBodyTable() const {
  log_->calls << QStringLiteral("OrderBodyTable");
  return bodyTable_;
}
bool FakeReservationSource::OpenFilter(const QString&, QString&) { return unexpected("OpenFilter"); }
// Only the step code goes into the log, as "StockResverv 3" for the all-level step. The error text
// stays as the caller passed it, and true lets the step go on to its lists.
bool FakeReservationSource::StockResverv(long iReservType, const QString&, const QString&, QString&, int, bool) {
  log_->calls << QStringLiteral("StockResverv %1").arg(iReservType);
  return true;
}
bool FakeReservationSource::autoFillReservDetail(QString&, db::Recordset&, db::Recordset&, db::Recordset&, bool, bool) {
  return unexpected("autoFillReservDetail");
}
bool FakeReservationSource::updateReservResultQty(long, double, QString&, db::Recordset&, db::Recordset&,
                                                  db::Recordset&) {
  return unexpected("updateReservResultQty");
}
bool FakeReservationSource::updateReservInvQty(long, double, QString&, db::Recordset&) {
  return unexpected("updateReservInvQty");
}
bool FakeReservationSource::updateReservDetailQty(long, double, QString&, db::Recordset&, db::Recordset&,
                                                  db::Recordset&, const QString&) {
  return unexpected("updateReservDetailQty");
}
bool FakeReservationSource::getHeadDate(QString&, db::Recordset&, const QString&) { return unexpected("getHeadDate"); }
bool FakeReservationSource::getBodyDate(QString&, db::Recordset&, const QString&) { return unexpected("getBodyDate"); }
// When the lists are allowed, the caller's recordset is not touched: the read succeeds and brings
// nothing.
bool FakeReservationSource::getReservInvDate(QString&, db::Recordset&, const QString&) {
  if (stepListsEmpty) return listed("getReservInvDate");
  return unexpected("getReservInvDate");
}
bool FakeReservationSource::getReservResultDate(QString&, db::Recordset&, const QString&, bool) {
  if (stepListsEmpty) return listed("getReservResultDate");
  return unexpected("getReservResultDate");
}
bool FakeReservationSource::getReleaseResultDate(QString&, db::Recordset&, const QString&) {
  return unexpected("getReleaseResultDate");
}
// Still unexpected with stepListsEmpty set: a step that found no stock rows has no row to read
// allocations for.
bool FakeReservationSource::getReservDetailDate(QString&, db::Recordset&, const QString&, bool) {
  return unexpected("getReservDetailDate");
}
bool FakeReservationSource::StockRelease(long, const QString&, QString&) { return unexpected("StockRelease"); }
bool FakeReservationSource::autoFillRelease(QString&, db::Recordset&) { return unexpected("autoFillRelease"); }
bool FakeReservationSource::ReservSave(bool, QString&) { return unexpected("ReservSave"); }
bool FakeReservationSource::ReleaseSave(QString&) { return unexpected("ReleaseSave"); }
bool FakeReservationSource::GetOriTRackID(db::Connection&, long, const QString&, long&, QString&) {
  return unexpected("GetOriTRackID");
}
bool FakeReservationSource::updateReleaseResultQty(long, double, QString&, db::Recordset&) {
  return unexpected("updateReleaseResultQty");
}
QString FakeReservationSource::getDefaultWhInfo() {
  log_->calls << QStringLiteral("getDefaultWhInfo");
  return defaultWarehouses;
}
// Logged and also kept, so a test can see both that the list was saved and which text was saved.
void FakeReservationSource::SaveDefaultWhInfo(const QString& sWhlist) {
  log_->calls << QStringLiteral("SaveDefaultWhInfo ") + sWhlist;
  savedWarehouses = sWhlist;
}
bool FakeReservationSource::updateReservdvDate(long, const QVariant&, QString&) {
  return unexpected("updateReservdvDate");
}
QString FakeReservationSource::m_OrderType() const { return orderType_; }

// The key is what GetSqlString and getColInfo build their answers from, so "StStockReservHead"
// later gives "cols of StStockReservHead".
void FakeColumnSet::setColMode(const QString& key, int, int) {
  key_ = key;
  log_->calls << QStringLiteral("column set ") + key;
}

// Positions follow the order of the array, from selcol at 0 to dDate at 8. The last arg() call
// takes the key and the columns together, so Qt fills both places in one pass and does not look
// for place markers inside the inserted columns.
QString FakeColumnSet::getColInfo() const {
  QString columns;
  const char* fields[] = {"selcol", "id",           "keyid",     "csocode", "iquantity",
                          "inum",   "iinvexchrate", "cdefine22", "dDate"};
  int position = 0;
  for (const char* field : fields)
    columns += QStringLiteral(
                   "<ColSet cFld=\"%1\" iColPos=\"%2\" cCaption=\"%1\" iWidth=\"80\" bVisible=\"True\" "
                   "bNeedSum=\"False\" cFormat=\"\"/>")
                   .arg(QString::fromLatin1(field))
                   .arg(position++);
  return QStringLiteral("<VelaColSet cKey=\"%1\" cName=\"%1\"><Data>%2</Data></VelaColSet>").arg(key_, columns);
}

// The lists of the all-level step the production-order path runs at opening.
bool FakeReservationSource::listed(const char* member) const {
  log_->calls << QString::fromLatin1(member);
  return true;
}

}  // namespace earmarklottest
