#pragma once

namespace kitwatch {

// Registers Kitwatch: its entry class (with the result view and its query)
// and the shortage commands the result view reaches through its seam.
void registerClasses();

// Registers its group of the portal's menu and the function in it, which
// the portal lists whatever classes a process registers, and the toolbar
// data of the kitting view.
void registerOffers();

// Registers Kitwatch's demo builders: what the kitting query and selection
// read, and the shortages a planner reserves and buys for; and the default
// column sets of the kitting view's lists.
void registerDemo();

}  // namespace kitwatch
