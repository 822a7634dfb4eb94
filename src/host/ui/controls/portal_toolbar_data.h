#pragma once
// The portal's toolbar data: the buttons of the forms that take their
// toolbar from it (Settoolbarfromdata), by form key and sub-system, as the
// forms' components register them (hostapi/toolbar_data.h), captions by
// message key in the clerk's language.

#include "hostapi/toolbar.h"

namespace host {

// The buttons of a form; false when none are registered for it.
bool portalToolbarData(const QString& formKey, const QString& subsystem, hostapi::ButtonStrip& strip);

// Installs portalToolbarData as the toolbar data source.
void installPortalToolbarData();

}  // namespace host
