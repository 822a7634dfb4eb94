#pragma once
// The small host objects components create by class name: the voucher-format
// service over the account's voucheritems table, the user-defined item
// definitions over UserDef, and the resource log.

#include "hostapi/host_objects.h"

#include <memory>

namespace host {

// New objects; registerServiceClasses registers them under their class names.
std::shared_ptr<hostapi::VoucherFormatService> makeVoucherFormatService();
std::shared_ptr<hostapi::UserDefine> makeUserDefine();
std::shared_ptr<hostapi::ResLog> makeResLog();
// The process's one voucher service.
std::shared_ptr<hostapi::VoucherService> voucherService();

}  // namespace host
