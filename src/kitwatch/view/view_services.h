#pragma once
// The kitting view's services that need the account but no window: the
// order line id of a demand line, the default tax rate, the chosen BOM
// versions, the BOM version reference's statement, the detail reports'
// preparation and the error log. Every value from a grid or a filter reaches
// SQL bound or quoted by values::sqlLiteral.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/db/fwd.h"
namespace hostapi {
class FilterSrv;
}

namespace kitwatch {

class ViewListCells;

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
void applyChosenBomVersion(db::Connection& conn, const QString& table, const QString& version, const QString& product,
                           const QString& order);

// The statement of the BOM version reference: the versions of bill type 1
// that every parent part of the product in the order has, and one empty row.
QString bomVersionReferSql(const QString& demandTable, const QString& order, const QString& product);

// The report tables' prefix of this session: the session key and "_", so
// that two workstations never share a name.
QString GetTempPrefix(Session& s);

// The detail reports' work tables (in tempdb, addressed TEMPDB..[name]).
struct DetailTables {
  QString main;
  QString part;
  QStringList further;  // the stock report's second and third tables
};
DetailTables detailTables(Session& s, int report);  // DetailReport as int

// Drop and create the report's tables, fill its part table from
// g_DetailPartList and run its procedure with the session's hand-over values
// (the row's cstype, csocode and rowno when g_DetailFromRow). Throws on a
// failing statement; the caller shows the error and opens no report.
void prepareDetailReport(Session& s, db::Connection& conn, int report, const QString& cstype, const QString& csocode,
                         const QString& rowno);

// The production report's condition under the report's filter: its date
// item takes the view date, its part item g_DetailPartList; the engine's
// "(1>0)" terms left out. Without a filter, the view date alone.
QString productionReportCondition(Session& s, hostapi::FilterSrv* filter);

// The production report's rows afresh (the report engine's refresh): the
// report's tables dropped, its part table made from g_DetailPartList, and
// the procedure run under productionReportCondition. Throws on a failing
// statement.
void prepareProductionDetailByFilter(Session& s, db::Connection& conn, hostapi::FilterSrv* filter);

// ---- Net shortages and the purchase documents the result leaves out ----
// The net shortage of a result row is the demand less the stock as the run
// read them; purchase documents do not lower it, and the outlook shows a
// purchase order or requisition as supply only once it is audited. What is
// on order that way unseen (documents saved since the query, and those
// nobody had audited when the view read its result) is counted against the
// net shortage by the documents the view makes and in what the view shows,
// whatever recomputes of the view come between, until the clerk queries
// afresh.

// Notes that the view has read the result of a fresh query: the highest
// purchase order and requisition line ids saved by then (purchaseMarkTable;
// lines above them were saved since) and, as NoteUncountedPurchases, the
// lines then not audited, in the session's work tables, afresh.
void NotePurchaseMark(Session& s, db::Connection& conn);
// Notes that the view has read its result again (a recompute): the open
// lines up to the mark of the result's items whose documents are not
// audited are added to those noted (purchaseUncountedTable); none is
// forgotten. Without a mark, NotePurchaseMark.
void NoteUncountedPurchases(Session& s, db::Connection& conn);
QString purchaseMarkTable(Session& s);
QString purchaseUncountedTable(Session& s);

// The component list's column that shows what a row has on order that its
// figures leave out ("5 (PO2026060001: 3, QG2026060001: 2)"), and its
// caption's key.
inline constexpr char kOrderedNotAuditedColumn[] = "OrderedNotAudited";
inline constexpr char kOrderedNotAuditedCaptionKey[] = "Wareside.Kitwatch.View.OrderedNotAudited";

// A net shortage as a purchase document line names it: the item, its free
// items ('' for none), the demand type, order code and line ('' and 0 for
// none).
struct ShortageKey {
  QString item;
  QStringList frees;  // cFree1 to cFree10
  int soType = 0;
  QString order;
  int line = 0;
  QString text() const;
};

// An open purchase order or requisition line the result leaves out: the
// document's number and what of it is still open.
struct OrderedLine {
  QString number;
  double quantity = 0;
};
// By ShortageKey::text(). Empty when the view has noted no mark.
using OrderedSince = QHash<QString, QList<OrderedLine>>;
OrderedSince OrderedSinceRead(Session& s, db::Connection& conn);
double orderedQuantity(const QList<OrderedLine>& lines);
// "PO2026060001: 3, QG2026060001: 2".
QString orderedText(const QList<OrderedLine>& lines);

// The demand type code of a component row: its code column, or (a list
// without it) the code of its demand type's name; 0 when none has the name.
int ShortageDemandType(db::Connection& conn, const ViewListCells& components, int row);
ShortageKey ShortageKeyOf(db::Connection& conn, const ViewListCells& components, int row);

// The net shortage a component row was read with: its result row's (by its
// AutoID cell), else its own cell's.
double NetShortageAsRead(Session& s, db::Connection& conn, const ViewListCells& components, int row);

// Puts the net shortage each component row shows right: the figure its
// result row was read with less what is on order that the result leaves
// out; `set` gets the row and the text for every row whose cell differs (a
// figure of 0 shows as '', as the result shows it). `setOrdered`, when
// given, gets the row and the documents of what it has on order that way
// ('' for none) for every row whose kOrderedNotAuditedColumn cell differs.
void RefreshNetShortages(Session& s, db::Connection& conn, const ViewListCells& components,
                         const std::function<void(int row, const QString& text)>& set,
                         const std::function<void(int row, const QString& text)>& setOrdered = nullptr);

// The error log: one record (kind, number, source, description) handed to
// the host's log component; nothing is shown and nothing thrown.
void WriteErrLog(int kind, long number, const QString& source, const QString& description);

// The source an error is logged and raised under: its own when that begins
// with "***", else "***Sub <procedure> of Form frmQlzw_View2".
QString viewErrorSource(const QString& ownSource, const char* procedure);

}  // namespace kitwatch
