#include "registration.h"

#include "host/account/register.h"
#include "host/colset/colset_service.h"
#include "host/services/service_classes.h"

namespace wareside {

void registerHostClasses() {
  host::registerServiceClasses();
  host::registerAccountClasses();
  host::registerColumnSetClass();
}

void registerDeliverableClasses() {
  // Each deliverable registers its classes here as it is built, with the
  // portal's business binder or launch adapter for its entry class.
}

}  // namespace wareside
