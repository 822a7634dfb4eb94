#pragma once
// The classes Issuedesk offers by class name.

namespace issuedesk {

// Registers Issuedesk's classes in the class registry: its entry class
// ("Issuedesk.clsProductFacade"). A class already registered is kept.
void registerClasses();

// Registers its group of the portal's menu and the functions in it, which
// the portal lists whatever classes a process registers.
void registerOffers();

// Registers Issuedesk's demo builders: the stock the stock search finds, the
// transfers, the voucher run's set-up, the result lines' and the line
// references' cases; and the default column sets of the workbench's lists.
void registerDemo();

}  // namespace issuedesk
