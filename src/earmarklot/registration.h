#pragma once
// The classes Earmarklot offers by class name.

namespace earmarklot {

// Registers Earmarklot's classes in the class registry.
void registerClasses();

// Registers its group of the portal's menu and the functions in it, which
// the portal lists whatever classes a process registers.
void registerOffers();

// Registers Earmarklot's demo builders: the sales orders and what reserving
// them reads, what the reservation workbench keeps per user and the export
// orders; and the default column sets of the workbench's lists.
void registerDemo();

}  // namespace earmarklot
