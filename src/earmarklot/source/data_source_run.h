#pragma once
// The sales-order data source's reservation run: its steps wired to the one
// context the run is given, and to the module's production-order lines.

#include "earmarklot/run/bom_spread.h"
#include "earmarklot/run/reservation_run.h"

namespace earmarklot {

// The run's steps on `ctx` (built by runContext, kept alive while they run):
// the spreads and the production-order lines of this component, the stock
// pool, netting and lists of run_steps.h.
run::RunSteps runStepsOf(RunContext& ctx);

}  // namespace earmarklot
