#pragma once
// The classes the host offers by class name.

namespace host {

// Registers every class and stored procedure of the host: services (with the
// host helper and the text service), login objects and the voucher component,
// column sets, refer objects, controls, filter, reference and kitting
// services, voucher objects and line services, the stock search procedures,
// the portal's voucher list and the help viewer; and installs the dialogs and
// windows of the services that open them (host/services/core/dialog_seam.h).
// A class already registered is kept, so a second call changes nothing.
void registerClasses();

}  // namespace host
