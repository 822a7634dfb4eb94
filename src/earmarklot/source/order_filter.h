#pragma once
// The statements that copy the chosen orders (of the source profile's kind)
// into a data source's order work tables, as plain functions of their inputs: the clerk's data
// rights as a condition, the list of demands that hold reservations (release
// mode), and the batch that makes the head and line tables.

#include <QString>

namespace hostapi {
class QsLogin;
}

namespace earmarklot {
struct SourceProfile;
}

namespace earmarklot::orderfilter {

// The id lists of the clerk's data rights, as the login answers them for
// reading: empty when the clerk is not limited.
struct OrderRights {
  QString inventory;   // item ids
  QString saleType;    // sale-type codes (asked only outside the stock sub-system)
  QString customer;    // customer ids
  QString department;  // department codes
};

// Asks the login: through GetAuthString in the stock sub-system ("ST"),
// otherwise through GetAuthStringEX, which also answers the sale types when
// `saleTypes` asks for them.
OrderRights readRights(const hostapi::QsLogin& login, bool saleTypes = true);

// The condition of a clerk not limited by any data right.
inline const QString kNoRights = QStringLiteral("1=1 ");

// "1=1 " and, after " and ", one condition per limited kind in the order
// items, sale types, customers, departments. A list is rebuilt from its
// values before it is pasted: ids must be whole numbers (or the login's
// NULL for none granted), codes N'' literals; anything else throws
// std::invalid_argument.
QString rightsCondition(const OrderRights& rights);

// The batch that lists the demands of the profile's kind (order lines,
// orders, demand classes) holding reserved stock, and the order lines
// holding PE locks, in the connection's #releasedid; quantities compared at
// `quantityPlaces` and numbers at `numberPlaces` decimals.
QString releasedIdBatch(const SourceProfile& profile, int quantityPlaces, int numberPlaces);

// The statement that counts the order lines `filter` lets through (in
// release mode those of demands listed in #releasedid), the clerk's data
// rights aside: what a list his rights emptied would have shown.
QString linesCountSql(const SourceProfile& profile, const QString& filter, bool release);

// The batch of two statements that makes the head table and the line table
// (both named by the data source) from the orders with lines that pass
// `filter` (a WHERE text, empty for none) and `rights`; in release mode only
// the lines of demands listed in #releasedid, and the orders owning them.
QString copyBatch(const SourceProfile& profile, const QString& headTable, const QString& lineTable,
                  const QString& filter, const QString& rights, bool release);
// The same for sales orders.
QString copyBatch(const QString& headTable, const QString& lineTable, const QString& filter, const QString& rights,
                  bool release);

}  // namespace earmarklot::orderfilter
