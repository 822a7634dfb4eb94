#include "pickgrid/registration.h"

namespace pickgrid {

void registerClasses() {}

}  // namespace pickgrid
