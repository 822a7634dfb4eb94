#pragma once
// The classes Earmarkorder offers by class name.

namespace earmarkorder {

// Registers Earmarkorder's classes in the class registry.
void registerClasses();

// Registers its group of the portal's menu and the functions in it, which
// the portal lists whatever classes a process registers.
void registerOffers();

// Registers its demo data with the host: the orders whose material lines
// are reserved by pegged locks, and the default column sets of the order
// reservation workbench's lists.
void registerDemo();

}  // namespace earmarkorder
