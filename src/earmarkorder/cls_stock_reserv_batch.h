#pragma once
// The entry class of production- and outsourcing-order reservation: the
// portal's reservation entry and the order filter's call-back. Showform logs
// in, lets the clerk choose material lines in the host filter, has the data
// source of the order kind copy them into its work tables and opens (or
// refreshes) the entry's one workbench. Everything that outlives a call is
// the entry's session (session.h), which it owns: the entries it makes for
// the filter's call-back and for the workbench's mode switch share it.

#include "earmarklot/entry_seams.h"
#include "earmarkorder/workbench.h"
#include "hostapi/filter.h"
#include "hostapi/portal.h"

#include <QString>
#include <memory>

namespace earmarkorder {

inline constexpr char16_t kEntryClassName[] = u"Earmarkorder.clsStockReservBatch";
inline constexpr char16_t kProductionKind[] = u"生产";

struct Session;
class frmStockReserv;

// What the entry reaches outside itself: Earmarklot's entry site
// (earmarklot/entry_seams.h), opening this component's workbench.
using EntrySite = earmarklot::EntrySiteOf<OrderWorkbench, Session>;

class clsStockReservBatch final : public hostapi::IReservationEntry, public hostapi::FilterCallBack {
 public:
  clsStockReservBatch();  // on the host's objects, with a session of its own
  // On `site` (the host's objects when null), working on `session` (a new
  // one when null).
  explicit clsStockReservBatch(std::shared_ptr<EntrySite> site, std::shared_ptr<Session> session = nullptr);
  ~clsStockReservBatch() override;

  // The reservation this entry works on.
  Session& session() const { return *session_; }
  // Has `workbench` show the filter again through a new entry on this one's
  // site and session (frmStockReserv::showFilterAgain).
  void filterAgainThrough(frmStockReserv& workbench) const;

  // Reserve (true) or release mode of the component; opens nothing.
  void SetReservFlag(bool bReservFlag) override;
  // The portal's call (no optional arguments).
  bool Showform(std::shared_ptr<hostapi::Business> g_Business, std::shared_ptr<hostapi::VelaLogin> oLogin,
                QString& cOrderType) override;
  // The full call: a filter the caller already ran (no dialog), a refresh of
  // the open workbench, an extra condition (which closes an open workbench
  // first). True when the workbench was brought to the front, opened or
  // refreshed; false when the log-in, the filter or the copy of the lines
  // failed (a failure is shown to the clerk).
  bool Showform(std::shared_ptr<hostapi::Business> g_Business, std::shared_ptr<hostapi::VelaLogin> oLogin,
                QString& cOrderType, std::shared_ptr<hostapi::FilterSrv> oFilterSrv, bool bChangType,
                const QString& sOptWhere);

  QVariant CallBack_FilterInit(hostapi::FilterSrv& objFilter) override;
  void CloseWin();

 private:
  std::shared_ptr<EntrySite> site_;
  std::shared_ptr<Session> session_;
  QString m_sErrMsg;
};

}  // namespace earmarkorder
