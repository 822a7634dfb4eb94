#pragma once
// The demo account's set-up of the voucher run: the grouping rules of the
// demo users, the items' costs and the warehouses' valuation styles.

#include "platform/db/fwd.h"

class QDate;

namespace issuedesk {

// Grouping rules (Tblselvtid) of "demo" and "clerk" for the issue modes 0
// (production orders) and 1 (outsourcing orders), unit costs for every item
// but services, a valuation style for every warehouse and the issue cases of
// demo_issue_stock.h, in one transaction.
void addDemoVoucherSetup(db::Connection& account, const QDate& today);

}  // namespace issuedesk
