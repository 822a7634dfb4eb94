/*
 * Puts a recording login and a scripted data source into the session, opens the workbench form on
 * them and lets a test drive the grids. Calls to the source and task registrations on the login go
 * into one shared list, so a test can check their order against each other. Most source members
 * only spell out their call and pass it to answer(), which records it and plays back what the test
 * set. SetUp must fill the session before the form is built, and TearDown drops the work tables
 * last.
 */
#include "workbench_work_support.h"

#include "earmarklot/mod_public.h"
#include "hostapi/vouch_list.h"
#include "platform/db/recordset.h"
#include "support.h"

#include <QUuid>

#include <stdexcept>

namespace earmarklottest {
namespace {

// Booleans stand in the log as 1 or 0: autoFillReservDetail with false and true is recorded as
// "autoFillReservDetail 0 1".
QString flag(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }

// The host login with a sub-system of the test's choosing, whose task
// registrations are recorded and may be refused.
class TaskVelaLogin final : public hostapi::VelaLogin {
 public:
  // The owner is kept by reference, so this object must not be used after its TaskLogin is gone.
  TaskVelaLogin(std::shared_ptr<hostapi::VelaLogin> inner, const TaskLogin& owner, std::shared_ptr<QStringList> log)
      : inner_(std::move(inner)), owner_(owner), log_(std::move(log)) {}
  bool Login(const QString& s) override { return inner_->Login(s); }
  QString cAcc_Id() const override { return inner_->cAcc_Id(); }
  QString cAccName() const override { return inner_->cAccName(); }
  QString cUserId() const override { return inner_->cUserId(); }
  QString cUserName() const override { return inner_->cUserName(); }
  // Read from the owner at each call, so a test may change subId after SetUp and both logins then
  // answer the new value.
  QString cSub_Id() const override { return owner_.subId; }
  QString KoDbName() const override { return inner_->KoDbName(); }
  QString KoCurrentDb() const override { return inner_->KoCurrentDb(); }
  QString ConnectionString() const override { return inner_->ConnectionString(); }
  QString CurDate() const override { return inner_->CurDate(); }
  QString LanguageRegion() const override { return inner_->LanguageRegion(); }
  QString GetIstallPath() const override { return inner_->GetIstallPath(); }
  QString GetAuthString(const QString& k, const QString& c, const QString& rw) const override {
    return inner_->GetAuthString(k, c, rw);
  }
  QString AuthString() const override { return inner_->AuthString(); }
  void setAuthString(const QString& t) override { inner_->setAuthString(t); }
  // Recorded before the answer is chosen, so a refused begin is in the log too. Only TaskBegin can
  // be refused; other modes answer true even with refuseTasks set. The last argument is not
  // recorded.
  bool TaskExec(const QString& taskCode, int mode, int) override {
    *log_ << QStringLiteral("TaskExec %1 %2").arg(taskCode).arg(mode);
    return !(owner_.refuseTasks && mode == hostapi::TaskBegin);
  }
  QString ShareString() const override { return QStringLiteral("task refused"); }
  long ErrorNumber() const override { return 0; }
  void ClearError() override {}

 private:
  std::shared_ptr<hostapi::VelaLogin> inner_;
  const TaskLogin& owner_;
  std::shared_ptr<QStringList> log_;
};

}  // namespace

// The login is asked for through real() because `inner` has already been moved into the base.
// subId and refuseTasks are declared before host_, so they have their values when *this is handed
// over.
TaskLogin::TaskLogin(std::shared_ptr<hostapi::QsLogin> inner, std::shared_ptr<QStringList> log)
    : ForwardingLogin(std::move(inner)),
      host_(std::make_shared<TaskVelaLogin>(real().OldLogin(), *this, std::move(log))) {}

// The connection is the one the scripted selects run on until setConn replaces it. The table names
// are only handed back by the getters; the tables themselves must be made by the caller.
ScriptedSource::ScriptedSource(std::shared_ptr<QStringList> log, db::Connection conn, QString headTable,
                               QString bodyTable, QString detailTable)
    : log_(std::move(log)),
      conn_(std::move(conn)),
      headTable_(std::move(headTable)),
      bodyTable_(std::move(bodyTable)),
      detailTable_(std::move(detailTable)) {}

// For a member without an entry, the error text and the recordsets stay untouched. With an entry,
// the error text is overwritten even by an empty one, and rows are opened even when the result is
// false.
bool ScriptedSource::answer(const QString& member, const QString& call, QString& err,
                            std::initializer_list<db::Recordset*> outs) {
  *log_ << call;
  // Compared with the bare member name, not the recorded call, and wins over an entry in answers.
  if (member == throwsIn) throw std::runtime_error("the source failed unforeseen");
  const auto found = answers.find(member);
  if (found == answers.end()) return true;
  const Answer& a = found->second;
  err = a.err;
  int i = 0;
  for (db::Recordset* out : outs) {
    // Rows are matched to recordsets by position, and a skipped one still counts. For
    // updateReservResultQty, rows of {"", "select ..."} leave inv alone, fill result, and leave
    // detail alone because index 2 is past the end.
    if (i < a.rows.size() && !a.rows.at(i).isEmpty()) {
      *out = db::Recordset();
      out->Open(a.rows.at(i), conn_, db::adOpenStatic, db::adLockReadOnly);
    }
    ++i;
  }
  return a.ok;
}

bool ScriptedSource::OpenFilter(const QString& f, QString& e) { return answer("OpenFilter", "OpenFilter " + f, e, {}); }
// With step 3, an empty date, warehouses (N'04'), level 0 and nl false the record is "StockResverv
// 3  (N'04') 0 0"; the empty date leaves two spaces, which an expected text must have too.
bool ScriptedSource::StockResverv(long step, const QString& date, const QString& wh, QString& e, int level, bool nl) {
  return answer("StockResverv",
                QStringLiteral("StockResverv %1 %2 %3 %4 %5").arg(step).arg(date, wh).arg(level).arg(flag(nl)), e, {});
}
bool ScriptedSource::autoFillReservDetail(QString& e, db::Recordset& inv, db::Recordset& result, db::Recordset& detail,
                                          bool jg, bool fp) {
  return answer("autoFillReservDetail", QStringLiteral("autoFillReservDetail %1 %2").arg(flag(jg), flag(fp)), e,
                {&inv, &result, &detail});
}
// The quantity is written with Qt's default of six significant digits: 0.5 stays 0.5, but
// 12.3456789 is recorded as 12.3457. Compare quantities in the log with that in mind.
bool ScriptedSource::updateReservResultQty(long key, double qty, QString& e, db::Recordset& inv, db::Recordset& result,
                                           db::Recordset& detail) {
  return answer("updateReservResultQty", QStringLiteral("updateReservResultQty %1 %2").arg(key).arg(qty), e,
                {&inv, &result, &detail});
}
bool ScriptedSource::updateReservInvQty(long key, double qty, QString& e, db::Recordset& inv) {
  return answer("updateReservInvQty", QStringLiteral("updateReservInvQty %1 %2").arg(key).arg(qty), e, {&inv});
}
bool ScriptedSource::updateReservDetailQty(long key, double qty, QString& e, db::Recordset& inv, db::Recordset& result,
                                           db::Recordset& detail, const QString& field) {
  return answer("updateReservDetailQty", QStringLiteral("updateReservDetailQty %1 %2 %3").arg(key).arg(qty).arg(field),
                e, {&inv, &result, &detail});
}
// The filter is appended as it comes, so an empty one leaves a trailing space in the record.
bool ScriptedSource::getHeadDate(QString& e, db::Recordset& rs, const QString& q) {
  return answer("getHeadDate", "getHeadDate " + q, e, {&rs});
}
bool ScriptedSource::getBodyDate(QString& e, db::Recordset& rs, const QString& q) {
  return answer("getBodyDate", "getBodyDate " + q, e, {&rs});
}
bool ScriptedSource::getReservInvDate(QString& e, db::Recordset& rs, const QString& q) {
  return answer("getReservInvDate", "getReservInvDate " + q, e, {&rs});
}
// Both texts go in through one arg call, so a %1 or %2 inside the filter, as a like pattern may
// hold, is not taken for a placeholder.
bool ScriptedSource::getReservResultDate(QString& e, db::Recordset& rs, const QString& q, bool zero) {
  return answer("getReservResultDate", QStringLiteral("getReservResultDate %1 %2").arg(q, flag(zero)), e, {&rs});
}
bool ScriptedSource::getReleaseResultDate(QString& e, db::Recordset& rs, const QString& q) {
  return answer("getReleaseResultDate", "getReleaseResultDate " + q, e, {&rs});
}
bool ScriptedSource::getReservDetailDate(QString& e, db::Recordset& rs, const QString& q, bool zero) {
  return answer("getReservDetailDate", QStringLiteral("getReservDetailDate %1 %2").arg(q, flag(zero)), e, {&rs});
}
bool ScriptedSource::StockRelease(long step, const QString& wh, QString& e) {
  return answer("StockRelease", QStringLiteral("StockRelease %1 %2").arg(step).arg(wh), e, {});
}
bool ScriptedSource::autoFillRelease(QString& e, db::Recordset& result) {
  return answer("autoFillRelease", QStringLiteral("autoFillRelease"), e, {&result});
}
bool ScriptedSource::ReservSave(bool reserve, QString& e) {
  return answer("ReservSave", QStringLiteral("ReservSave ") + flag(reserve), e, {});
}
bool ScriptedSource::ReleaseSave(QString& e) { return answer("ReleaseSave", QStringLiteral("ReleaseSave"), e, {}); }
bool ScriptedSource::updateReleaseResultQty(long key, double qty, QString& e, db::Recordset& result) {
  return answer("updateReleaseResultQty", QStringLiteral("updateReleaseResultQty %1 %2").arg(key).arg(qty), e,
                {&result});
}
// A QDate in the variant is recorded in ISO form, such as 2031-05-06; an empty variant adds
// nothing after the space.
bool ScriptedSource::updateReservdvDate(long key, const QVariant& date, QString& e) {
  // This path does not go through answer(), so while a writer is set, neither throwsIn nor an
  // entry in answers has any effect on this member.
  if (dueDateWriter) {
    *log_ << QStringLiteral("updateReservdvDate %1 %2").arg(key).arg(date.toString());
    return dueDateWriter(key, date, e);
  }
  return answer("updateReservdvDate", QStringLiteral("updateReservdvDate %1 %2").arg(key).arg(date.toString()), e, {});
}

// Describes the template last chosen with setColMode. An unknown key gives a column set with an
// empty Data element rather than an error.
QString WorkColumnSet::getColInfo() const {
  // The order of the fields matters: it becomes the column position.
  static const std::map<QString, QStringList> columns = {
      {QStringLiteral("StStockReservHead"), {"selcol", "id", "keyid", "csocode"}},
      {QStringLiteral("StStockReservBody"), {"selcol", "id", "keyid", "csocode"}},
      {QStringLiteral("StPreStockReservList"),
       {"selcol", "keyid", "cinvcode", "bcylqty", "ylcyqty", "wylqty", "yfpqty", "reservdvdate", "csrpolicy"}},
      {QStringLiteral("StStockReservedList"), {"selcol", "keyid", "cinvcode", "yfpqty", "yfpnum"}},
      {QStringLiteral("StStockReservedListFP"),
       {"selcol", "keyid", "stockkeyid", "bcylqty", "bcylnum", "iinvexchrate"}},
      {QStringLiteral("StStockUnReserveList"), {"selcol", "keyid", "cinvcode", "yfpqty", "yfpnum"}},
  };
  QString xml;
  const auto found = columns.find(key_);
  // Positions count from 0 in list order, so StStockReservedList gives selcol 0, keyid 1, cinvcode
  // 2, yfpqty 3 and yfpnum 4.
  int position = 0;
  if (found != columns.end())
    for (const QString& field : found->second)
      xml += QStringLiteral(
                 "<ColSet cFld=\"%1\" iColPos=\"%2\" cCaption=\"%1\" iWidth=\"80\" bVisible=\"True\" "
                 "bNeedSum=\"False\" cFormat=\"\"/>")
                 .arg(field)
                 .arg(position++);
  return QStringLiteral("<VelaColSet cKey=\"%1\" cName=\"%1\"><Data>%2</Data></VelaColSet>").arg(key_, xml);
}

void WorkbenchWork::SetUp() {
  earmarklottest::resetSession();
  script.setAcknowledgeOkOnly(true);
  earmarklot::Session& s = earmarklottest::session();
  auto inner = serverLogin(QStringLiteral("demo"), QStringLiteral("zh-cn"));
  // A failure here ends SetUp and skips the test body, but TearDown still runs, so it has to cope
  // with a null form and source and no tables.
  ASSERT_NE(inner, nullptr);
  login = std::make_shared<TaskLogin>(inner, log);
  s.g_oLogin = login;
  s.g_cOrderType = QStringLiteral("销售");
  // Each makeTable call also notes its table for TearDown. The source shares the log with the
  // login made above.
  source = std::make_shared<ScriptedSource>(
      log, login->AccountConnection(), makeTable("OrderHead", QStringLiteral("keyid int, id int, selcol nvarchar(2)")),
      makeTable("OrderBody", QStringLiteral("keyid int, id int, selcol nvarchar(2)")),
      makeTable("Detail", QStringLiteral("keyid int, igrouptype int")));
  s.g_oDataSource = source;
  form = std::make_shared<earmarklot::StockReservForm>(std::nullopt, earmarklottest::session());
  s.g_frmReserv = form;
  form->ensureLoaded();
  // Drops what loading the form recorded, so a test sees only its own steps. The list is emptied,
  // not replaced, because the login and the source hold the same one.
  log->clear();
}

// The form is let go before the source, and the tables go last, once the fixture has given up both
// users of them.
void WorkbenchWork::TearDown() {
  form.reset();
  earmarklottest::resetSession();
  source.reset();
  for (const QString& table : tables) {
    db::Connection conn;
    conn.Open(demoConnectionText());
    earmarklot::DropTable(conn, table);
  }
}

// The name takes the first 12 hex digits of a fresh UUID, as in tempdb..[ww_3f2a9c0d1b7e_Detail],
// so runs side by side do not collide. Without a leading # it is an ordinary table, which other
// connections can see and which outlives the connection that made it; hence the list for TearDown.
QString WorkbenchWork::makeTable(const char* suffix, const QString& columns) {
  const QString name = QStringLiteral("tempdb..[ww_%1_%2]")
                           .arg(QUuid::createUuid().toString(QUuid::Id128).left(12), QString::fromLatin1(suffix));
  db::Connection conn;
  conn.Open(demoConnectionText());
  conn.Execute(QStringLiteral("create table ") + name + QStringLiteral(" (") + columns + QStringLiteral(")"));
  tables << name;
  return name;
}

void WorkbenchWork::loadGrid(const char* name, const QString& select) {
  db::Recordset rs;
  rs.Open(select, login->AccountConnection(), db::adOpenStatic, db::adLockReadOnly);
  grid(name).SetVchLstRst(&rs);
}

// The old text is read before the cell is overwritten, since the handler needs both. If the
// handler sets a cell edited from 5 to 9 back to 5, the grid ends with 5 and 5 is returned.
QString WorkbenchWork::edit(const char* gridName, int row, const char* column, const QString& newValue) {
  hostapi::VouchList& list = grid(gridName);
  const int col = list.GetColIndex(QString::fromLatin1(column));
  // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
  EXPECT_GE(col, 0) << column;
  QString oldValue = list.TextMatrix(row, col);
  QString value = newValue;
  list.setTextMatrix(row, col, newValue);
  // Only the choice of handler ignores case; the grid was looked up with the name as given. A name
  // other than the two tested goes to the bottom right handler.
  const QString name = QString::fromLatin1(gridName).toLower();
  // Captured by reference, so a change the handler makes to value reaches the write-back below.
  form->guard([&] {
    if (name == QLatin1String("listmid"))
      form->ListMid_CellValueChanged(row, col, value, oldValue);
    else if (name == QLatin1String("listbottomleft"))
      form->ListbottomLeft_CellValueChanged(row, col, value, oldValue);
    else
      form->Listbottomright_CellValueChanged(row, col, value, oldValue);
  });
  list.setTextMatrix(row, col, value);
  return value;
}

QString WorkbenchWork::text(const char* key) { return earmarklot::UserText(earmarklottest::session().g_oLogin, key); }

// After 3 messages already returned and 5 in all, this gives the last 2 and moves the mark to 5; a
// second call straight after gives an empty list.
QStringList WorkbenchWork::shown() {
  const QStringList all = script.messages();
  const QStringList fresh = all.mid(shownSoFar);
  shownSoFar = static_cast<int>(all.size());
  return fresh;
}

}  // namespace earmarklottest
