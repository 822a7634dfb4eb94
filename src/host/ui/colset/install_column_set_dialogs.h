#pragma once
// The column-set service's dialog as the Qt ColumnSetDialog, run through the
// program's modal services.

namespace host {

// Installs it as the column-set service's ColumnSetDialogs (once is enough;
// a second call changes nothing).
void installColumnSetDialogs();

}  // namespace host
