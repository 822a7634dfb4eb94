#pragma once
// Installs the host's controls behind hostapi's factories (createVouchList,
// createKoToolbar, createVoucherHead). Calling it again changes nothing.

namespace host {

void registerControls();

}  // namespace host
