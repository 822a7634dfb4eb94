#include "host/ui/portal/portal_functions.h"

#include "host/ui/portal/lock_list_window.h"
#include "host/ui/portal/voucher_list_window.h"
#include "host/ui/portal/workflow_window.h"
#include "platform/com/object.h"

namespace host {
namespace {

PortalFunction function(const char* menuId, const char* authId, const char* deliverable, const char* entryClass,
                        LaunchKind kind, const char* orderType = "", bool reserve = true) {
  PortalFunction f;
  f.menuId = QString::fromLatin1(menuId);
  f.authId = QString::fromLatin1(authId);
  f.deliverable = QString::fromLatin1(deliverable);
  f.entryClass = QString::fromLatin1(entryClass);
  f.kind = kind;
  f.orderType = QString::fromUtf8(orderType);
  f.reserve = reserve;
  return f;
}

std::vector<PortalFunction> makeFunctions() {
  constexpr const char* kIssuedesk = "Issuedesk.clsProductFacade";
  constexpr const char* kEarmarklot = "Earmarklot.clsStockReservBatch";
  constexpr const char* kEarmarkorder = "Earmarkorder.clsStockReservBatch";
  // The right of a function is the task its component registers when it
  // runs, so that the menu offers exactly what the component will then let
  // the user do: the issue functions register "ASM0402", the transfers
  // "ST010102", a production order's lines handed over for reservation are
  // reserved under "ST03080101"; every other function registers its own
  // menu id.
  return {
      // Issue by order: the four modes of the refer form.
      function("ST02110301", "ASM0402", "Issuedesk", kIssuedesk, LaunchKind::Loginable),
      function("ST02110302", "ASM0402", "Issuedesk", kIssuedesk, LaunchKind::Loginable),
      function("ST02110303", "ST010102", "Issuedesk", kIssuedesk, LaunchKind::Loginable),
      function("ST02110304", "ST010102", "Issuedesk", kIssuedesk, LaunchKind::Loginable),
      // Reservation of sales and export orders, to reserve or to release.
      function("ST03080101", "ST03080101", "Earmarklot", kEarmarklot, LaunchKind::ReservationShowform, "销售", true),
      function("ST03080102", "ST03080102", "Earmarklot", kEarmarklot, LaunchKind::ReservationShowform, "销售", false),
      function("ST03080201", "ST03080201", "Earmarklot", kEarmarklot, LaunchKind::ReservationShowform, "出口", true),
      function("ST03080202", "ST03080202", "Earmarklot", kEarmarklot, LaunchKind::ReservationShowform, "出口", false),
      // A production order's material lines handed over for reservation.
      function("ST03080103", "ST03080101", "Earmarklot", kEarmarklot, LaunchKind::ProductionOrderHandOver, "销售",
               true),
      // Reservation of production and outsourcing order material lines.
      function("ST030803", "ST030803", "Earmarkorder", kEarmarkorder, LaunchKind::ReservationShowform, "生产", true),
      function("ST030804", "ST030804", "Earmarkorder", kEarmarkorder, LaunchKind::ReservationShowform, "委外", true),
      function("ST040599", "ST040599", "Kitwatch", "Kitwatch.clsInterface", LaunchKind::Loginable),
      function("ST070201", "ST070201", "Serialbook", "Serialbook.clsSNArchives", LaunchKind::ArchiveShow),
      function("ST021099", "ST021099", "Weighout", "Weighout.clsCKCZClient", LaunchKind::BusinessShowForm),
      // Sales out and other in by scanning barcodes, for whoever may issue.
      function("ST020301", "ASM0402", "Scanpane", "Wareside.ScanVouchers", LaunchKind::Loginable),
      function("ST020801", "ASM0402", "Scanpane", "Wareside.ScanVouchers", LaunchKind::Loginable),
      // The vouchers the issues and the reservations made, for whoever may issue.
      function("ST021101", "ASM0402", "Vouchers", kVoucherListClassName, LaunchKind::Loginable),
      // The PE lock totals and their journal, for the same clerks.
      function("ST021102", "ASM0402", "Vouchers", kLockListClassName, LaunchKind::Loginable),
      // The workflow's vouchers and the engine's calls on them, for the same clerks.
      function("SA990101", "ASM0402", "Vouchers", kWorkflowWindowClassName, LaunchKind::Loginable),
  };
}

}  // namespace

const std::vector<PortalFunction>& portalFunctions() {
  static const std::vector<PortalFunction> functions = makeFunctions();
  return functions;
}

const PortalFunction* findPortalFunction(const QString& menuId) {
  for (const PortalFunction& f : portalFunctions())
    if (f.menuId == menuId) return &f;
  return nullptr;
}

QString menuNameKey(const QString& menuId) { return QStringLiteral("Wareside.Host.Portal.Menu.") + menuId; }
QString menuGroupKey(const QString& deliverable) { return QStringLiteral("Wareside.Host.Portal.Group.") + deliverable; }

bool isFunctionAvailable(const PortalFunction& function) { return com::isRegistered(function.entryClass); }

}  // namespace host
