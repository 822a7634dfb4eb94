#include "kitwatch/registration.h"

#include "kitwatch/cls_interface.h"
#include "kitwatch/shortage/shortage_commands.h"

namespace kitwatch {

void registerClasses() {
  registerEntryClass();
  registerShortageCommands();
}

}  // namespace kitwatch
