#include "host/ui/controls/portal_toolbar_data.h"

#include "hostapi/host_helper.h"
#include "hostapi/portal.h"
#include "hostapi/services.h"

namespace host {

namespace {

struct ToolbarDataButton {
  const char* key;
  const char* captionKey;
  const char* group;
  const char* name;
  std::vector<std::pair<const char*, const char*>> menus;  // key, caption key
};

struct ToolbarDataForm {
  const char* formKey;
  const char* subsystem;
  const char* textPrefix;
  std::vector<ToolbarDataButton> buttons;
};

const std::vector<ToolbarDataForm>& toolbarDataForms() {
  static const std::vector<ToolbarDataForm> forms = {
      {"frmQlzw_View2",
       "ST",
       "Vela.Rb.Zr_Kitwatch.",
       {{"Print", "btn030", "ICOMMON", "print", {{"PrintDefault", "btn030"}, {"Preview", "btn080"}}},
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
        {"Help", "btn150", "ICOMMON", "help", {}}}},
  };
  return forms;
}

}  // namespace

bool portalToolbarData(const QString& formKey, const QString& subsystem, hostapi::ButtonStrip& strip) {
  for (const ToolbarDataForm& form : toolbarDataForms()) {
    if (formKey != QLatin1String(form.formKey) ||
        subsystem.compare(QLatin1String(form.subsystem), Qt::CaseInsensitive) != 0)
      continue;
    const QString prefix = QLatin1String(form.textPrefix);
    const auto caption = [&](const char* key) { return hostapi::hostHelper().GetString(prefix + QLatin1String(key)); };
    strip.buttons.clear();
    for (const ToolbarDataButton& b : form.buttons) {
      hostapi::ToolButton button;
      button.key = QLatin1String(b.key);
      button.caption = caption(b.captionKey);
      button.toolTip = button.caption;
      button.style = b.menus.empty() ? hostapi::tbrDefault : hostapi::tbrDropdown;
      for (const auto& [key, captionKey] : b.menus) button.menus.push_back({QLatin1String(key), caption(captionKey)});
      button.tag = hostapi::Business::createportaltoolbartag(QLatin1String(b.name), QLatin1String(b.group),
                                                             QStringLiteral("PortalToolbar"));
      strip.buttons.push_back(std::move(button));
    }
    return true;
  }
  return false;
}

void installPortalToolbarData() { hostapi::setToolbarDataSource(&portalToolbarData); }

}  // namespace host
