#pragma once

namespace weighout {

// Registers the weighing desk's entry class (Weighout.clsCKCZClient).
void registerClasses();

// Registers Weighout's demo builder: the web-shop dispatch notes to weigh.
// Also its group of the portal's menu and the function in it, which the
// portal lists whatever classes a process registers.
void registerDemo();

}  // namespace weighout
