#pragma once
// The rows the stock reference service offers, read from the account, and
// the recordset of chosen rows it hands back.
//
// Every kind of row is read as a derived table whose key columns are named
// alike (cwhcode, cinvcode, cfree1..cfree10, cbatch, cvmivencode, isotype,
// isodid: see host/services/voucherco/voucher_refer_where.h), so that one reference
// condition serves them all:
// - batch stock: the CurrentStock rows with an available quantity (on hand
//   less locked, stopped and on its way out), with their shelf life, batch
//   properties and consignment vendor;
// - inbound vouchers: the lines of purchase (01), other (08) and product
//   (10) receipts with a quantity not yet issued, with their head's
//   warehouse, number and vendor;
// - returnable: the material-out lines (rdrecords11) less what return lines
//   naming them (coutvouchtype "11", coutvouchid their line id) brought
//   back; their demand is the line's own demand when it has one, else its
//   production (7, impoids) or outsourcing (8, iomomid) material line.

#include "hostapi/stock_refer.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <array>
#include <memory>
#include <vector>

#include "platform/db/fwd.h"

namespace host::stockrefer {

inline constexpr int kFreeItems = 10;

enum class RowKind { Stock, Inbound, Returnable };

struct ReferRow {
  QString warehouse;
  QString item;
  std::array<QString, kFreeItems> free;
  QString batch;
  QString vmiVendor;       // "代管商编码"
  QVariant vmiVendorName;  // "代管商"
  QVariant massUnit;       // "保质期单位": 年, 月 or 日
  QVariant massDate;       // "保质期"
  QVariant madeDate;       // "生产日期"
  QVariant validDate;      // "失效日期"
  QVariant expiryCalc;     // "有效期推算方式": 不推算, 按月 or 按日
  QVariant expiryText;     // "有效期至"
  std::array<QVariant, kFreeItems> properties;
  // Inbound and returnable rows: the receipt behind the stock.
  QVariant vendor, vendorName, inVouchCode, vouchCode, vouchType;
  // Returnable rows: the material-out line.
  QVariant outVouchType, outVouchId;
  QDateTime voucherDate;  // of the receipt or issue; orders rows of one date
  long long lineId = 0;   // current-stock row or voucher line
  double quantity = 0;    // available, not yet issued, or returnable (positive)
  double pieces = 0;
};

// The kind of rows a reference of `kind` offers (`returning` makes a batch
// reference offer returnable rows too).
RowKind rowKindOf(hostapi::ReferKind kind, bool returning);

// The rows of `kind` that meet `where` (an empty condition: every row), in
// no particular order. The statement only reads (see referclient::readRows):
// a condition that would make it do more throws com::Error, an account that
// cannot be read db::Error.
std::vector<ReferRow> readReferRows(const QString& connectionText, RowKind kind, const QString& where);

// A chosen row with the quantity and pieces taken from it.
struct Chosen {
  const ReferRow* row = nullptr;
  double quantity = 0;
  QVariant pieces;  // null when the line has no conversion rate
};

// The chosen rows as a new detached recordset with the captions of
// hostapi::StockReferService::GetReferRows: returnable rows give negative
// "退回数量" and "退回件数", the others "出库数量" and "出库件数".
std::shared_ptr<db::Recordset> chosenRecordset(const std::vector<Chosen>& chosen, RowKind kind);

// The stock key of a row as the run registry counts it (see refer_runs.h).
QString stockKeyOf(const ReferRow& row);

}  // namespace host::stockrefer
