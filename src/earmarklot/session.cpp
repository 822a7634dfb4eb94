/*
 * Keeps one Session per thread.
 */
#include "earmarklot/session.h"

namespace earmarklot {

namespace {
thread_local Session t_session;
}  // namespace

Session& session() { return t_session; }

// Assigns in place, so references from session() stay valid.
void resetSession() { t_session = Session{}; }

}  // namespace earmarklot
