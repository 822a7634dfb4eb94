#pragma once
// The classes Scanhub offers by class name: the scan service and its
// built-in barcode parser; and its demo data.

namespace scanhub {

void registerClasses();
void registerDemo();

}  // namespace scanhub
