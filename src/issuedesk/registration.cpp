#include "issuedesk/registration.h"

#include "issuedesk/cls_product_facade.h"
#include "issuedesk/demo/demo_column_sets.h"
#include "issuedesk/demo/demo_result_lines.h"
#include "issuedesk/demo/demo_stock_search.h"

#include "hostapi/demo_builder.h"

namespace issuedesk {

void registerClasses() {
  const QString name = QString::fromUtf16(kEntryClassName);
  com::registerClassOnce(name, [] { return std::make_shared<clsProductFacade>(); });
}

void registerDemo() {
  using Context = hostapi::DemoBuildContext;
  hostapi::registerDemoColumnSets(demoColumnSets());
  // Stock first, right after the host's users, where it has always been
  // made: the issue cases receive every stock row that is there.
  hostapi::registerDemoBuilder({QStringLiteral("stockSearch"), {QStringLiteral("users")}, [](const Context& x) {
                                  addDemoStockSearch(x.account);
                                }});
  // Once the voucher set-up is there; right after the reservation
  // workbench's print layout, where they have always been made (the ids
  // follow the order).
  hostapi::registerDemoBuilder({QStringLiteral("resultLines"),
                                {QStringLiteral("voucherSetup"), QStringLiteral("workbenchPrintLayout")},
                                [](const Context& x) { addDemoResultLines(x.account); }});
}

}  // namespace issuedesk
