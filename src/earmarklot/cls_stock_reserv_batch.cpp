/*
 * Takes a reservation request from the portal, or from a table of production-order lines, to an
 * open workbench. The order path runs login, filter, where-condition, data source and workbench,
 * and each step leaves its result in the shared session for the next. The production-order path
 * skips the filter and loads with a condition that is true for every row. One session holds at
 * most one workbench, marked with the sub-id of the login that opened it; a call under another
 * sub-id is turned away before login.
 */
#include "earmarklot/cls_stock_reserv_batch.h"

#include "earmarklot/run/frm_progress.h"
#include "earmarklot/source/cls_data_source.h"

#include "common/module/texts.h"
#include "earmarklot/mod_public.h"
#include "earmarklot/session.h"
#include "earmarklot/source/order_where.h"
#include "earmarklot/workbench/frm_stock_reserv.h"
#include "hostapi/login.h"
#include "hostapi/services.h"
#include "platform/ui/services.h"

#include <vector>

namespace earmarklot {
namespace {

QString text(const char* key) { return modsvc::hostText(key); }

bool isSales(const QString& orderType) { return orderType == QString::fromUtf16(kSalesKind); }

// Without an open workbench the answer is false, so a first call counts as reserving.
bool releaseMode(const Session& s) { return s.g_frmReserv && s.g_frmReserv->IsRelease(); }

// The host's objects.
class HostSite final : public EntrySite {
 public:
  std::shared_ptr<hostapi::QsLogin> logIn(std::shared_ptr<hostapi::VelaLogin> login, QString& error) override {
    return voucherLogin(std::move(login), error);
  }
  std::shared_ptr<hostapi::FilterSrv> newFilter() override { return newHostFilter(); }
  bool openDataSource(Session& s, const QString& kind, std::shared_ptr<hostapi::QsLogin> login, const QString& where,
                      QString& error) override {
    std::shared_ptr<clsDataSource> source;
    if (kind == QLatin1String("SO"))
      source = std::make_shared<clsDataSource>();
    else
      source = std::make_shared<clsDataSource_ex>();
    // The source asks for the mode through this call instead of keeping a copy, so it sees the
    // workbench's mode at the time of asking. The lambda holds the session by reference and must
    // not be called after the session is gone.
    bindDataSource(*source, login, kind, [&s] { return releaseMode(s); });
    source->setSession(&s);
    s.g_oDataSource = source;
    frmProgress window;
    // Declared after the window, so it is destroyed before the window on every way out, also when
    // OpenFilter throws.
    LentProgress lent(*source, window);
    window.step(UserText(s.context, login, kOrderCopyProgressKey));
    return source->OpenFilter(where, error);
  }
  std::shared_ptr<frmStockReserv> newWorkbench(Session& s) override { return earmarklot::newWorkbench(s); }
};

}  // namespace

void bindDataSource(clsDataSource& source, std::shared_ptr<hostapi::QsLogin> login, const QString& kind,
                    std::function<bool()> isRelease) {
  source.setLogin(login);
  if (login) source.setConn(login->AccountConnection());
  source.setOrderType(kind);
  source.setReleaseModeQuery(std::move(isRelease));
}

clsStockReservBatch::clsStockReservBatch() : clsStockReservBatch(std::shared_ptr<Session>()) {}

clsStockReservBatch::clsStockReservBatch(std::shared_ptr<Session> session)
    : clsStockReservBatch(std::make_shared<HostSite>(), std::move(session)) {}

// The test is on the pointer, not on ownership: a pointer that owns nothing but points to a
// session, as the filter's call-back entry gets, is kept. Only a null one brings a new session.
clsStockReservBatch::clsStockReservBatch(std::shared_ptr<EntrySite> site, std::shared_ptr<Session> session)
    : site_(std::move(site)), session_(session ? std::move(session) : std::make_shared<Session>()) {}

clsStockReservBatch::~clsStockReservBatch() = default;

void clsStockReservBatch::filterAgainThrough(frmStockReserv& workbench) const {
  // The workbench belongs to the session: it holds it weakly.
  workbench.showFilterAgain = [site = site_, weak = std::weak_ptr<Session>(session_)](
                                  std::shared_ptr<hostapi::VelaLogin> login, QString& orderType) {
    const std::shared_ptr<Session> session = weak.lock();
    if (!session) return;
    clsStockReservBatch entry(site, session);
    // The true for bChangType carries the call past the early return for an open workbench, which
    // would otherwise only come to the front.
    entry.Showform(nullptr, std::move(login), orderType, nullptr, true, QString(), QString());
  };
}

bool clsStockReservBatch::Showform(std::shared_ptr<hostapi::Business> g_Business,
                                   std::shared_ptr<hostapi::VelaLogin> oLogin, QString& cOrderType) {
  return Showform(std::move(g_Business), std::move(oLogin), cOrderType, nullptr, false, QString(), QString());
}

// A refused login clears g_bFilterOk and tells the clerk, but leaves the session's earlier login
// and order kind as they were.
bool clsStockReservBatch::logIn(std::shared_ptr<hostapi::VelaLogin> oLogin, const QString& cOrderType) {
  Session& s = *session_;
  QString refusal;
  std::shared_ptr<hostapi::QsLogin> login = site_->logIn(std::move(oLogin), refusal);
  if (!login) {
    s.g_bFilterOk = false;
    tellLoginRefused(refusal);
    return false;
  }
  s.g_oLogin = std::move(login);
  s.g_cOrderType = cOrderType;
  return true;
}

// The result does not say that orders were loaded: a refused login, a cancelled filter, a refused
// condition and a failed load all return true here. False comes from a workbench held under
// another sub-id, or from ShowformForMO.
bool clsStockReservBatch::Showform(std::shared_ptr<hostapi::Business> g_Business,
                                   std::shared_ptr<hostapi::VelaLogin> oLogin, QString& cOrderType,
                                   std::shared_ptr<hostapi::FilterSrv> oFilterSrv, bool bChangType,
                                   const QString& sOptWhere, const QString& sTableNameForMO) {
  Session& s = *session_;
  if (sTableNameForMO.isEmpty()) {
    s.g_sTableNameForMO.clear();
    s.g_bForMO = false;
  } else {
    // cOrderType is the caller's own variable, so the caller finds the sales kind in it
    // afterwards. It also means that the export refusal in ShowformForMO is met only by direct
    // calls.
    cOrderType = QString::fromUtf16(kSalesKind);
  }
  if (s.g_frmReserv && s.g_frmReserv->m_SubID != oLogin->cSub_Id()) {
    ShowMessage(text("Wareside.Earmarklot.WorkbenchInUse"), ui::Information);
    return false;
  }
  if (!sTableNameForMO.isEmpty()) return ShowformForMO(g_Business, oLogin, cOrderType, sTableNameForMO);
  if (s.g_frmReserv && !bChangType) {
    bringToFront(*s.g_frmReserv);
    return true;
  }
  // Read once from the workbench already open; the same value goes into the where-condition below.
  const bool release = releaseMode(s);
  if (!logIn(oLogin, cOrderType)) return true;  // answered as a cancelled filter
  const bool sales = isSales(cOrderType);

  s.g_oFilter = oFilterSrv ? oFilterSrv : site_->newFilter();
  // The filter the session keeps holds its call-back: the call-back's entry
  // works on the session without owning it.
  s.g_oFilter->SetCallBack(
      std::make_shared<clsStockReservBatch>(site_, std::shared_ptr<Session>(std::shared_ptr<Session>(), &s)));
  s.g_bFilterOk =
      oFilterSrv ? true
                 : openHostFilter(*s.g_oFilter, *s.g_oLogin,
                                  sales ? QStringLiteral("订单预留过滤条件") : QStringLiteral("出口订单预留过滤条件"));
  if (!s.g_bFilterOk) return true;

  OrderWhereInput input;
  input.salesKind = sales;
  input.releaseMode = release;
  input.quanDecDgt = s.g_oLogin->GetAccount()->QuanDecDgt();
  input.optWhere = sOptWhere;
  input.items = takeOwnFilterItems(*s.g_oFilter, isOwnFilterItem);
  input.filterWhere = s.g_oFilter->SqlText();
  QString refused;
  // An empty result means that the condition was refused, with the refused text in `refused`. The
  // session then keeps its earlier g_sWhere and data source.
  const std::optional<QString> where = orderWhere(input, refused);
  if (!where) {
    ShowMessage(text("Wareside.Earmarklot.DemandTypeNotWhole").arg(refused), ui::Information);
    return true;
  }
  s.g_sWhere = *where;

  if (!site_->openDataSource(s, sales ? QStringLiteral("SO") : QStringLiteral("EX"), s.g_oLogin, s.g_sWhere,
                             m_sErrMsg)) {
    ShowMessage(m_sErrMsg, ui::Information);
    m_sErrMsg.clear();
    return true;
  }
  // A new workbench gets its sub-id and its filter call before it is shown, since later calls
  // compare the sub-id. An open one is kept, with its mode, and only reloads from the new data
  // source.
  if (!s.g_frmReserv) {
    s.g_frmReserv = site_->newWorkbench(s);
    s.g_frmReserv->m_SubID = oLogin->cSub_Id();
    filterAgainThrough(*s.g_frmReserv);
    s.g_frmReserv->Showform();
  } else {
    s.g_frmReserv->InitData();
    s.g_frmReserv->ZOrder();
  }
  return true;
}

// Unlike the order path, each failure here returns false, because true promises a shown workbench.
// The sub-id check is repeated from Showform, as this method can also be called directly.
bool clsStockReservBatch::ShowformForMO(std::shared_ptr<hostapi::Business> /*g_Business*/,
                                        std::shared_ptr<hostapi::VelaLogin> oLogin, const QString& cOrderType,
                                        const QString& sTableNameForMO) {
  Session& s = *session_;
  // Another module's open reservation is refused before anything of it is
  // replaced: its login and data source stay as they are.
  if (s.g_frmReserv && s.g_frmReserv->m_SubID != oLogin->cSub_Id()) {
    ShowMessage(text("Wareside.Earmarklot.WorkbenchInUse"), ui::Information);
    return false;
  }
  s.g_bForMO = true;
  s.g_sTableNameForMO = sTableNameForMO;
  if (!logIn(oLogin, cOrderType)) return false;
  s.g_bFilterOk = true;
  s.g_sWhere = QStringLiteral(" (1=1) ");
  if (!isSales(cOrderType)) {
    ShowMessage(text("Wareside.Earmarklot.ExportNotSupported"), ui::Information);
    return false;
  }
  if (!site_->openDataSource(s, QStringLiteral("SO"), s.g_oLogin, s.g_sWhere, m_sErrMsg)) {
    ShowMessage(m_sErrMsg, ui::Information);
    m_sErrMsg.clear();
    return false;
  }
  // The old workbench goes only after the new data source has loaded, so a failed load leaves it
  // open. It is replaced and not refreshed, and the new one starts with g_bReserveMode set.
  if (s.g_frmReserv) {
    s.g_frmReserv->Unload();
    s.g_frmReserv.reset();
  }
  s.g_bReserveMode = true;
  s.g_frmReserv = site_->newWorkbench(s);
  s.g_frmReserv->m_SubID = oLogin->cSub_Id();
  filterAgainThrough(*s.g_frmReserv);
  s.g_frmReserv->Showform();
  return true;
}

QVariant clsStockReservBatch::CallBack_FilterInit(hostapi::FilterSrv& /*objFilter*/) { return QVariant(); }

// Stops the filter when the clerk asks for closed orders while reserving; with a workbench in
// release mode the same choice passes. Items count from 1, keys are compared without regard to
// case, and the search ends at the first cvouchstate item. Cancel is set only to refuse and
// otherwise keeps the value it came with.
QVariant clsStockReservBatch::CallBack_FilterClick(hostapi::FilterSrv& objFilter, bool& Cancel) {
  const bool release = releaseMode(*session_);
  for (int i = 1; i <= objFilter.Count(); ++i) {
    hostapi::FilterItem& item = objFilter.Item(i);
    if (item.Key().toLower() != QLatin1String("cvouchstate")) continue;
    if (item.ValueText() == QStringLiteral("关闭") && !release) {
      ShowMessage(text("Vela.ST.V870.00502"), ui::Information);
      Cancel = true;
    }
    break;
  }
  return QVariant();
}

// Only the workbench is dropped: login, filter and data source stay in the session, and the next
// Showform builds a new workbench.
void clsStockReservBatch::CloseWin() {
  Session& s = *session_;
  if (!s.g_frmReserv) return;
  s.g_frmReserv->Unload();
  s.g_frmReserv.reset();
}

}  // namespace earmarklot
