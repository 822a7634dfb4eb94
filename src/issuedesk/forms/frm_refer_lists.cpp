// The refer form's head and component lists: the query button of the filter
// header, the general filter's reload, the component lines of chosen heads
// and the head condition the component query takes.

#include "issuedesk/core/frm_refer_rules.h"
#include "issuedesk/forms/frm_refer.h"

#include "common/listdoc/listdoc.h"
#include "hostapi/refer.h"
#include "hostapi/vouch_list.h"
#include "hostapi/voucher_head.h"
#include "issuedesk/core/refer_lists.h"
#include "issuedesk/core/refer_quantities.h"
#include "issuedesk/core/refer_rows.h"
#include "issuedesk/mod_main.h"
#include "issuedesk/session.h"
#include "pickgrid/ref_make_vouch_of_nq.h"
#include "platform/values/quoting.h"

#include <QCheckBox>
#include <QLineEdit>

#include <stdexcept>

namespace issuedesk {
namespace {

// A condition no row meets. It is also a marker: the loaders compare the append condition with
// this text, blanks included, to learn that no head is ticked.
constexpr char16_t kNoHead[] = u" 1=2 ";

bool ticked(const pickgrid::RefMakeVouchOfNq& grid, int i) {
  const QCheckBox* box = grid.KoCheckBox(i);
  return box && box->isChecked();
}

// Whether a list document can become a recordset at all: a refer object that
// answers with no list (not even an empty one) leaves nothing to show.
bool isList(const listdoc::ListDoc& doc) {
  return !doc.document().selectSingleNode(QStringLiteral("//rs:data")).isNull();
}

}  // namespace

// The head list has just its count set, as both callers get here with that list already empty; the
// component list is cleared as well.
void frmRefer::emptyHeadAndBody() {
  pickgrid::RefMakeVouchOfNq& g = grid();
  g.HeadList().setRecordCount(0);
  g.BodyList().SetVchLstRst(nullptr);
  g.BodyList().setRecordCount(0);
}

WorkingWay frmRefer::workingWay() const {
  const pickgrid::RefMakeVouchOfNq& g = grid();
  return WorkingWay{ticked(g, 1), ticked(g, 2), ticked(g, 3), ticked(g, 4)};
}

// The sum callback holds the grid by plain pointer, so the result must not outlive the grid.
ReferLists frmRefer::lists() const {
  pickgrid::RefMakeVouchOfNq* g = ctlReferMakeVouch1_;
  return ReferLists{&g->HeadList(), &g->BodyList(), &g->ResultList(), [g] { g->UpdateSumline(true); }};
}

// List 0 is the head list, 1 the component list, any other number the result list. A document
// without rows clears the list instead of being loaded.
void frmRefer::showList(int list, const xml::DomDocument& doc) {
  pickgrid::RefMakeVouchOfNq& g = grid();
  hostapi::VouchList& target = list == 0 ? g.HeadList() : list == 1 ? g.BodyList() : g.ResultList();
  const int count = listdoc::ListDoc(doc).rowCount();
  if (count == 0) {
    target.SetVchLstRst(nullptr);
  } else if (list == 0) {
    g.SetHeadDom(QVariant::fromValue(doc));
  } else if (list == 1) {
    g.SetBodyDom(QVariant::fromValue(doc));
  } else {
    g.SetResultDom(QVariant::fromValue(doc));
  }
  target.setRecordCount(count);
}

// Outsourcing has its own quantity rules, chosen here. LoadBodyList goes on with its own ListDoc
// afterwards and LoadHeadAndBodyLists with the document it passed, so both count on the ListDoc
// wrappers working on one shared document. Neither uses the returned value.
bool frmRefer::RefreshQuantities(const xml::DomDocument& domHead, xml::DomDocument& domBody) {
  const QuantityContext context = quantityContext();
  listdoc::ListDoc heads(domHead);
  listdoc::ListDoc body(domBody);
  return state_.outsourcing() ? RefreshWwzj(context, heads, body) : RefreshSczj(context, heads, body);
}

// Turns the header into a condition, keeps it in state_ and starts a head load with it. The form
// is disabled meanwhile, so that no second click starts another query; errors are caught inside,
// so the enabling at the end is reached.
void frmRefer::btnQueryClick() {
  pickgrid::RefMakeVouchOfNq& g = grid();
  setEnabled(false);
  try {
    g.VoucherObject().ProtectUnload2();
    const listdoc::ListDoc header(g.VoucherObject().GetHeadDom());
    hostapi::ReferObject& refer = referObject();
    state_.lastWhereHead = HeaderQueryCondition(header);
    refer.setWhereHead(*state_.lastWhereHead);
    refer.setIsReqFlag(HeadQueryFlagsOf(state_.iMode, workingWay()).isReqFlag);
    LoadHeadList(false);
  } catch (const std::exception& error) {
    ShowError(error);
  }
  // The header keeps what the clerk typed, so that the next query can start
  // from it.
  setEnabled(true);
}

// Fetches heads and adds them to those already shown, then brings along what hangs on the ticked
// heads: sums, head condition and component lines. LoadHeadAndBodyLists, by contrast, starts the
// lists afresh.
void frmRefer::LoadHeadList(bool bAll) {
  pickgrid::RefMakeVouchOfNq& g = grid();
  bool appended = false;
  // Once rows were added, a failing later step is passed over and the rest go on.
  auto step = [&](auto&& run) {
    try {
      run();
    } catch (const std::exception&) {
      if (!appended) throw;
    }
  };
  try {
    hostapi::ReferObject& refer = referObject();
    LoadLMString(0);
    long pageCount = g.PageCount();
    long currentPage = g.CurrentPage();
    const listdoc::ListDoc current(g.GetHeadDom(false));
    const WorkingWay ways = workingWay();
    const HeadQueryFlags flags = HeadQueryFlagsOf(state_.iMode, ways);
    // Where the flags do not ask for it, the refer object keeps its earlier setting.
    if (flags.setIsRed) refer.setIsRed(flags.isRed);
    long recordCount = 0;
    bool all = bAll;
    xml::DomDocument got = refer.GetDataHead(all, g.PageSize(), pageCount, currentPage, recordCount);
    listdoc::ListDoc fresh(CleanSingleUnitRows(state_, got));
    AdjustHeadQuantities(fresh, HeadQuantityRule{state_.iMode, ways.box2, ways.box4,
                                                 g.VoucherObject().headerText(QStringLiteral("iqty"))});
    g.setPageCount(static_cast<int>(pageCount));
    g.setCurrentPage(static_cast<int>(PageToShow(currentPage)));
    // Only this path loads one page of many: the page buttons follow it.
    g.UpdateToolbar();
    const bool wasEmpty = IsEmptyListDocument(current);
    // With heads already on show, a missing list is no reason to clear them, and the merge goes
    // on.
    if (wasEmpty && !isList(fresh)) {
      emptyHeadAndBody();
      return;
    }
    const int before = wasEmpty ? 0 : current.rowCount();
    const listdoc::ListDoc merged = MergeHeadList(current, fresh, state_.sHeadKey);
    // With 5 heads shown and 8 after the merge this is true, and later failures are passed over.
    // With 5 and 5, or after an empty start, a failing step ends the load and its error is shown.
    appended = !wasEmpty && merged.rowCount() > before;
    showList(0, merged.document());
    if (wasEmpty) LoadLMString(0);
    step([&] { LoadLMString(0); });
    step([&] { g.UpdateSumline(false); });
    // Has to come before LoadBodyList, which goes by the append condition set here.
    step([&] { BuildHeadCondition(); });
    step([&] {
      xml::DomDocument heads = g.GetHeadDom(false);
      LoadBodyList(heads);
    });
    step([&] {
      if (g.BodyList().rows() > 1) GetBodyListClickedRow(1);
    });
  } catch (const std::exception& error) {
    ShowError(error);
  }
}

// Adds the component lines of the ticked heads to those shown. It returns at once where the refer
// object has no component key, and fetches nothing if the component list is switched off or no
// head is ticked.
void frmRefer::LoadBodyList(xml::DomDocument& domHead) {
  pickgrid::RefMakeVouchOfNq& g = grid();
  try {
    hostapi::ReferObject& refer = referObject();
    if (refer.ColSetKeyBody().isEmpty()) return;
    LoadLMString(1);
    if (!g.KoShowBody()->isChecked()) {
      g.BodyList().setRecordCount(0);
    } else if (refer.AppendCondition() == QStringView(kNoHead)) {
      refer.setWhereHead(QString());
    } else {
      const listdoc::ListDoc current(g.GetBodyDom(false));
      xml::DomDocument got = refer.GetDataBody(false);
      listdoc::ListDoc fresh(CleanSingleUnitRows(state_, got));
      for (const xml::Node& row : fresh.dataRows()) fresh.setValue(row, "selcol", QStringLiteral("Y"));
      xml::DomDocument freshDoc = fresh.document();
      // Done before the merge, so that just the fetched lines are worked out and not those already
      // shown.
      RefreshQuantities(domHead, freshDoc);
      const bool wasEmpty = IsEmptyListDocument(current);
      const listdoc::ListDoc merged = MergeBodyList(current, fresh, state_.sBodyKey);
      showList(1, merged.document());
      // Ticking all lines is for the first fill; later it would also tick lines the clerk has
      // unticked.
      if (wasEmpty) {
        LoadLMString(1);
        g.SelectBodyAll();
      }
      if (!g.Getckck()->text().isEmpty() && ChkWareInv()) ChkInv(g.GetBodyDom(true));
    }
    LoadLMString(1);
  } catch (const std::exception& error) {
    ShowError(error);
  }
}

// Loads both lists afresh, with no merging. When g_bBodyMenu is set, the heads stay as they are
// and just the component lines are fetched again.
void frmRefer::LoadHeadAndBodyLists(bool bAll) {
  pickgrid::RefMakeVouchOfNq& g = grid();
  try {
    hostapi::ReferObject& refer = referObject();
    const WorkingWay ways = workingWay();
    const bool bodyOnly = session().g_bBodyMenu;
    if (!bodyOnly) {
      LoadLMString(0);
      g.HeadList().SetVchLstRst(nullptr);
      long pageCount = g.PageCount();
      long currentPage = g.CurrentPage();
      const HeadQueryFlags flags = HeadQueryFlagsOf(state_.iMode, ways);
      if (flags.setIsRed) refer.setIsRed(flags.isRed);
      refer.setIsReqFlag(flags.isReqFlag);
      long recordCount = 0;
      bool all = bAll;
      xml::DomDocument got = refer.GetDataHead(all, g.PageSize(), pageCount, currentPage, recordCount);
      listdoc::ListDoc heads(CleanSingleUnitRows(state_, got));
      NegateHeadQuantities(heads, state_.iMode, ways.box4);
      g.setPageCount(static_cast<int>(pageCount));
      g.setCurrentPage(static_cast<int>(PageToShow(currentPage)));
      if (!isList(heads)) {
        emptyHeadAndBody();
        return;
      }
      showList(0, heads.document());
      // Replaces the count showList took from the rows of the document with the one the query
      // reported.
      g.HeadList().setRecordCount(static_cast<int>(recordCount));
      g.UpdateToolbar();
      // The planned issue lines go with the lists they came from.
      for (hostapi::VouchList* list : {&g.BodyList(), &g.ResultList()}) {
        list->SetVchLstRst(nullptr);
        list->setRecordCount(0);
      }
      LoadLMString(0);
    }
    if (refer.ColSetKeyBody().isEmpty()) return;
    LoadLMString(1);
    g.BodyList().SetVchLstRst(nullptr);
    if (!g.KoShowBody()->isChecked()) {
      g.BodyList().setRecordCount(0);
      return;
    }
    // The ticks as they now stand decide the condition, which the next test and the component
    // query rely on.
    BuildHeadCondition();
    // With no head ticked, a component-only reload stops here and keeps the result list; a full
    // one goes on below.
    if (refer.AppendCondition() == QStringView(kNoHead)) {
      if (bodyOnly) return;
    } else {
      xml::DomDocument got = refer.GetDataBody(true);
      listdoc::ListDoc body(CleanSingleUnitRows(state_, got));
      for (const xml::Node& row : body.dataRows()) body.setValue(row, "selcol", QStringLiteral("Y"));
      xml::DomDocument bodyDoc = body.document();
      RefreshQuantities(g.GetHeadDom(true), bodyDoc);
      showList(1, bodyDoc);
      LoadLMString(1);
      if (body.rowCount() > 0) {
        RemoveGridRows(g.BodyList());
        // Rows may have gone, so the count is taken from the grid again, less the heading: 6 grid
        // rows give 5 records.
        g.BodyList().setRecordCount(g.BodyList().rows() - 1);
        if (!bodyOnly) GetBodyListClickedRow(1);
      }
    }
    g.SelectBodyAll();
    g.ResultList().SetVchLstRst(nullptr);
    if (!g.Getckck()->text().isEmpty() && ChkWareInv()) ChkInv(g.GetBodyDom(true));
  } catch (const std::exception& error) {
    ShowError(error);
  }
}

// Builds one document from a comma list of grid rows: the first row's document takes in the others
// from last to first, so "3,5,7" gives the order 3, 7, 5. A part that is no number is read as row
// 0.
xml::DomDocument frmRefer::CollectHeadLines(const QString& rows) const {
  const QStringList numbers = rows.split(QLatin1Char(','));
  const pickgrid::RefMakeVouchOfNq& g = grid();
  xml::DomDocument result = g.GetHeadLine(numbers.first().trimmed().toInt());
  xml::Node data = result.selectSingleNode(QStringLiteral("//rs:data"));
  for (qsizetype i = numbers.size() - 1; i >= 1; --i) {
    const xml::DomDocument line = g.GetHeadLine(numbers[i].trimmed().toInt());
    for (const xml::Node& row : line.selectNodes(QStringLiteral("//rs:data/z:row")))
      data.appendChild(row.cloneNode(true));
  }
  return result;
}

// Gathers the keys of the heads with Y in column 0 into an SQL literal list. With none ticked the
// marker kNoHead is set instead, and the loaders skip the component query.
void frmRefer::BuildHeadCondition() {
  try {
    hostapi::ReferObject& refer = referObject();
    const hostapi::VouchList& head = grid().HeadList();
    int column = head.GridColIndex(refer.PKeyHead());
    // Where the list has no column for the head key, cpoid serves in its place.
    if (column == -1) column = head.GridColIndex(QStringLiteral("cpoid"));
    QStringList keys;
    for (int i = 1; i < head.rows(); ++i)
      if (head.TextMatrix(i, 0) == QLatin1String("Y")) keys << head.TextMatrix(i, column);
    refer.setAppendCondition(keys.isEmpty() ? QString::fromUtf16(kNoHead) : values::sqlLiteralList(keys));
  } catch (const std::exception& error) {
    ShowError(error);
  }
}

}  // namespace issuedesk
