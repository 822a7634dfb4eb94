/*
 * Runs the components' registration functions, the host's own first, and the demo builders last.
 * The builders can also be registered alone, as main does for --new-demo after registering just
 * the host's classes.
 */
#include "registration.h"

#include "earmarklot/registration.h"
#include "earmarkorder/registration.h"
#include "flowgate/registration.h"
#include "host/registration.h"
#include "issuedesk/registration.h"
#include "kitwatch/registration.h"
#include "pickgrid/registration.h"
#include "serialbook/registration.h"
#include "scanhub/registration.h"
#include "scanpane/registration.h"
#include "weighout/registration.h"

#include <mutex>

namespace host {

void registerAll() {
  registerClasses();
  pickgrid::registerClasses();
  issuedesk::registerClasses();
  earmarklot::registerClasses();
  earmarkorder::registerClasses();
  flowgate::registerClasses();
  serialbook::registerClasses();
  scanhub::registerClasses();
  scanpane::registerClasses();
  weighout::registerClasses();
  kitwatch::registerClasses();
  registerDemos();
}

void registerDemos() {
  // Shared by direct calls and those through registerAll. Should a builder's registration throw,
  // the flag stays unset and the next call starts again from the first.
  static std::once_flag once;
  // In this order: a builder named by another is registered first.
  std::call_once(once, [] {
    earmarklot::registerDemo();
    flowgate::registerDemo();
    weighout::registerDemo();
    kitwatch::registerDemo();
  });
}

}  // namespace host
