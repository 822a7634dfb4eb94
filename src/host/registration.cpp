/*
 * Calls the registration and installation functions of the host's areas one after the other, so
 * that its classes and stored procedures can then be found by name. It keeps no state, and which
 * names are taken is decided inside the called functions. It has to run before anything asks for
 * one of these classes by name.
 */
#include "host/registration.h"

#include "host/db/barcode/barcode_procedures.h"
#include "host/db/kitting/kitting_procedures.h"
#include "host/db/lock/lock_procedures.h"
#include "host/db/stocksearch/stock_search_procedures.h"
#include "host/services/account/register.h"
#include "host/services/bom/bom_service.h"
#include "host/services/colset/colset_service.h"
#include "host/services/core/service_classes.h"
#include "host/services/ebiz/eb_common.h"
#include "host/services/filter/filter_service.h"
#include "host/services/kitting/kitting_service.h"
#include "host/services/purchase/purchasing.h"
#include "host/services/refer/refer_factory.h"
#include "host/services/referclient/ref_service.h"
#include "host/services/referclient/refer_client.h"
#include "host/services/report/report_service.h"
#include "host/services/stockrefer/stock_refer_service.h"
#include "host/services/voucher/line_services.h"
#include "host/services/voucher/voucher_objects.h"
#include "host/services/voucher/voucher_template_server.h"
#include "host/services/voucherco/register.h"
#include "host/services/workflow/workflow_engine.h"
#include "host/ui/colset/install_column_set_dialogs.h"
#include "host/ui/controls/register_controls.h"
#include "host/ui/ebiz/install_waybill_print.h"
#include "host/ui/filter/install_filter_dialogs.h"
#include "host/ui/help/help_viewer.h"
#include "host/ui/portal/voucher_list_window.h"
#include "host/ui/portal/workflow_window.h"
#include "host/ui/referclient/install_picker_dialogs.h"
#include "host/ui/report/install_report_windows.h"
#include "host/ui/scanvoucher/scan_voucher_form.h"
#include "host/ui/stockrefer/install_stock_refer_dialogs.h"

namespace host {

void registerClasses() {
  registerServiceClasses();
  registerAccountClasses();
  registerVoucherCOClass();
  registerColumnSetClass();
  // Each install call stands after the registration of its own area, here the column sets; keep
  // them together when adding an area.
  installColumnSetDialogs();
  // Asks com::isRegistered first, as the voucher list and report registrations do. A class
  // registered under the same name before this call therefore stays, while one registered later
  // comes too late to take its place.
  refer::registerReferClasses();
  registerControls();
  filter::registerFilterClass();
  filter::installFilterDialogs();
  referclient::registerReferClientClass();
  referclient::registerRefServiceClass();
  referclient::installPickerDialogs();
  kitting::registerKittingClass();
  stockrefer::registerStockReferClass();
  stockrefer::installStockReferDialogs();
  registerVoucherClasses();
  stocksearch::registerStockSearchProcedures();
  registerVoucherListClass();
  registerLineServiceClasses();
  registerHelpViewerClass();
  bom::registerBomClasses();
  reservation::registerLockProcedures();
  report::registerReportClass();
  report::installReportWindows();
  workflow::registerWorkflowClasses();
  registerWorkflowWindowClass();
  kitting::registerKittingProcedures();
  registerVoucherTemplateClass();
  // Guarded by a std::once_flag instead of a look-up by name, so its procedure is registered once
  // per process.
  scanning::registerBarcodeProcedures();
  ebiz::registerEBClasses();
  ebiz::installWaybillPrint();
  purchase::registerPurchasingClasses();
  scanvoucher::registerScanVoucherClass();
}

}  // namespace host
