/*
 * Builds and runs the two queries behind the material-out voucher list and turns their values into
 * cell text. One column table per query supplies the select list, the captions and the formatting,
 * so a result row lines up with its columns by position alone. The first query also yields the
 * voucher ids, and one of these is what the second query takes to find the lines.
 */
#include "host/portal/voucher_list.h"

#include "host/account/sql_util.h"
#include "platform/values/dates.h"
#include "platform/values/format.h"

#include <QDateTime>

namespace host {
namespace {

// The key is only the last part of the caption's message key: "Code" becomes
// "Wareside.Host.Vouchers.Code".
VoucherListColumn column(const char* field, const char* key, VoucherListColumn::Kind kind = VoucherListColumn::Text) {
  return {QString::fromLatin1(field), QStringLiteral("Wareside.Host.Vouchers.") + QString::fromLatin1(key), kind};
}

// Keeps the order of the column table ("cCode, dDate, cWhName, ..."), which is what makes value i
// of a row belong to column i.
QString selectList(const std::vector<VoucherListColumn>& columns) {
  QStringList out;
  for (const auto& c : columns) out << c.field;
  return out.join(QStringLiteral(", "));
}

}  // namespace

QString cellText(const VoucherListColumn& column, const QVariant& value) {
  if (value.isNull()) return {};
  switch (column.kind) {
    case VoucherListColumn::Date: {
      // The value may arrive as text or as a date type; only text needs the project's own parser.
      const QDateTime at = value.metaType().id() == QMetaType::QString ? values::dateTimeFromText(value.toString())
                                                                       : value.toDateTime();
      // Text that does not parse as a date is shown as it came, not as an empty cell.
      return at.isValid() ? at.date().toString(QStringLiteral("yyyy-MM-dd")) : value.toString();
    }
    case VoucherListColumn::Amount: return values::format(value.toDouble(), QStringLiteral("#,##0.00"));
    // At least two places, up to six: 2.5 shows as "2.50", 1.23456 as "1.23456".
    case VoucherListColumn::UnitCost: return values::format(value.toDouble(), QStringLiteral("#,##0.00####"));
    case VoucherListColumn::Text: break;
  }
  return value.toString();
}

const std::vector<VoucherListColumn>& materialOutVoucherColumns() {
  // Built on the first call and kept, so the returned reference stays valid. Each field must be a
  // column of the inner select in materialOutVouchers, or the query fails.
  static const std::vector<VoucherListColumn> columns = {
      column("cCode", "Code"),       column("dDate", "Date", VoucherListColumn::Date),         column("cWhName", "Warehouse"),
      column("cDepName", "Department"), column("cMaker", "Maker"),    column("cHandler", "Handler"),
      column("dVeriDate", "AuditDate", VoucherListColumn::Date)};
  return columns;
}

const std::vector<VoucherListColumn>& materialOutLineColumns() {
  static const std::vector<VoucherListColumn> columns = {
      column("iRowNo", "RowNo"),       column("cInvCode", "Item"),    column("cInvName", "ItemName"),
      column("cBatch", "Batch"),       column("iQuantity", "Quantity", VoucherListColumn::Amount), column("iNum", "Pieces", VoucherListColumn::Amount),
      column("iUnitCost", "UnitCost", VoucherListColumn::UnitCost), column("iPrice", "Amount", VoucherListColumn::Amount),    column("cMoCode", "OrderCode")};
  return columns;
}

VoucherListTable materialOutVouchers(db::Connection& account) {
  VoucherListTable t;
  t.columns = materialOutVoucherColumns();
  // The joins sit in an inner select so that the outer list and the order can use the plain column
  // names. ID comes first, ahead of the listed columns.
  const QString text =
      QStringLiteral("select ID, %1 from (select h.ID, h.cCode, h.dDate, isnull(w.cWhName, h.cWhCode) as cWhName, "
                     "isnull(d.cDepName, h.cDepCode) as cDepName, h.cMaker, h.cHandler, h.dVeriDate from rdrecord11 h "
                     "left join Warehouse w on w.cWhCode = h.cWhCode left join Department d on d.cDepCode = h.cDepCode) v "
                     "order by dDate desc, ID desc")
          .arg(selectList(t.columns));
  for (auto& r : sql::rows(account, text)) {
    // Moves the leading ID out of the row: the remaining values match the columns by index again,
    // and ids[i] belongs to rows[i].
    t.ids.push_back(r.front().toInt());
    r.erase(r.begin());
    t.rows.push_back(std::move(r));
  }
  return t;
}

VoucherListTable materialOutLines(db::Connection& account, int voucherId) {
  VoucherListTable t;
  t.columns = materialOutLineColumns();
  // A null or empty cmocode falls back to the voucher's cMPoCode. AutoID is not shown; it only
  // settles the order of lines with equal iRowNo.
  const QString text =
      QStringLiteral("select %1 from (select l.AutoID, l.iRowNo, l.cInvCode, i.cInvName, l.cBatch, l.iQuantity, l.iNum, "
                     "l.iUnitCost, l.iPrice, case when isnull(l.cmocode, N'') = N'' then h.cMPoCode else l.cmocode end as cMoCode "
                     "from rdrecords11 l inner join rdrecord11 h on h.ID = l.ID left join Inventory i on "
                     "i.cInvCode = l.cInvCode where l.ID = @id) v order by iRowNo, AutoID")
          .arg(selectList(t.columns));
  t.rows = sql::rows(account, text, {{QStringLiteral("@id"), voucherId}});
  return t;
}

}  // namespace host
