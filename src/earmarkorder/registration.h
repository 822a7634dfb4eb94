#pragma once
// The classes Earmarkorder offers by class name.

namespace earmarkorder {

// Registers Earmarkorder's classes in the class registry.
void registerClasses();

}  // namespace earmarkorder
