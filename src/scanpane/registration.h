#pragma once
// The classes Scanpane offers by class name: the scan panel a voucher form
// carries.

namespace scanpane {

void registerClasses();

// Registers its group of the portal's menu and the functions in it, which
// the portal lists whatever classes a process registers.
void registerOffers();

// Registers its demo data with the host: the scan forms' codes, dispatch
// notes and barcode files, and the default column sets of the scan panel's
// lists.
void registerDemo();

}  // namespace scanpane
