#pragma once
// The portal's list of material-out vouchers, read only: the vouchers newest
// first, and the lines of one voucher. The queries and their columns, apart
// from the window that shows them (voucher_list_window.h).

#include "platform/db/connection.h"

#include <QString>
#include <QVariant>
#include <vector>

namespace host {

struct VoucherListColumn {
  enum Kind { Text, Date, Amount, UnitCost };
  QString field;    // the query's column name
  QString caption;  // message key of the column's caption
  Kind kind = Text;
};

struct VoucherListTable {
  std::vector<VoucherListColumn> columns;
  // One entry per row; each row its values in the order of `columns`.
  std::vector<std::vector<QVariant>> rows;
  // Per row, the voucher's id (the list of vouchers only).
  std::vector<int> ids;
};

// The columns shown, in order.
const std::vector<VoucherListColumn>& materialOutVoucherColumns();
const std::vector<VoucherListColumn>& materialOutLineColumns();

// A value as its column shows it: a date as "yyyy-MM-dd", quantities,
// pieces and amounts with two places, a unit cost with two to six; "" for
// null.
QString cellText(const VoucherListColumn& column, const QVariant& value);

// Every material-out voucher (rdrecord11): code, date, warehouse, department,
// maker, handler and audit date, the newest date first (the highest id first
// within a day). Warehouse and department show their names (their codes when
// the account has no such record).
VoucherListTable materialOutVouchers(db::Connection& account);
// The lines (rdrecords11) of the voucher `voucherId` in row order: row
// number, item, item name, batch, quantity, pieces, unit cost, amount and the
// order code (the line's production order, else the voucher's order). Empty
// for an unknown voucher.
VoucherListTable materialOutLines(db::Connection& account, int voucherId);

}  // namespace host
