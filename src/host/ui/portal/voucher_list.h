#pragma once
// The portal's lists, read only, as queries and their columns apart from the
// windows that show them (voucher_list_window.h, lock_list_window.h): the
// vouchers of a kind newest first with the lines of one voucher, and the PE
// lock totals with the journal of one total.

#include "platform/db/connection.h"

#include <QString>
#include <QVariant>
#include <vector>

namespace host {

struct VoucherListColumn {
  // DemandType: a demand's type code (0 free, 1 order line, 4 demand class,
  // 5 order), shown by the window as its caption; LockMove: a journal row's
  // type (0 reserve, 1 release), likewise.
  enum Kind { Text, Date, Amount, UnitCost, DemandType, LockMove };
  QString field;    // the query's column name
  QString caption;  // message key of the column's caption
  Kind kind = Text;
};

struct VoucherListTable {
  std::vector<VoucherListColumn> columns;
  // One entry per row; each row its values in the order of `columns`.
  std::vector<std::vector<QVariant>> rows;
  // Per row, the voucher's or the lock total's id (the upper lists only).
  std::vector<int> ids;
};

// The kinds of voucher the list shows: material out (rdrecord11),
// reservation stock-in (the other-in vouchers of business type '预留入库'),
// product in (rdrecord10, whose serials the serial archive takes), purchase
// orders (Po_Pomain) and purchase requisitions (PU_AppVouch).
enum class VoucherKind { MaterialOut, ReservationIn, ProductIn, PurchaseOrder, PurchaseRequisition };

// The columns shown, in order.
const std::vector<VoucherListColumn>& materialOutVoucherColumns();
const std::vector<VoucherListColumn>& materialOutLineColumns();
const std::vector<VoucherListColumn>& voucherColumns(VoucherKind kind);
const std::vector<VoucherListColumn>& voucherLineColumns(VoucherKind kind);

// A value as its column shows it: a date as "yyyy-MM-dd", quantities,
// pieces and amounts with two places, a unit cost with two to six, a demand
// or movement type as its whole number; "" for null.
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

// Every reservation stock-in voucher (rdrecord08 of business type
// '预留入库'): code, date, warehouse, receive type, maker, handler and
// audit date, in the material-out list's order.
VoucherListTable reservationVouchers(db::Connection& account);
// The lines (rdrecords08) of the reservation voucher `voucherId` in row
// order: row number, item, item name, warehouse, batch, quantity (an in line
// positive, an out line negative), pieces, unit cost, amount, and the demand
// the line's stock is kept for: its type, order code, order line and id.
// Empty for an unknown voucher or one of another business type.
VoucherListTable reservationLines(db::Connection& account, int voucherId);

// Every product-in voucher (rdrecord10): as the material-out list, the
// newest first.
VoucherListTable productInVouchers(db::Connection& account);
// The lines (rdrecords10) of the product-in voucher `voucherId` in row
// order: row number, item, item name, batch, quantity, the production
// order line (or material line) the line names, and how many serials it
// took in.
VoucherListTable productInLines(db::Connection& account, int voucherId);
// The serials the product-in voucher took in, as rows of a list document
// (cinvcode, cinvname, cinvsn) in line and serial order: what the serial archive is
// opened on in add mode. Empty for an unknown voucher.
QString productInSerialsXml(db::Connection& account, int voucherId);

// Every purchase order: number, date, vendor (its short name, its code when
// the account has no such vendor), business type, maker and auditor, the
// newest date first (the highest id first within a day).
VoucherListTable purchaseOrders(db::Connection& account);
// The lines of the purchase order `orderId` in the order they were written:
// item, item name, quantity, arrival date, the demand they are bought for
// (its type by name, order code, order line and id) and the factory. Empty
// for an unknown order.
VoucherListTable purchaseOrderLines(db::Connection& account, int orderId);
// Every purchase requisition: number, date, maker and auditor, in the
// purchase orders' order.
VoucherListTable purchaseRequisitions(db::Connection& account);
// The lines of the requisition `requisitionId` in the order they were
// written: item, item name, quantity, the demand and the factory, as the
// purchase order's lines.
VoucherListTable purchaseRequisitionLines(db::Connection& account, int requisitionId);

// The vouchers and lines of a kind (the functions above).
VoucherListTable vouchersOf(db::Connection& account, VoucherKind kind);
VoucherListTable voucherLinesOf(db::Connection& account, VoucherKind kind, int voucherId);

// The PE lock totals (ST_PELockedSum) with a quantity or a journal: item,
// item name, warehouse, batch, free items (the non-empty ones joined by
// "/"), VMI vendor, locked quantity and pieces, and the demand: its type,
// order code, order line and id; ordered by item, warehouse, batch, free items, vendor, demand
// type and id. `ids` are the totals' autoids.
VoucherListTable lockTotals(db::Connection& account);
// The journal (ST_PELockedDetail) of the total `totalId`, the rows of its
// key (item, warehouse, batch, vendor, demand and free items) oldest first:
// movement type (0 reserve, 1 release), quantity, pieces, due date, maker,
// date. Empty for an unknown total.
VoucherListTable lockJournal(db::Connection& account, int totalId);

}  // namespace host
