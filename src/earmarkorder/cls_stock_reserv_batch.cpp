#include "earmarkorder/cls_stock_reserv_batch.h"

#include "earmarkorder/material_line_source.h"
#include "earmarkorder/order_where.h"
#include "earmarkorder/session.h"
#include "earmarkorder/workbench.h"

#include "earmarklot/mod_public.h"
#include "common/module/texts.h"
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
  bool openDataSource(const QString& kind, std::shared_ptr<hostapi::QsLogin> login, const QString& where,
                      QString& error) override {
    std::shared_ptr<MaterialLineSource> source;
    if (kind == QLatin1String("MO"))
      source = std::make_shared<clsDataSourceMo>();
    else
      source = std::make_shared<clsDataSourceOM>();
    source->setLogin(login);
    if (login) source->setConn(login->AccountConnection());
    source->setOrderType(kind);
    source->setReleaseModeQuery([] { return !session().g_bReserveMode; });
    session().g_oDataSource = source;  // the previous source ends here
    return source->OpenFilter(where, error);
  }
  std::shared_ptr<OrderWorkbench> newWorkbench() override { return earmarkorder::newWorkbench(); }
};

}  // namespace

clsStockReservBatch::clsStockReservBatch() : site_(std::make_shared<HostSite>()) {}

clsStockReservBatch::clsStockReservBatch(std::shared_ptr<EntrySite> site) : site_(std::move(site)) {}

void clsStockReservBatch::SetReservFlag(bool bReservFlag) { session().g_bReserveMode = bReservFlag; }

bool clsStockReservBatch::Showform(std::shared_ptr<hostapi::Business> g_Business,
                                   std::shared_ptr<hostapi::VelaLogin> oLogin, QString& cOrderType) {
  return Showform(std::move(g_Business), std::move(oLogin), cOrderType, nullptr, false, QString());
}

bool clsStockReservBatch::Showform(std::shared_ptr<hostapi::Business> /*g_Business*/,
                                   std::shared_ptr<hostapi::VelaLogin> oLogin, QString& cOrderType,
                                   std::shared_ptr<hostapi::FilterSrv> oFilterSrv, bool bChangType,
                                   const QString& sOptWhere) {
  Session& s = session();
  // 1. The open workbench to the front.
  if (sOptWhere.isEmpty() && s.g_frmReserv && !bChangType) {
    earmarklot::bringToFront(*s.g_frmReserv);
    return true;
  }
  // 2. An extra condition replaces the open workbench.
  if (!sOptWhere.isEmpty() && s.g_frmReserv) {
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
  s.g_oFilter->SetCallBack(std::make_shared<clsStockReservBatch>(site_));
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
  s.g_sWhere = *where;
  if (!ok) return false;

  // 8. The host's condition first, the data source, the workbench.
  input.filterWhere = filter.SqlText();
  where = orderWhere(input, refused);
  s.g_sWhere = *where;
  if (!site_->openDataSource(production ? QStringLiteral("MO") : QStringLiteral("OM"), s.g_oLogin, s.g_sWhere,
                             m_sErrMsg)) {
    earmarklot::ShowMessage(m_sErrMsg, ui::Information);
    m_sErrMsg.clear();
    return false;
  }
  if (!s.g_frmReserv) {
    std::shared_ptr<OrderWorkbench> form = site_->newWorkbench();
    if (!form) {
      earmarklot::ShowMessage(text("Wareside.Earmarkorder.NoWorkbench"), ui::Information);
      return false;
    }
    s.g_frmReserv = form;
    s.g_frmReserv->Showform();
  } else {
    if (bChangType) s.g_frmReserv->InitData();
    s.g_frmReserv->ZOrder();
  }
  return true;
}

QVariant clsStockReservBatch::CallBack_FilterInit(hostapi::FilterSrv& /*objFilter*/) { return QVariant(); }

void clsStockReservBatch::CloseWin() {
  Session& s = session();
  if (!s.g_frmReserv) return;
  s.g_frmReserv->Unload();
  s.g_frmReserv.reset();
}

}  // namespace earmarkorder
