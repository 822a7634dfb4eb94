#include "issuedesk/session.h"

namespace issuedesk {

Session& session() {
  static Session state;
  return state;
}

}  // namespace issuedesk
