#pragma once
// The demo account's data for editing result lines: a rework order line of a
// floating-rate item, captions of the stock search lists and an archived
// free item.

#include "platform/db/fwd.h"

namespace issuedesk {

// In one transaction; a demo without a floating-rate component leaves the
// rework line out.
void addDemoResultLines(db::Connection& account);

}  // namespace issuedesk
