#include "earmarklot/registration.h"

namespace earmarklot {

void registerClasses() {}

}  // namespace earmarklot
