#pragma once
// The classes Scanhub offers by class name: the scan service and its
// built-in barcode parser.

namespace scanhub {

void registerClasses();

}  // namespace scanhub
