#pragma once
// The refer form's hand-off to the stock search: plss searches stock for
// every checked component line without result lines, ahss for the one the
// clerk clicked last. Both take what the form shows as plain values
// (StockSearchInput); the form's side, which reads its grid control and
// takes the search's result lines back, is frm_refer_stock_search.h.
//
// A search copies the chosen lines, with the quantities the component list
// shows, into the work table of the mode under this instance's id: the
// instance's old rows are deleted, the order-line columns are copied from the
// source view by position (the work table's column order is the copy's),
// and the four quantities are set per line. All of that is one transaction:
// when a statement fails, the previous rows stay. Keys must be whole numbers
// and quantities numbers; both reach the database as bound values.
//
// Modes 0 and 2 (production orders) use MaterialOut_SubTable, keyed by
// allocateid, copied from v_st_moallocate_fl; modes 1 and 3 (outsourcing
// orders) MaterialOut_SubTable_WW, keyed by momaterialsid, copied from
// om_momaterialsbody_fl.

#include "common/listdoc/listdoc.h"
#include "issuedesk/core/refer_messages.h"
#include "platform/db/connection.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace issuedesk {

// What a search does with the search form once the work table is written:
// the form's procedures prepare the run, then the form is shown (or loaded
// hidden). The search form implements it; the window stays on its side.
class StockSearchProcedures {
 public:
  virtual ~StockSearchProcedures() = default;
  // The stock lines of the component lines just written to MaterialOut_SubTable
  // (Prc, production modes) or MaterialOut_SubTable_WW (PrcWw, outsourcing
  // modes); isBat is "1" from the batch search, "0" from the one-line search.
  virtual void Prc(const QString& isBat) = 0;
  virtual void PrcWw(const QString& isBat) = 0;
  // The stock lines the clerk may take: iFlg 1 in the transfer modes, 0 in the issue modes.
  virtual void PrcRight(int iFlg) = 0;
  // Loads the form without showing it (the kitting run drives it then).
  virtual void loadHidden() = 0;
  // Shows the form modally; returns when it closes.
  virtual void showModal() = 0;
};

// The keys of the messages (information icon, title "库存管理"), with kNoIssueWarehouse and
// kNoCurrentComponent.
inline constexpr char kAlreadyIssued[] = "Wareside.Issuedesk.StockSearch.AlreadyIssued";
inline constexpr char kNoCheckedComponent[] = "Wareside.Issuedesk.StockSearch.NoCheckedComponent";

// What a search reads of the refer form when it starts.
struct StockSearchInput {
  int mode = 0;
  QString instanceId;            // the work-table rows' userid
  db::Connection conn;           // the refer object's connection
  listdoc::ListDoc checkedBody;  // the checked component rows (not changed)
  listdoc::ListDoc results;      // all result rows
  QString warehouseText;         // the issue-warehouse box
  bool ownWarehouse = false;     // check box 5: issue from the line's own warehouse
  QString currentBodyId;         // the component line clicked last (ahss)
};
// The copy's select list after userid: the source view's columns in the work
// table's order (115 production, 105 outsourcing). With `transferred` (ahss)
// the issued quantities are selected under their own names, and in the
// transfer modes 2 and 3 the transferred quantities take their place.
QStringList workTableSelectList(int mode, bool transferred);
// The statements, with their markers in this order: delete (userid);
// insert (userid, then `keyCount` keys); update (qty_cksl, qty_ckjs,
// qty_sub, js_sub, userid, key). The copy takes kKeysPerCopy keys at a time;
// the last group is filled up with its own last key (a key repeated in an IN
// list copies nothing twice), so that every copy has the same text and is
// translated once.
inline constexpr int kKeysPerCopy = 100;
QString workTableDelete(int mode);
QString workTableInsert(int mode, bool transferred, int keyCount);
QString workTableUpdate(int mode);

// A component line as it goes into the work table.
struct WorkTableLine {
  qlonglong key = 0;
  double qty_cksl = 0, qty_ckjs = 0, qty_sub = 0, js_sub = 0;
};
// The lines of `rows` in document order: the key (column `bodyKey`) must be
// a whole number; each quantity a number, a missing or blank one counting
// as 0. Throws std::runtime_error naming the line and the value otherwise.
std::vector<WorkTableLine> workTableLines(const listdoc::ListDoc& rows, const QString& bodyKey);

// Replaces the instance's rows of the mode's work table by `lines` in one
// transaction on `conn`; on any failure it is rolled back (the previous rows
// stay) and the error is thrown on.
void writeWorkTable(db::Connection& conn, int mode, const QString& instanceId, const std::vector<WorkTableLine>& lines,
                    bool transferred);

// frmRefer.plss: checks, work table, Prc or PrcWw with "1", PrcRight with 1
// in the transfer modes (else 0), then the search form loaded hidden
// (bSilent) or shown modally. A refusal is told with its message, an error
// with its description; either answers false. True when the work table was
// prepared and the search form reached.
bool plss(const StockSearchInput& input, StockSearchProcedures& search, bool bSilent);
// frmRefer.ahss: the same for the current component line, with the flag "0"
// and the form always shown modally.
bool ahss(const StockSearchInput& input, StockSearchProcedures& search);

}  // namespace issuedesk
