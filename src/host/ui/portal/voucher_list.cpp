/*
 * Builds the portal's read-only lists by pairing a fixed set of columns with a SQL query that
 * returns values in the same order. Most queries wrap an inner select, which joins the names and
 * sets the aliases, in an outer one generated from the column fields. Head lists and lock totals
 * also carry the row's id, taken off the front of the row, and that id is what the matching line
 * or journal query expects. Two dispatchers choose the functions by voucher kind, and cellText
 * turns a raw value into text afterwards. The column lists are built once, on first use, and
 * returned by reference.
 */
#include "host/ui/portal/voucher_list.h"

#include "common/listdoc/listdoc.h"
#include "host/db/account/sql_util.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/values/dates.h"
#include "platform/values/format.h"

#include <QDateTime>

namespace host {
namespace {

// Joins the field name to a message key, not to a finished caption: ("cCode", "Code") gives field
// cCode and caption Wareside.Host.Vouchers.Code, which still has to be translated.
VoucherListColumn column(const char* field, const char* key, VoucherListColumn::Kind kind = VoucherListColumn::Text) {
  return {QString::fromLatin1(field), QStringLiteral("Wareside.Host.Vouchers.") + QString::fromLatin1(key), kind};
}

VoucherListColumn lockColumn(const char* field, const char* key,
                             VoucherListColumn::Kind kind = VoucherListColumn::Text) {
  return {QString::fromLatin1(field), QStringLiteral("Wareside.Host.Locks.") + QString::fromLatin1(key), kind};
}

// The business type that marks an other-in voucher as a reservation's.
QString reservationBusType() { return QStringLiteral("预留入库"); }

// Rows of a list whose first selected column is the row's id.
void takeRows(VoucherListTable& t, std::vector<std::vector<QVariant>> rows) {
  // The id has to leave the row, or each value would sit one place to the right of its column. Ids
  // and rows grow together, so ids[n] belongs to rows[n]. A row must have at least its id column,
  // since front() needs an element.
  for (auto& r : rows) {
    t.ids.push_back(r.front().toInt());
    r.erase(r.begin());
    t.rows.push_back(std::move(r));
  }
}

// Makes the outer select list, for example "cCode, dDate". Since it follows the column order, the
// values line up with the captions without a mapping. A field added to a column list must
// therefore also be a column or alias of each query that uses that list.
QString selectList(const std::vector<VoucherListColumn>& columns) {
  QStringList out;
  for (const auto& c : columns) out << c.field;
  return out.join(QStringLiteral(", "));
}

// The order code and line of a demand: the row's own when it names them
// (`code` and `line`, empty for a row that has none), else an order line's
// order, or the order a whole-order demand names. `l` is the row, `d`
// SO_SODetails joined on an order-line demand.
QString demandOrderColumns(const QString& code = {}, const QString& line = {}) {
  // With l.csocode and l.isoseq as arguments, the first case reads: own code if not empty, then
  // d.cSOCode for type 1, then l.isodid for type 5. The second reads: own line if not null, then
  // d.iRowNo for type 1. Without arguments the first branch of each falls away. Types 0 and 4
  // match no type branch, so unless the row names an order itself both columns are null and show
  // as empty cells.
  const QString ownCode = code.isEmpty() ? QString() : QStringLiteral("when isnull(%1, N'') <> N'' then %1 ").arg(code);
  const QString ownLine = line.isEmpty() ? QString() : QStringLiteral("when %1 is not null then %1 ").arg(line);
  return QStringLiteral(
             "case %1when l.isotype = 1 then d.cSOCode when l.isotype = 5 then l.isodid end as csocode, "
             "case %2when l.isotype = 1 then d.iRowNo end as isoseq")
      .arg(ownCode, ownLine);
}

}  // namespace

// Null is settled first, because the numeric branches would otherwise show it as zero. With the
// patterns below, an amount of 1234.5 becomes 1,234.50, while a unit cost keeps up to six places,
// so 1.23456 stays 1.23456 and 1.5 becomes 1.50.
QString cellText(const VoucherListColumn& column, const QVariant& value) {
  if (value.isNull()) return {};
  switch (column.kind) {
    case VoucherListColumn::Date: {
      // The value may arrive as text or as a date type, so text is parsed and the rest converted.
      // Text that is no valid date is shown unchanged instead of vanishing.
      const QDateTime at =
          value.metaType().id() == QMetaType::QString ? values::dateTimeFromText(value.toString()) : value.toDateTime();
      return at.isValid() ? at.date().toString(QStringLiteral("yyyy-MM-dd")) : value.toString();
    }
    case VoucherListColumn::Amount:
      return values::format(value.toDouble(), QStringLiteral("#,##0.00"));
    case VoucherListColumn::UnitCost:
      return values::format(value.toDouble(), QStringLiteral("#,##0.00####"));
    case VoucherListColumn::DemandType:
    case VoucherListColumn::LockMove:
      return QString::number(value.toInt());
    case VoucherListColumn::Text:
      break;
  }
  return value.toString();
}

// stockRecordHeads uses this list for product-in heads as well, so a change here reaches both
// kinds, and its inner query must supply each field.
const std::vector<VoucherListColumn>& materialOutVoucherColumns() {
  static const std::vector<VoucherListColumn> columns = {column("cCode", "Code"),
                                                         column("dDate", "Date", VoucherListColumn::Date),
                                                         column("cWhName", "Warehouse"),
                                                         column("cDepName", "Department"),
                                                         column("cMaker", "Maker"),
                                                         column("cHandler", "Handler"),
                                                         column("dVeriDate", "AuditDate", VoucherListColumn::Date)};
  return columns;
}

const std::vector<VoucherListColumn>& materialOutLineColumns() {
  static const std::vector<VoucherListColumn> columns = {column("iRowNo", "RowNo"),
                                                         column("cInvCode", "Item"),
                                                         column("cInvName", "ItemName"),
                                                         column("cBatch", "Batch"),
                                                         column("iQuantity", "Quantity", VoucherListColumn::Amount),
                                                         column("iNum", "Pieces", VoucherListColumn::Amount),
                                                         column("iUnitCost", "UnitCost", VoucherListColumn::UnitCost),
                                                         column("iPrice", "Amount", VoucherListColumn::Amount),
                                                         column("cMoCode", "OrderCode")};
  return columns;
}

namespace {

// The heads of one kind of stock record (`headTable` is one of the fixed
// table names of this file, never outside text), newest first.
VoucherListTable stockRecordHeads(db::Connection& account, const QString& headTable) {
  VoucherListTable t;
  t.columns = materialOutVoucherColumns();
  // Table names cannot be SQL parameters, so headTable goes into the text itself. The left joins
  // keep a voucher whose warehouse or department code has no record, and isnull then falls back to
  // the code. ID is selected ahead of the shown columns because takeRows expects it first; it also
  // orders vouchers of the same date.
  const QString text =
      QStringLiteral(
          "select ID, %1 from (select h.ID, h.cCode, h.dDate, isnull(w.cWhName, h.cWhCode) as cWhName, "
          "isnull(d.cDepName, h.cDepCode) as cDepName, h.cMaker, h.cHandler, h.dVeriDate from %2 h "
          "left join Warehouse w on w.cWhCode = h.cWhCode left join Department d on d.cDepCode = h.cDepCode) v "
          "order by dDate desc, ID desc")
          .arg(selectList(t.columns), headTable);
  takeRows(t, sql::rows(account, text));
  return t;
}

}  // namespace

VoucherListTable materialOutVouchers(db::Connection& account) {
  return stockRecordHeads(account, QStringLiteral("rdrecord11"));
}

VoucherListTable materialOutLines(db::Connection& account, int voucherId) {
  VoucherListTable t;
  t.columns = materialOutLineColumns();
  // The head is joined because its cMPoCode stands in when the line's cmocode is null or empty.
  // AutoID is carried in the inner select only to settle the order of lines with equal row
  // numbers; it isn't in the outer list and so never reaches the row.
  const QString text =
      QStringLiteral(
          "select %1 from (select l.AutoID, l.iRowNo, l.cInvCode, i.cInvName, l.cBatch, l.iQuantity, l.iNum, "
          "l.iUnitCost, l.iPrice, case when isnull(l.cmocode, N'') = N'' then h.cMPoCode else l.cmocode end as cMoCode "
          "from rdrecords11 l inner join rdrecord11 h on h.ID = l.ID left join Inventory i on "
          "i.cInvCode = l.cInvCode where l.ID = @id) v order by iRowNo, AutoID")
          .arg(selectList(t.columns));
  // No id precedes the shown columns here, so the rows are taken as they are and ids stays empty.
  t.rows = sql::rows(account, text, {{QStringLiteral("@id"), voucherId}});
  return t;
}

namespace {

VoucherListColumn serialColumn(const char* field, const char* key,
                               VoucherListColumn::Kind kind = VoucherListColumn::Text) {
  return {QString::fromLatin1(field), QStringLiteral("Wareside.Serialbook.Vouchers.") + QString::fromLatin1(key), kind};
}

// The last three fields stay Text on purpose of display: a serial count of 3 is shown as 3, where
// Amount would give 3.00. cLinkKind and iSerials are aliases that productInLines computes, so list
// and query must change together.
const std::vector<VoucherListColumn>& productInLineColumns() {
  static const std::vector<VoucherListColumn> columns = {column("iRowNo", "RowNo"),
                                                         column("cInvCode", "Item"),
                                                         column("cInvName", "ItemName"),
                                                         column("cBatch", "Batch"),
                                                         column("iQuantity", "Quantity", VoucherListColumn::Amount),
                                                         serialColumn("impoids", "OrderLink"),
                                                         serialColumn("cLinkKind", "LinkKind"),
                                                         serialColumn("iSerials", "Serials")};
  return columns;
}

}  // namespace

namespace {
// voucherColumns and voucherLineColumns need these before their definitions further down.
// Reopening the unnamed namespace within one source file continues the same one, so declaration
// and definition match.
const std::vector<VoucherListColumn>& purchaseOrderColumns();
const std::vector<VoucherListColumn>& purchaseRequisitionColumns();
const std::vector<VoucherListColumn>& purchaseLineColumns(bool withArrival);
}  // namespace

// Purchase kinds return early with their own lists. Of the rest only ReservationIn differs, by its
// receive type in place of the department; MaterialOut and ProductIn share one list, just as their
// heads share one query.
const std::vector<VoucherListColumn>& voucherColumns(VoucherKind kind) {
  if (kind == VoucherKind::PurchaseOrder) return purchaseOrderColumns();
  if (kind == VoucherKind::PurchaseRequisition) return purchaseRequisitionColumns();
  static const std::vector<VoucherListColumn> reservation = {column("cCode", "Code"),
                                                             column("dDate", "Date", VoucherListColumn::Date),
                                                             column("cWhName", "Warehouse"),
                                                             column("cRdName", "ReceiveType"),
                                                             column("cMaker", "Maker"),
                                                             column("cHandler", "Handler"),
                                                             column("dVeriDate", "AuditDate", VoucherListColumn::Date)};
  return kind == VoucherKind::ReservationIn ? reservation : materialOutVoucherColumns();
}

const std::vector<VoucherListColumn>& voucherLineColumns(VoucherKind kind) {
  if (kind == VoucherKind::PurchaseOrder || kind == VoucherKind::PurchaseRequisition)
    return purchaseLineColumns(kind == VoucherKind::PurchaseOrder);
  // The demand type is kept as a number here, with kind DemandType, so that the window can caption
  // it. Purchase lines differ: their query already delivers the type's name as text.
  static const std::vector<VoucherListColumn> reservation = {
      column("iRowNo", "RowNo"),
      column("cInvCode", "Item"),
      column("cInvName", "ItemName"),
      column("cWhName", "Warehouse"),
      column("cBatch", "Batch"),
      column("iQuantity", "Quantity", VoucherListColumn::Amount),
      column("iNum", "Pieces", VoucherListColumn::Amount),
      column("iUnitCost", "UnitCost", VoucherListColumn::UnitCost),
      column("iPrice", "Amount", VoucherListColumn::Amount),
      lockColumn("isotype", "DemandType", VoucherListColumn::DemandType),
      column("csocode", "OrderCode"),
      lockColumn("isoseq", "OrderLine"),
      lockColumn("isodid", "DemandId")};
  if (kind == VoucherKind::ProductIn) return productInLineColumns();
  return kind == VoucherKind::ReservationIn ? reservation : materialOutLineColumns();
}

VoucherListTable reservationVouchers(db::Connection& account) {
  VoucherListTable t;
  t.columns = voucherColumns(VoucherKind::ReservationIn);
  // The voucher's own cRdName wins, and Rd_Style is consulted by code only when it is null. Unlike
  // the warehouse there is no fallback to the code, so the cell is empty if neither has a name.
  // The filter on cBusType separates reservations from the other vouchers in rdrecord08.
  const QString text =
      QStringLiteral(
          "select ID, %1 from (select h.ID, h.cCode, h.dDate, isnull(w.cWhName, h.cWhCode) as cWhName, "
          "isnull(h.cRdName, r.cRdName) as cRdName, h.cMaker, h.cHandler, h.dVeriDate from rdrecord08 h "
          "left join Warehouse w on w.cWhCode = h.cWhCode left join Rd_Style r on r.cRdCode = h.cRdCode "
          "where h.cBusType = @bus) v order by dDate desc, ID desc")
          .arg(selectList(t.columns));
  takeRows(t, sql::rows(account, text, {{QStringLiteral("@bus"), reservationBusType()}}));
  return t;
}

VoucherListTable reservationLines(db::Connection& account, int voucherId) {
  VoucherListTable t;
  t.columns = voucherLineColumns(VoucherKind::ReservationIn);
  // The order line's numeric id is converted to text, not isodid to a number, because isodid holds
  // an order code for type 5 and such text need not be numeric. Testing isotype = 1 in the join
  // keeps an order code from matching an order line's id by chance. As a left join it also keeps
  // lines with other demands. The warehouse comes from the head, so it is the same on each line.
  const QString text =
      QStringLiteral(
          "select %1 from (select l.AutoID, l.iRowNo, l.cInvCode, i.cInvName, isnull(w.cWhName, h.cWhCode) as cWhName, "
          "l.cBatch, l.iQuantity, l.iNum, l.iUnitCost, l.iPrice, l.isotype, l.isodid, %2 "
          "from rdrecords08 l inner join rdrecord08 h on h.ID = l.ID left join Inventory i on i.cInvCode = l.cInvCode "
          "left join Warehouse w on w.cWhCode = h.cWhCode "
          "left join SO_SODetails d on l.isotype = 1 and convert(nvarchar(40), d.iSOsID) = l.isodid "
          "where l.ID = @id and h.cBusType = @bus) v order by iRowNo, AutoID")
          .arg(selectList(t.columns), demandOrderColumns(QStringLiteral("l.csocode"), QStringLiteral("l.isoseq")));
  // The business type is checked again here, since an id alone could name any voucher in
  // rdrecord08.
  t.rows =
      sql::rows(account, text, {{QStringLiteral("@id"), voucherId}, {QStringLiteral("@bus"), reservationBusType()}});
  return t;
}

// Relies on rdrecord10 having the same head columns as rdrecord11, because the shared query names
// them for both.
VoucherListTable productInVouchers(db::Connection& account) {
  return stockRecordHeads(account, QStringLiteral("rdrecord10"));
}

VoucherListTable productInLines(db::Connection& account, int voucherId) {
  // The query turns a null bRelated into 0 and the flag into text, so the cell shows 0 or 1.
  // Serials are counted in a subquery rather than a join, which leaves one row per line and gives
  // 0 for a line without serials.
  VoucherListTable t;
  t.columns = productInLineColumns();
  // The link kind is shown as the line names it: "1" a material line of the
  // order, "0" the order line itself.
  const QString text =
      QStringLiteral(
          "select %1 from (select l.AutoID, l.iRowNo, l.cInvCode, i.cInvName, l.cBatch, l.iQuantity, l.impoids, "
          "convert(nvarchar(1), isnull(l.bRelated, 0)) as cLinkKind, "
          "(select count(*) from st_sndetail_proin s where s.iVouchsID = l.AutoID) as iSerials "
          "from rdrecords10 l left join Inventory i on i.cInvCode = l.cInvCode where l.ID = @id) v "
          "order by iRowNo, AutoID")
          .arg(selectList(t.columns));
  t.rows = sql::rows(account, text, {{QStringLiteral("@id"), voucherId}});
  return t;
}

QString productInSerialsXml(db::Connection& account, int voucherId) {
  // This query takes its value by position through a question mark, unlike the named @id
  // elsewhere. The inner join leads from each serial to its line and so to the voucher; lines
  // without serials add nothing. The item name is left joined, so a serial whose item has no
  // record is still delivered.
  db::Recordset rs = db::openText(
      account,
      QStringLiteral(
          "select s.cinvcode, i.cInvName as cinvname, s.cinvsn from st_sndetail_proin s inner join rdrecords10 l "
          "on l.AutoID = s.iVouchsID left join Inventory i on i.cInvCode = s.cinvcode "
          "where l.ID = ? order by l.iRowNo, l.AutoID, s.autoid"),
      db::positional({voucherId}));
  return listdoc::ListDoc::fromRecordset(rs).xml();
}

namespace {

const std::vector<VoucherListColumn>& purchaseOrderColumns() {
  static const std::vector<VoucherListColumn> columns = {
      column("cCode", "Code"),      column("dDate", "Date", VoucherListColumn::Date),
      column("cVenName", "Vendor"), column("cBusType", "BusinessType"),
      column("cMaker", "Maker"),    column("cVerifier", "Handler")};
  return columns;
}

const std::vector<VoucherListColumn>& purchaseRequisitionColumns() {
  static const std::vector<VoucherListColumn> columns = {column("cCode", "Code"),
                                                         column("dDate", "Date", VoucherListColumn::Date),
                                                         column("cMaker", "Maker"), column("cVerifier", "Handler")};
  return columns;
}

// The demand of a purchase line is shown by its type's name, as the
// account's enumeration names it.
const std::vector<VoucherListColumn>& purchaseLineColumns(bool withArrival) {
  // One builder serves both purchase kinds, so they can differ only in the arrival date, which
  // goes in after the quantity. Each result is kept in its own static: the returned reference must
  // stay valid and must not change when the other kind is asked for.
  static const auto make = [](bool arrival) {
    std::vector<VoucherListColumn> columns = {column("cInvCode", "Item"), column("cInvName", "ItemName"),
                                              column("iQuantity", "Quantity", VoucherListColumn::Amount)};
    if (arrival) columns.push_back(column("dArriveDate", "ArriveDate", VoucherListColumn::Date));
    for (const VoucherListColumn& c :
         {lockColumn("cSoTypeName", "DemandType"), column("csocode", "OrderCode"), lockColumn("isoseq", "OrderLine"),
          lockColumn("isodid", "DemandId"), column("cfactorycode", "Factory")})
      columns.push_back(c);
    return columns;
  };
  static const std::vector<VoucherListColumn> order = make(true);
  static const std::vector<VoucherListColumn> requisition = make(false);
  return withArrival ? order : requisition;
}

// The lines of one purchase document: `lines` selects the line table's rows
// of the document @id as AutoID, cInvCode, iQuantity, dArriveDate, isotype,
// isodid and cfactorycode (a text of this file, never outside input).
VoucherListTable purchaseLines(db::Connection& account, const QString& lines, bool withArrival, int id) {
  VoucherListTable t;
  t.columns = purchaseLineColumns(withArrival);
  // Both purchase tables fit one query because `lines` has already renamed their columns. The
  // arrival date is always read inside but reaches the row only when the column list names it. A
  // demand type without an entry in v_aa_enum shows its code instead of a name. The type test and
  // text conversion in the SO_SODetails join serve the same purpose as in reservationLines.
  // Passing all three texts to one arg call keeps a percent mark in one from being taken as a
  // place for another.
  const QString text =
      QStringLiteral(
          "select %1 from (select l.AutoID, l.cInvCode, i.cInvName, l.iQuantity, l.dArriveDate, "
          "isnull(e.EnumName, convert(nvarchar(10), l.isotype)) as cSoTypeName, l.isodid, l.cfactorycode, %2 "
          "from (%3) l left join Inventory i on i.cInvCode = l.cInvCode "
          "left join v_aa_enum e on e.EnumType = N'EnumSoType' and e.EnumCode = l.isotype "
          "left join SO_SODetails d on l.isotype = 1 and convert(nvarchar(40), d.iSOsID) = l.isodid) v "
          "order by AutoID")
          .arg(selectList(t.columns), demandOrderColumns(), lines);
  t.rows = sql::rows(account, text, {{QStringLiteral("@id"), id}});
  return t;
}

}  // namespace

VoucherListTable purchaseOrders(db::Connection& account) {
  VoucherListTable t;
  t.columns = purchaseOrderColumns();
  // cPOID and dPODate are renamed so that orders can use the same field names and captions as the
  // other lists. The alias v occurs twice without a clash: inside it is the vendor, outside it is
  // the whole inner select.
  const QString text =
      QStringLiteral(
          "select POID, %1 from (select h.POID, h.cPOID as cCode, h.dPODate as dDate, isnull(v.cVenAbbName, "
          "h.cVenCode) as cVenName, h.cBusType, h.cMaker, h.cVerifier from Po_Pomain h left join Vendor v on "
          "v.cVenCode = h.cVenCode) v order by dDate desc, POID desc")
          .arg(selectList(t.columns));
  takeRows(t, sql::rows(account, text));
  return t;
}

// Renames the order table's columns to those purchaseLines expects. The demand id becomes text
// because it is compared with converted order-line ids and is itself shown as the order code for
// type 5.
VoucherListTable purchaseOrderLines(db::Connection& account, int orderId) {
  return purchaseLines(
      account,
      QStringLiteral("select ID as AutoID, cInvCode, iQuantity, dArriveDate, sotype as isotype, "
                     "convert(nvarchar(40), sodid) as isodid, cfactorycode from Po_Podetails where POID = @id"),
      true, orderId);
}

// The shown fields are columns of PU_AppVouch itself, with no names to look up, so this list needs
// no inner select.
VoucherListTable purchaseRequisitions(db::Connection& account) {
  VoucherListTable t;
  t.columns = purchaseRequisitionColumns();
  const QString text =
      QStringLiteral("select ID, %1 from PU_AppVouch order by dDate desc, ID desc").arg(selectList(t.columns));
  takeRows(t, sql::rows(account, text));
  return t;
}

VoucherListTable purchaseRequisitionLines(db::Connection& account, int requisitionId) {
  return purchaseLines(
      account,
      QStringLiteral("select AutoID, cInvCode, fQuantity as iQuantity, dArriveDate, sotype as isotype, "
                     "convert(nvarchar(40), sodid) as isodid, cfactorycode from PU_AppVouchs where ID = @id"),
      false, requisitionId);
}

// MaterialOut leaves the switch and is served by the final return, which also gives a value
// outside the enum a defined result. voucherLinesOf is built the same way; the id passed there
// must come from the list of the same kind, as ids of different tables may coincide.
VoucherListTable vouchersOf(db::Connection& account, VoucherKind kind) {
  switch (kind) {
    case VoucherKind::ReservationIn:
      return reservationVouchers(account);
    case VoucherKind::ProductIn:
      return productInVouchers(account);
    case VoucherKind::PurchaseOrder:
      return purchaseOrders(account);
    case VoucherKind::PurchaseRequisition:
      return purchaseRequisitions(account);
    case VoucherKind::MaterialOut:
      break;
  }
  return materialOutVouchers(account);
}

VoucherListTable voucherLinesOf(db::Connection& account, VoucherKind kind, int voucherId) {
  switch (kind) {
    case VoucherKind::ReservationIn:
      return reservationLines(account, voucherId);
    case VoucherKind::ProductIn:
      return productInLines(account, voucherId);
    case VoucherKind::PurchaseOrder:
      return purchaseOrderLines(account, voucherId);
    case VoucherKind::PurchaseRequisition:
      return purchaseRequisitionLines(account, voucherId);
    case VoucherKind::MaterialOut:
      break;
  }
  return materialOutLines(account, voucherId);
}

namespace {

// lockTotals writes its select by hand and fills these columns by position, so a column moved or
// added here must be moved or added there too. The fields document the aliases but do not generate
// the query.
const std::vector<VoucherListColumn>& lockTotalColumns() {
  static const std::vector<VoucherListColumn> columns = {
      column("cinvcode", "Item"),
      column("cInvName", "ItemName"),
      column("cWhName", "Warehouse"),
      column("cbatch", "Batch"),
      lockColumn("cFree", "FreeItems"),
      lockColumn("cVmiVenName", "Vendor"),
      lockColumn("iquantity", "LockedQuantity", VoucherListColumn::Amount),
      lockColumn("inum", "LockedPieces", VoucherListColumn::Amount),
      lockColumn("isotype", "DemandType", VoucherListColumn::DemandType),
      column("csocode", "OrderCode"),
      lockColumn("isoseq", "OrderLine"),
      lockColumn("isodid", "DemandId")};
  return columns;
}

const std::vector<VoucherListColumn>& lockJournalColumns() {
  static const std::vector<VoucherListColumn> columns = {lockColumn("itype", "Movement", VoucherListColumn::LockMove),
                                                         column("iQuantity", "Quantity", VoucherListColumn::Amount),
                                                         column("iNum", "Pieces", VoucherListColumn::Amount),
                                                         lockColumn("denddate", "DueDate", VoucherListColumn::Date),
                                                         column("cmaker", "Maker"),
                                                         column("ddate", "Date", VoucherListColumn::Date)};
  return columns;
}

// Used for the columns lockTotals reads and for the key lockJournal compares, so totals and
// journal agree on how many free items there are.
constexpr int kFreeItems = 10;

}  // namespace

VoucherListTable lockTotals(db::Connection& account) {
  VoucherListTable t;
  t.columns = lockTotalColumns();
  // Gives "l.cfree1, l.cfree2, ..." for two places: the select list, where the values are
  // collected, and the order by, which sorts on the separate values and not on the joined text.
  QStringList frees;
  for (int k = 1; k <= kFreeItems; ++k) frees << QStringLiteral("l.cfree%1").arg(k);
  // The free items come as ten columns after the id and are joined here.
  const QString text =
      QStringLiteral(
          "select l.autoid, %1, l.cinvcode, i.cInvName, isnull(w.cWhName, l.cwhcode) as cWhName, l.cbatch, "
          "N'' as cFree, isnull(v.cVenName, l.cvmivencode) as cVmiVenName, l.iquantity, l.inum, l.isotype, %2, "
          "l.isodid from ST_PELockedSum l left join Inventory i on i.cInvCode = l.cinvcode "
          "left join Warehouse w on w.cWhCode = l.cwhcode "
          "left join Vendor v on v.cVenCode = l.cvmivencode and l.cvmivencode <> N'' "
          "left join SO_SODetails d on l.isotype = 1 and convert(nvarchar(40), d.iSOsID) = l.isodid "
          "order by l.cinvcode, l.cwhcode, l.cbatch, %1, l.cvmivencode, l.isotype, l.isodid, l.autoid")
          .arg(frees.join(QStringLiteral(", ")), demandOrderColumns());
  // Position in the row after the id and the free items are cut off: item 0, name 1, warehouse 2,
  // batch 3, cFree 4. It has to follow lockTotalColumns.
  const int freeAt = 4;  // cFree among the shown columns
  for (auto& r : sql::rows(account, text)) {
    t.ids.push_back(r.front().toInt());
    QStringList set;
    // Index 0 is the id, so free item k sits at index k. Empty ones are skipped: "Red" in cfree1
    // and "XL" in cfree3 give Red/XL, which does not tell which item a value came from.
    for (int k = 1; k <= kFreeItems; ++k)
      if (const QString f = r[size_t(k)].toString(); !f.isEmpty()) set << f;
    // Skips 1 + 10 = 11 leading values, leaving the 12 that match the columns. The query's empty
    // cFree reserves the place that the next line fills, so no value has to be inserted and
    // shifted.
    std::vector<QVariant> row(r.begin() + 1 + kFreeItems, r.end());
    // Without any free item the cell is a null value, which cellText shows as empty.
    row[freeAt] = set.isEmpty() ? QVariant() : QVariant(set.join(QLatin1Char('/')));
    t.rows.push_back(std::move(row));
  }
  return t;
}

VoucherListTable lockJournal(db::Connection& account, int totalId) {
  VoucherListTable t;
  t.columns = lockJournalColumns();
  // The journal has no total id, so its rows are found by comparing the whole key. Journal nulls
  // are read as empty text or 0 to equal what the total holds, while the total's side is compared
  // as it stands. Leaving out a part of the key would mix in the journal of totals that differ
  // only in that part.
  QString key = QStringLiteral(
      "d.ItemId = s.itemid and isnull(d.cWhCode, N'') = s.cwhcode and isnull(d.cBatch, N'') = s.cbatch "
      "and isnull(d.cVMIVenCode, N'') = s.cvmivencode and isnull(d.iSoType, 0) = s.isotype and isnull(d.isodid, N'') = "
      "s.isodid");
  // Adds the ten free items to the key, cFree1 against cfree1 and so on, with nulls treated as
  // above.
  for (int k = 1; k <= kFreeItems; ++k) key += QStringLiteral(" and isnull(d.cFree%1, N'') = s.cfree%1").arg(k);
  // The id picks one total and the join brings its journal rows, so an unknown id gives an empty
  // table. autoid orders the movements that share a date.
  const QString text =
      QStringLiteral(
          "select %1 from (select d.autoid, d.itype, d.iQuantity, d.iNum, d.denddate, d.cmaker, d.ddate "
          "from ST_PELockedDetail d inner join ST_PELockedSum s on %2 where s.autoid = @id) v "
          "order by ddate, autoid")
          .arg(selectList(t.columns), key);
  t.rows = sql::rows(account, text, {{QStringLiteral("@id"), totalId}});
  return t;
}

}  // namespace host
