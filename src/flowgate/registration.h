#pragma once
// The classes Flowgate offers by class name.

namespace flowgate {

// Registers the workflow engine's hook classes in the class registry.
void registerClasses();

// Registers Flowgate's demo builder: the workflow's vouchers.
void registerDemo();

}  // namespace flowgate
