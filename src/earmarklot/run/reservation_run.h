#pragma once
// The reservation run's own statements: the spread table the run rebuilds
// from the ticked order lines, and the copy of those lines into it as the
// top rows that the spreads, the stock netting and the lists work on.
//
// Table names are the data source's work-table names, made of generated ids
// only; nothing typed by a clerk reaches these texts.

#include "earmarklot/run/run_steps.h"
#include "platform/db/connection.h"

#include <QString>
#include <functional>

namespace earmarklot::run {

// The batch that creates the spread table empty (its columns taken from the
// line table with a false condition) and its four indexes, named after
// `prefix` so that the indexes of two clerks' runs never collide.
QString spreadTableBatch(const QString& spreadTable, const QString& lineTable, const QString& prefix);

// Copies the ticked lines (selcol 'Y') into the spread table as level-0 rows,
// numbered by due date, then by order-line id: parentid is the line's keyid,
// ifhqty its pegged quantity for PE lines (0 otherwise), bcustombom its
// assemble-to-order flag.
QString copyTickedLinesSql(const QString& spreadTable, const QString& lineTable);
// PE lines are final demand: they are never spread.
QString markPeLinesEndedSql(const QString& spreadTable);

// Runs spreadTableBatch on `c`. Throws on a failed statement.
void createSpreadTable(db::Connection& c, const QString& spreadTable, const QString& lineTable, const QString& prefix);
// The run's spread table, empty: made by spreadTableBatch, or the one an
// earlier run of the workbench made, emptied (run/work_tables.h).
void createSpreadTable(RunContext& ctx);
// Runs copyTickedLinesSql, then markPeLinesEndedSql. Throws on a failed
// statement.
void copyTickedLines(db::Connection& c, const QString& spreadTable, const QString& lineTable);

// Message keys of the run: no ticked line, and the progress captions of its
// phases in order (preparing, spreading, stock pool, netting, the three lists).
inline constexpr char kNoTickedLineKey[] = "Vela.ST.V870.00462";
inline constexpr const char* kPhaseKeys[] = {"Vela.ST.V870.00463", "Vela.ST.V870.00464", "Vela.ST.V870.00465",
                                             "Vela.ST.V870.00466", "Vela.ST.V870.00467", "Vela.ST.V870.00468",
                                             "Vela.ST.V870.00469"};
// The first phase's caption when the run takes production-order lines.
inline constexpr char kProductionLinesPhaseKey[] = "Wareside.Earmarklot.Progress.ProductionLines";
// The account option (system "ST") that asks for the spread by the
// component-quantity procedure when it reads "true" in any case.
inline constexpr char kSpreadByProcedureOption[] = "bSpreadBomByNewFun";

// The run's steps, each with the run's own arguments.
struct RunSteps {
  std::function<bool(long iReservType, const QString& sBomDate, QString& sErrMsg, int iBomClass)> spreadBom;
  std::function<bool(long iReservType, const QString& sBomDate, QString& sErrMsg, int iBomClass)> spreadBomByCompQty;
  std::function<bool(QString& sErrMsg)> addSpecialOrderLpLines;
  std::function<bool(const QString& sWhInfo, QString& sErrMsg, bool bisNl)> buildStockPool;
  std::function<bool(long iReservType, QString& sErrMsg, int iBomClass)> consumeStockByLevel;
  std::function<void(long iReservType, const QString&sWhInfo, int iBomClass)> reservInv, reservResult, reservDetail;
};

// The reservation run: drops the previous run's tables that no run keeps
// (run/work_tables.h), checks that a line is ticked (not for production-order
// lines), reports each step to the context's reporter, makes (or empties) the
// spread table, fills it (ticked lines and a spread, or the production-order lines), builds the
// stock pool, nets the demand, keeps only the levels down to iBomClass for a
// single step (iReservType 1), and builds the three lists.
// All of it runs in one transaction on the context's connection (the caller's,
// when one is open): true with sErrMsg empty when every step ran and the run
// was committed; false with the failing step's text (or the error's)
// otherwise, every work table then as it was before the run. The run shows
// no window of its own: it reports to ctx.progress when it has one.
bool StockResverv(RunContext& ctx, const RunSteps& steps, long iReservType, const QString& sBomDate,
                  const QString& sWhInfo, QString& sErrMsg, int iBomClass, bool bisNl);

}  // namespace earmarklot::run
