#include "flowgate/session.h"

namespace flowgate {

Session& session() {
  thread_local Session state;
  return state;
}

}  // namespace flowgate
