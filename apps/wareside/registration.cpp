#include "registration.h"

#include "host/account/register.h"
#include "host/colset/colset_service.h"
#include "host/controls/register_controls.h"
#include "host/filter/filter_service.h"
#include "host/help/help_viewer.h"
#include "host/kitting/kitting_service.h"
#include "host/portal/portal_functions.h"
#include "host/portal/voucher_list_window.h"
#include "host/refer/refer_factory.h"
#include "host/referclient/refer_client.h"
#include "host/services/service_classes.h"
#include "host/stockrefer/stock_refer_service.h"
#include "host/stocksearch/stock_search_procedures.h"
#include "host/voucher/line_services.h"
#include "host/voucher/voucher_objects.h"
#include "issuedesk/cls_product_facade.h"

namespace wareside {

void registerHostClasses() {
  host::registerServiceClasses();
  host::registerAccountClasses();
  host::registerColumnSetClass();
  host::refer::registerReferClasses();
  host::registerControls();
  host::filter::registerFilterClass();
  host::referclient::registerReferClientClass();
  host::kitting::registerKittingClass();
  host::stockrefer::registerStockReferClass();
  host::registerVoucherClasses();
  host::stocksearch::registerStockSearchProcedures();
  host::registerVoucherListClass();
  host::registerLineServiceClasses();
  host::registerHelpViewerClass();
}

void registerDeliverableClasses() {
  // Each deliverable registers its classes here as it is built, with the
  // portal's business binder or launch adapter for its entry class.
  issuedesk::registerIssuedeskClasses();
  host::setBusinessBinder(QString::fromUtf16(issuedesk::kEntryClassName),
                          [](com::Object& entry, const std::shared_ptr<hostapi::Business>& business) {
                            dynamic_cast<issuedesk::clsProductFacade&>(entry).setBusiness(business);
                          });
}

}  // namespace wareside
