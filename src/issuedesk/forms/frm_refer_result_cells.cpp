// The refer form's result list: a cell edit runs through the frame below over
// the rules of result_line_rules; a click marks the line's component line.

#include "issuedesk/forms/frm_refer.h"
#include "issuedesk/forms/frm_refer_result_row.h"

#include "common/listdoc/listdoc.h"
#include "common/module/pass_over.h"
#include "hostapi/def_pro.h"
#include "hostapi/host_helper.h"
#include "hostapi/login.h"
#include "hostapi/refer.h"
#include "hostapi/services.h"
#include "hostapi/vouch_list.h"
#include "issuedesk/core/refer_cell_edits.h"
#include "issuedesk/core/refer_rows.h"
#include "issuedesk/mod_main.h"
#include "issuedesk/session.h"
#include "pickgrid/ref_make_vouch_of_nq.h"
#include "platform/com/object.h"
#include "platform/db/recordset.h"
#include "platform/ui/services.h"
#include "platform/values/values.h"

#include <exception>
#include <stdexcept>

namespace issuedesk {
namespace {}  // namespace

// Reads one named cell of the row this object was made for, whatever row is current in the grid. A
// column the list lacks reads as the empty text, so a rule cannot tell it from an empty cell.
QString ResultRowCells::cell(const QString& name) const {
  const int col = grid_.ResultList().GetColIndex(name);
  return col < 0 ? QString() : grid_.ResultTextMatrix(row_, col);
}

// A write to a column the list lacks is dropped without a sign, so a rule may set companion cells
// that this list does not carry.
void ResultRowCells::setCell(const QString& name, const QString& text) {
  const int col = grid_.ResultList().GetColIndex(name);
  if (col >= 0) grid_.setResultTextMatrix(row_, col, text);
}

// Gathers what the cell rules need of the form and the host, so that the rules themselves know
// neither. Throws when the system object or the refer object is missing. Several of the callbacks
// hold this form by its bare pointer, so the context must not outlive it.
resultlines::RuleContext frmRefer::resultRuleContext() {
  const Session& s = session();
  if (!s.g_oSys) throw std::runtime_error("Issuedesk's environment is not prepared.");
  if (!s.g_oRefer) throw std::runtime_error("No refer object is open.");
  std::shared_ptr<hostapi::QsLogin> system = s.g_oSys;
  resultlines::RuleContext c;
  c.mode = state_.iMode;
  // The box counts in modes 0 and 1 alone; in another mode the flag is false even if the grid's
  // box is ticked.
  c.tl = (c.mode == 0 || c.mode == 1) && grid().GetCheckValue(QStringLiteral("tl")) != 0;
  // Without an account the two options and the three formats keep the defaults of RuleContext.
  if (const auto account = system->GetAccount()) {
    c.floatRateRule = resultlines::optionOn(account->AccountInfo(QStringLiteral("FloatRateRule")));
    c.checkTransOut = resultlines::optionOn(account->AccountInfo(QStringLiteral("CheckTransOut")));
    c.quantityFormat = account->FormatQuanDecString();
    c.piecesFormat = account->FormatNumDecString();
    c.rateFormat = account->FormatExchDecString();
  }
  c.roundByFormat = [](double value, const QString& format) {
    return hostapi::hostHelper().RoundByFormat(value, format);
  };
  c.conn = s.g_oRefer->conn();
  // The callback holds its own share of the system object, which therefore lives as long as the
  // context does.
  c.authString = [system](const QString& kind) { return system->GetAuthString(kind, QString(), QStringLiteral("W")); };
  c.warehouseRights = [system] { return system->GetWHAuthWithFactory(QString(), QStringLiteral("W")); };
  c.chkWareInv = [this] { return ChkWareInv(); };
  c.checkWhInvContrapose = [this](const QString& warehouse, const QString& item) {
    return CheckWhInvContrapose(warehouse, item);
  };
  c.proxyWarehouse = [this](const QString& warehouse) { return BProxyWh(warehouse); };
  c.makeDefPro = [] { return com::create<hostapi::DefPro>(QString::fromUtf16(hostapi::kDefProClassName)); };
  if (const auto login = system->OldLogin()) {
    c.connectionText = login->KoDbName();
    c.userId = login->cUserId();
  }
  // Checks a typed batch against a document taken from the grid. The answer is the refusal text,
  // empty when the batch stands; only then is the list loaded again from the document and the cell
  // read back into `shown`.
  c.checkBatchStock = [this](const QString& batch, QString& shown) {
    pickgrid::RefMakeVouchOfNq& g = grid();
    const int row = g.NowResultRow();
    xml::DomDocument dom = g.GetResultDom(false);
    QString sErr, sNote;
    RefrenceBatch(true, QStringLiteral("cbatch"), false, batch, sErr, sNote, row, dom);
    if (!sErr.isEmpty()) return sErr;
    ReloadResultList(dom, true);
    const int col = g.ResultList().GridColIndex(QStringLiteral("cbatch"));
    // The row number was taken before the reload, so it is tested against the new row count; if it
    // no longer fits, `shown` stays as passed.
    if (col >= 0 && row < g.ResultList().rows()) shown = g.ResultTextMatrix(row, col);
    return QString();
  };
  return c;
}

// True when the table pairs the item with the warehouse, or when the clerk answers yes to using it
// regardless. A query that fails counts as a no, after its message.
bool frmRefer::CheckWhInvContrapose(const QString& warehouse, const QString& item) {
  try {
    db::Recordset rs = resultlines::boundQuery(
        session().g_oRefer->conn(),
        QStringLiteral("select cinvcode FROM  WhInvContrapose where cwhcode=? and cinvcode=?"), {warehouse, item});
    if (!rs.Eof()) return true;
    const QString question = ClerkText("Wareside.Issuedesk.Refer.AskItemNotInWarehouse").arg(item);
    return AskYes(question, ui::YesNo | ui::Information);
  } catch (const std::exception& error) {
    ShowError(error);
    return false;
  }
}

void frmRefer::ResultCellValueChanged(int Row, int col, QVariant& NewValue, QVariant& oldValue, bool& /*KeepFocus*/) {
  pickgrid::RefMakeVouchOfNq& g = grid();
  // A row equal to the row count lies past the last line: with 5 rows, row 5 is turned back before
  // a rule runs.
  if (Row == g.ResultList().rows()) {
    NewValue = oldValue;
    return;
  }
  const QString column = g.ResultList().GetColName(col);
  // The rules that refer the line's stock read the current row.
  if (g.NowResultRow() != Row) g.setNowResultRow(Row);
  ResultRowCells row(g, Row);
  // Every cell a rule writes is put back when the edit does not stand, so
  // that no code is left behind a name it no longer belongs to.
  resultlines::UndoableCells cells(row);
  resultlines::Outcome outcome;
  try {
    // Built inside the try, so that a missing host object ends like a failed rule: cells put back,
    // old value restored, message shown.
    const resultlines::RuleContext context = resultRuleContext();
    outcome = resultlines::checkCell(column, cells, NewValue, oldValue, context);
  } catch (const std::exception& error) {
    cells.undo();
    NewValue = oldValue;
    ShowError(error);
    return;
  }
  // Refuse and Restore both take the edit back and differ only in the message. Leave and Accept
  // let it stand.
  switch (outcome.end) {
    case resultlines::End::Refuse:
      cells.undo();
      ShowMessage(outcome.message, outcome.style);
      NewValue = oldValue;
      return;
    case resultlines::End::Restore:
      cells.undo();
      NewValue = oldValue;
      return;
    case resultlines::End::Leave:
      // An emptied quantity or pieces cell leaves its line out of what the
      // result lines cover: the component's pending quantity follows it.
      if (!resultlines::isQuantityColumn(column)) return;
      break;
    case resultlines::End::Accept:
      break;
  }
  // By now the edit stands: a failure of the update is shown, but neither the cells nor the new
  // value are put back.
  if (resultlines::isQuantityColumn(column)) {
    try {
      setdataBodyUpdate();
    } catch (const std::exception& error) {
      ShowError(error);
    }
  }
}

void frmRefer::ResultClick() {
  // Each step goes on after a failing one; nothing is shown.
  auto step = [](auto&& run) { modsvc::passOver([&] { run(); }); };
  int cur = 0;
  // If the search fails, `cur` stays 0: the old mark is still removed, and no line is marked.
  step([&] { cur = FindBodyRowOfResult(lists(), state_.iMode); });
  hostapi::VouchList& body = grid().BodyList();
  // The old mark goes before the new one is set. When both are the same line, say 3 and 3, the
  // other order would wipe the fresh mark.
  if (iResultBodyRow_ > 0)
    step([&] {
      body.setCol(0);
      body.setRow(iResultBodyRow_);
      body.GetGridBody().setCellBackColor(iResultBodyRow_, 0, kNormalHeadColor);
    });
  if (cur > 0)
    step([&] {
      body.setCol(0);
      body.setRow(cur);
      body.GetGridBody().setCellBackColor(cur, 0, kMarkedHeadColor);
      body.setTopRow(body.Row());
    });
  // Kept even if the marking step failed, so that the next click resets this line's colour; 0
  // means there is none to reset.
  iResultBodyRow_ = cur;
  step([&] { BodyClick(); });
}

}  // namespace issuedesk
