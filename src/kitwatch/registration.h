#pragma once

namespace kitwatch {

// Registers Kitwatch: its entry class (with the result view and its query)
// and the shortage commands the result view reaches through its seam.
void registerClasses();

}  // namespace kitwatch
