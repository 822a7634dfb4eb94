#pragma once
// The supply and demand collectors: each a list of statements, each
// statement a skeleton (select, joins, fixed conditions and the date bound)
// followed by the clauses it appends in its own order, each only when its
// text is not empty: item rights, the item condition, the warehouse (closed:
// lines without a warehouse drop out; open: they stay) and the factory.

#include <QString>
#include <vector>

#include "platform/db/fwd.h"

namespace kitwatch {

// What the load hands every collector.
struct CollectorInputs {
  QString sTable;         // SupplyDemandTable
  QString ViewDate;       // any date text; written as 'yyyy-mm-dd'
  QString sInvAuth;       // item ids the user may use, or ""
  QString sInvCond;       // "" or " and ..."
  QString sWhCond;        // quoted warehouse codes, or a rights text, or ""
  QString sWhare;         // quoted chosen warehouse codes, or ""
  QString sFactoryCond;   // quoted factory codes, or a rights text, or ""
  QString dSTFirstDate;   // the stock system's first day, any date text
  QString dQMNatureDate;  // not empty: quality management is in use
  QString sVouchTypes;    // stock-record type codes, comma-joined ("10,01,08")
  QString sPeriodStart;   // first day of the stock start period, any date text
  bool bOtherInCheck = false;
};

// A statement of a collector; some go through the host's statement
// conversion before they run.
struct CollectorStatement {
  QString sql;
  bool throughConversion = false;
};

// The statements of collector `name` (the names of the load's collector
// table) for the inputs; throws std::invalid_argument for a collector it
// does not know, a view date, first day or period start it needs that is
// no date, or a stock-record type that is not two digits. Dates are written
// as 'yyyy-mm-dd', whatever form they came in. A variant that has nothing to
// collect (quality documents without quality management) gives no
// statement.
std::vector<CollectorStatement> collectorStatements(const QString& name, const CollectorInputs& in);

// Runs them on `conn`, converted where they say so: False when one fails
// (the rows before it stay), with the reason in `error` when given.
bool runCollector(db::Connection& conn, const QString& name, const CollectorInputs& in, QString* error = nullptr);

}  // namespace kitwatch
