#include "issuedesk/registration.h"

#include "issuedesk/cls_product_facade.h"
#include "issuedesk/demo/demo_captions.h"
#include "issuedesk/demo/demo_column_sets.h"
#include "issuedesk/demo/demo_references.h"
#include "issuedesk/demo/demo_result_lines.h"
#include "issuedesk/demo/demo_stock_search.h"
#include "issuedesk/demo/demo_transfers.h"
#include "issuedesk/demo/demo_vouchers.h"

#include "common/demo/demo_captions.h"
#include "hostapi/demo_builder.h"
#include "hostapi/portal_menu.h"

namespace issuedesk {

void registerClasses() {
  const QString name = QString::fromUtf16(kEntryClassName);
  com::registerClassOnce(name, [] { return std::make_shared<clsProductFacade>(); });
}

void registerOffers() {
  // Issue by order: the four modes of the refer form. The issues ask for
  // the right the issue registers ("ASM0402"), the transfers for the
  // transfer's ("ST010102").
  const QString entry = QString::fromUtf16(kEntryClassName);
  const QString menu = QStringLiteral("Wareside.Issuedesk.Portal.Menu.");
  const auto issue = [&](const char* menuId, const char* authId) {
    return hostapi::portalFunction(QLatin1String(menuId), QLatin1String(authId), entry, hostapi::LaunchKind::Loginable,
                                   menu + QLatin1String(menuId));
  };
  hostapi::registerPortalMenu({QStringLiteral("Issuedesk"), QStringLiteral("Wareside.Issuedesk.Portal.Group"), 100},
                              {issue("ST02110301", "ASM0402"), issue("ST02110302", "ASM0402"),
                               issue("ST02110303", "ST010102"), issue("ST02110304", "ST010102")});
}

void registerDemo() {
  using Context = hostapi::DemoBuildContext;
  hostapi::registerDemoColumnSets(demoColumnSets());
  hostapi::registerDemoCaptions(demo::sharedListCaptions());
  hostapi::registerDemoCaptions(demoCaptions());
  // Stock first, right after the host's users, where it has always been
  // made: the issue cases receive every stock row that is there.
  hostapi::registerDemoBuilder({QStringLiteral("stockSearch"), {QStringLiteral("users")}, [](const Context& x) {
                                  addDemoStockSearch(x.account);
                                }});
  // Transfers, then the voucher run's set-up, on that stock.
  hostapi::registerDemoBuilder({QStringLiteral("transfers"), {QStringLiteral("stockSearch")}, [](const Context& x) {
                                  addDemoTransfers(x.account, x.today);
                                }});
  hostapi::registerDemoBuilder({QStringLiteral("voucherSetup"),
                                {QStringLiteral("stockSearch"), QStringLiteral("transfers")},
                                [](const Context& x) { addDemoVoucherSetup(x.account, x.today); }});
  // Once the voucher set-up is there; right after the reservation
  // workbench's print layout, where they have always been made (the ids
  // follow the order).
  hostapi::registerDemoBuilder({QStringLiteral("resultLines"),
                                {QStringLiteral("voucherSetup"), QStringLiteral("workbenchPrintLayout")},
                                [](const Context& x) { addDemoResultLines(x.account); }});
  // The line references' cases, right after the result lines, where they
  // have always been made.
  hostapi::registerDemoBuilder({QStringLiteral("references"),
                                {QStringLiteral("voucherSetup"), QStringLiteral("resultLines")},
                                [](const Context& x) { addDemoReferences(x.account, x.today); }});
}

}  // namespace issuedesk
