/*
 * Sets up a session's context from the module's title key and program name, and turns a missing
 * refer object into an exception.
 */
#include "issuedesk/session.h"

#include "hostapi/refer.h"
#include "issuedesk/mod_main.h"

#include <stdexcept>

namespace issuedesk {

Session::Session() : context(modsvc::ComponentContext::of(nullptr, kMessageTitleKey, kProgramName)) {}

hostapi::ReferObject& referObject(const Session& s) {
  if (!s.g_oRefer) throw std::runtime_error("No refer object is open.");
  return *s.g_oRefer;
}

}  // namespace issuedesk
