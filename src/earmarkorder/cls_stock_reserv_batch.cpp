/*
 * Runs a reservation for production or outsourcing orders from log-in to open workbench. Showform
 * obtains the login, the filter, the condition text, the data source and the form in that order
 * and stores each in the shared Session, where later steps and other entries on the same session
 * find it. An EntrySite supplies the outside objects, with HostSite as the default. The session
 * owns the workbench and the filter, so what these call back through must not own the session in
 * turn.
 */
#include "earmarkorder/cls_stock_reserv_batch.h"

#include "earmarkorder/frm_stock_reserv.h"
#include "earmarkorder/material_line_source.h"
#include "earmarkorder/order_where.h"
#include "earmarkorder/session.h"
#include "earmarkorder/workbench.h"

#include "common/module/texts.h"
#include "earmarklot/cls_stock_reserv_batch.h"
#include "earmarklot/mod_public.h"
#include "hostapi/login.h"
#include "hostapi/services.h"
#include "platform/ui/services.h"

namespace earmarkorder {
namespace {

QString text(const char* key) { return modsvc::hostText(key); }

bool isProduction(const QString& orderType) { return orderType == QString::fromUtf16(kProductionKind); }

// The host's objects.
class HostSite final : public EntrySite {
 public:
  std::shared_ptr<hostapi::QsLogin> logIn(std::shared_ptr<hostapi::VelaLogin> login, QString& error) override {
    return earmarklot::voucherLogin(std::move(login), error);
  }
  std::shared_ptr<hostapi::FilterSrv> newFilter() override { return earmarklot::newHostFilter(); }
  bool openDataSource(Session& s, const QString& kind, std::shared_ptr<hostapi::QsLogin> login, const QString& where,
                      QString& error) override {
    std::shared_ptr<MaterialLineSource> source;
    if (kind == QLatin1String("MO"))
      source = std::make_shared<clsDataSourceMo>();
    else
      source = std::make_shared<clsDataSourceOM>();
    // The mode is read from the session whenever the call-back runs, so it sees a later
    // SetReservFlag. It captures the session by reference and must not be run after the session
    // has ended.
    earmarklot::bindDataSource(*source, login, kind, [&s] { return !s.g_bReserveMode; });
    source->setOrderSession(&s);
    // Stored before OpenFilter runs, so a source whose opening fails still stays in the session
    // until another replaces it.
    s.g_oDataSource = source;  // the previous source ends here
    return source->OpenFilter(where, error);
  }
  std::shared_ptr<OrderWorkbench> newWorkbench(Session& s) override { return earmarkorder::newWorkbench(s); }
};

}  // namespace

clsStockReservBatch::clsStockReservBatch() : clsStockReservBatch(nullptr) {}

// The test looks at the stored pointer, not at ownership. The filter's call-back passes a pointer
// that has an address but no owner, and it is therefore kept instead of being replaced by a new
// session.
clsStockReservBatch::clsStockReservBatch(std::shared_ptr<EntrySite> site, std::shared_ptr<Session> session)
    : site_(site ? std::move(site) : std::make_shared<HostSite>()),
      session_(session ? std::move(session) : std::make_shared<Session>()) {}

clsStockReservBatch::~clsStockReservBatch() = default;

void clsStockReservBatch::filterAgainThrough(frmStockReserv& workbench) const {
  // The workbench belongs to the session: it holds it weakly.
  workbench.showFilterAgain = [site = site_, weak = std::weak_ptr<Session>(session_)](
                                  std::shared_ptr<hostapi::VelaLogin> login, QString& orderType) {
    const std::shared_ptr<Session> session = weak.lock();
    if (!session) return;
    clsStockReservBatch entry(site, session);
    // The true flag gets past the step that only raises the open workbench, and the null filter
    // makes Showform run a new one. Once the data source has opened, InitData refreshes the
    // workbench.
    entry.Showform(nullptr, std::move(login), orderType, nullptr, true, QString());
  };
}

void clsStockReservBatch::SetReservFlag(bool bReservFlag) { session_->g_bReserveMode = bReservFlag; }

bool clsStockReservBatch::Showform(std::shared_ptr<hostapi::Business> g_Business,
                                   std::shared_ptr<hostapi::VelaLogin> oLogin, QString& cOrderType) {
  return Showform(std::move(g_Business), std::move(oLogin), cOrderType, nullptr, false, QString());
}

bool clsStockReservBatch::Showform(std::shared_ptr<hostapi::Business> /*g_Business*/,
                                   std::shared_ptr<hostapi::VelaLogin> oLogin, QString& cOrderType,
                                   std::shared_ptr<hostapi::FilterSrv> oFilterSrv, bool bChangType,
                                   const QString& sOptWhere) {
  // Without an extra condition or a mode switch, an open workbench is raised before cOrderType is
  // looked at, even if that names the other order kind.
  Session& s = *session_;
  // 1. The open workbench to the front.
  if (sOptWhere.isEmpty() && s.g_frmReserv && !bChangType) {
    earmarklot::bringToFront(*s.g_frmReserv);
    return true;
  }
  // 2. An extra condition replaces the open workbench.
  if (!sOptWhere.isEmpty() && s.g_frmReserv) {
    // This comes before the log-in, so a refusal or a cancelled filter afterwards leaves this
    // workbench closed. The reset also lets the last step build a new form.
    s.g_frmReserv->Unload();
    s.g_frmReserv.reset();
  }
  // 3. Log in; a refusal is answered as a cancelled filter (entry_seams.h).
  QString refusal;
  std::shared_ptr<hostapi::QsLogin> login = site_->logIn(oLogin, refusal);
  if (!login) {
    s.g_bFilterConfirmed = false;
    earmarklot::tellLoginRefused(refusal);
    return false;
  }
  s.g_oLogin = login;
  s.g_cOrderType = cOrderType;
  const bool production = isProduction(cOrderType);

  // 5. The filter: shown here, or the caller's.
  s.g_oFilter = oFilterSrv ? oFilterSrv : site_->newFilter();
  // The filter the session keeps holds its call-back: the call-back's entry
  // works on the session without owning it.
  s.g_oFilter->SetCallBack(
      std::make_shared<clsStockReservBatch>(site_, std::shared_ptr<Session>(std::shared_ptr<Session>(), &s)));
  const bool ok = oFilterSrv ? true
                             : earmarklot::openHostFilter(*s.g_oFilter, *s.g_oLogin,
                                                          production ? QStringLiteral("生产订单预留过滤条件")
                                                                     : QStringLiteral("委外订单预留过滤条件"));
  s.g_bFilterConfirmed = ok;

  // 6, 7. The text of the own items, whether or not the filter was confirmed.
  OrderWhereInput input;
  input.production = production;
  input.quanDecDgt = earmarklot::AccountOf(s.g_oLogin)->QuanDecDgt();
  input.optWhere = sOptWhere;
  hostapi::FilterSrv& filter = *s.g_oFilter;
  input.items = earmarklot::takeOwnFilterItems(filter, isOwnFilterItem);
  QString refused;
  std::optional<QString> where = orderWhere(input, refused);
  if (!where) {
    earmarklot::ShowMessage(text("Wareside.Earmarkorder.OrderTypeNotWhole").arg(refused), ui::Information);
    return false;
  }
  // Holds the own items' text without the host's condition; a cancelled filter stops right after
  // this, before the data source is replaced.
  s.g_sWhere = *where;
  if (!ok) return false;

  // 8. The host's condition first, the data source, the workbench.
  input.filterWhere = filter.SqlText();
  where = orderWhere(input, refused);
  s.g_sWhere = *where;
  if (!site_->openDataSource(s, production ? QStringLiteral("MO") : QStringLiteral("OM"), s.g_oLogin, s.g_sWhere,
                             m_sErrMsg)) {
    earmarklot::ShowMessage(m_sErrMsg, ui::Information);
    m_sErrMsg.clear();
    return false;
  }
  if (!s.g_frmReserv) {
    std::shared_ptr<OrderWorkbench> form = site_->newWorkbench(s);
    if (!form) {
      earmarklot::ShowMessage(text("Wareside.Earmarkorder.NoWorkbench"), ui::Information);
      return false;
    }
    if (auto* own = dynamic_cast<frmStockReserv*>(form.get())) filterAgainThrough(*own);
    // The session holds the form before it is shown, so code that runs during Showform already
    // finds it in g_frmReserv.
    s.g_frmReserv = form;
    s.g_frmReserv->Showform();
  } else {
    if (bChangType) s.g_frmReserv->InitData();
    s.g_frmReserv->ZOrder();
  }
  return true;
}

QVariant clsStockReservBatch::CallBack_FilterInit(hostapi::FilterSrv& /*objFilter*/) { return QVariant(); }

// Does nothing when no workbench is open, so a second call is harmless. The login, filter and data
// source stay in the session.
void clsStockReservBatch::CloseWin() {
  Session& s = *session_;
  if (!s.g_frmReserv) return;
  s.g_frmReserv->Unload();
  s.g_frmReserv.reset();
}

}  // namespace earmarkorder
