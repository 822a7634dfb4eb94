#pragma once
// The default column sets of the scan panel's lists, written into an
// account (empty user id: seen by every user):
//   "BarTaskList"   the task lines a voucher's scan serves
//   "BarDetailList" the codes taken
//   "BarErrList"    the codes refused, with their reason
// The lists show the scan service's documents, not a query: the sets carry
// no tick column and no order.

#include "host/services/colset/column_set.h"

#include <QStringList>
#include <vector>

#include "platform/db/fwd.h"

namespace host {

std::vector<ColumnSet> scanColumnSets();

// Writes every set whose key has no default set in the account yet; sets
// already there are left alone. Returns the keys written.
QStringList installScanColumnSets(db::Connection& connection);

}  // namespace host
