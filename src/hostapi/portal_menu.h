#pragma once
// The portal's function menu as the components offer it: each registers its
// group of the menu and the functions in it from its registerOffers(), which
// the program, the tests' accounts and the portal's tests call whatever
// classes a process registers (host::registerOffers, apps/wareside), so
// that the menu lists the functions of every component the program is built
// with (one whose entry class is not registered in the process is shown
// greyed). The host adds its own group and lays out the menu
// (host/ui/portal/portal_functions.h).

#include <QString>

#include <vector>

namespace hostapi {

// How the portal calls a function's entry class, each through its interface
// in hostapi/portal.h.
enum class LaunchKind {
  // ILoginable: Login once per portal session, then
  // CallFunction(cMenuId, cMenuName, cAuthId, cCmdLine); LogOff at the end.
  Loginable,
  // IReservationEntry: SetReservFlag(reserve), then Showform(business,
  // login, order type); `orderType` and `reserve` of the function say which
  // run it opens.
  ReservationShowform,
  // IProductionOrderReservation, as another module calls it: the clerk picks
  // a production order, the portal hands its material lines over in a work
  // table and calls ShowformForMO, which opens the workbench modal.
  ProductionOrderHandOver,
  // IArchiveEntry: SetbusinessObject(business), then Show(login, the
  // account's connection, "", nothing, "") of the archive.
  ArchiveShow,
  // IBusinessFormEntry: ShowForm(business) of an entry class that opens its
  // own portal window.
  BusinessShowForm,
};

// A function of the menu.
struct PortalFunction {
  QString menuId;       // "ST02110301"
  QString deliverable;  // the name of its group of the menu
  QString entryClass;   // created by class name through the class registry
  LaunchKind kind = LaunchKind::Loginable;
  // The right the user must hold to start the function, a code of the rights
  // catalogue (KoSystem..ua_auth); handed to the entry class as cAuthId.
  QString authId;
  QString orderType;    // ReservationShowform: the order type text ("销售", "出口", "生产", "委外")
  bool reserve = true;  // ReservationShowform: reserve (true) or release (false)
  QString captionKey;   // the message key of its name in the menu
};

// A function of the menu by its menu id, the right it asks for, its entry
// class, how the portal calls it and the key of its name (a reservation's
// order type and mode are set on it after).
PortalFunction portalFunction(const QString& menuId, const QString& authId, const QString& entryClass, LaunchKind kind,
                              const QString& captionKey);

// A group of the menu: the functions of one deliverable under its caption.
// The menu shows the groups by `place`, those at one place in the order
// registered, and each group's functions in the order registered.
struct PortalMenuGroup {
  QString deliverable;
  QString captionKey;
  int place = 0;
};

// Offers a group of the menu and its functions (their `deliverable` is set
// to the group's). A group registered again under its name keeps its first
// caption and place and takes the new functions after its others; a menu id
// registered already (exactly) keeps its first function.
void registerPortalMenu(const PortalMenuGroup& group, const std::vector<PortalFunction>& functions);

// The groups and the functions components offer, in the order registered.
std::vector<PortalMenuGroup> registeredPortalGroups();
std::vector<PortalFunction> registeredPortalFunctions();
// The registered function with the menu id (exact), or null; it stays where
// it is for the rest of the process.
const PortalFunction* registeredPortalFunction(const QString& menuId);

}  // namespace hostapi
