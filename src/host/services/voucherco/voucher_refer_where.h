#pragma once
// The voucher component's reference conditions and its consignment stock
// query. The conditions are over the rows the stock reference service
// offers (host/services/stockrefer), whose key columns are named alike for
// every kind of row: cwhcode, cinvcode, cfree1..cfree10, cbatch, cvmivencode,
// isotype and isodid (the demand the row's stock is held for; 0 and an
// empty text for free stock). Every value reaches the text as a quoted
// literal, so a code holding a quote only finds nothing.

#include <QString>
#include <QStringList>

namespace host::referwhere {

// The stock key of the line a reference is made for.
struct LineKey {
  QString warehouse;
  QString item;
  QStringList free;  // free items 1..10; a missing or empty one matches any
  QString batch;     // empty: any batch
  int soType = 0;    // the demand the line serves
  QString soDid;
  QString vmiVendor;  // consignment vendor; empty: stock of no vendor
};

// Rows of the line's warehouse, item, free items, batch and vendor that are
// free stock or held for the line's own demand.
QString batchReferWhere(const LineKey& line);
// The same for inbound-voucher rows when `issue`; for a return (`issue`
// false) only rows of the line's own demand.
QString inVouchReferWhere(const LineKey& line, bool issue);
// The consignment stock of the line's warehouse and item (free items and
// batch as in batchReferWhere, free stock or the line's demand): one row per
// current-stock row of a vendor holding an available quantity, with
// cfree1..cfree10, cbatchproperty1..cbatchproperty10, cbatch, dmdate,
// dvdate, imassdate, cexpirationdate, cvmivencode, cvmivenname and the
// available iquantity. No order by, so that it may stand as a derived table.
QString vmiStockSql(const LineKey& line);

// The available quantity (pieces) of a CurrentStock row under `alias`, as
// an SQL expression: on hand less stopped and on its way out. A pegged lock
// has already left the on-hand quantity (the lock writer moves it into
// ipeqty), so it is not taken off again.
QString availableQuantitySql(const QString& alias);
QString availablePiecesSql(const QString& alias);

// The demand given as the callers pass it: a type as text ("" is 0) and a
// demand id. A type that is no whole number counts as 0.
int demandType(const QString& text);

}  // namespace host::referwhere
