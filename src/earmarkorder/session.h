#pragma once
// Earmarkorder's module state: the open reservation of production or
// outsourcing material lines of one entry object, kept between openings. The
// entry the host creates owns it; the entries it makes for the filter's
// call-back and for the workbench's mode switch share it, and so do its
// workbench and its data source, which are handed it. Two entry objects in
// one process keep two reservations apart.

#include <QString>
#include <memory>

namespace hostapi {
class FilterSrv;
class QsLogin;
}  // namespace hostapi

namespace earmarklot {
class ReservationDataSource;
class Workbench;
}  // namespace earmarklot

namespace earmarkorder {

struct Session {
  std::shared_ptr<hostapi::QsLogin> g_oLogin;  // the voucher component's server-side login
  QString g_cOrderType;                        // "生产" production orders; any other text: outsourcing
  std::shared_ptr<hostapi::FilterSrv> g_oFilter;
  QString g_sWhere;  // the WHERE text of the chosen material lines
  std::shared_ptr<earmarklot::ReservationDataSource> g_oDataSource;
  std::shared_ptr<earmarklot::Workbench> g_frmReserv;  // the open workbench, or none
  // The workbench closed last: its own close may have run inside one of its
  // window's events, so it is kept until the next one closes.
  std::shared_ptr<earmarklot::Workbench> g_frmClosed;
  bool g_bReserveMode = false;      // reserve (true) or release; set by SetReservFlag and the workbench
  bool g_bFilterConfirmed = false;  // the last Showform's filter was confirmed or handed in
  bool g_bShowZeroResult = false;   // the workbench's stock list shows rows proposing nothing
  bool g_bShowZeroDetail = false;   // the workbench's allocation list shows rows allocating nothing
};

}  // namespace earmarkorder
