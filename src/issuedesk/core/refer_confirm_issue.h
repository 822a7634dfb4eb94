#pragma once
// Confirm issue: the ticked component lines of the refer form become result
// lines (planned issue or transfer lines) directly, one per component line,
// for its whole issue quantity, in the issue warehouse typed in the filter
// header, without a stock search. Nothing is written to the database: the
// new lines go into the result list after the lines already there.
//
// Production orders (modes 0 and 2) and outsourcing orders (modes 1 and 3)
// share one routine; ConfirmIssueRules holds everything in which they differ.
// The lookups (item, warehouse code, keeper, batch dates, receive/dispatch
// types) bind their values and are made once per run for each key.
// Plain values in, a list out: the form reads its boxes and lists and hands
// them in (frm_refer_confirm_issue.h).

#include "common/listdoc/listdoc.h"
#include "issuedesk/core/refer_messages.h"
#include "platform/db/connection.h"

#include <QString>

#include <optional>
#include <vector>

namespace issuedesk {

// A result-line column filled from a column of a head or component row.
// With `emptyWhenNull` a null source gives the empty text, else the column
// stays null.
struct ColumnCopy {
  QString result;
  QString source;
  bool emptyWhenNull = false;
};

// The production department rule: the component's department, else its
// order line's (the empty text when neither is there).
struct DepartmentFallback {
  QString componentName, componentCode;
  QString headName, headCode;
};

// What confirm issue does in one mode. Column names match without regard to
// case, as the recordsets' fields do.
struct ConfirmIssueRules {
  QString bodyKey;                   // component key, also carried by the result lines
  QString headKey;                   // the order line's key, in head and component rows
  bool backwards = false;            // new lines from the last component row to the first
  QString itemColumn;                // the component's item code
  bool itemNameFromArchive = false;  // item name by code from the archive, else from the item lookup
  QString batchColumn;               // the component's batch number
  QString freePrefix;                // the component's free items: prefix + 1..10
  QString ownWarehouse;              // the component's warehouse that box 5 prefers; empty: box 5 plays no part
  std::vector<ColumnCopy> fromHead;  // when the order line is among the ticked heads
  std::vector<ColumnCopy> fromComponent;
  std::optional<DepartmentFallback> department;
  QString outBusinessType;  // crdcode/crdname by this business type's out-side type; empty: none
  QString inBusinessType;   // crdcode1/crdname1 by this business type's in-side type; empty: none
};
// The rules of a mode (0..3); throws std::invalid_argument outside.
const ConfirmIssueRules& confirmIssueRules(int mode);

// What confirm issue reads besides the three documents.
struct Session;

struct ConfirmIssueContext {
  int mode = 0;
  bool currentOnly = false;          // only the component row clicked last
  QString sCurBodyId;                // its key
  QString warehouseText;             // the issue-warehouse box as typed
  bool ownWarehouse = false;         // check box 5 ticked
  db::Connection conn;               // the account: lookups and the empty result list's columns
  QString resultSelectList;          // the result column set's select list
  const Session* session = nullptr;  // the entry's: the business types' lookups and the archive names
};

// The keys of the two stops' texts (with kNoCurrentComponent).
inline constexpr char kConfirmedOnce[] = "Wareside.Issuedesk.Refer.ConfirmedOnce";

// The issue warehouse typed in the box: blanks removed, the text split at
// ","; a name only when exactly one non-empty part is left.
QString typedWarehouse(const QString& boxText);

// The shelf-life unit as result lines carry it: 1 "年", 2 "月", 3 "日",
// anything else the empty text.
QString massUnitText(const QVariant& unit);

// Makes the result lines: `heads` and `bodies` are the ticked head and
// component rows, `results` every result line. Component lines that already
// have result lines are skipped. A stop is shown ("没有选中子件！" when the
// current row is not among the ticked ones, "每条记录只允许作一次确认发料！"
// when every line was confirmed before) and answers nullopt; otherwise the
// answer is the whole result list, old lines first. Lookup and list errors
// are thrown (db::Error, std::runtime_error) and change nothing.
std::optional<listdoc::ListDoc> BuildConfirmIssue(const ConfirmIssueContext& context, const listdoc::ListDoc& heads,
                                                  const listdoc::ListDoc& bodies, const listdoc::ListDoc& results);

}  // namespace issuedesk
