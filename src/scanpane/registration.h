#pragma once
// The classes Scanpane offers by class name: the scan panel a voucher form
// carries.

namespace scanpane {

void registerClasses();

}  // namespace scanpane
