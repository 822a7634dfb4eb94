#pragma once
// The default column sets of the lists, which the demo account writes
// (empty user id: seen by every user). The components register those of
// their lists with hostapi::registerDemoColumnSets; the host writes them in
// the order registered.

#include "host/services/colset/column_set.h"
#include "hostapi/demo_builder.h"

#include <QStringList>
#include <vector>

#include "platform/db/fwd.h"

namespace host {

// A component's default column sets (hostapi::registerDemoColumnSets) as
// the host keeps them.
std::vector<ColumnSet> columnSetsOf(const std::vector<hostapi::DemoColumnSet>& sets);

// Writes every set whose key has no default set in the account yet, in one
// transaction; sets already there (perhaps changed by the account's
// administrator) are left alone, so a second call changes nothing. Returns
// the keys written.
QStringList installDemoColumnSets(db::Connection& connection, const std::vector<hostapi::DemoColumnSet>& sets);

}  // namespace host
