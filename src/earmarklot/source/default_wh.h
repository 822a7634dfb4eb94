#pragma once
// A clerk's default warehouses per order kind, kept in ST_ReserveWhInfo, and
// the due date of a demand row of a data source's ReservInv table.
//
// The warehouse list is stored as the clerk typed it; user, kind and list go
// to the database as bound values. A user may hold several rows of one kind
// (written elsewhere): the newest (highest autoid) is read, and the next save
// replaces them all with one, in one transaction, so that a failed save keeps
// the list that was there.

#include <QDate>
#include <QString>
#include <QVariant>

#include "platform/db/fwd.h"

namespace earmarklot {

// Refusals of a due date.
inline constexpr char kDueDateNotADateKey[] = "Vela.ST.V870.00487";
inline constexpr char kDueDateNoDemandRowKey[] = "Vela.ST.V870.00488";
inline constexpr char kDueDateOnLotRowKey[] = "Vela.ST.V870.00489";

// A due date as the clerk gave it: a null or an empty text clears the date;
// a date, or a text that reads as one, sets its day; any other value (a text
// of blanks too) is no date.
struct DueDate {
  bool isDate = true;  // false: refused, kDueDateNotADateKey
  QDate day;           // invalid: the due date is cleared
  // The day as stored, "yyyy-mm-dd"; empty when cleared or refused.
  QString text() const;
};
DueDate dueDateOf(const QVariant& vDate);

namespace defaultwh {

// The newest stored list of the user and kind; empty when there is none.
// Database errors, and a stored Null list, are thrown.
QString read(db::Connection& connection, const QString& user, const QString& orderType);

// Replaces every stored list of the user and kind by `list`, in one
// transaction of its own; on any error the transaction is rolled back (the
// old lists stay) and the error is thrown.
void save(db::Connection& connection, const QString& user, const QString& orderType, const QString& list);

// Sets (or clears) the due date of demand row `keyId` of `reservInvTable` (a
// work-table name made from generated ids). Checks, in this order: the date
// (kDueDateNotADateKey), the row (kDueDateNoDemandRowKey), its policy: lot
// rows take no due date (kDueDateOnLotRowKey). Returns the key of the
// refusal, nothing changed, or nullptr when the date was stored. Database
// errors are thrown.
const char* setReservDueDate(db::Connection& connection, const QString& reservInvTable, long keyId,
                             const QVariant& vDate);

}  // namespace defaultwh
}  // namespace earmarklot
