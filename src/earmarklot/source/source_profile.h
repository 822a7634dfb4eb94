#pragma once
// What differs between the order kinds one reservation engine serves, as
// data. Sales orders and export orders share every step of the data source
// (order copy, spread, stock pool, netting, lists, allocation, edits,
// release, saves); where a step names an order view, a demand type, a
// message or a procedure of its kind, it reads it from the source's profile
// (its fields in run/order_kind.h, which the run reads too).

#include "earmarklot/run/order_kind.h"

#include <QString>

namespace earmarklot {

const SourceProfile& salesSourceProfile();
const SourceProfile& exportSourceProfile();
// "SO" (compared exactly) is the sales profile, every other kind export.
const SourceProfile& sourceProfile(const QString& orderType);

}  // namespace earmarklot
