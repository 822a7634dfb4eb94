#pragma once
// The classes Serialbook offers by class name.

namespace serialbook {

// Registers Serialbook's classes in the class registry.
void registerClasses();
// Registers its demo data with the host: the serial-number archive and the
// serials behind it.
void registerDemo();

}  // namespace serialbook
