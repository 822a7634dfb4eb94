/*
 * Plans the issue lines for what is chosen on the refer form and shows them as the new result
 * list. The choices are first gathered into one context, BuildConfirmIssue turns them and the
 * three lists into a fresh list, and the grid is then loaded with it. Columns and pending
 * quantities come last, once the result list they go with is in place.
 */
#include "issuedesk/forms/frm_refer_confirm_issue.h"

#include "hostapi/refer.h"
#include "hostapi/vouch_list.h"
#include "issuedesk/core/frm_refer_rules.h"
#include "issuedesk/core/frm_refer_state.h"
#include "issuedesk/core/refer_confirm_issue.h"
#include "issuedesk/core/refer_quantities.h"
#include "issuedesk/core/refer_rows.h"
#include "issuedesk/session.h"
#include "pickgrid/ref_make_vouch_of_nq.h"

#include <QCheckBox>
#include <QLineEdit>

#include <stdexcept>

namespace issuedesk {

using listdoc::ListDoc;

void ConfirmIssue(ReferState& state, bool bCurrentOnly) {
  if (!state.ctlReferMakeVouch1) throw std::runtime_error("The refer form has no grid control.");
  pickgrid::RefMakeVouchOfNq& grid = *state.ctlReferMakeVouch1;
  const Session& s = sessionOf(state);
  const auto& refer = s.g_oRefer;
  if (!refer) throw std::runtime_error("No refer object is open.");

  ConfirmIssueContext context;
  context.mode = state.iMode;
  context.currentOnly = bCurrentOnly;
  context.sCurBodyId = state.sCurBodyId;
  if (const QLineEdit* box = grid.Getckck()) context.warehouseText = box->text();
  if (const QCheckBox* box5 = grid.KoCheckBox(5)) context.ownWarehouse = box5->checkState() != Qt::Unchecked;
  context.conn = refer->conn();
  context.resultSelectList = refer->ColSetSqlResult();
  context.session = &s;

  // No value means that nothing is to change, and the grid keeps its present result list; a list
  // without rows is a real outcome and clears it.
  const std::optional<ListDoc> lines = BuildConfirmIssue(
      context, ListDoc(grid.GetHeadDom(true)), ListDoc(grid.GetBodyDom(true)), ListDoc(grid.GetResultDom(false)));
  if (!lines) return;
  hostapi::VouchList& resultList = grid.ResultList();
  if (lines->rowCount() == 0)
    resultList.SetVchLstRst(nullptr);
  else
    resultList.SetListDom(lines->document());
  resultList.setRecordCount(lines->rowCount());
  InitResultColumns(state);
  setdataBodyUpdate(
      ReferLists{&grid.HeadList(), &grid.BodyList(), &grid.ResultList(), [&grid] { grid.UpdateSumline(true); }},
      state.iMode);
}

}  // namespace issuedesk
