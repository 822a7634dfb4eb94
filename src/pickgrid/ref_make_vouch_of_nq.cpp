/*
 * Assembles the control, takes data into its three lists and carries their events out to the form.
 * The constructor creates the parts and wires a Relay to each list and a HeadPanelEvents to the
 * head panel; both forward to host(). Init then brings the login, column sets, layout document and
 * paging values, and the loaders and setters work on one list picked by its ListKind. That kind,
 * cast to an index, addresses lists_, relays_, colSet_ and kept_ alike. Init reads the IsSum
 * flags, so a host that wants them sets them beforehand.
 */
#include "pickgrid/ref_make_vouch_of_nq.h"

#include "common/module/texts.h"
#include "hostapi/colset.h"
#include "hostapi/login.h"
#include "hostapi/services.h"
#include "hostapi/text.h"
#include "pickgrid/event_relay.h"
#include "pickgrid/selection_rule.h"
#include "pickgrid/sum_paging.h"
#include "platform/com/object.h"
#include "platform/db/recordset.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>

namespace pickgrid {

namespace {

// The arrays rely on Head, Body and Result being 0, 1 and 2: the header's HeadColSetXml, for one,
// reads colSet_[0] directly.
int indexOf(ListKind kind) { return static_cast<int>(kind); }

}  // namespace

// Hidden buttons are passed along with visible set to false, so a position in the strip is the
// same position on the host toolbar.
hostapi::ButtonStrip hostStrip(const std::vector<StripButton>& strip) {
  hostapi::ButtonStrip out;
  for (const StripButton& b : strip) {
    hostapi::ToolButton button;
    button.key = b.key;
    button.caption = b.caption;
    button.toolTip = b.toolTip;
    button.image = b.picture;
    // The key is tested first: an entry without one is a separator even if dropDown is set.
    button.style = b.key.isEmpty() ? hostapi::tbrSeparator : b.dropDown ? hostapi::tbrDropdown : hostapi::tbrDefault;
    button.visible = shownOnHostToolbar(b);
    for (const ToolbarMenuItem& item : b.menu) button.menus.push_back({item.key, item.caption});
    out.buttons.push_back(std::move(button));
  }
  return out;
}

namespace {}  // namespace

// Turns one list's events into the control's Head, Body or Result events.
#define PICKGRID_RELAY(name, ...)              \
  switch (kind_) {                             \
    case ListKind::Head:                       \
      owner_.host().Head##name(__VA_ARGS__);   \
      break;                                   \
    case ListKind::Body:                       \
      owner_.host().Body##name(__VA_ARGS__);   \
      break;                                   \
    case ListKind::Result:                     \
      owner_.host().Result##name(__VA_ARGS__); \
      break;                                   \
  }

// Stands between one list and the form, with kind_ fixed for its lifetime. The macro hands
// reference arguments straight through, so what the form writes into Cancel, State or pCom goes
// back to the list.
class RefMakeVouchOfNq::Relay : public VchLstForRefofNqEvents {
 public:
  Relay(RefMakeVouchOfNq& owner, ListKind kind) : owner_(owner), kind_(kind) {}

  void ListBrowUser(QVariant& RetValue, int& Row, int& col) override {
    relayBrowUser(owner_.host(), kind_, RetValue, Row, col, fieldName(), owner_.sErr_);
  }
  void ListCellValueChanged(int Row, int col, QVariant& NewValue, QVariant& oldValue, bool& KeepFocus) override {
    relayCellValueChanged(owner_.host(), kind_, Row, col, NewValue, oldValue, KeepFocus, fieldName(), owner_.sErr_);
  }
  void ListClick() override { relayClick(owner_.host(), kind_, grid().Row()); }
  void ListDblClick() override { PICKGRID_RELAY(DblClick) }
  void ListDragDrop(QVariant& Source, double& X, double& Y) override { PICKGRID_RELAY(DragDrop, Source, X, Y) }
  void ListDragOver(QVariant& Source, double& X, double& Y, int& State) override {
    PICKGRID_RELAY(DragOver, Source, X, Y, State)
  }
  void ListFillList(int R, int C, QVariant& pCom) override { PICKGRID_RELAY(FillList, R, C, pCom) }
  void ListGotFocus() override { PICKGRID_RELAY(GotFocus) }
  void ListKeyDown(int KeyCode, int Shift) override { PICKGRID_RELAY(KeyDown, KeyCode, Shift) }
  void ListKeyPress(int KeyAscii) override { PICKGRID_RELAY(KeyPress, KeyAscii) }
  void ListKeyUp(int KeyCode, int Shift) override { PICKGRID_RELAY(KeyUp, KeyCode, Shift) }
  void ListLostFocus() override { PICKGRID_RELAY(LostFocus) }
  void ListMouseDown(int Button, int Shift, double X, double Y) override {
    PICKGRID_RELAY(MouseDown, Button, Shift, X, Y)
  }
  void ListMouseUp(int Button, int Shift, double X, double Y) override { PICKGRID_RELAY(MouseUp, Button, Shift, X, Y) }
  void ListPrintSettingChanged(const QVariant& local, const QVariant& module) override {
    PICKGRID_RELAY(PrintSettingChanged, local, module)
  }
  void ListResize() override { PICKGRID_RELAY(Resize) }
  void ListScroll() override { PICKGRID_RELAY(Scroll) }
  void ListSelectClick(bool Selected) override {
    hostapi::VouchList& g = grid();
    // The row is read once and captured by value, so the mark keeps to the clicked row even if the
    // form moves the current row while it handles the event. The mark itself is the text of column
    // 0.
    const int row = g.Row();
    RowMark mark{[&g, row] { return g.TextMatrix(row, 0); },
                 [&g, row](const QString& text) { g.setTextMatrix(row, 0, text); }};
    // The sum handling goes in as a callback, which leaves its moment to relaySelectClick.
    relaySelectClick(
        owner_.host(), kind_, Selected, row, mark, [this] { owner_.sumHandling(kind_); }, owner_.sErr_);
  }
  void ListValidate(bool& Cancel) override { PICKGRID_RELAY(Validate, Cancel) }
  void ListShiftSelect(int lFromRow, int lToRow, QVariant& other) override {
    PICKGRID_RELAY(ShiftSelect, lFromRow, lToRow, other)
  }
  void ListSumStyle(bool Selected) override { PICKGRID_RELAY(SumStyle, Selected) }
  void ListBeforeSort(int, bool) override {
    // A sum row still in the grid would be sorted in among the data rows, and removeSumLine looks
    // for it at the end only.
    if (sortTouchesSumRow(kind_, owner_.IsSum, owner_.IsSumB)) owner_.removeSumLine(kind_);
  }
  // After a sort the control would add its own sum row; it has none to add.
  void ListAfterSort(int, bool) override {}
  void BatchModfiy(QString& sItemXML) override {
    // Batch changes belong to the result list; for the other two the argument goes back as it
    // came.
    if (kind_ == ListKind::Result) owner_.host().BatchModify(sItemXML);
  }
  void ListIsAllowBatchModify(bool& bCanModify, int Row, const QString& colkey) override {
    // For the head and body lists bCanModify keeps the value the caller gave it.
    if (kind_ == ListKind::Result) owner_.host().IsAllowBatchModify(bCanModify, Row, colkey);
  }
  void ListBatchModifyBrowUser(QVariant& RetValue, const QString& colkey) override {
    if (kind_ == ListKind::Result) owner_.host().BatchModifyBrowUser(RetValue, colkey);
  }
  void ListSelectAll(bool Selected, bool& IsOverWrite) override {
    // The first argument tells the form which list it is: true for the head, false for the body.
    // The result list raises no SelectAll.
    if (kind_ != ListKind::Result) owner_.host().SelectAll(kind_ == ListKind::Head, Selected, IsOverWrite);
  }

 private:
  hostapi::VouchList& grid() const { return owner_.grid(kind_); }
  FieldNameOfColumn fieldName() const {
    // The field asked for is one past the event's column, so column 4 gives FieldName(5). The
    // lambda captures this relay and must not outlive it.
    return [this](int col) { return grid().FieldName(col + 1); };
  }

  RefMakeVouchOfNq& owner_;
  ListKind kind_;
};

#undef PICKGRID_RELAY

// Translates between the panel's int and QString references and the QVariants the form's events
// take.
class RefMakeVouchOfNq::HeadPanelEvents : public hostapi::VoucherHeadEvents {
 public:
  explicit HeadPanelEvents(RefMakeVouchOfNq& owner) : owner_(owner) {}
  void BrowUser(int& index, QString& retValue) override {
    QVariant Index(index);  // a copy: the form's changes do not go back
    QVariant RetValue(retValue);
    owner_.host().VoucherHeadBrowUser(Index, RetValue);
    retValue = RetValue.toString();
  }
  void CellCheck(int& index, QString& retValue, int& bChanged) override {
    QVariant Index(index);
    QVariant changed(bChanged);
    // retValue is passed by reference and needs no copying back, while index and bChanged travel
    // through QVariants. An answer that cannot be read as a number comes back as 0.
    owner_.host().VoucherHeadCellCheck(Index, retValue, changed);
    index = Index.toInt();
    bChanged = changed.toInt();
  }

 private:
  RefMakeVouchOfNq& owner_;
};

// The order matters: setPageSize writes into the page-size box, and setLanguageID touches the
// strip, the header, the lists and the style box, so these parts are made first. applyGeometry
// returns early while parts are still missing, so a resize during construction does no harm.
RefMakeVouchOfNq::RefMakeVouchOfNq(QWidget* parent) : QWidget(parent) {
  setAutoFillBackground(true);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);

  // Every part is placed by the geometry rules on each resize (no layouts).
  toolbar_ = hostapi::createKoToolbar(this);
  toolbar_->setEvents(this);
  strip_ = designStrip();
  headPanel_ = new QScrollArea(this);
  headPanel_->setObjectName(QStringLiteral("Voucher"));
  headPanel_->setFrameShape(QFrame::NoFrame);
  headPanel_->setWidgetResizable(true);
  voucher_ = hostapi::createVoucherHead(headPanel_);
  headPanel_->setWidget(voucher_->widget());
  // setEvents gets a plain pointer here and for the lists below; this object keeps the ownership.
  voucherEvents_ = std::make_unique<HeadPanelEvents>(*this);
  voucher_->setEvents(voucherEvents_.get());
  buildFilterHeader();  // above the head panel where the two meet
  for (ListKind kind : {ListKind::Head, ListKind::Body, ListKind::Result}) {
    auto* l = new VchLstForRefofNq(this);
    lists_[indexOf(kind)] = l;
    relays_[indexOf(kind)] = std::make_unique<Relay>(*this, kind);
    l->setEvents(relays_[indexOf(kind)].get());
  }
  buildSplitters();
  // The display-style box is never shown; a host that reaches it (it is the
  // child named "cboStyle") hears of each new choice as DisplayStyleChange.
  cboStyle_ = new QComboBox(this);
  cboStyle_->setObjectName(QStringLiteral("cboStyle"));
  cboStyle_->hide();
  connect(cboStyle_, &QComboBox::currentIndexChanged, this, [this](int index) {
    // The index is -1 when the box loses its selection, for instance on being emptied, and that is
    // no choice to report.
    if (index < 0) return;
    host().DisplayStyleChange(cboStyle_->itemText(index), index, cboStyle_->itemData(index).toInt());
  });
  setPageSize(readPageSize());
  currentPage_ = 1;
  loadToolbarPictures(imageList_);
  setLanguageID(QStringLiteral("zh-CN"));
  // pageCount_ is still 0, so there is no page to turn to yet.
  for (const char* key : {"tlbPrevious", "tlbFirst", "tlbNext", "tlbLast"})
    setButtonEnabled(QString::fromLatin1(key), false);
  list(ListKind::Result).setIsShowSum(false);
  edtSize_->setFixedHeight(cboStyle_->sizeHint().height());
  // setLanguageID has already placed the parts, but the page-size box got its final height after
  // that.
  applyGeometry();
}

RefMakeVouchOfNq::~RefMakeVouchOfNq() {
  writePageSize(pageSize_);
  // The listeners are cut before any child is deleted, so no toolbar, panel or list event arrives
  // while the parts are going.
  toolbar_->setEvents(nullptr);
  voucher_->setEvents(nullptr);
  for (VchLstForRefofNq* l : lists_) l->setEvents(nullptr);
  // The children go while this object is whole: a box that loses the focus
  // as it goes still reaches the filter header's handlers.
  for (QObject* o : std::initializer_list<QObject*>{txtckrq_, txtckck_, ctlBtnCkck_}) o->removeEventFilter(this);
  // Left to QWidget's destructor, the children would go after this class's members, and host()
  // could then return a destroyed noListener_.
  qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

VchLstForRefofNq& RefMakeVouchOfNq::list(ListKind kind) const { return *lists_[indexOf(kind)]; }

// Gives a usable listener even when none is set, so callers need no null check. Ask again for each
// event, since setEvents may change the answer.
RefMakeVouchOfNqEvents& RefMakeVouchOfNq::host() { return events_ ? *events_ : noListener_; }

void RefMakeVouchOfNq::Init(bool bList, const std::optional<QString>& domColSetHead, const xml::DomDocument& domControl,
                            int iPageSize, int iPageCount, int iCurPage, const std::optional<QString>& domColSetBody,
                            const std::optional<QString>& domColSetResult, const hostapi::VelaLogin* login) {
  // The login comes first because its language recaptions the parts, and SetKey later uses the
  // KoDbName and cUserId stored here.
  if (login) {
    cAccName = login->cAccName();
    cUserId = login->cUserId();
    cUserName = login->cUserName();
    KoDbName = login->KoDbName();
    setLanguageID(login->LanguageRegion());
  }
  // Column sets given here are stored as they are: the sum-column
  // dictionaries follow only the host's own writes of the column sets.
  const std::optional<QString>* sets[3] = {&domColSetHead, &domColSetBody, &domColSetResult};
  for (ListKind kind : {ListKind::Head, ListKind::Body, ListKind::Result}) {
    const std::optional<QString>& set = *sets[indexOf(kind)];
    // An empty string is still a given set: it is stored and goes to InitHead.
    if (!set) continue;
    colSet_[indexOf(kind)] = *set;
    grid(kind).InitHead(*set);
  }
  layout_ = domControl;
  buildLayoutControls();
  applyGeometry();
  // setText raises no editingFinished, so the host is not told of the page size it has just given.
  edtSize_->setText(QString::number(iPageSize));
  pageSize_ = iPageSize;
  pageCount_ = iPageCount;
  currentPage_ = iCurPage;
  if (insertLayoutButtons(strip_, layoutRows(layout_).toolbar)) {
    showStrip();
    toolbar_->Refresh();
  }
  // Comes after the layout's buttons are in the strip, so list mode works on the complete strip. A
  // false bList does not undo a list mode set earlier.
  if (bList) SetIsList();
  // The three flags give one answer for the three lists together. They are read here, so changing
  // one later does not redo this choice.
  if (gridsSumThemselves(IsSum, IsSumB, IsSumR)) {
    for (ListKind kind : {ListKind::Head, ListKind::Body, ListKind::Result}) grid(kind).setSumStyle(2);
  } else {
    for (ListKind kind : {ListKind::Head, ListKind::Body, ListKind::Result}) list(kind).setIsShowSum(false);
  }
}

void RefMakeVouchOfNq::setDom(ListKind kind, const QVariant& oDom) {
  // In Qt 6 isNull is also true for a held null pointer, so a null db::Recordset* ends here as
  // well.
  if (!oDom.isValid() || oDom.isNull()) return;
  if (oDom.userType() == qMetaTypeId<xml::DomDocument>()) {
    grid(kind).SetListDom(oDom.value<xml::DomDocument>());
  } else if (oDom.userType() == qMetaTypeId<db::Recordset*>()) {
    grid(kind).SetVchLstRst(oDom.value<db::Recordset*>());
  } else {
    return;
  }
  // Reached only after a load, so an ignored value does not replace the one kept. A recordset is
  // kept as a bare pointer, without ownership.
  kept_[indexOf(kind)] = oDom;
}

void RefMakeVouchOfNq::SetListDom(const QVariant& domHead, const QVariant& domBody, const QVariant& domResult) {
  SetHeadDom(domHead);
  SetBodyDom(domBody);
  SetResultDom(domResult);
}

void RefMakeVouchOfNq::removeAll(ListKind kind) {
  hostapi::VouchList& g = grid(kind);
  // Row 0 stays. Going from the end keeps the numbers of the remaining rows valid: with rows() at
  // 4 it removes 3, 2 and 1.
  for (int r = g.rows() - 1; r >= 1; --r) g.RemoveItem(r);
}

void RefMakeVouchOfNq::selectAll(ListKind kind) {
  list(kind).SelectAll();
  sumHandling(kind);
}

void RefMakeVouchOfNq::unSelectAll(ListKind kind) {
  list(kind).UnSelectAll();
  sumHandling(kind);
}

// The control adds and refreshes no sum row of its own (the grids sum by
// themselves); the flagged path only takes away a sum row a grid holds at its
// end, never a data row.
void RefMakeVouchOfNq::sumHandling(ListKind kind) {
  // Without the pickgrid:: qualifier the name would find this member instead of the free function
  // that makes the decision.
  if (pickgrid::sumHandling(kind, IsSum, IsSumB) == SumStep::RemoveAndAdd) removeSumLine(kind);
}

void RefMakeVouchOfNq::removeSumLine(ListKind kind) {
  hostapi::VouchList& g = grid(kind);
  const int last = g.rows() - 1;
  const QString caption = modsvc::text("Vela.ST.Default.00418", languageId_);
  // With one row or none, last is 0 or -1, so the test stops before a cell is read and row 0 is
  // never removed.
  if (last >= 1 && lastRowIsSumRow(g.rows(), g.TextMatrix(last, 0), caption)) g.RemoveItem(last);
}

QString RefMakeVouchOfNq::textMatrix(ListKind kind, int Row, const QVariant& sIndex) const {
  // Only a QString counts as a column key: "3" looks for the key 3, while the int 3 means column
  // 3. Other types go through toInt, which gives 0 when it cannot convert.
  if (sIndex.typeId() == QMetaType::QString) return grid(kind).TextMatrix(Row, sIndex.toString());
  return grid(kind).TextMatrix(Row, sIndex.toInt());
}

void RefMakeVouchOfNq::setTextMatrix(ListKind kind, int Row, const QVariant& sIndex, const QString& value) {
  // The same test as in textMatrix, so that one index reads and writes the same cell.
  if (sIndex.typeId() == QMetaType::QString)
    grid(kind).setTextMatrix(Row, sIndex.toString(), value);
  else
    grid(kind).setTextMatrix(Row, sIndex.toInt(), value);
}

void RefMakeVouchOfNq::SetKey(const QString& colSetHeadKey, const QString& colSetBodyKey,
                              const QString& colSetResultKey) {
  auto service = com::create<hostapi::ColumnSetService>(QStringLiteral("VelaColset.clsColSet"));
  // Uses the fields Init fills from the login, so they have to be set before SetKey is called.
  service->init(KoDbName, cUserId);
  const QString* keys[3] = {&colSetHeadKey, &colSetBodyKey, &colSetResultKey};
  for (ListKind kind : {ListKind::Head, ListKind::Body, ListKind::Result}) {
    const QString& key = *keys[indexOf(kind)];
    // Blankness is judged on the trimmed key, but the key is stored and used as given. A skipped
    // list keeps its key and columns.
    if (kind != ListKind::Head && key.trimmed().isEmpty()) continue;
    colSetKey_[indexOf(kind)] = key;
    // setColMode picks the set that getColInfo then returns, so the two stay together in this
    // order. sumColumns_ is not rebuilt here.
    service->setColMode(key);
    colSet_[indexOf(kind)] = service->getColInfo();
    grid(kind).InitHead(colSet_[indexOf(kind)]);
  }
}

void RefMakeVouchOfNq::SetRulesString(const QString& rules) {
  // Splitting comes before any setRule, so a document that makes it throw leaves the lists with
  // their old rules.
  const ListRules split = splitRulesString(rules);
  list(ListKind::Head).setRule(split.head);
  // For empty rules the body and the result list take over the rule the head has just been given,
  // which is why the head goes first. Otherwise the result list's rule is left untouched.
  list(ListKind::Body).setRule(rules.isEmpty() ? list(ListKind::Head).Rule() : split.body);
  if (rules.isEmpty()) list(ListKind::Result).setRule(list(ListKind::Head).Rule());
}

void RefMakeVouchOfNq::setColSetXml(ListKind kind, const QString& xml) {
  // The dictionary is built first, so a column set it refuses changes nothing.
  sumColumns_[indexOf(kind)] = sumColumns(xml);
  colSet_[indexOf(kind)] = xml;
}

// Unlike an entry by the clerk, this neither goes back to page 1 nor raises EdtAccepted.
void RefMakeVouchOfNq::setPageSize(int size) {
  pageSize_ = size;
  edtSize_->setText(QString::number(size));
}

// languageId_ is stored first because later steps such as fillStyleCombo read it. Geometry comes
// last, since new captions change the sizes it works from.
void RefMakeVouchOfNq::setLanguageID(const QString& id) {
  languageId_ = id;
  applyLanguageStep(strip_, [this](const QString& key) { return resText(key); });
  bindToolbar();
  captionFilterHeader();
  for (VchLstForRefofNq* l : lists_) {
    l->LocalID = id;
    l->VouchList().setLocalID(id);
  }
  fillStyleCombo();
  applyGeometry();
}

// Filling the box is no choice of the host's: it raises no DisplayStyleChange.
void RefMakeVouchOfNq::fillStyleCombo() {
  // Blocks signals until the function returns; clearing, adding the first entry and choosing the
  // default would each change the index otherwise.
  const QSignalBlocker quiet(cboStyle_);
  cboStyle_->clear();
  const std::vector<QString> entries = displayStyleEntries(languageId_);
  // The item data repeats the position, so DisplayStyleChange gets the same number as index and as
  // data.
  for (std::size_t i = 0; i < entries.size(); ++i) cboStyle_->addItem(entries[i], static_cast<int>(i));
  // Refilling drops an earlier choice, so a language change puts the box back to the default
  // entry.
  cboStyle_->setCurrentIndex(kDefaultDisplayStyle);
}

}  // namespace pickgrid
