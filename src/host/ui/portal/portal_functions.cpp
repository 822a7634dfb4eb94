/*
 * Joins the host's own menu entries with those registered by components into one ordered menu, and
 * answers lookups by menu id or group. The host's entries are put first and looked up first, so on
 * a clash of ids the menu and findPortalFunction agree on the host's one. The menu is assembled
 * anew on each call to portalFunctions.
 */
#include "host/ui/portal/portal_functions.h"

#include "host/ui/portal/lock_list_window.h"
#include "host/ui/portal/voucher_list_window.h"
#include "host/ui/portal/workflow_window.h"
#include "platform/com/object.h"

#include <algorithm>

namespace host {
namespace {

constexpr const char* kMenuKey = "Wareside.Host.Portal.Menu.";

// The host's own group comes after the components' groups.
PortalMenuGroup ownGroup() {
  return {QStringLiteral("Vouchers"), QStringLiteral("Wareside.Host.Portal.Group.Vouchers"), 900};
}

PortalFunction own(const char* menuId, const char* entryClass) {
  PortalFunction f;
  f.menuId = QString::fromLatin1(menuId);
  f.deliverable = ownGroup().deliverable;
  f.entryClass = QString::fromLatin1(entryClass);
  f.kind = LaunchKind::Loginable;
  // For whoever may issue: the task the issue functions register.
  f.authId = QStringLiteral("ASM0402");
  // For "ST021101" the caption key is "Wareside.Host.Portal.Menu.ST021101".
  f.captionKey = QLatin1String(kMenuKey) + f.menuId;
  return f;
}

// The list is built once and stays unchanged, so the pointers ownFunction returns into it remain
// valid while the program runs.
const std::vector<PortalFunction>& ownFunctions() {
  static const std::vector<PortalFunction> functions = {
      // The vouchers the issues and the reservations made.
      own("ST021101", kVoucherListClassName),
      // The PE lock totals and their journal.
      own("ST021102", kLockListClassName),
      // The workflow's vouchers and the engine's calls on them.
      own("SA990101", kWorkflowWindowClassName),
  };
  return functions;
}

const PortalFunction* ownFunction(const QString& menuId) {
  for (const PortalFunction& f : ownFunctions())
    if (f.menuId == menuId) return &f;
  return nullptr;
}

}  // namespace

// Of groups with the same deliverable, or functions with the same menu id, the first one given
// wins. Within a group the functions keep their given order.
std::vector<PortalFunction> menuOf(const std::vector<PortalMenuGroup>& groups,
                                   const std::vector<PortalFunction>& functions) {
  std::vector<PortalMenuGroup> order;
  for (const PortalMenuGroup& g : groups)
    if (std::none_of(order.begin(), order.end(),
                     [&](const PortalMenuGroup& o) { return o.deliverable == g.deliverable; }))
      order.push_back(g);
  // Stable, so groups with an equal place keep the order they were given in.
  std::stable_sort(order.begin(), order.end(),
                   [](const PortalMenuGroup& a, const PortalMenuGroup& b) { return a.place < b.place; });
  std::vector<PortalFunction> unique;
  for (const PortalFunction& f : functions)
    if (std::none_of(unique.begin(), unique.end(), [&](const PortalFunction& u) { return u.menuId == f.menuId; }))
      unique.push_back(f);
  // Functions whose group was not given still appear. Their groups are appended after the sort, so
  // they come last, behind even the host's 900, and their place of 0 has no effect; they have no
  // caption key.
  for (const PortalFunction& f : unique)
    if (std::none_of(order.begin(), order.end(),
                     [&](const PortalMenuGroup& o) { return o.deliverable == f.deliverable; }))
      order.push_back({f.deliverable, QString(), 0});
  std::vector<PortalFunction> menu;
  // A group without functions adds nothing to the menu.
  for (const PortalMenuGroup& g : order)
    for (const PortalFunction& f : unique)
      if (f.deliverable == g.deliverable) menu.push_back(f);
  return menu;
}

std::vector<PortalFunction> portalFunctions() {
  // The host's own first, so that its group and its menu ids stay its own.
  std::vector<PortalMenuGroup> groups = {ownGroup()};
  for (const PortalMenuGroup& g : hostapi::registeredPortalGroups()) groups.push_back(g);
  std::vector<PortalFunction> functions = ownFunctions();
  for (const PortalFunction& f : hostapi::registeredPortalFunctions()) functions.push_back(f);
  return menuOf(groups, functions);
}

const PortalFunction* findPortalFunction(const QString& menuId) {
  if (const PortalFunction* f = ownFunction(menuId)) return f;
  return hostapi::registeredPortalFunction(menuId);
}

QString menuNameKey(const QString& menuId) {
  const PortalFunction* f = findPortalFunction(menuId);
  return f ? f->captionKey : QString();
}

// Empty for a group nobody registered, which matches the captionless groups menuOf appends.
QString menuGroupKey(const QString& deliverable) {
  if (deliverable == ownGroup().deliverable) return ownGroup().captionKey;
  for (const PortalMenuGroup& g : hostapi::registeredPortalGroups())
    if (g.deliverable == deliverable) return g.captionKey;
  return QString();
}

// Asked separately because menuOf does not filter: a function stays in the menu even when its
// entry class is not registered.
bool isFunctionAvailable(const PortalFunction& function) { return com::isRegistered(function.entryClass); }

}  // namespace host
