#include "host/registration.h"

#include "host/account/register.h"
#include "host/bom/bom_service.h"
#include "host/colset/colset_service.h"
#include "host/controls/register_controls.h"
#include "host/ebiz/eb_common.h"
#include "host/filter/filter_service.h"
#include "host/help/help_viewer.h"
#include "host/kitting/kitting_procedures.h"
#include "host/kitting/kitting_service.h"
#include "host/portal/voucher_list_window.h"
#include "host/purchase/purchasing.h"
#include "host/portal/workflow_window.h"
#include "host/refer/refer_factory.h"
#include "host/report/report_service.h"
#include "host/reservation/lock_procedures.h"
#include "host/referclient/ref_service.h"
#include "host/scanning/barcode_procedures.h"
#include "host/scanvoucher/scan_voucher_form.h"
#include "host/referclient/refer_client.h"
#include "host/services/service_classes.h"
#include "host/stockrefer/stock_refer_service.h"
#include "host/stocksearch/stock_search_procedures.h"
#include "host/voucher/line_services.h"
#include "host/voucher/voucher_objects.h"
#include "host/voucher/voucher_template_server.h"
#include "host/voucherco/register.h"
#include "host/workflow/workflow_engine.h"

namespace host {

void registerClasses() {
  registerServiceClasses();
  registerAccountClasses();
  registerVoucherCOClass();
  registerColumnSetClass();
  refer::registerReferClasses();
  registerControls();
  filter::registerFilterClass();
  referclient::registerReferClientClass();
  referclient::registerRefServiceClass();
  kitting::registerKittingClass();
  stockrefer::registerStockReferClass();
  registerVoucherClasses();
  stocksearch::registerStockSearchProcedures();
  registerVoucherListClass();
  registerLineServiceClasses();
  registerHelpViewerClass();
  bom::registerBomClasses();
  reservation::registerLockProcedures();
  report::registerReportClass();
  workflow::registerWorkflowClasses();
  registerWorkflowWindowClass();
  kitting::registerKittingProcedures();
  registerVoucherTemplateClass();
  scanning::registerBarcodeProcedures();
  ebiz::registerEBClasses();
  purchase::registerPurchasingClasses();
  scanvoucher::registerScanVoucherClass();
}

}  // namespace host
