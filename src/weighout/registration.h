#pragma once

namespace weighout {

// Registers the weighing desk's entry class (Weighout.clsCKCZClient).
void registerClasses();

}  // namespace weighout
