#pragma once
// The reference picker as the Qt PickerDialog, run through the program's
// modal services.

namespace host::referclient {

// Installs it as the services' PickerDialogs (once is enough; a second call
// changes nothing).
void installPickerDialogs();

}  // namespace host::referclient
