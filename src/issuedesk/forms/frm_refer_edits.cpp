// The refer form's handlers of cell edits, clicks and shift ranges on its
// head and component lists, and of the filter header's references and
// checks. The rules live in refer_cell_edits and refer_header_refs; here the
// form hands them what they read of it as it stands at each event.

#include "issuedesk/forms/frm_refer.h"

#include "common/listdoc/listdoc.h"
#include "hostapi/login.h"
#include "hostapi/refer.h"
#include "hostapi/vouch_list.h"
#include "hostapi/voucher_head.h"
#include "issuedesk/core/refer_cell_edits.h"
#include "issuedesk/core/refer_header_refs.h"
#include "issuedesk/core/refer_lists.h"
#include "issuedesk/mod_main.h"
#include "issuedesk/session.h"
#include "pickgrid/ref_make_vouch_of_nq.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>

#include <stdexcept>

namespace issuedesk {
namespace {

// Null without a system object; cellEditContext then leaves the number formats unset.
std::shared_ptr<hostapi::Account> accountOfSession(const Session& s) {
  return s.g_oSys ? s.g_oSys->GetAccount() : nullptr;
}

// The grid control cannot take an error back: it is shown here.
template <typename Handler>
void guarded(Handler handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    ShowError(error);
  }
}

}  // namespace

// Gathers what the quantity rules need for one event. The options are read again at each call, so
// that they match the mode and the database as they stand; a context is not meant to be kept.
QuantityContext frmRefer::quantityContext() {
  const db::Connection conn = referObject().conn();
  const WorkingWay ways = workingWay();
  QuantityContext context;
  context.mode = state_.iMode;
  context.ylll = ways.box1;
  context.bl = ways.box3;
  context.tl = ways.box4;
  context.headerQty = grid().VoucherObject().headerText(QStringLiteral("qty_xy"));
  context.headerPieces = grid().VoucherObject().headerText(QStringLiteral("qty_xyjs"));
  context.options = ReadQuantityOptions(conn, state_.iMode);
  context.itemRules = InventoryRuleLookup(conn);
  // Null when no group types are held. Otherwise this points into state_, so the context must be
  // gone before that dictionary is reset or replaced.
  context.groupTypes = state_.g_dicGroupTypes ? &*state_.g_dicGroupTypes : nullptr;
  return context;
}

// Builds the context for one event on either list. The callbacks hold the form and its grid by
// plain pointer, and quantities stays unset here: HeadCellValueChanged fills it in itself.
CellEditContext frmRefer::cellEditContext(bool headEdit) {
  pickgrid::RefMakeVouchOfNq* g = ctlReferMakeVouch1_;
  CellEditContext context;
  context.mode = state_.iMode;
  context.lists = lists();
  context.sBodyKey = state_.sBodyKey;
  context.sHeadKey = state_.sHeadKey;
  // A head edit takes tl from box 4 itself, with a missing box counting as unticked; a component
  // edit takes it from the grid's check value of that name.
  if (headEdit) {
    const QCheckBox* box = g->KoCheckBox(4);
    context.tl = box && box->isChecked();
  } else {
    context.tl = g->GetCheckValue(QStringLiteral("tl")) != 0;
  }
  if (const auto account = accountOfSession(session())) {
    context.quantityFormat = account->FormatQuanDecString();
    context.piecesFormat = account->FormatNumDecString();
  }
  // UpdateSumline takes false for the head list's sums; the callback in lists() passes true for
  // the component side.
  context.refreshHeadSum = [g] { g->UpdateSumline(false); };
  context.warehouseText = g->Getckck()->text();
  context.chkWareInv = [this] { return ChkWareInv(); };
  context.chkInv = [this](const listdoc::ListDoc& rows) { ChkInv(rows.document()); };
  context.appendCondition = [this](const QString& condition) { referObject().setAppendCondition(condition); };
  context.collectHeadLines = [this](const QString& rows) { return listdoc::ListDoc(CollectHeadLines(rows)); };
  // LoadBodyList takes a document it may change, so the rows are first put into a named local.
  context.loadBodyList = [this](const listdoc::ListDoc& heads) {
    xml::DomDocument document = heads.document();
    LoadBodyList(document);
  };
  // Panels are found by object name, so panel 2 is the label "panel2"; a number without a label is
  // passed over.
  context.setStatusText = [this](int panel, const QString& text) {
    if (auto* label = KoStatusBarCtl1_->findChild<QLabel*>(QStringLiteral("panel%1").arg(panel))) label->setText(text);
  };
  // These two go in as pointers, so that a line or row the rules note is still known at the next
  // event, when a new context is built.
  context.sCurBodyId = &state_.sCurBodyId;
  context.lMarkedHeadRow = &state_.lMarkedHeadRow;
  return context;
}

HeaderRefContext frmRefer::headerRefContext() {
  hostapi::VoucherHead* head = &grid().VoucherObject();
  const WorkingWay ways = workingWay();
  HeaderRefContext context;
  context.mode = state_.iMode;
  context.headerText = [head](const QString& key) { return head->headerText(key); };
  context.setHeaderText = [head](const QString& key, const QString& text) { head->setHeaderText(key, text); };
  context.atfl = ways.box2;
  context.tl = ways.box4;
  const Session& s = session();
  // The session's own login is preferred, then the system object's old one; with neither, the
  // header rules are handed a null login.
  context.login = s.g_oLogin ? s.g_oLogin : (s.g_oSys ? s.g_oSys->OldLogin() : nullptr);
  context.conn = referObject().conn();
  context.getRateFlg = [this](const QString& invCode) { return GetRateFlg(invCode); };
  return context;
}

// The context is built inside guarded, so that an error while reading the form is shown too. The
// issuedesk:: prefix is needed: inside the class the plain name finds this handler and not the
// rule.
void frmRefer::BodyCellValueChanged(int Row, int col, QVariant& NewValue, QVariant& oldValue, bool&) {
  guarded([&] {
    CellEditContext context = cellEditContext(false);
    issuedesk::BodyCellValueChanged(context, Row, col, NewValue, oldValue);
  });
}

void frmRefer::HeadCellValueChanged(int Row, int col, QVariant& NewValue, QVariant& oldValue, bool&) {
  guarded([&] {
    CellEditContext context = cellEditContext(true);
    // The other handlers leave this out, as building it reads the quantity options anew.
    context.quantities = quantityContext();
    issuedesk::HeadCellValueChanged(context, Row, col, NewValue, oldValue);
  });
}

void frmRefer::BodySelectClick(bool Selected, int Row) {
  guarded([&] {
    CellEditContext context = cellEditContext(false);
    issuedesk::BodySelectClick(context, Selected, Row);
  });
}

void frmRefer::BodyShiftSelect(int lFromRow, int lToRow, QVariant&) {
  guarded([&] {
    CellEditContext context = cellEditContext(false);
    issuedesk::BodyShiftSelect(context, lFromRow, lToRow);
  });
}

void frmRefer::HeadShiftSelect(int lFromRow, int lToRow, QVariant&) {
  guarded([&] {
    CellEditContext context = cellEditContext(true);
    issuedesk::HeadShiftSelect(context, lFromRow, lToRow);
  });
}

void frmRefer::BodyClick() {
  guarded([&] {
    CellEditContext context = cellEditContext(false);
    issuedesk::BodyClick(context);
  });
}

void frmRefer::HeadClick() {
  guarded([&] {
    CellEditContext context = cellEditContext(true);
    issuedesk::HeadClick(context);
  });
}

void frmRefer::BodyLostFocus() {
  // A drop-down menu (the toolbar's "by line" items among them) holds the
  // keyboard only while it is open: the list keeps its focus, and the line
  // the clerk clicked stays the current one for the command chosen there.
  if (QApplication::activePopupWidget()) return;
  guarded([&] {
    CellEditContext context = cellEditContext(false);
    issuedesk::BodyLostFocus(context);
  });
}

// The item's field name in lower case tells the rule which reference to open. An Index that is no
// number becomes 0, the first item state asked for.
void frmRefer::VoucherHeadBrowUser(QVariant& Index, QVariant& RetValue) {
  guarded([&] {
    const QString key = grid().VoucherObject().ItemState(Index.toInt()).sFieldname.toLower();
    HeaderRefContext context = headerRefContext();
    issuedesk::VoucherHeadBrowUser(context, key, RetValue);
  });
}

// RetValue and bChanged go through to the rule by reference, so what it sets there is what the
// header control gets back.
void frmRefer::VoucherHeadCellCheck(QVariant& Index, QString& RetValue, QVariant& bChanged) {
  guarded([&] {
    const QString key = grid().VoucherObject().ItemState(Index.toInt()).sFieldname.toLower();
    HeaderRefContext context = headerRefContext();
    issuedesk::VoucherHeadCellCheck(context, key, RetValue, bChanged);
  });
}

}  // namespace issuedesk
