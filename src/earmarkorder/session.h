#pragma once
// Earmarkorder's module state: the open reservation of production or
// outsourcing material lines, shared by every Earmarkorder object on one
// thread and kept between openings. The workbench makes a new entry object
// whenever the clerk switches mode, so what outlives a call lives here.

#include <QString>
#include <memory>

namespace hostapi {
class FilterSrv;
class QsLogin;
}  // namespace hostapi

namespace earmarklot {
class ReservationDataSource;
class Workbench;
}

namespace earmarkorder {

struct Session {
  std::shared_ptr<hostapi::QsLogin> g_oLogin;  // the voucher component's server-side login
  QString g_cOrderType;                        // "生产" production orders; any other text: outsourcing
  std::shared_ptr<hostapi::FilterSrv> g_oFilter;
  QString g_sWhere;  // the WHERE text of the chosen material lines
  std::shared_ptr<earmarklot::ReservationDataSource> g_oDataSource;
  std::shared_ptr<earmarklot::Workbench> g_frmReserv;  // the open workbench, or none
  bool g_bReserveMode = false;      // reserve (true) or release; set by SetReservFlag and the workbench
  bool g_bFilterConfirmed = false;  // the last Showform's filter was confirmed or handed in
  bool g_bShowZeroResult = false;   // the workbench's stock list shows rows proposing nothing
  bool g_bShowZeroDetail = false;   // the workbench's allocation list shows rows allocating nothing
};

// The state of the calling thread.
Session& session();

// Puts every value back as it was when the component loaded.
void resetSession();

}  // namespace earmarkorder
