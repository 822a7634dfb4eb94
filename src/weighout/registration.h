#pragma once

namespace weighout {

// Registers the weighing desk's entry class (Weighout.clsCKCZClient).
void registerClasses();

// Registers its group of the portal's menu and the function in it, which
// the portal lists whatever classes a process registers.
void registerOffers();

// Registers Weighout's demo builder: the web-shop dispatch notes to weigh.
void registerDemo();

}  // namespace weighout
