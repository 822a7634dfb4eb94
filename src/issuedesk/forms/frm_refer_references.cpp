// The refer form's batch and inbound-voucher references of a result line:
// the reference call of reference_call.h on the current result row, with the
// result list's rules; the chosen rows go into the caller's result document.
// Nothing is redrawn here: the caller shows the document afterwards.

#include "issuedesk/forms/frm_refer.h"

#include "hostapi/vouch_list.h"
#include "issuedesk/core/reference_apply.h"
#include "issuedesk/core/reference_call.h"
#include "pickgrid/ref_make_vouch_of_nq.h"

namespace issuedesk {
namespace {

references::CallSite resultSite(frmRefer& form) {
  pickgrid::RefMakeVouchOfNq& grid = form.grid();
  references::CallSite site;
  site.mode = form.state().iMode;
  site.returnTicked = [&grid] { return grid.GetCheckValue(QStringLiteral("tl")) != 0; };
  site.cell = [&form](const QString& column) { return form.GetResultCell(column); };
  site.currentLine = [&grid](int row) { return grid.GetResultLine(row); };
  site.login = form.LoginObj();
  site.system = form.session().g_oSys;
  site.voucher = form.session().g_oVoucherCO;
  site.batchTables = &references::batchReferenceTables();
  site.inVouchTables = &references::inVouchReferenceTables();
  return site;
}

}  // namespace

QString frmRefer::GetResultCell(const QString& sColumn) {
  const hostapi::VouchList& list = grid().ResultList();
  // A column the list lacks reads as the empty text, as the grid answers it.
  const int col = list.GridColIndex(sColumn.toLower());
  return col < 0 ? QString() : grid().ResultTextMatrix(list.Row(), col);
}

void frmRefer::SetResultGridCell(const QString& sColumn, const QString& sText) {
  hostapi::VouchList& list = grid().ResultList();
  const int col = list.GridColIndex(sColumn.toLower());
  if (col >= 0) list.GetGridBody().setTextMatrix(list.Row(), col, sText);
}

void frmRefer::Refrence(bool bAutoRefer, const QString& sColumn, bool bRecordQty, const QString& /*sBatch*/,
                        QString& sErr, QString& sNote, int iRow, xml::DomDocument& domResult) {
  references::ReferenceCall call(references::resultListRules(), resultSite(*this), sNote);
  if (const QString refusal = call.refer(sColumn, bAutoRefer, bRecordQty, iRow, domResult); !refusal.isEmpty())
    sErr = refusal;
}

void frmRefer::RefrenceBatch(bool bAutoRefer, const QString& sColumn, bool bRecordQty, const QString& sBatch,
                             QString& sErr, QString& sNote, int iRow, xml::DomDocument& domResult) {
  references::ReferenceCall call(references::resultListRules(), resultSite(*this), sNote);
  if (const QString refusal = call.checkTypedBatch(sColumn, bAutoRefer, bRecordQty, sBatch, iRow, domResult);
      !refusal.isEmpty())
    sErr = refusal;
}

}  // namespace issuedesk
