#pragma once
// The voucher run of the refer form without the window: the result lines are
// cut into groups by the clerk's grouping rule, each group is built into one
// voucher by the builder of the form's mode and saved through the host's
// voucher component, all inside one transaction on a connection of the run's
// own. A shortage goes to the check-result question or is capped at the
// available stock (then everything is rolled back and saved again by the save
// loop); material-out vouchers are audited after the commit when the clerk
// asked for it. Saves short of stock are shown together once every voucher
// was tried, so that the clerk sees all the short lines of the run at once.
// The run ends with one message, also when it saved nothing; only a
// committed run empties the lists.
//
// The form (frm_refer_vouchers.cpp) fills a VoucherRunSite with what the run
// reads of it and what it asks of the clerk through it (progress, the
// check-result question); tests fill one with scripted parts. The run shows
// its messages through the message-box service and opens no dialog itself.
//
// Connections are kept apart: the refer object's connection reads the rule
// and the template check (values bound), the account connection's string
// opens the template queries' own connection, and the run's connection
// carries the transaction: every builder write, save, barcode and audit. The
// run's connection is the login's account connection, lent for the run, when
// it is open on the login's account and holds no transaction of the caller's
// (the run leaves it open, committed or rolled back); else one the run opens
// with the login's connection string and closes at its end.
//
// The road of the result lines, which every voucher maker takes:
//  1. Grid: the site's resultDom gives the result list as a list document,
//     every row (a copy; the grid is not touched until the run ends).
//  2. Recordset: SortResultLines opens it as a client-side recordset and
//     sorts it by the grouping columns. CutGroups cuts the sorted view into
//     groups by position, and each group's lines are copied from it
//     (CopyRows, a pending insert as a plain row) into the recordset its
//     builder gets.
//  3. Documents: the builder fills empty head and line recordsets copied
//     from the voucher's templates (CopyWithoutRows); their rows are what
//     the voucher's list documents would hold (db::listRowsOf), every line
//     marked added (editprop "A"). A voucher component that takes rows
//     (hostapi::VoucherRowsSave) gets them so; for any other, and for a
//     voucher under the cap, they become the list documents themselves
//     (listdoc::ListDoc::fromRecordset) with no rs:insert wrappers left.
//  4. Save: the host's voucher component saves the voucher on the run's
//     connection, inside the run's one transaction, with its system
//     barcodes (a save from rows writes them with the rows, once it has
//     numbered the voucher; a save from documents has them written over
//     its rows after it); nothing is committed before every voucher was tried.
//     Under the cap the documents are kept as they are, so that the save
//     loop saves them again without a trip through their text.
//
// The caches on that road, each made once per run and dropped with it: the
// head and line templates (read once, copied per voucher); the head and
// component lists, each read once from the grid and indexed by key
// (ListRowsByKey, the first row of a key wins); what the builders read of
// the form (VoucherBuildContext), read at the first voucher while the form
// stands still; and inside a builder, items, prices and the account's
// stock-record tables, once per voucher or builder call
// (voucher_builder_base.h, voucher_build_support.h). A new kind of voucher
// adds its builder and its template tables and keeps this road.

#include "issuedesk/core/voucher_run.h"
#include "platform/db/connection.h"
#include "platform/xml/dom.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace hostapi {
class QsLogin;
class VoucherCO;
}  // namespace hostapi

namespace issuedesk {

struct ReferState;

// Texts the run shows.
inline constexpr char16_t kRunSucceeded[] = u"单据生成成功！";
inline constexpr char16_t kNoLinesToSave[] = u"存货可用量为0,没有可以生单的数据行,生单失败!";
inline constexpr char16_t kAuditFailed[] = u"单据审核失败：";
// A save refused without a reason, and a failure that gave no text: the
// clerk is still told that nothing was made.
inline constexpr char16_t kSaveFailed[] = u"单据保存失败。";

// Sets an attribute on the rows ("//z:row") of a list document. With `row`
// below 1 every row gets it (added where missing); with `row` 1 or more only
// the row at that 0-based position, and only when it already carries the
// attribute. The name is lower-cased.
void SetRowAttribute(xml::DomDocument& document, const QString& name, const QString& value, long& row);

// The columns that cut result lines into vouchers: the rule's columns
// (GroupingColumns), and in the transfer modes (2, 3) the receiving warehouse
// "cwhcode1" always, once.
QStringList VoucherGroupColumns(const QString& iGroup, int iMode);

// The result lines sorted by the key columns (ascending, in turn): the
// result list opened as a recordset whose view is in that order (each
// voucher's lines are copied from it by position). A key column the result
// list lacks sorts nothing (all its values are missing alike).
struct SortedLines {
  db::Recordset recordset;
};
SortedLines SortResultLines(const xml::DomDocument& result, const QStringList& keyColumns);

// One voucher's share of the sorted result lines.
struct VoucherGroup {
  int key = 0;            // sorted position of the group's last line
  std::vector<int> rows;  // sorted positions of the lines it keeps, in order
};
// Cuts the sorted view of SortedLines (its cursor is moved) where any key
// column changes, comparing exact texts (a missing column or an empty value
// is ""). A line whose iquantity is 0 or missing stays out of its group (a
// negative one stays in); a group may so keep no line. An empty list gives
// no group. A quantity that is no number throws.
std::vector<VoucherGroup> CutGroups(db::Recordset& sorted, const QStringList& keyColumns);

// The check documents of the saves a run found short of stock, as one for
// the check-result dialog: the first that has a zero-out block, with the
// short lines of every later block appended to it, acknowledge-only
// (okonly "1") when any of them is. Without any block, a copy of the first
// document (an empty document when there is none). The given documents are
// left as they are.
xml::DomDocument MergeCheckDocuments(const std::vector<xml::DomDocument>& checks);

// The documents of one voucher as XML texts, as the save loop takes them from
// a caller (the run itself keeps its vouchers' documents as they are).
struct VoucherTexts {
  int key = 0;
  QString head;
  QString body;
};

// What the run reads and calls of the refer form.
struct VoucherRunSite {
  int iMode = 0;
  ReferState* state = nullptr;                                        // domCheck, bGoOn, bOkOnly
  std::shared_ptr<hostapi::QsLogin> system;                           // the component's server-side login
  db::Connection referConnection;                                     // the refer object's connection
  std::function<std::shared_ptr<hostapi::VoucherCO>()> newVoucherCO;  // a new instance per run
  // The grid's lists, all rows.
  std::function<xml::DomDocument()> resultDom, headDom, bodyDom;
  // The value of the grid's check box (from 1); 0 for a box that is missing.
  std::function<int(int box)> checkBox;
  // The builder of the form's mode.
  std::function<void(VoucherBuild&)> build;
  // Empties the result, body and head lists, in this order.
  std::function<void()> emptyLists;
  // The form's progress bar during the save loop: shown with its maximum,
  // moved on, hidden.
  std::function<void(int maximum)> progressShow;
  std::function<void(int value)> progressValue;
  std::function<void()> progressHide;
  // The check-result question: the short lines of the run's refused saves
  // (one check document) put to the clerk; his answer whether to go on, none
  // when he closed the question without one. The form shows the check-result
  // dialog; tests answer as scripted.
  std::function<std::optional<bool>(const xml::DomDocument& check)> askCheckResult;
};

class VoucherRun {
 public:
  explicit VoucherRun(VoucherRunSite site);

  // The whole run (frmRefer.setCkDbData).
  void setCkDbData();

  // The save loop (frmRefer.Shengdan): saves every voucher again, both check
  // switches off, inside the transaction open on `cnRun`, and records the ids
  // of the vouchers that had lines. "" when every save went through; else the
  // distinct failure texts, each once, in the order met; the text of
  // kNoLinesToSave when no voucher had a line. A save refused without a text
  // counts as a failure (the check document's zero-out report, else
  // kSaveFailed). Errors raised inside reach the caller.
  QString Shengdan(const std::vector<VoucherTexts>& vouchers, db::Connection& cnRun, const QString& sVouchType,
                   QStringList& arrVouchIds, hostapi::VoucherCO& oVoucherCO);

 private:
  struct Run;
  struct VoucherDocuments;
  enum class End { Committed, Stopped };
  End runSteps(Run& run);
  void saveGroup(Run& run, const VoucherGroup& group, const db::Recordset& sortedLines);
  // Shows the short lines of every refused save in the check-result dialog;
  // false, after telling the clerk that nothing was saved and why, when he
  // stopped or could only acknowledge.
  bool clerkGoesOn(Run& run);
  // The save loop over `count` vouchers, whose documents `documents` gives
  // (it may throw) as each one's turn comes.
  using DocumentsOf = std::function<void(std::size_t index, xml::DomDocument& head, xml::DomDocument& body)>;
  QString saveAgain(std::size_t count, const DocumentsOf& documents, db::Connection& cnRun, const QString& sVouchType,
                    QStringList& arrVouchIds, hostapi::VoucherCO& oVoucherCO);
  void audit(Run& run);
  bool redVoucher() const;
  bool materialOut() const { return site_.iMode == 0 || site_.iMode == 1; }

  VoucherRunSite site_;
};

}  // namespace issuedesk
