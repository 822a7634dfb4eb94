#include "serialbook/session.h"

namespace serialbook {

namespace {
thread_local Session t_serialbookSession;
}  // namespace

Session& session() { return t_serialbookSession; }

void resetSession() { t_serialbookSession = Session{}; }

}  // namespace serialbook
