#include "registration.h"

#include "host/registration.h"
#include "issuedesk/registration.h"
#include "pickgrid/registration.h"

namespace host {

void registerAll() {
  registerClasses();
  pickgrid::registerClasses();
  issuedesk::registerClasses();
}

}  // namespace host
