/*
 * Keeps one process-wide list of menu groups and one of functions, both guarded by a single mutex.
 * Registration only appends, and the list readers return copies taken under the lock. Stored
 * entries are not changed or removed afterwards, so a pointer to one can outlive the lock.
 */
#include "hostapi/portal_menu.h"

#include <deque>
#include <mutex>

namespace hostapi {

namespace {

struct RegisteredMenu {
  std::mutex mutex;
  std::vector<PortalMenuGroup> groups;
  // A deque: the functions found by menu id keep their place as others join.
  std::deque<PortalFunction> functions;
};

RegisteredMenu& registeredMenu() {
  // Built on the first call, so registration works even from another source file's static
  // initialisation.
  static RegisteredMenu menu;
  return menu;
}

// The caller must hold the mutex while this scans.
const PortalFunction* findFunction(const std::deque<PortalFunction>& functions, const QString& menuId) {
  for (const PortalFunction& f : functions)
    if (f.menuId == menuId) return &f;
  return nullptr;
}

}  // namespace

PortalFunction portalFunction(const QString& menuId, const QString& authId, const QString& entryClass, LaunchKind kind,
                              const QString& captionKey) {
  PortalFunction f;
  f.menuId = menuId;
  f.authId = authId;
  f.entryClass = entryClass;
  f.kind = kind;
  f.captionKey = captionKey;
  return f;
}

void registerPortalMenu(const PortalMenuGroup& group, const std::vector<PortalFunction>& functions) {
  RegisteredMenu& r = registeredMenu();
  const std::lock_guard<std::mutex> lock(r.mutex);
  bool known = false;
  for (const PortalMenuGroup& g : r.groups) known = known || g.deliverable == group.deliverable;
  if (!known) r.groups.push_back(group);
  for (PortalFunction f : functions) {
    // Checks the growing list, so an id repeated within `functions` is also dropped: of two "ST01"
    // entries the first stays.
    if (findFunction(r.functions, f.menuId)) continue;
    f.deliverable = group.deliverable;
    r.functions.push_back(std::move(f));
  }
}

std::vector<PortalMenuGroup> registeredPortalGroups() {
  RegisteredMenu& r = registeredMenu();
  const std::lock_guard<std::mutex> lock(r.mutex);
  return r.groups;
}

std::vector<PortalFunction> registeredPortalFunctions() {
  RegisteredMenu& r = registeredMenu();
  const std::lock_guard<std::mutex> lock(r.mutex);
  return {r.functions.begin(), r.functions.end()};
}

const PortalFunction* registeredPortalFunction(const QString& menuId) {
  RegisteredMenu& r = registeredMenu();
  const std::lock_guard<std::mutex> lock(r.mutex);
  // Replacing the deque with a vector would leave this pointer dangling after a later
  // registration.
  return findFunction(r.functions, menuId);
}

}  // namespace hostapi
