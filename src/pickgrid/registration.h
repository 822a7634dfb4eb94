#pragma once
// The classes Pickgrid offers by class name.

namespace pickgrid {

// Registers Pickgrid's classes in the class registry. Its controls are made
// by the forms that host them, so there is none yet; the function stands so
// that every component registers alike.
void registerClasses();

}  // namespace pickgrid
