#pragma once
// The kitting view's services that need the account but no window: the
// order line id of a demand line, the default tax rate, the chosen BOM
// versions, the BOM version reference's statement, the detail reports'
// preparation and the error log. Every value from a grid or a filter reaches
// SQL bound or quoted by values::sqlLiteral.

#include <QString>
#include <QStringList>

namespace db {
class Connection;
}
namespace hostapi {
class FilterSrv;
}

namespace kitwatch {

// The line id of a demand line by its order type code: 1 sales order line,
// 2 forecast line, 3 export order line (by order code and row number); 4, 5
// and 6 the order code itself; 0 and anything else "". "" when no line
// matches.
QString GetSodid(db::Connection& conn, int type, const QString& orderCode, int rowNo);

// The account's default purchase tax rate (PU option iDefaultZHBVRate): 17
// without a row or value. A value that is no number throws.
double GetDefaultTaxRate(db::Connection& conn);

// Gives the demand rows of `product` in `order` the standard BOM (bill
// type 1, the kind the version reference lists) of `version` (bomid and
// parent scrap). `table` must be a plain work-table name.
void applyChosenBomVersion(db::Connection& conn, const QString& table, const QString& version,
                           const QString& product, const QString& order);

// The statement of the BOM version reference: the versions of bill type 1
// that every parent part of the product in the order has, and one empty row.
QString bomVersionReferSql(const QString& demandTable, const QString& order, const QString& product);

// The report tables' prefix of this session: the session key and "_", so
// that two workstations never share a name.
QString GetTempPrefix();

// The detail reports' work tables (in tempdb, addressed TEMPDB..[name]).
struct DetailTables {
  QString main;
  QString part;
  QStringList further;   // the stock report's second and third tables
};
DetailTables detailTables(int report);   // DetailReport as int

// Drop and create the report's tables, fill its part table from
// g_DetailPartList and run its procedure with the session's hand-over values
// (the row's cstype, csocode and rowno when g_DetailFromRow). Throws on a
// failing statement; the caller shows the error and opens no report.
void prepareDetailReport(db::Connection& conn, int report, const QString& cstype, const QString& csocode,
                         const QString& rowno);

// The production report's condition under the report's filter: its date
// item takes the view date, its part item g_DetailPartList; the engine's
// "(1>0)" terms left out. Without a filter, the view date alone.
QString productionReportCondition(hostapi::FilterSrv* filter);

// The production report's rows afresh (the report engine's refresh): the
// report's tables dropped, its part table made from g_DetailPartList, and
// the procedure run under productionReportCondition. Throws on a failing
// statement.
void prepareProductionDetailByFilter(db::Connection& conn, hostapi::FilterSrv* filter);

// The error log: one record (kind, number, source, description) handed to
// the host's log component; nothing is shown and nothing thrown.
void WriteErrLog(int kind, long number, const QString& source, const QString& description);

// The source an error is logged and raised under: its own when that begins
// with "***", else "***Sub <procedure> of Form frmQlzw_View2".
QString viewErrorSource(const QString& ownSource, const char* procedure);

}  // namespace kitwatch
