#include "kitwatch/registration.h"

#include "kitwatch/cls_interface.h"
#include "kitwatch/demo/demo_captions.h"
#include "kitwatch/demo/demo_column_sets.h"
#include "kitwatch/demo/demo_kitting.h"
#include "kitwatch/demo/demo_kitting_selection.h"
#include "kitwatch/demo/demo_purchasing.h"
#include "kitwatch/shortage/shortage_commands.h"

#include "common/demo/demo_captions.h"
#include "hostapi/demo_builder.h"

namespace kitwatch {

void registerClasses() { registerEntryClass(NewKitShortageCommands); }

void registerDemo() {
  using Context = hostapi::DemoBuildContext;
  hostapi::registerDemoColumnSets(demoColumnSets());
  hostapi::registerDemoCaptions(demo::sharedListCaptions());
  hostapi::registerDemoCaptions(demoCaptions());
  const auto add = [](const char* name, QStringList after, std::function<void(const Context&)> build) {
    hostapi::registerDemoBuilder({QString::fromLatin1(name), std::move(after), std::move(build)});
  };
  // The order BOM of a sales-order line, for the kitting query; after the
  // workflow's vouchers, where it has always been made (the ids follow the
  // order).
  add("kitting", {QStringLiteral("workflowVouchers")}, [](const Context& x) { addDemoKitting(x.account); });
  add("kittingDocuments", {QStringLiteral("kitting")},
      [](const Context& x) { addDemoKittingDocuments(x.account, x.today); });
  // Factories, forecasts and production plans for the kitting selection.
  add("kittingSelection", {QStringLiteral("kitting")},
      [](const Context& x) { addDemoKittingSelection(x.account, x.today); });
  // A purchased part without a purchase unit and the warehouses' factories,
  // for purchase documents made from shortages.
  add("purchasing", {QStringLiteral("kittingSelection")}, [](const Context& x) { addDemoPurchasing(x.account); });
  // After the other cases, so that none of them sees its rows: orders a
  // planner reserves and buys for from the kitting view.
  add("shortageOrders",
      {QStringLiteral("kittingDocuments"), QStringLiteral("kittingSelection"), QStringLiteral("purchasing"),
       QStringLiteral("scanVouchers"), QStringLiteral("workflowVouchers")},
      [](const Context& x) { addDemoShortageOrders(x.account, x.today); });
}

}  // namespace kitwatch
