#pragma once

namespace weighout {

// Registers the weighing desk's entry class (Weighout.clsCKCZClient).
void registerClasses();

// Registers Weighout's demo builder: the web-shop dispatch notes to weigh.
void registerDemo();

}  // namespace weighout
