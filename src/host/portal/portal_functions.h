#pragma once
// The portal's function menu: which menu functions exist, which deliverable's
// entry class runs each, and how the portal calls that class.
//
// Entry classes are called in different ways: Issuedesk and Kitwatch through
// hostapi::ILoginable (Login once, CallFunction per menu command, LogOff when
// the portal ends), the others through members of their own (Showform,
// Show, ShowForm). The portal calls an ILoginable itself; for every other way
// the code that registers the deliverable's classes installs an adapter for
// the function's launch kind. A function is offered only when its entry class
// is registered and its launch kind can be called.

#include "platform/com/object.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace hostapi {
class Business;
class VelaLogin;
}  // namespace hostapi

namespace host {

// How the portal calls a function's entry class.
enum class LaunchKind {
  // hostapi::ILoginable: Login once per portal session, then
  // CallFunction(cMenuId, cMenuName, cAuthId, cCmdLine); LogOff at the end.
  Loginable,
  // Showform(business, login, order type) of a reservation entry class;
  // `orderType` and `reserve` of the function say which run it opens.
  ReservationShowform,
  // SetbusinessObject(business), then Show(login, connection, "", nothing,
  // mode) of the serial-number archive.
  ArchiveShow,
  // ShowForm(business) of an entry class that opens its own portal window.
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

// What a launch gets besides the function and its entry object.
struct LaunchContext {
  std::shared_ptr<hostapi::Business> business;
  std::shared_ptr<hostapi::VelaLogin> login;
  QString menuName;  // the function's name in the user's language
  QString cmdLine;   // the command line handed to the function (empty from the menu)
};

// Calls a function on its entry object. The portal creates one entry object
// per entry class and portal session and hands the same one to every launch.
// An error is thrown (std::runtime_error or a subclass); the portal shows it.
struct LaunchAdapter {
  std::function<void(com::Object& entry, const PortalFunction& function, const LaunchContext& context)> launch;
  // Called once for each entry object when the portal ends; may be empty.
  std::function<void(com::Object& entry)> release;
};

// Installs (or, with an empty launch, removes) the adapter of a launch kind.
// LaunchKind::Loginable is the portal's own and cannot be replaced.
void setLaunchAdapter(LaunchKind kind, LaunchAdapter adapter);
bool hasLaunchAdapter(LaunchKind kind);
// The adapter of a kind other than Loginable; null when none is installed.
const LaunchAdapter* launchAdapter(LaunchKind kind);

// hostapi leaves an entry class's Business property to the class, so the code
// that registers an ILoginable entry class also says how the portal hands it
// the business object before Login. Without a binder the portal calls Login
// without setting it. An empty binder removes the one of the class.
using BusinessBinder = std::function<void(com::Object& entry, const std::shared_ptr<hostapi::Business>& business)>;
void setBusinessBinder(const QString& entryClass, BusinessBinder binder);
// The binder of the class (compared without regard to case), or null.
const BusinessBinder* businessBinder(const QString& entryClass);

// Whether the portal can run the function now: its entry class is registered
// and its launch kind can be called.
bool isFunctionAvailable(const PortalFunction& function);

}  // namespace host
