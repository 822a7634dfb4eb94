#pragma once
// The filter service's dialogs as Qt dialogs (FilterDialog and
// FilterSetupDialog), run through the program's modal services.

namespace host::filter {

// Installs them as the filter service's FilterDialogs (once is enough; a
// second call changes nothing).
void installFilterDialogs();

}  // namespace host::filter
