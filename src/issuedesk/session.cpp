#include "issuedesk/session.h"

#include "hostapi/refer.h"

#include <stdexcept>

namespace issuedesk {

Session& session() {
  static Session state;
  return state;
}

hostapi::ReferObject& referObject() {
  if (!session().g_oRefer) throw std::runtime_error("No refer object is open.");
  return *session().g_oRefer;
}

}  // namespace issuedesk
