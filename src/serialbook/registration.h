#pragma once
// The classes Serialbook offers by class name.

namespace serialbook {

// Registers Serialbook's classes in the class registry, and the references
// over its stock view with the host's reference service.
void registerClasses();

// Registers its group of the portal's menu and the function in it, which
// the portal lists whatever classes a process registers.
void registerOffers();

// Registers its demo data with the host: the serial-number archive and the
// serials behind it.
void registerDemo();

}  // namespace serialbook
