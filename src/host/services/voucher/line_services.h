#pragma once
// Host services that settle and check the lines a component plans before it
// makes vouchers: the quota service and the free-item service.

#include "hostapi/def_pro.h"
#include "hostapi/quota.h"

#include <memory>

namespace host {

// The quota service: an empty body is refused with a message; otherwise each
// row's quantity is rounded up, away from zero, to a whole number of the
// item's issue lot (Inventory.iDrawBatch) when the item rounds its issues
// up (Inventory.bKCCutMantissa), and left as it is otherwise.
std::shared_ptr<hostapi::QuotaService> makeQuotaService();
// The free-item service: a value of a free-item column whose values come
// from an archive must be one of the column's listed values (UserDefine),
// matched without regard to case and handed back as listed; an empty value
// and the values of other columns pass.
std::shared_ptr<hostapi::DefPro> makeDefPro();

// Registers both under their class names (a class already registered is left).
void registerLineServiceClasses();

}  // namespace host
