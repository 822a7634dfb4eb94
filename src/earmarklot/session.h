#pragma once
// Earmarklot's module state: the open reservation of one entry object. The
// entry the host creates owns it; the entries it makes for the filter's
// call-back and for the workbench's mode switch and new filter share it, and
// so do its workbench (which is handed it) and its data source (which reads
// the module's login, show-zero choices and production-order lines of it).
// Two entry objects in one process keep two reservations apart.
#include "earmarklot/mod_public.h"

#include "common/module/component_context.h"

#include <QString>
#include <memory>

namespace hostapi {
class ColumnSetService;
class FilterSrv;
class PallasReport;
class QsLogin;
}  // namespace hostapi

namespace earmarklot {

class ReservationDataSource;
class frmStockReserv;

struct Session {
  std::shared_ptr<hostapi::QsLogin> g_oLogin;  // the voucher component's server-side login
  // The context of the clerk's login whose texts the procedures give
  // (UserText): kept while they are handed the same login, so that a text
  // does not ask it for its language again.
  modsvc::ContextKeeper context{kMessageCaptionKey, "Earmarklot"};
  QString g_cOrderType;  // "销售" for sales orders; any other text: export
  std::shared_ptr<hostapi::FilterSrv> g_oFilter;
  // The report object of the last current-stock query (kept until the next).
  std::shared_ptr<hostapi::PallasReport> g_oStockReport;
  QString g_sWhere;  // the WHERE text of the chosen orders
  std::shared_ptr<ReservationDataSource> g_oDataSource;
  std::shared_ptr<frmStockReserv> g_frmReserv;  // the open workbench, or none
  // The workbench closed last: kept until the next one closes, since its
  // close may run inside its own window's event.
  std::shared_ptr<frmStockReserv> g_frmClosed;
  bool g_bForMO = false;      // production-order lines handed over by a caller
  QString g_sTableNameForMO;  // the caller's table of those lines
  bool g_bFilterOk = false;   // the filter was confirmed (or skipped)
  bool g_bReserveMode = false;
  bool g_bShowZeroResult = false;  // the workbench's stock list shows zero rows
  bool g_bShowZeroDetail = false;  // the workbench's allocation list shows zero rows
  // The code of the last reservation step the clerk ran (1 single level, 2
  // lowest level, 3 all levels, 4 and 5 release); 0 before any, never reset.
  long g_iLastStep = 0;
  // The workbench's column sets, one per list template; each replaced by the
  // workbench's set-up of its mode, the other mode's kept as they were.
  std::shared_ptr<hostapi::ColumnSetService> g_oColSetHead;        // order heads
  std::shared_ptr<hostapi::ColumnSetService> g_oColSetBody;        // order lines
  std::shared_ptr<hostapi::ColumnSetService> g_oColSetPreReserv;   // demand rows (reserve)
  std::shared_ptr<hostapi::ColumnSetService> g_oColSetUnReserve;   // reserved rows (release)
  std::shared_ptr<hostapi::ColumnSetService> g_oColSetReserved;    // stock rows
  std::shared_ptr<hostapi::ColumnSetService> g_oColSetReservedFP;  // allocation rows
};

}  // namespace earmarklot
