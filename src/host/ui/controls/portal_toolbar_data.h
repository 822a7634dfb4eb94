#pragma once
// The portal's toolbar data: the buttons the host keeps for the forms that
// take their toolbar from it (Settoolbarfromdata), by form key and
// sub-system, captions by message key in the clerk's language.

#include "hostapi/toolbar.h"

namespace host {

// The buttons of a form; false when the host keeps none for it.
bool portalToolbarData(const QString& formKey, const QString& subsystem, hostapi::ButtonStrip& strip);

// Installs portalToolbarData as the toolbar data source.
void installPortalToolbarData();

}  // namespace host
