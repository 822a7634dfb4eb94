#pragma once
// The refer form's filter header and its two boxes without the widgets: the
// header's card and template by mode and working way, the date box, the
// issue-warehouse box with its picker, and the warehouse-inventory checks.

#include "common/listdoc/listdoc.h"
#include "issuedesk/core/refer_lists.h"
#include "platform/db/connection.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace hostapi {
class VelaLogin;
}

namespace issuedesk {

// The voucher card of the header for `mode` and the boxes; `current` when no
// rule matches (neither box 1 nor box 2 ticked, or an unknown mode).
QString FilterCardOf(int mode, const WorkingWay& boxes, const QString& current);

// The query whose (empty) result gives the header of `mode` its fields,
// production (0, 2) or outsourcing (1, 3) heads with their component columns
// and the from-to date pairs. Throws std::invalid_argument for another mode.
QString FilterTemplateQuery(int mode);

// A typed date normalised to "yyyy-mm-dd": ".", "-" and "/" are dropped, then
// eight digits are year, month, day and six digits a year after 2000, month,
// day. The empty text for any other length or a day not in the calendar.
QString CheckDate(const QString& sDate);

// The login's data-right answer for the warehouses the user may write to:
// the inside of an in-list, empty when the user is not limited.
QString WarehouseRights(const hostapi::VelaLogin& login);

// The warehouses the user may choose, by the login's data-right answer for
// warehouses (the inside of an in-list, as the host gives it; empty when the
// user is not limited). No typed text ever goes into this query.
QString WarehousePickerSql(const QString& authList);

// The outcome of the issue-warehouse box check.
struct WarehouseEntry {
  bool accepted = false;  // false: refused, the box takes its old text back and nothing else changes
  QString names;          // the box's new text: the warehouses' names joined by ","
  QStringList codes;      // their codes, in the order found
  QString sCkck;          // the codes as an in-list of N'' literals; empty for an emptied box
  // Of a refused entry: the first part refused, and whether it names a
  // warehouse that exists but that the clerk holds no right to.
  QString refusedPart;
  bool withoutRight = false;
};

// Checks what the clerk typed into the issue-warehouse box. Each part (split
// at ",", trimmed) must be the code or the name, in any case, of a warehouse
// the picker offers; the first that is not refuses the whole entry, telling
// whether it names a warehouse outside the clerk's rights. Codes are
// gathered aside and handed back only when every part is accepted, so a
// refused entry leaves the accepted codes as they were; an emptied box is
// accepted with no warehouse. Parts reach the database as bound parameters.
// Database errors reach the caller.
WarehouseEntry CheckWarehouseEntry(const db::Connection& conn, const QString& boxText, const QString& authList);
// Takes a checked entry into the box and the accepted codes: accepted, the
// box shows the names (an emptied box keeps its text) and `sCkck` takes the
// codes, empty for an emptied box; refused, the box gets `sOldCkck` back and
// `sCkck` keeps the codes of the last accepted entry.
void TakeWarehouseEntry(const WarehouseEntry& entry, const QString& sOldCkck, QString& boxText, QString& sCkck);

// The warehouse codes of an accepted in-list (as WarehouseEntry::sCkck holds
// it, N'' or '' literals separated by ","). Throws std::invalid_argument for a
// text that is not such a list.
QStringList CkckCodes(const QString& sCkck);

// The inventory codes of `rows` (column `invKey`) that the warehouse-inventory
// table lists for none of the warehouses of `sCkck`; codes the inventory
// archive does not hold are not named. In the order of the rows, each once.
// Every code is a bound parameter. Database errors reach the caller.
QStringList ChkInvCodes(const db::Connection& conn, const listdoc::ListDoc& rows, const QString& invKey,
                        const QString& sCkck);
// The question that names them, in the clerk's language.
QString ChkInvQuestion(const QStringList& codes);
// The grid rows (the document's row n, counted from 0, is grid row n + 1) of
// the component lines whose inventory is one of `codes`, in any case: the
// lines to uncheck when the clerk declines.
std::vector<int> ChkInvRowsToUncheck(const listdoc::ListDoc& allRows, const QString& invKey, const QStringList& codes);

// Whether the account checks the warehouse-inventory relation (its option
// "检查仓库存货关系"). A missing option, a value that is no Boolean or a failing
// query shows the error in the workbench message box and answers false.
bool ChkWareInv(const db::Connection& conn);

}  // namespace issuedesk
