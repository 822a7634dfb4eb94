#pragma once
// The classes the program registers with the class registry at start.

namespace wareside {

// The host's classes: services, login objects, column sets; also installs
// the host helper and the text service.
void registerHostClasses();

// The deliverables' entry classes (and the launch adapters and business
// binders the portal needs to call them). The portal offers a function only
// when its entry class is registered here.
void registerDeliverableClasses();

}  // namespace wareside
