#pragma once
// The workflow's demo vouchers: every voucher family in every workflow state,
// with closed ones, a returned dispatch list, quotations with and without
// detail lines, and the six kinds of borrow voucher.

#include <QDate>

#include "platform/db/fwd.h"

namespace flowgate {

void addDemoWorkflowVouchers(db::Connection& account, const QDate& today);

}  // namespace flowgate
