#pragma once
// The portal's function menu: the host's own functions and those the
// components register (hostapi/portal_menu.h), which deliverable's entry
// class runs each, and how the portal calls that class.
//
// Entry classes are called in different ways, each through its interface in
// hostapi/portal.h: as ILoginable (Login once, CallFunction per menu
// command, LogOff when the portal ends), or through IReservationEntry,
// IProductionOrderReservation, IArchiveEntry or IBusinessFormEntry. A
// function is offered when its entry class is registered.

#include "hostapi/portal_menu.h"

#include <QString>
#include <vector>

namespace host {

using LaunchKind = hostapi::LaunchKind;
using PortalFunction = hostapi::PortalFunction;
using PortalMenuGroup = hostapi::PortalMenuGroup;

// The menu laid out from its groups and functions: the groups by place (at
// one place in the order given; a name given again keeps its first place),
// each with its functions in the order given; a menu id given again keeps
// its first function, and a function whose group is not given goes last,
// in a group of its own name.
std::vector<PortalFunction> menuOf(const std::vector<PortalMenuGroup>& groups,
                                   const std::vector<PortalFunction>& functions);

// Every function of the menu, in menu order, grouped by deliverable: the
// host's own and those registered; a menu id of the host's own stays the
// host's.
std::vector<PortalFunction> portalFunctions();
// The function with the menu id (exact), or null.
const PortalFunction* findPortalFunction(const QString& menuId);

// Message keys of a function's menu name and of a deliverable's menu group;
// empty for ones the menu does not have.
QString menuNameKey(const QString& menuId);
QString menuGroupKey(const QString& deliverable);

// Whether the portal can run the function now: its entry class is registered.
bool isFunctionAvailable(const PortalFunction& function);

}  // namespace host
