#pragma once
// The portal's function menu: which menu functions exist, which deliverable's
// entry class runs each, and how the portal calls that class.
//
// Entry classes are called in different ways, each through its interface in
// hostapi/portal.h: Issuedesk and Kitwatch as ILoginable (Login once,
// CallFunction per menu command, LogOff when the portal ends), the others
// through IReservationEntry, IProductionOrderReservation, IArchiveEntry or
// IBusinessFormEntry. A function
// is offered when its entry class is registered.

#include <QString>
#include <vector>

namespace host {

// How the portal calls a function's entry class.
enum class LaunchKind {
  // hostapi::ILoginable: Login once per portal session, then
  // CallFunction(cMenuId, cMenuName, cAuthId, cCmdLine); LogOff at the end.
  Loginable,
  // hostapi::IReservationEntry: SetReservFlag(reserve), then
  // Showform(business, login, order type); `orderType` and `reserve` of the
  // function say which run it opens.
  ReservationShowform,
  // hostapi::IProductionOrderReservation, as another module calls it: the
  // clerk picks a production order, the portal hands its material lines
  // over in a work table (production_order_handover.h) and calls
  // ShowformForMO, which opens the workbench modal.
  ProductionOrderHandOver,
  // hostapi::IArchiveEntry: SetbusinessObject(business), then Show(login,
  // the account's connection, "", nothing, "") of the serial-number archive.
  ArchiveShow,
  // hostapi::IBusinessFormEntry: ShowForm(business) of an entry class that
  // opens its own portal window.
  BusinessShowForm,
};

struct PortalFunction {
  QString menuId;       // "ST02110301"
  QString deliverable;  // "Issuedesk": groups the menu; names its texts
  QString entryClass;   // "Issuedesk.clsProductFacade", created through the class registry
  LaunchKind kind = LaunchKind::Loginable;
  // The right the user must hold to start the function, a code of the rights
  // catalogue (KoSystem..ua_auth); handed to the entry class as cAuthId.
  QString authId;
  QString orderType;    // ReservationShowform: the order type text ("销售", "出口", "生产", "委外")
  bool reserve = true;  // ReservationShowform: reserve (true) or release (false)
};

// Every function of the menu, in menu order, grouped by deliverable.
const std::vector<PortalFunction>& portalFunctions();
// The function with the menu id (exact), or null.
const PortalFunction* findPortalFunction(const QString& menuId);

// Message keys of a function's menu name and of a deliverable's menu group.
QString menuNameKey(const QString& menuId);
QString menuGroupKey(const QString& deliverable);

// Whether the portal can run the function now: its entry class is registered.
bool isFunctionAvailable(const PortalFunction& function);

}  // namespace host
