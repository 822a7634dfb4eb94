/*
 * Keeps one module state per thread; a reset assigns a fresh Session, dropping that thread's
 * shared references and restoring the defaults.
 */
#include "earmarkorder/session.h"

#include "earmarkorder/workbench.h"

#include "earmarklot/source/reservation_data_source.h"
#include "hostapi/filter.h"
#include "hostapi/login.h"

namespace earmarkorder {

namespace {
thread_local Session t_session;
}  // namespace

Session& session() { return t_session; }

void resetSession() { t_session = Session{}; }

}  // namespace earmarkorder
