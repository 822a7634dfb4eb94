#pragma once
// The host's purchasing pieces: voucher numbering by rules of the account
// (HostNumberingRule, HostNumberingSeed), id reservation (sp_getID over
// HostIdCounter), the business API with its purchase order service, and the
// purchase voucher component that saves purchase requisitions.

#include "host/db/purchase/id_counter.h"
#include "platform/db/connection.h"

#include <QString>
#include <memory>

namespace hostapi {
class HostNumbering;
class HostApiContext;
class HostApiBroker;
}  // namespace hostapi

namespace host::purchase {

// Inside a save's transaction: takes `proposed` as the number of a new
// voucher of type `vouchType`. A number another save took meanwhile is
// replaced by the next free one when the rules retake duplicates, else
// refused (std::runtime_error). Returns the number kept.
QString keepVoucherNumber(db::Connection& connection, const QString& vouchType, const QString& proposed);

// New objects of the classes below.
std::shared_ptr<hostapi::HostNumbering> makeNumbering();
std::shared_ptr<hostapi::HostApiContext> makeApiContext();
std::shared_ptr<hostapi::HostApiBroker> makeApiBroker();

// Registers sp_getID, the numbering component, the business API with its
// purchase order service and the purchase voucher component (once).
void registerPurchasingClasses();

}  // namespace host::purchase
