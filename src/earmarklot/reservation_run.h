#pragma once
// The reservation run's own statements: the spread table the run rebuilds
// from the ticked order lines, and the copy of those lines into it as the
// top rows that the spreads, the stock netting and the lists work on.
//
// Table names are the data source's work-table names, made of generated ids
// only; nothing typed by a clerk reaches these texts.

#include <QString>

namespace db {
class Connection;
}

namespace earmarklot::run {

// The batch that creates the spread table empty (its columns taken from the
// line table with a false condition) and its three indexes, named after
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
void createSpreadTable(db::Connection& c, const QString& spreadTable, const QString& lineTable,
                       const QString& prefix);
// Runs copyTickedLinesSql, then markPeLinesEndedSql. Throws on a failed
// statement.
void copyTickedLines(db::Connection& c, const QString& spreadTable, const QString& lineTable);

}  // namespace earmarklot::run
