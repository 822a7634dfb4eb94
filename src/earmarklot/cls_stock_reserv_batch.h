#pragma once
// The entry class of sales-order reservation: the portal's reservation entry
// and the order filter's call-back. Showform logs in, lets the clerk choose
// orders in the host filter, has the data source of the order kind copy them
// into its work tables and opens (or refreshes) the entry's one workbench.
// Everything that outlives a call is the entry's session, which it owns: the
// entries it makes for the filter's call-back and for the workbench's mode
// switch and new filter share it, so that they work on its reservation.

#include "earmarklot/entry_seams.h"
#include "hostapi/filter.h"
#include "hostapi/portal.h"

#include <QString>

#include <functional>
#include <memory>

#include "platform/db/fwd.h"
namespace hostapi {
class QsLogin;
class VelaLogin;
}  // namespace hostapi

namespace earmarklot {

class clsDataSource;
class frmStockReserv;
struct Session;

inline constexpr char16_t kEntryClassName[] = u"Earmarklot.clsStockReservBatch";
inline constexpr char16_t kSalesKind[] = u"销售";

// What the entry reaches outside itself (entry_seams.h), opening the
// reservation workbench.
using EntrySite = EntrySiteOf<frmStockReserv, Session>;

// Gives a data source an entry site has just made the login, the login's
// account connection, the order kind and how it asks whether the workbench
// releases (Earmarkorder's entry makes its own kinds of source the same way).
void bindDataSource(clsDataSource& source, std::shared_ptr<hostapi::QsLogin> login, const QString& kind,
                    std::function<bool()> isRelease);

class clsStockReservBatch final : public hostapi::IReservationEntry,
                                  public hostapi::IProductionOrderReservation,
                                  public hostapi::FilterCallBack {
 public:
  clsStockReservBatch();  // on the host's objects, with a session of its own
  // On the host's objects, or on `site`, working on `session` (a new one
  // when null).
  explicit clsStockReservBatch(std::shared_ptr<Session> session);
  explicit clsStockReservBatch(std::shared_ptr<EntrySite> site, std::shared_ptr<Session> session = nullptr);
  ~clsStockReservBatch() override;

  // The reservation this entry works on.
  Session& session() const { return *session_; }
  // Has `workbench` show the order filter again through a new entry on this
  // one's site and session (frmStockReserv::showFilterAgain).
  void filterAgainThrough(frmStockReserv& workbench) const;

  // IReservationEntry: the portal's call (no optional arguments).
  bool Showform(std::shared_ptr<hostapi::Business> g_Business, std::shared_ptr<hostapi::VelaLogin> oLogin,
                QString& cOrderType) override;
  // The full call: a given filter (no dialog), re-filtering an open
  // workbench, an extra condition, a table of production-order lines.
  bool Showform(std::shared_ptr<hostapi::Business> g_Business, std::shared_ptr<hostapi::VelaLogin> oLogin,
                QString& cOrderType, std::shared_ptr<hostapi::FilterSrv> oFilterSrv, bool bChangType,
                const QString& sOptWhere, const QString& sTableNameForMO);
  // Reservation of production-order lines the caller put in a table: true
  // once the workbench is shown.
  bool ShowformForMO(std::shared_ptr<hostapi::Business> g_Business, std::shared_ptr<hostapi::VelaLogin> oLogin,
                     const QString& cOrderType, const QString& sTableNameForMO) override;

  QVariant CallBack_FilterInit(hostapi::FilterSrv& objFilter) override;
  QVariant CallBack_FilterClick(hostapi::FilterSrv& objFilter, bool& Cancel) override;
  void CloseWin();

 private:
  bool logIn(std::shared_ptr<hostapi::VelaLogin> oLogin, const QString& cOrderType);
  std::shared_ptr<EntrySite> site_;
  std::shared_ptr<Session> session_;
  QString m_sErrMsg;
};

}  // namespace earmarklot
