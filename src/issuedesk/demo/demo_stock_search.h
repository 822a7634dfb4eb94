#pragma once
// The demo account's stock for the issue workbench's stock search.

#include "platform/db/fwd.h"

namespace issuedesk {

// The batch item that the most production component lines ask for gets free
// stock in a second batch of the warehouse it is kept in and in the first
// warehouse that the warehouse-item table does not list for it: a search
// finds it in two warehouses and several batches, and the result line of the
// unlisted pair has no keeper. One transaction.
void addDemoStockSearch(db::Connection& account);

}  // namespace issuedesk
