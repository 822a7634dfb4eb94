/*
 * Builds one select per row kind, runs it and turns the result into ReferRow values; in the other
 * direction it writes chosen rows out as a detached recordset. A single column table supplies the
 * expressions for all three kinds, so every select yields the same names in the same order and one
 * outer condition can filter any of them. readReferRows wraps the kind's select as derived table
 * R, appends the caller's condition and drops rows with nothing left after rounding. stockKeyOf
 * gives the key under which a row's stock is counted during a pass.
 */
#include "host/services/stockrefer/refer_rows.h"

#include "host/services/referclient/reference_rows.h"
#include "host/services/voucherco/voucher_refer_where.h"
#include "platform/com/object.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/rowset_xml.h"
#include "platform/values/account_text.h"
#include "platform/values/values.h"
#include "platform/xml/dom.h"

#include <QStringList>

namespace host::stockrefer {
namespace {

// One column of the derived table: its name and its expression in the
// current-stock, receipt-line and material-out-line selects.
struct Column {
  // The alias in the select. Outer conditions and the field reads in readReferRows go by it, so a
  // renamed column has to change there too.
  QString name;
  QString stock;
  // Left empty where the value is the receipt table's own type; selectList then writes that type
  // as a literal.
  QString inbound;
  QString returnable;
};

// Latin-1 is enough for the SQL pieces here; the Chinese captions in chosenRecordset need a UTF-8
// helper of their own.
QString text(const char* s) { return QString::fromLatin1(s); }

// The material-out line's demand: its own when it has one, else the
// production or outsourcing material line it was issued for.
const char* const kReturnType =
    "case when isnull(r.isotype,0) <> 0 then r.isotype when r.impoids is not null then 7 "
    "when r.iomomid is not null then 8 else 0 end";
// Tests in the same order as kReturnType, so type and id describe one demand: a line with isotype
// 0, impoids 55 and iomomid 9 gives type 7 and id '55'. The ids are converted so that every branch
// yields text.
const char* const kReturnDemand =
    "case when isnull(r.isotype,0) <> 0 then isnull(r.isodid,N'') when r.impoids is not null then "
    "convert(nvarchar(40), r.impoids) when r.iomomid is not null then convert(nvarchar(40), r.iomomid) else N'' end";
// What return lines naming the material-out line brought back (negative).
const char* const kReturned =
    "isnull((select sum(b.%1) from rdrecords11 b where b.cOutVouchType = N'11' and "
    "b.cOutVouchID = convert(nvarchar(30), r.AutoID)),0)";

// Every entry has an expression for each of the three selects. In them c is the current-stock row,
// r the voucher line, h its head, m the consignment vendor and v the supplier; an expression may
// use only the aliases that its branch of kindQuery joins.
std::vector<Column> columns() {
  std::vector<Column> cols;
  cols.push_back({text("lineid"), text("c.AutoID"), text("r.AutoID"), text("r.AutoID")});
  cols.push_back({text("cwhcode"), text("c.cWhCode"), text("h.cWhCode"), text("h.cWhCode")});
  cols.push_back({text("cinvcode"), text("c.cInvCode"), text("r.cInvCode"), text("r.cInvCode")});
  for (int i = 1; i <= kFreeItems; ++i) {
    // A null free item on a voucher line reads as an empty string, so a condition comparing it
    // with N'' still finds the row; against a null the comparison would be unknown and the row
    // would be lost.
    const QString line = QStringLiteral("isnull(r.cFree%1,N'')").arg(i);
    cols.push_back({QStringLiteral("cfree%1").arg(i), QStringLiteral("c.cFree%1").arg(i), line, line});
  }
  cols.push_back({text("cbatch"), text("c.cBatch"), text("isnull(r.cBatch,N'')"), text("isnull(r.cBatch,N'')")});
  cols.push_back({text("cvmivencode"), text("c.cvmivencode"), text("isnull(r.cvmivencode,N'')"),
                  text("isnull(r.cvmivencode,N'')")});
  cols.push_back({text("isotype"), text("c.isotype"), text("isnull(r.isotype,0)"), text(kReturnType)});
  cols.push_back({text("isodid"), text("c.isodid"), text("isnull(r.isodid,N'')"), text(kReturnDemand)});
  cols.push_back({text("vmivenname"), text("m.cVenName"), text("m.cVenName"), text("m.cVenName")});
  cols.push_back({text("massunit"), text("c.cMassUnit"), text("r.cMassUnit"), text("r.cMassUnit")});
  cols.push_back({text("massdate"), text("c.iMassDate"), text("r.iMassDate"), text("r.iMassDate")});
  cols.push_back({text("madedate"), text("c.dMdate"), text("r.dMadeDate"), text("r.dMadeDate")});
  cols.push_back({text("validdate"), text("c.dVDate"), text("r.dVDate"), text("r.dVDate")});
  cols.push_back(
      {text("expirycalc"), text("c.iExpiratDateCalcu"), text("r.iExpiratDateCalcu"), text("r.iExpiratDateCalcu")});
  cols.push_back({text("expirytext"), text("c.cExpirationdate"), text("r.cExpirationdate"), text("r.cExpirationdate")});
  // kFreeItems also serves as the number of batch properties, here as well as in readReferRows and
  // chosenRecordset, so changing it alters both groups of columns.
  for (int i = 1; i <= kFreeItems; ++i) {
    const QString name = QStringLiteral("cbatchproperty%1").arg(i);
    cols.push_back({name, QStringLiteral("c.cBatchProperty%1").arg(i), QStringLiteral("r.cBatchProperty%1").arg(i),
                    QStringLiteral("r.cBatchProperty%1").arg(i)});
  }
  // A receipt line's own vendor goes before its head's, while a material-out line has only its
  // own. The joins of v in kindQuery repeat these expressions; change them together, or the code
  // and the name would come from different vendors.
  cols.push_back({text("vendor"), text("null"), text("isnull(r.cBVencode, h.cVenCode)"), text("r.cBVencode")});
  cols.push_back({text("vendorname"), text("null"), text("v.cVenName"), text("v.cVenName")});
  cols.push_back({text("invouchcode"), text("null"), text("h.cCode"), text("r.cInVouchCode")});
  // An inbound row gives its own line id here, a returnable row the value its issue line holds in
  // cVouchCode.
  cols.push_back({text("vouchcode"), text("null"), text("convert(nvarchar(30), r.AutoID)"), text("r.cVouchCode")});
  cols.push_back({text("vouchtype"), text("null"), QString(), text("r.cInVouchType")});  // inbound: its table's type
  cols.push_back({text("outvouchid"), text("null"), text("null"), text("convert(nvarchar(30), r.AutoID)")});
  cols.push_back({text("vouchdate"), text("null"), text("h.dDate"), text("h.dDate")});
  // What was brought back is negative, so adding the sum lowers the quantity: an issue of 10 with
  // return lines of -3 and -2 leaves 5. The pieces below are worked out the same way from iNum.
  cols.push_back({text("qty"), referwhere::availableQuantitySql(QStringLiteral("c")),
                  text("isnull(r.iQuantity,0) - isnull(r.iSOutQuantity,0)"),
                  text("isnull(r.iQuantity,0) + ") + QString::fromLatin1(kReturned).arg(QStringLiteral("iQuantity"))});
  cols.push_back({text("num"), referwhere::availablePiecesSql(QStringLiteral("c")),
                  text("isnull(r.iNum,0) - isnull(r.iSOutNum,0)"),
                  text("isnull(r.iNum,0) + ") + QString::fromLatin1(kReturned).arg(QStringLiteral("iNum"))});
  return cols;
}

// Writes "expression as name" for each column in table order. The order matters for receipts,
// because union all matches the columns of its selects by position.
QString selectList(const std::vector<Column>& cols, RowKind kind, const QString& vouchType) {
  QStringList parts;
  for (const Column& c : cols) {
    QString expr = kind == RowKind::Stock ? c.stock : kind == RowKind::Inbound ? c.inbound : c.returnable;
    // For the 08 receipts this gives N'08' as vouchtype.
    if (expr.isEmpty()) expr = QStringLiteral("N'") + vouchType + QLatin1Char('\'');
    parts << expr + QStringLiteral(" as ") + c.name;
  }
  return parts.join(QStringLiteral(", "));
}

// Receipt tables an issue of a tracked item names, with their voucher type.
const char* const kInboundTypes[] = {"01", "08", "10"};

// The stock and inbound selects filter on the same quantity they offer; the returnable one filters
// on the issued quantity alone and leaves the rest to readReferRows.
QString kindQuery(RowKind kind) {
  const std::vector<Column> cols = columns();
  switch (kind) {
    case RowKind::Stock:
      // The left join keeps stock without a consignment vendor; its vendor name is then null.
      return QStringLiteral("select ") + selectList(cols, kind, QString()) +
             QStringLiteral(" from CurrentStock c left join Vendor m on m.cVenCode = c.cvmivencode where ") +
             referwhere::availableQuantitySql(QStringLiteral("c")) + QStringLiteral(" > 0");
    case RowKind::Inbound: {
      QStringList selects;
      // Each type serves twice: as the suffix of the line and head tables (rdrecords01,
      // rdrecord01) and as the literal in the vouchtype column.
      for (const char* type : kInboundTypes) {
        const QString t = QString::fromLatin1(type);
        selects << QStringLiteral("select ") + selectList(cols, kind, t) +
                       QStringLiteral(
                           " from rdrecords%1 r inner join rdrecord%1 h on h.ID = r.ID "
                           "left join Vendor v on v.cVenCode = isnull(r.cBVencode, h.cVenCode) "
                           "left join Vendor m on m.cVenCode = r.cvmivencode "
                           "where isnull(r.iQuantity,0) - isnull(r.iSOutQuantity,0) > 0")
                           .arg(t);
      }
      return selects.join(QStringLiteral(" union all "));
    }
    // The test for a positive quantity keeps the return lines, which stand in the same table with
    // negative quantities, from being offered as issues. An issue that was brought back in full
    // still passes here with a qty of 0 and is dropped after reading.
    case RowKind::Returnable:
      return QStringLiteral("select ") + selectList(cols, kind, QString()) +
             QStringLiteral(
                 " from rdrecords11 r inner join rdrecord11 h on h.ID = r.ID "
                 "left join Vendor v on v.cVenCode = r.cBVencode "
                 "left join Vendor m on m.cVenCode = r.cvmivencode where r.iQuantity > 0");
  }
  return QString();
}

// A null counts as 0: a null quantity later drops its row, while null pieces only give 0 pieces.
double numberOf(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }

// Shelf-life units as the result line spells them.
QVariant massUnitText(const QVariant& v) {
  // Null stays null, and a code other than 1, 2 or 3 passes through trimmed.
  if (v.isNull()) return v;
  const QString t = v.toString().trimmed();
  if (t == QLatin1String("1")) return QStringLiteral("年");
  if (t == QLatin1String("2")) return QStringLiteral("月");
  if (t == QLatin1String("3")) return QStringLiteral("日");
  return t;
}

// Unlike the unit above, null and unknown codes fall to 不推算, so the result line always has a text
// here.
QString expiryCalcText(const QVariant& v) {
  const QString t = v.isNull() ? QString() : v.toString().trimmed();
  if (t == QLatin1String("1")) return QStringLiteral("按月");
  if (t == QLatin1String("2")) return QStringLiteral("按日");
  return QStringLiteral("不推算");
}

}  // namespace

// `returning` matters only for batch stock, which it switches to returnable rows; a Returnable
// reference is returnable either way, and the remaining kinds read receipts whatever it says.
RowKind rowKindOf(hostapi::ReferKind kind, bool returning) {
  if (kind == hostapi::ReferKind::Returnable) return RowKind::Returnable;
  if (kind == hostapi::ReferKind::BatchStock) return returning ? RowKind::Returnable : RowKind::Stock;
  return RowKind::Inbound;
}

// The condition stands outside the derived table, so it can name only the columns from columns(),
// such as cwhcode or isodid, and not the tables behind them.
std::vector<ReferRow> readReferRows(const QString& connectionText, RowKind kind, const QString& where) {
  QString sql = QStringLiteral("select * from (") + kindQuery(kind) + QStringLiteral(") R");
  // A blank condition must add nothing, since a bare "where" would break the statement.
  if (!where.trimmed().isEmpty()) sql += QStringLiteral(" where ") + where;
  std::unique_ptr<db::Recordset> rs;
  try {
    rs = referclient::readRows(connectionText, sql);
  } catch (const db::Error&) {
    // Has to stay ahead of the std::runtime_error handler, so that a database error leaves with
    // its own type whatever it derives from.
    throw;
  } catch (const std::runtime_error& e) {
    // A condition that would make the statement more than one read.
    throw com::Error(QString::fromStdString(e.what()));
  }
  std::vector<ReferRow> rows;
  // A recordset that did not open has nothing to walk and gives no rows rather than an error.
  if (rs->State() != db::adStateOpen) return rows;
  for (; !rs->Eof(); rs->MoveNext()) {
    // Reads by alias, so the order of the select list does not matter here.
    auto f = [&](const char* name) { return rs->Fields(QString::fromLatin1(name)).Value(); };
    ReferRow row;
    row.lineId = f("lineid").toLongLong();
    row.warehouse = values::text(f("cwhcode"));
    row.item = values::text(f("cinvcode"));
    for (int i = 0; i < kFreeItems; ++i)
      row.free[std::size_t(i)] = values::text(rs->Fields(QStringLiteral("cfree%1").arg(i + 1)).Value());
    row.batch = values::text(f("cbatch"));
    row.vmiVendor = values::text(f("cvmivencode"));
    row.vmiVendorName = f("vmivenname");
    row.massUnit = massUnitText(f("massunit"));
    row.massDate = f("massdate");
    row.madeDate = f("madedate");
    row.validDate = f("validdate");
    row.expiryCalc = expiryCalcText(f("expirycalc"));
    row.expiryText = f("expirytext");
    for (int i = 0; i < kFreeItems; ++i)
      row.properties[std::size_t(i)] = rs->Fields(QStringLiteral("cbatchproperty%1").arg(i + 1)).Value();
    // The stock select yields null for all of these, so stock rows keep the defaults, including an
    // invalid voucherDate.
    if (kind != RowKind::Stock) {
      row.vendor = f("vendor");
      row.vendorName = f("vendorname");
      row.inVouchCode = f("invouchcode");
      row.vouchCode = f("vouchcode");
      row.vouchType = f("vouchtype");
      row.voucherDate = f("vouchdate").toDateTime();
    }
    // The type and line id by which kReturned finds return lines: a return saved with both lowers
    // this row's quantity at the next read.
    if (kind == RowKind::Returnable) {
      row.outVouchType = QStringLiteral("11");
      row.outVouchId = f("outvouchid");
    }
    // Rounded first, so that the test below judges the same value the row will carry.
    row.quantity = values::roundStored(numberOf(f("qty")));
    row.pieces = values::roundStored(numberOf(f("num")));
    // Quantity alone decides: an issue of 10 with 10 brought back goes here, and so does a row
    // that has pieces left but no quantity.
    if (row.quantity > 0) rows.push_back(std::move(row));
  }
  return rows;
}

// Consignment vendor and demand are not part of the key, so rows that differ only in them share
// one count. The separator keeps neighbouring parts apart: "A1" with "2" and "A" with "12" give
// different keys.
QString stockKeyOf(const ReferRow& row) {
  QStringList parts{row.warehouse, row.item};
  for (const QString& f : row.free) parts << f;
  parts << row.batch;
  // Each part is folded before joining, because blanks at the end of a part would no longer be
  // trailing once the next part follows.
  for (QString& p : parts) p = values::accountTextKey(p);
  return parts.join(QChar(0x1f));
}

// Columns and values match by position, so the column calls and the values pushed for each row
// must keep one order: 15 fixed columns, 10 batch properties, 10 free items and 7 voucher columns,
// 42 in all. A change to one list needs the same change in the other.
std::shared_ptr<db::Recordset> chosenRecordset(const std::vector<Chosen>& chosen, RowKind kind) {
  using db::DataType;
  db::PersistedRowset set;
  auto column = [&](const QString& name, DataType type, int size = 0) {
    db::ColumnInfo info;
    info.name = name;
    info.type = type;
    info.definedSize = size;
    // Leaves 22 digits before the point and six after it, the same six places that quantityText
    // shows.
    if (type == DataType::Decimal || type == DataType::Numeric) {
      info.precision = 28;
      info.scale = 6;
    }
    set.columns.push_back(info);
  };
  // Hides the namespace's text() on purpose of encoding: read as Latin-1, each byte of the Chinese
  // captions would become a character of its own.
  const auto text = [](const char* s) { return QString::fromUtf8(s); };
  column(text("cWhCode"), DataType::VarWChar, 10);
  column(text("cInvCode"), DataType::VarWChar, 60);
  column(text("批号"), DataType::VarWChar, 60);
  column(text("保质期单位"), DataType::VarWChar, 4);
  column(text("保质期"), DataType::Integer);
  column(text("生产日期"), DataType::DBTimeStamp);
  column(text("失效日期"), DataType::DBTimeStamp);
  column(text("有效期推算方式"), DataType::VarWChar, 10);
  column(text("有效期至"), DataType::VarWChar, 10);
  column(text("代管商编码"), DataType::VarWChar, 20);
  column(text("代管商"), DataType::VarWChar, 255);
  column(text("出库数量"), DataType::Decimal);
  column(text("出库件数"), DataType::Decimal);
  column(text("退回数量"), DataType::Decimal);
  column(text("退回件数"), DataType::Decimal);
  for (int i = 1; i <= kFreeItems; ++i) column(QStringLiteral("cbatchproperty%1").arg(i), DataType::VarWChar, 120);
  for (int i = 1; i <= kFreeItems; ++i) column(QStringLiteral("cFree%1").arg(i), DataType::VarWChar, 20);
  column(text("供货单位编码"), DataType::VarWChar, 20);
  column(text("供货单位"), DataType::VarWChar, 255);
  column(text("入库单号"), DataType::VarWChar, 30);
  column(text("入库系统编号"), DataType::VarWChar, 30);
  column(text("cvouchtype"), DataType::VarWChar, 2);
  column(text("coutvouchtype"), DataType::VarWChar, 2);
  column(text("出库系统编号"), DataType::VarWChar, 30);

  // Decides for the whole recordset which pair of quantity columns is filled; the other pair stays
  // null.
  const bool returning = kind == RowKind::Returnable;
  for (const Chosen& c : chosen) {
    // Chosen only points at its row, so the rows it was made from must still be alive and unmoved
    // during this call.
    const ReferRow& r = *c.row;
    db::PersistedRow out;
    const QVariant quantity = c.quantity;
    // Null has to be kept apart, because a null converts to 0 and a line without a rate would then
    // report zero pieces instead of none.
    const QVariant negPieces = c.pieces.isNull() ? QVariant() : QVariant(-c.pieces.toDouble());
    // A return of 4 with 2 pieces ends in null, null, -4, -2; an issue of the same ends in 4, 2,
    // null, null.
    out.values = {r.warehouse,
                  r.item,
                  r.batch,
                  r.massUnit,
                  r.massDate,
                  r.madeDate,
                  r.validDate,
                  r.expiryCalc,
                  r.expiryText,
                  r.vmiVendor,
                  r.vmiVendorName,
                  returning ? QVariant() : quantity,
                  returning ? QVariant() : c.pieces,
                  returning ? QVariant(-c.quantity) : QVariant(),
                  returning ? negPieces : QVariant()};
    for (const QVariant& p : r.properties) out.values.push_back(p);
    for (const QString& f : r.free) out.values.push_back(f);
    // For stock rows all seven are null, as readReferRows never sets them.
    out.values.insert(out.values.end(),
                      {r.vendor, r.vendorName, r.inVouchCode, r.vouchCode, r.vouchType, r.outVouchType, r.outVouchId});
    set.rows.push_back(std::move(out));
  }
  // The rows reach the recordset through an XML document instead of a connection, which is what
  // makes it detached.
  xml::DomDocument doc;
  db::writeRowsetXml(set, doc);
  auto rs = std::make_shared<db::Recordset>();
  rs->Open(doc);
  return rs;
}

}  // namespace host::stockrefer
