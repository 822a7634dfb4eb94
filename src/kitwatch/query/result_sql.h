#pragma once
// The statements that turn a load's collected supply and demand into the
// kitting result: the stock levels of the components, the sums per item,
// free items and order key, the current stock, and the result rows of the
// view and of the level report. Built as text from generated table names,
// whole-number ids and quoted literals; the free-item match is handed in.

#include <QString>
#include <QStringList>

namespace kitwatch {

struct ResultTables {
  QString component;        // ComponentTable (the explosion's rows)
  QString reportComponent;  // ReportComponentTable (the level report's tree)
  QString tracked;          // TrackedSupplyDemandTable
  QString stockLevel;       // StockLevelTable
  QString sum;              // SupplyDemandSumTable
  QString componentStock;   // ComponentStockTable
  QString result;           // ResultTable
};

struct ResultInputs {
  bool edition2 = false;
  int decimals = 2;         // the account's quantity decimals
  bool bExtInvType = true;  // false: the sums keep the document date apart
  QString sinv;             // "" or "( T.cInvCode in (...))"
  QString sWhere;           // the effective where text
  QString sLPcondition;     // the reservation-tracking condition
  QString sPart;            // the component-id list, or ""
  QString sInvAuth;         // item ids, or ""
  QString sWhCond;          // quoted warehouse codes, or the rights text, or ""
  QString sFactoryCond;     // quoted factory codes, or the rights text, or ""
  QString sAvailFormula;    // GetAvailFormula's expression
  QString sInvCodeFrom;     // item code range, or ""
  QString sInvCodeTo;
  QString sFreeItemFilter;   // " And ..." or ""
  QString sInvDefineFilter;  // " And ..." or ""
  // FreeItemMatchSql of the pairs the statements join.
  QString matchTrackedLevel;  // (T, cFree; TopLowSafeRefer, Free)
  QString matchSumPart;       // (T, cFree; bas_part, Free)
  QString matchStockLevel;    // (T, cFree; T3, free)
  // The name shown for each demand type code (index = code) in the
  // clerk's language; a code without one shows the account's enumeration
  // name.
  QStringList demandTypeNames;
};

// The quantity text of `x`: rounded to the decimals, without blanks.
QString quantityText(const QString& x, int decimals, int width = 30);

QString topLowSafeSql(const ResultTables& t);
QString supplyDemandSumSql(const ResultTables& t, const ResultInputs& in);
QString componentStockSql(const ResultTables& t, const ResultInputs& in);
QString currentStockSql(const ResultTables& t, const ResultInputs& in);
QString stockLevelsToComponentsSql(const ResultTables& t);
// Each row's share of the available quantity (the options' expression over
// its columns, in fAvail), which the result statements sum: the expression
// is evaluated once per row, not inside every result column.
QString availableQuantitySql(const ResultTables& t, const ResultInputs& in);
// The view's result, SELECT ... INTO the result table.
QString resultSql(const ResultTables& t, const ResultInputs& in);
// The view's finishing statements (free stock from the explosion's stock
// use, usable free stock, the filters, blanking of zeros, lines without net
// demand), in their order.
QStringList resultFinishSql(const ResultTables& t, const QString& stockUseTable, const ResultInputs& in,
                            bool keepZeroNet);
// The level report's query (without its order) and its order.
QString reportResultSql(const ResultTables& t, const ResultInputs& in);
QString reportResultOrder();

// A list of whole-number ids, quoted or not, as "1,2,3"; std::invalid_argument
// for anything else.
QString wholeNumberList(const QString& list);

}  // namespace kitwatch
