#pragma once
// The host objects of the voucher run (hostapi/voucher_services.h), read from
// the account through the server-side login's connection.

#include "hostapi/voucher_services.h"

#include <memory>

namespace host {

std::shared_ptr<hostapi::VoucherHelper> makeVoucherHelper();
std::shared_ptr<hostapi::VouchRdType> makeVouchRdType();
std::shared_ptr<hostapi::WareHouse> makeWareHouse();
std::shared_ptr<hostapi::WarehouseService> makeWarehouseService();
std::shared_ptr<hostapi::Inventory> makeInventory();
std::shared_ptr<hostapi::InventoryPst> makeInventoryPst();

// Registers the classes above under their class names (a class already
// registered is left as it is).
void registerVoucherClasses();

}  // namespace host
