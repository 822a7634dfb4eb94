// The refer form's handlers of the grid control's selection events and of
// its working-way check boxes: checking a head brings its component lines,
// unchecking a head or a component line takes the rows that depend on it
// away after a question, and a change of working way re-templates the filter
// header and, after a question, empties the lists.

#include "issuedesk/core/frm_refer_rules.h"
#include "issuedesk/forms/frm_refer.h"

#include "common/listdoc/listdoc.h"
#include "common/module/pass_over.h"
#include "hostapi/refer.h"
#include "hostapi/toolbar.h"
#include "hostapi/vouch_list.h"
#include "issuedesk/core/refer_lists.h"
#include "issuedesk/core/refer_rows.h"
#include "issuedesk/mod_main.h"
#include "issuedesk/session.h"
#include "pickgrid/ref_make_vouch_of_nq.h"
#include "pickgrid/toolbar_strip.h"
#include "platform/ui/services.h"
#include "platform/values/quoting.h"

#include <QCheckBox>

#include <stdexcept>

namespace issuedesk {
namespace {

constexpr char kAskClearAllLists[] = "Wareside.Issuedesk.Refer.AskClearAllLists";

}  // namespace

// The append condition is built from this row's key alone and set before the component lines are
// loaded. ShowBody tests the same condition and does nothing while it is empty.
void frmRefer::onHeadSelected(int Row, QString&) {
  try {
    pickgrid::RefMakeVouchOfNq& g = grid();
    const QString key = g.HeadTextMatrix(Row, state_.sHeadKey);
    referObject().setAppendCondition(values::sqlLiteralList({key}));
    xml::DomDocument head = g.GetHeadLine(Row);
    LoadBodyList(head);
  } catch (const std::exception& error) {
    ShowError(error);
  }
}

// Takes the head's component rows away through RemoveBodyRowsOfHead, which returns true when the
// clerk refuses. In that case column 0 gets its "Y" back, so the head stays ticked along with the
// rows it still has.
void frmRefer::onHeadUnSelected(int Row, QString&) {
  pickgrid::RefMakeVouchOfNq& g = grid();
  // Each step goes on when the one before failed.
  modsvc::passOver([&] { g.setHeadTextMatrix(Row, QStringLiteral("yxj"), QStringLiteral("0")); });
  // Stays false when the removal throws, so a failed removal does not tick the head again.
  bool declined = false;
  modsvc::passOver([&] {
    declined = RemoveBodyRowsOfHead(lists(), state_.sHeadKey, state_.sBodyKey, g.HeadTextMatrix(Row, state_.sHeadKey));
  });
  if (!declined) return;
  modsvc::passOver([&] {
    g.setHeadTextMatrix(Row, 0, QStringLiteral("Y"));
    g.UpdateSumline(false);
  });
}

// A true result from RemoveResultRowsOfBody means the rows were kept, so the line is ticked again
// and its quantities stay. Otherwise qty_sub and js_sub go back to 0.00, as no result row draws on
// the line any more. The sum line is refreshed in both cases. Unlike in onHeadUnSelected, an
// exception skips the remaining steps and is shown.
void frmRefer::onBodyUnSelected(int Row, QString&) {
  try {
    pickgrid::RefMakeVouchOfNq& g = grid();
    const QString key = g.BodyTextMatrix(Row, state_.sBodyKey);
    if (RemoveResultRowsOfBody(lists(), state_.sBodyKey, key)) {
      g.setBodyTextMatrix(Row, 0, QStringLiteral("Y"));
    } else {
      g.setBodyTextMatrix(Row, QStringLiteral("qty_sub"), QStringLiteral("0.00"));
      g.setBodyTextMatrix(Row, QStringLiteral("js_sub"), QStringLiteral("0.00"));
    }
    g.UpdateSumline(true);
  } catch (const std::exception& error) {
    ShowError(error);
  }
}

void frmRefer::ShowBody(int value) {
  try {
    hostapi::ReferObject& refer = referObject();
    // This test comes before the one on value, so without a body key or an append condition even
    // value 0 leaves both lists as they are.
    if (refer.ColSetKeyBody().isEmpty() || refer.AppendCondition().isEmpty()) return;
    pickgrid::RefMakeVouchOfNq& g = grid();
    if (value == 0) {
      g.BodyList().SetVchLstRst(nullptr);
      g.ResultList().SetVchLstRst(nullptr);
      return;
    }
    // The condition is rebuilt first, then the component lines are loaded for the ticked heads
    // together, where onHeadSelected loads them for one head.
    BuildHeadCondition();
    xml::DomDocument heads = g.GetHeadDom(true);
    LoadBodyList(heads);
  } catch (const std::exception& error) {
    ShowError(error);
  }
}

void frmRefer::btnLmClick(int i) {
  try {
    if (i == 0 || i == 1) {
      LoadLMString(i);
    } else {
      InitResultColumns(state_);
    }
  } catch (const std::exception& error) {
    ShowError(error);
  }
}

void frmRefer::CheckValueChangeBefore(int, const QString& strName, const QString&, const QString&, bool& bCancel) {
  // Clearing box 3 or 4 below raises this event again; that change is part
  // of the one the clerk made and asks nothing of its own.
  if (inExclusion_) return;
  try {
    pickgrid::RefMakeVouchOfNq& g = grid();
    const bool bl = strName == QLatin1String("bl");
    const bool tl = strName == QLatin1String("tl");
    const bool way = strName == QLatin1String("atfl") || strName == QLatin1String("ylll");
    auto clear = [&](int i) {
      QCheckBox* box = g.KoCheckBox(i);
      if (!box) return;
      inExclusion_ = true;
      box->setChecked(false);
      inExclusion_ = false;
    };
    // Read before either box is cleared, so both tests below see the same state. strName matches
    // at most one of them, so one event clears one box at most.
    const WorkingWay before = workingWay();
    if (bl && before.box3) clear(4);
    if (tl && before.box4) clear(3);
    if (bl || tl || way) {
      const bool listed = !IsEmptyListDocument(listdoc::ListDoc(g.GetHeadDom(false)));
      // The question and the emptying apply to "tl", "atfl" and "ylll" when the head list has
      // rows. "bl" keeps the lists and goes straight on to the filter header. A refusal sets
      // bCancel and returns before the header is touched.
      if (listed && !bl) {
        if (!AskYes(ClerkText(kAskClearAllLists), ui::YesNo + ui::Information)) {
          bCancel = true;
          return;
        }
        for (hostapi::VouchList* list : {&g.HeadList(), &g.BodyList(), &g.ResultList()}) {
          list->SetVchLstRst(nullptr);
          list->setRecordCount(0);
        }
      }
      UpdateFiter();
      g.UpKoShowBody();
      if (state_.iMode == 0 || state_.iMode == 1) {
        // Raising puts boxes 5 and 6 on top of their sibling widgets; it comes after UpKoShowBody
        // so that call cannot cover them again.
        for (int i : {5, 6})
          if (QCheckBox* box = g.KoCheckBox(i)) box->raise();
      }
    }
    session().g_bBodyMenu = false;
    const int kitting = pickgrid::buttonIndex(g.Toolbar(), QStringLiteral("tlbQt"));
    // Read a second time because clear may have changed a box since before was taken. The button
    // is left as it is when its index is not above 0 or kittingButtonState gives no value.
    const WorkingWay now = workingWay();
    if (kitting > 0) {
      if (const auto enabled = kittingButtonState(now.box1, now.box2)) g.KoToolbar().SetButtonEnable(kitting, *enabled);
    }
  } catch (const std::exception& error) {
    ShowError(error);
  }
}

// The id kept here goes into the stock search as currentBodyId.
void frmRefer::GetBodyListClickedRow(int Row) { state_.sCurBodyId = grid().BodyTextMatrix(Row, state_.sBodyKey); }

void frmRefer::GetCheckedBodyIds() {
  if (!state_.dicBodyIds) state_.dicBodyIds.emplace();
  if (!state_.dicBodyIdsOm) state_.dicBodyIdsOm.emplace();
  com::Dictionary& ids = *state_.dicBodyIds;
  com::Dictionary& idsOm = *state_.dicBodyIdsOm;
  ids.RemoveAll();
  idsOm.RemoveAll();
  const listdoc::ListDoc checked(grid().GetBodyDom(true));
  for (const xml::Node& row : checked.chosenRows()) {
    const std::optional<QString> id = listdoc::ListDoc::value(row, state_.sBodyKey);
    if (!id) continue;
    const QVariant key(id->toLongLong());
    if (state_.outsourcing()) {
      // A missing momaterialsid counts as 0, and 0 is not entered.
      const qlonglong om = listdoc::ListDoc::value(row, "momaterialsid").value_or(QStringLiteral("0")).toLongLong();
      if (om != 0 && !idsOm.Exists(om)) idsOm.Add(om, key);
    }
    if (!ids.Exists(key)) ids.Add(key, listdoc::ListDoc::value(row, "kots").value_or(QString()));
  }
}

}  // namespace issuedesk
