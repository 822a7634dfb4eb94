#pragma once
// Inside the stock procedures: the stock rows of a run's demand rows.

#include "platform/db/connection.h"

#include <QString>

namespace host::stocksearch {

// Replaces the run's stock rows by the stock lines that can serve its demand
// rows (see stock_search_procedures.h); with `ownWarehouse` only the demand
// row's warehouse. Runs in the caller's transaction.
void buildStockRows(db::Connection& connection, const QString& userId, bool ownWarehouse);

}  // namespace host::stocksearch
