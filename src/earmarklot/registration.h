#pragma once
// The classes Earmarklot offers by class name.

namespace earmarklot {

// Registers Earmarklot's classes in the class registry.
void registerClasses();

}  // namespace earmarklot
