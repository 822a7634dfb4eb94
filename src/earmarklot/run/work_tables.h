#pragma once
// The run's work tables, made once and kept: a table this workbench's run
// made with the same definition as this run would make is emptied (its
// identity back to its seed) and filled again by the same select, in the same
// order, so that its rows and keys come out as a table made anew would hold
// them. Otherwise (the first run, another definition, the table gone) it is
// dropped and made. A run with no definitions in it leaves what the engines
// prepared and planned on the tables as it was.
//
// What a run made or filled is kept for the next run only once the run's own
// transaction is committed: a run that fails, or one inside its caller's
// transaction, leaves nothing to trust the tables by.

#include "earmarklot/run/run_steps.h"

#include <QString>
#include <QStringList>

namespace earmarklot::run {

// The column that numbers a work table's rows from 1 in the order the fill
// gives them.
inline constexpr char kNumberedKeyid[] = "identity(int,1,1) as keyid";

// How a work table is made and filled: SELECT `columns` INTO `table`
// `source`, then `indexes`.
struct WorkTableFill {
  QString table;
  QString columns;      // the select list, kNumberedKeyid among them where the table numbers its rows
  QString source;       // " from ..." with its conditions, grouping and order
  QStringList indexes;  // the statements that make the table's indexes
};

// The statement that makes index "ix_<prefix><name>" of `table` on
// `columns`: the prefix keeps the indexes of two workbenches apart.
QString workTableIndex(const QString& prefix, const char* name, const QString& table, const char* columns);

// The indexes of the three lists every reservation run builds, alike for
// the sales and the production/outsourcing runs: the demand rows
// (ReservInv), the stock rows (ReservResult) and their pairs (ReservDetail).
QStringList reservInvIndexes(const QString& prefix, const QString& table);
QStringList reservResultIndexes(const QString& prefix, const QString& table);
QStringList reservDetailIndexes(const QString& prefix, const QString& table);

// The batch that makes the table and its indexes.
QString workTableBatch(const WorkTableFill& fill);

// Makes the table, or empties the kept one and fills it again; the table
// then holds what workTableBatch would have made. Throws on a failed statement.
void fillWorkTable(RunContext& ctx, const WorkTableFill& fill);

// Has the engine measure `table` again now that the run has filled it. A
// kept table is emptied and filled again by every run, and a server plans the
// statements that read it by what it last measured of it: another run's
// rows, or none at all, as a server's own measuring passes such tables by.
// The run measures each table it keeps once, after the step that fills it
// and before any later step reads it. What a measure is, the engine's
// translation says (nothing, where the engine plans without one). A table
// this run did not make or empty with fillWorkTable is left alone.
void measureFilled(RunContext& ctx, const QString& table);

// Has the engine measure `table` as it stands, whoever filled it: the
// measure measureFilled takes.
void measure(RunContext& ctx, const QString& table);

// The links table of the parents whose components a level walk reads, made
// empty from the spread table: the spread and the netting each start it so.
WorkTableFill parentLinksFill(const RunContext& ctx);

// Drops those of `tables` that no run keeps: a run starts without another
// run's tables, except the ones it will empty and fill itself.
void dropUnkeptWorkTables(RunContext& ctx, const QStringList& tables);

// Gives those of `tables` that earlier runs kept, and that are there, the
// room of the rows those runs deleted or updated away (on an engine that
// keeps deleted rows in a table until it is cleaned, a table emptied and
// filled by every run would otherwise grow by a run's rows each time, and
// every scan of it with them). Called before the run's own transaction
// begins, as the engine may refuse it inside one; not for a run inside its
// caller's transaction. Throws on a failed statement, the tables' rows as
// they were.
void reclaimKeptWorkTables(RunContext& ctx, const QStringList& tables);

// Keeps what the run made or filled for the next run; called once its
// transaction is committed.
void keepRunWorkTables(const RunContext& ctx);

}  // namespace earmarklot::run
