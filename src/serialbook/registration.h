#pragma once
// The classes Serialbook offers by class name.

namespace serialbook {

// Registers Serialbook's classes in the class registry.
void registerClasses();

}  // namespace serialbook
