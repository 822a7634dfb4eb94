#pragma once
// The sales-order data source's reservation run and spreads, wired to its
// connection, work tables, login and the module's production-order mode.

#include "earmarklot/run/bom_spread.h"
#include "earmarklot/run/reservation_run.h"

namespace earmarklot {

class clsDataSource;

SpreadContext spreadContextOf(clsDataSource& source);
run::RunSite runSiteOf(clsDataSource& source);
// The run's steps: the spreads and the production-order lines of this
// component, the stock pool, netting and lists of reservation_steps.h.
run::RunSteps runStepsOf(clsDataSource& source);

}  // namespace earmarklot
