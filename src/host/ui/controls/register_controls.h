#pragma once
// Installs the host's controls behind hostapi's factories (createVouchList,
// createKoToolbar, createVoucherHead, the check box, radio and reference
// edit, the scanner input) and the portal's window look. Calling it again changes nothing.

namespace host {

void registerControls();

}  // namespace host
