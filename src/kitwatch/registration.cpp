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
#include "hostapi/portal_menu.h"
#include "hostapi/toolbar_data.h"

namespace kitwatch {

namespace {

// The view's buttons as the portal's toolbar data gives them: printing with
// its preview and the exports behind drop-downs, the day steps, the search
// buttons and the view's own commands.
hostapi::ToolbarData viewToolbarData() {
  struct Button {
    const char* key;
    const char* captionKey;
    const char* group;
    const char* name;
    std::vector<std::pair<const char*, const char*>> menus;  // key, caption key
  };
  const Button buttons[] = {
      {"Print", "btn030", "ICOMMON", "print", {{"PrintDefault", "btn030"}, {"Preview", "btn080"}}},
      {"Output", "btn090", "ICOMMON", "Output", {{"output1", "btn100"}, {"output2", "btn110"}}},
      {"PageFirst", "Res010", "ICOMMON", "first page", {}},
      {"PageUp", "Res030", "ICOMMON", "previous page", {}},
      {"PageDown", "Res050", "ICOMMON", "next page", {}},
      {"PageLast", "Res070", "ICOMMON", "last page", {}},
      {"Detail", "btn120", "ISEARCH", "details", {}},
      {"Query", "btn130", "ISEARCH", "query", {}},
      {"SetCatalog", "btn140", "ICOMMON", "property", {}},
      {"SltAll", "btn010", "ICOMMON", "Select all", {}},
      {"SltNone", "btn020", "ICOMMON", "Select none", {}},
      {"Outlook", "btn160", "ICOMMON", "extention_bom extention", {}},
      {"Reserv", "btn170", "ICOMMON", "reserve", {}},
      {"CreatePO", "btn300", "ICOMMON", "create", {{"CreatePoApp", "btn320"}, {"CreatePoOrder", "btn310"}}},
      {"Help", "btn150", "ICOMMON", "help", {}}};
  const QString prefix = QStringLiteral("Vela.Rb.Zr_Kitwatch.");
  hostapi::ToolbarData data;
  data.formKey = QStringLiteral("frmQlzw_View2");
  data.subsystem = QStringLiteral("ST");
  for (const Button& b : buttons) {
    hostapi::ToolbarDataButton button;
    button.key = QLatin1String(b.key);
    button.captionKey = prefix + QLatin1String(b.captionKey);
    button.group = QLatin1String(b.group);
    button.name = QLatin1String(b.name);
    for (const auto& [key, captionKey] : b.menus)
      button.menus.emplace_back(QLatin1String(key), prefix + QLatin1String(captionKey));
    data.buttons.push_back(std::move(button));
  }
  return data;
}

}  // namespace

void registerClasses() { registerEntryClass(NewKitShortageCommands); }

void registerOffers() {
  hostapi::registerPortalMenu(
      {QStringLiteral("Kitwatch"), QStringLiteral("Wareside.Kitwatch.Portal.Group"), 400},
      {hostapi::portalFunction(QStringLiteral("ST040599"), QStringLiteral("ST040599"),
                               QString::fromUtf16(kEntryClassName), hostapi::LaunchKind::Loginable,
                               QStringLiteral("Wareside.Kitwatch.Portal.Menu.ST040599"))});
  hostapi::registerToolbarData(viewToolbarData());
}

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
