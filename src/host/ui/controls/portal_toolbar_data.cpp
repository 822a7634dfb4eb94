/*
 * Fills a toolbar strip from the data registered for a form key and sub-system, looking up each
 * caption by its message key. installPortalToolbarData makes this function the source that toolbar
 * requests go to.
 */
#include "host/ui/controls/portal_toolbar_data.h"

#include "hostapi/host_helper.h"
#include "hostapi/portal.h"
#include "hostapi/services.h"
#include "hostapi/toolbar_data.h"

namespace host {

bool portalToolbarData(const QString& formKey, const QString& subsystem, hostapi::ButtonStrip& strip) {
  const std::optional<hostapi::ToolbarData> form = hostapi::registeredToolbarData(formKey, subsystem);
  // Returns before the strip is cleared, so a form without registered data leaves the caller's
  // buttons as they were.
  if (!form) return false;
  const auto caption = [](const QString& key) { return hostapi::hostHelper().GetString(key); };
  strip.buttons.clear();
  for (const hostapi::ToolbarDataButton& b : form->buttons) {
    hostapi::ToolButton button;
    button.key = b.key;
    button.caption = caption(b.captionKey);
    button.toolTip = button.caption;
    // A button with at least one menu entry becomes a drop-down.
    button.style = b.menus.empty() ? hostapi::tbrDefault : hostapi::tbrDropdown;
    for (const auto& [key, captionKey] : b.menus) button.menus.push_back({key, caption(captionKey)});
    button.tag = hostapi::Business::createportaltoolbartag(b.name, b.group, QStringLiteral("PortalToolbar"));
    strip.buttons.push_back(std::move(button));
  }
  return true;
}

void installPortalToolbarData() { hostapi::setToolbarDataSource(&portalToolbarData); }

}  // namespace host
