#include "issuedesk/session.h"

#include "issuedesk/frm_main.h"

namespace issuedesk {

Session& session() {
  static Session state;
  return state;
}

void resetSession() {
  Session& s = session();
  delete s.g_frmMain.data();
  s = Session();
}

}  // namespace issuedesk
