/*
 * Shows the result of one kitting run in two lists, products above and components below, and
 * carries out the toolbar, level and drill-down commands on them. The view keeps its own copy of
 * the run's selection in run_ and writes it back into the shared Session before work that reads
 * the selection there. An explosion fills the work tables, loadResult computes one day from them,
 * and ViewDataByGrid reads that day into the component list. Toolbar commands and level buttons
 * run inside guarded, which shows what they throw and takes back the wait cursor. The work tables
 * are dropped once, when the view closes.
 */
#include "kitwatch/view/forms/frm_qlzw_view2.h"

#include "hostapi/colset.h"
#include "hostapi/help.h"
#include "hostapi/host_helper.h"
#include "hostapi/login.h"
#include "hostapi/portal.h"
#include "hostapi/print_control.h"
#include "hostapi/refer_client.h"
#include "hostapi/vouch_list.h"
#include "kitwatch/query/cls_vi_ziru.h"
#include "kitwatch/query/kit_demand.h"
#include "kitwatch/session.h"
#include "kitwatch/view/cls_rpt_detail.h"
#include "kitwatch/view/forms/frm_rpt_sel.h"
#include "kitwatch/view/print_documents.h"
#include "kitwatch/view/view_services.h"
#include "platform/com/object.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/values/dates.h"
#include "platform/values/quoting.h"
#include "platform/values/values.h"
#include "platform/xml/dom.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTimer>

#include <algorithm>
#include <exception>
#include <vector>

namespace kitwatch {

namespace {

// Takes only the last part of a key, such as Res210; a key with another prefix goes to KitText
// directly. The converted bytes live until the whole expression has ended, which covers the call.
QString viewText(const Session& s, const char* key) {
  return s.KitText((QStringLiteral("Vela.Rb.Zr_Kitwatch.") + QLatin1String(key)).toUtf8().constData());
}

// A host object by class name, or null when the host has none.
template <class T>
std::shared_ptr<T> hostObjectOrNull(const QString& className) {
  // An object that exists but is of another type also gives null through the cast, so callers have
  // one test for both cases. Only the host's creation error is caught; other exceptions pass on.
  try {
    return std::dynamic_pointer_cast<T>(com::createObject(className));
  } catch (const com::Error&) {
    return nullptr;
  }
}

}  // namespace

// A list of the view as the shortage commands read it: the grid's own rows,
// header rows included.
class ViewGridCells final : public ViewListCells {
 public:
  explicit ViewGridCells(const hostapi::VouchList& grid) : grid_(grid) {}
  int Rows() const override { return grid_.rows(); }
  QString TextMatrix(int row, const QString& key) const override { return grid_.TextMatrix(row, key); }

 private:
  // A reference, not a copy: cells are read from the grid at the moment of the call, and the grid
  // has to outlive this object.
  const hostapi::VouchList& grid_;
};

namespace {

// The component list's net shortages less what is on order that the
// result leaves out, and the documents of it in their own column (the rows
// keep their ticks).
void refreshNetShortages(Session& s, hostapi::VouchList& list) {
  // Without a connection nothing can be looked up, and the figures stay as the result gave them.
  if (!s.g_Conn) return;
  const ViewGridCells cells(list);
  // The cells count header rows like the grid does, so the row numbers handed back fit the grid
  // unchanged. Both callbacks still pass over header rows, whose cells hold captions that a figure
  // would overwrite.
  RefreshNetShortages(
      s, *s.g_Conn, cells,
      [&list](int row, const QString& text) {
        if (row >= list.FixedRows()) list.setTextMatrix(row, QStringLiteral("JXQL"), text);
      },
      [&list](int row, const QString& text) {
        if (row >= list.FixedRows()) list.setTextMatrix(row, QLatin1String(kOrderedNotAuditedColumn), text);
      });
}

}  // namespace

// Turns the events of one list into calls on the view; index 0 is the product list and 1 the
// component list. A click or double click first records the focused list, because select all, the
// column layout and the redraw act on whichever list that is. After that a double click drills
// down in the component list, while in the product list it can open the choice of a BOM version.
class ViewListEvents final : public hostapi::VouchListEvents {
 public:
  ViewListEvents(frmQlzw_View2& view, int index) : view_(view), index_(index) {}
  void GotFocus() override { view_.setFocusedList(index_); }
  void Click() override { view_.setFocusedList(index_); }
  void DblClick() override {
    view_.setFocusedList(index_);
    hostapi::VouchList& list = index_ == 0 ? view_.productList() : view_.componentList();
    if (index_ == 1) {
      view_.BodyGrid_DblClick(list.Row(), list.GetColName(list.col()));
      return;
    }
    // The BOM version of a sales, forecast or export product.
    const int type = view_.run().orderType;
    if (list.GetColName(list.col()).compare(QLatin1String("iBomVersion"), Qt::CaseInsensitive) == 0 &&
        (type == 0 || type == 2 || type == 3))
      list.browseCell(list.Row(), list.col());
  }
  void SelectClick(bool /*selected*/) override {
    if (index_ != 0) return;
    // Asks for the keys held right now instead of those of the last event handled. The comparison
    // is exact, so Ctrl and Shift together count as a plain click.
    const Qt::KeyboardModifiers m = QGuiApplication::queryKeyboardModifiers();
    const int shift = m == Qt::ShiftModifier ? 1 : m == Qt::ControlModifier ? 2 : 0;
    view_.VouchList1_SelectClick2(view_.productList().Row(), shift);
  }
  void Browse(QString& retValue, int& row, int& col) override {
    if (index_ != 0) return;
    hostapi::VouchList& list = view_.productList();
    if (list.GetColName(col).compare(QLatin1String("iBomVersion"), Qt::CaseInsensitive) != 0) return;
    const auto client = hostObjectOrNull<hostapi::ReferClient>(QStringLiteral("KoReferC.KoReferClient"));
    if (!client) return;
    Session& s = view_.kitSession();
    const QString sql = bomVersionReferSql(s.ProductDemandTable(), list.TextMatrix(row, QStringLiteral("cSOcode")),
                                           list.TextMatrix(row, QStringLiteral("cInvCode")));
    long reserved = 0;
    if (!client->StrRefInit_SetColWidth(s.g_Login, false, QString(), sql, viewText(s, "Res130"),
                                        QStringLiteral("1000,2000,1500"), 0, 0, reserved, 0))
      return;
    client->Show();
    const auto rs = client->recmx();
    if (rs && rs->RecordCount() > 0) {
      // A picked row without a version gives a single blank, not empty text. GETBOMID trims it and
      // then passes over the row.
      const QVariant v = rs->Fields(QStringLiteral("Version")).Value();
      retValue = v.isNull() ? QStringLiteral(" ") : values::text(v);
    }
    // Set once the choice has been shown, whether or not a row was picked; from then on GETBOMID
    // goes through the versions in the list.
    s.g_bBomVersionChosen = true;
  }

 private:
  frmQlzw_View2& view_;
  int index_;
};

// The counterpart of apply: a field added here has to be written back there too, or a command of
// this view would run with whatever another selection left in the session.
KitViewRun KitViewRun::taken(const Session& s) {
  KitViewRun r;
  r.orderType = s.g_iOrderType;
  r.ordersChosen = s.g_sOrdersChosen;
  r.whList = s.g_sWhList;
  r.allWhList = s.sAllWarehouses;
  r.whNames = s.g_sWhNames;
  r.whCondition = s.g_sWhCondition;
  r.singleWh = s.g_sSingleWh;
  r.selWarehouse = s.g_SelWarehouse;
  r.singleWhFlag = s.g_bSingleWh;
  r.viewFrom = values::dateOf(s.g_dViewFrom);
  r.viewTo = values::dateOf(s.g_dViewTo);
  r.isoTypeCond = s.g_sIsoTypeCond;
  r.factoryCond = s.sFactoryCond;
  r.filterWhere = s.g_sFilterWhere;
  r.closeState = s.g_sCloseState;
  r.freeItemFilter = s.sFreeItemFilter;
  r.invDefineFilter = s.sInvDefineFilter;
  r.invCodeFrom = s.sInvCodeFrom;
  r.invCodeTo = s.sInvCodeTo;
  r.lpFree = s.g_bLpFree;
  r.pu = s.g_bPu;
  r.spreadByBom = s.g_bSpreadByBom;
  r.keepZeroNet = s.bKeepZeroNet;
  return r;
}

// Makes the session describe this view's run again. The day shown is not among the fields, so
// g_sViewDate survives the call and a command works on the day the clerk has moved to.
void KitViewRun::apply(Session& s) const {
  s.g_iOrderType = orderType;
  s.g_sOrdersChosen = ordersChosen;
  s.g_sWhList = whList;
  s.sAllWarehouses = allWhList;
  s.g_sWhNames = whNames;
  s.g_sWhCondition = whCondition;
  s.g_sSingleWh = singleWh;
  s.g_SelWarehouse = selWarehouse;
  s.g_bSingleWh = singleWhFlag;
  // Dates go back as ISO text, the form in which the view parses its day; an invalid date becomes
  // empty text.
  s.g_dViewFrom = viewFrom.toString(Qt::ISODate);
  s.g_dViewTo = viewTo.toString(Qt::ISODate);
  s.g_sIsoTypeCond = isoTypeCond;
  s.sFactoryCond = factoryCond;
  s.g_sFilterWhere = filterWhere;
  s.g_sCloseState = closeState;
  s.sFreeItemFilter = freeItemFilter;
  s.sInvDefineFilter = invDefineFilter;
  s.sInvCodeFrom = invCodeFrom;
  s.sInvCodeTo = invCodeTo;
  s.g_bLpFree = lpFree;
  s.g_bPu = pu;
  s.g_bSpreadByBom = spreadByBom;
  s.bKeepZeroNet = keepZeroNet;
  // Not taken from the run: whatever it was before, each apply sets it.
  s.g_bSummary = true;
}

// The session must already hold the new selection, since run_ is copied from it before anything
// else happens. The view deletes itself when closed, so it has to be made with new.
frmQlzw_View2::frmQlzw_View2(Session& session, QWidget* parent)
    : QWidget(parent), s(session), run_(KitViewRun::taken(session)) {
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("frmQlzw_View2"));
  buildControls();
  s.g_frmView = this;
}

frmQlzw_View2::~frmQlzw_View2() {
  Toolbar1_.unbind();
  // The event objects are members and go before the child widgets, which the QWidget base deletes
  // afterwards. A list still holding its pointer in between could call an object that is gone.
  for (hostapi::VouchList* list : VouchList1_)
    if (list) list->setEvents(nullptr);
  // A newer view may have put itself here already; its entry must stay.
  if (s.g_frmView == this) s.g_frmView = nullptr;
}

void frmQlzw_View2::buildControls() {
  setWindowTitle(QStringLiteral("生产齐料展望分析"));
  KoToolbar1_ = hostapi::createKoToolbar(this);
  Picture1_ = new QWidget(this);
  Picture1_->setAutoFillBackground(true);
  QPalette white = Picture1_->palette();
  white.setColor(QPalette::Window, Qt::white);
  Picture1_->setPalette(white);
  auto label = [this](QLabel*& l) { l = new QLabel(Picture1_); };
  for (QLabel** l : {&Label1_, &LabDateView_, &LabVeiwValue_, &LabWare_, &txtWare_, &Label3_, &Label9_, &LblSelCount_,
                     &LblCount_, &Label4_, &Label5_, &Label7_})
    label(*l);
  QFont title = Label1_->font();
  title.setPointSize(title.pointSize() + 5);
  title.setBold(true);
  Label1_->setFont(title);
  Label1_->setAlignment(Qt::AlignCenter);
  // Hidden but in use: SelectAllRows reads the number of products out of this label.
  LblCount_->hide();
  Label7_->hide();
  TxtLevel_ = new QLineEdit(Picture1_);
  // Digits only, as typed or pasted.
  TxtLevel_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), TxtLevel_));
  TxtLevel_->setFixedWidth(48);
  chkLowestLevel_ = new QCheckBox(Picture1_);
  cmdLevel_ = new QPushButton(Picture1_);
  cmdLevelReport_ = new QPushButton(Picture1_);
  connect(cmdLevel_, &QPushButton::clicked, this, [this] { guarded("cmdLevel_Click", [this] { cmdLevel_Click(); }); });
  connect(cmdLevelReport_, &QPushButton::clicked, this,
          [this] { guarded("cmdLevelReport_Click", [this] { cmdLevelReport_Click(); }); });
  connect(TxtLevel_, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
  // The index given to the events is the one kept as the focused list, so the order of creation
  // decides which list is the product list (0) and which the component list (1).
  for (int i = 0; i < 2; ++i) {
    VouchList1_[static_cast<std::size_t>(i)] = hostapi::createVouchList(Picture1_);
    listEvents_[static_cast<std::size_t>(i)] = std::make_unique<ViewListEvents>(*this, i);
    VouchList1_[static_cast<std::size_t>(i)]->setEvents(listEvents_[static_cast<std::size_t>(i)].get());
  }
  Toolbar1_.setEvents(this);
  BuildToolbarButtons();
  ApplyViewCaptions();
}

void frmQlzw_View2::BuildToolbarButtons() {
  // The portal's toolbar data of the form decides its buttons; without it
  // the view builds its own.
  if (hostapi::Settoolbarfromdata(Toolbar1_, QStringLiteral("frmQlzw_View2"), QStringLiteral("ST"))) {
    if (KoToolbar1_) Toolbar1_.bind(*KoToolbar1_, QStringLiteral("frmQlzw_View2"));
    return;
  }
  Toolbar1_.Buttons.buttons.clear();
  for (const ViewToolButton& b : viewToolButtons()) {
    hostapi::ToolButton button;
    button.key = QString::fromLatin1(b.key);
    button.caption = viewText(s, b.captionKey);
    button.toolTip = button.caption;
    button.style = b.dropDown ? hostapi::tbrDropdown : hostapi::tbrDefault;
    for (const auto& [key, captionKey] : b.menus)
      button.menus.push_back({QString::fromLatin1(key), viewText(s, captionKey)});
    button.tag = hostapi::Business::createportaltoolbartag(QLatin1String(b.tagName), QLatin1String(b.tagGroup),
                                                           QStringLiteral("PortalToolbar"));
    Toolbar1_.Buttons.buttons.push_back(std::move(button));
  }
  if (KoToolbar1_) Toolbar1_.bind(*KoToolbar1_, QStringLiteral("frmQlzw_View2"));
}

void frmQlzw_View2::ApplyViewCaptions() {
  chkLowestLevel_->setText(viewText(s, "Lab350"));
  cmdLevel_->setText(viewText(s, "Lab380"));
  cmdLevelReport_->setText(viewText(s, "Lab390"));
  LabDateView_->setText(viewText(s, "Lab100"));
  Label1_->setText(viewText(s, "Res210"));
  Label4_->setText(viewText(s, "Lab330"));
  Label5_->setText(viewText(s, "Lab345"));
  LabWare_->setText(viewText(s, "Lab160"));
  Label9_->setText(viewText(s, "Lab065"));
  setWindowTitle(viewText(s, "Res210"));
  layoutView();
}

void frmQlzw_View2::SetViewHeader() {
  // The rule gives either a message key for a fixed caption or the warehouse names themselves, so
  // exactly one of the two is shown.
  const WarehouseCaption w = viewWarehouseCaption(run_.whList, run_.allWhList, run_.whNames);
  txtWare_->setText(w.key ? viewText(s, w.key) : w.names);
  // The day is read from the session and not from run_, because the run holds only the range from
  // viewFrom to viewTo.
  LabVeiwValue_->setText(s.g_sViewDate);
  if (const char* key = productListCaptionKey(run_.orderType)) Label3_->setText(viewText(s, key));
  Label9_->setText(viewText(s, "Lab065"));
  layoutView();
}

void frmQlzw_View2::SetPageButtons() {
  const QDate date = QDate::fromString(s.g_sViewDate, Qt::ISODate);
  for (const DayButtonState& b : dayButtonStates(date, run_.viewFrom, run_.viewTo)) {
    // The toolbar may come from the portal's data and lack a day button; such a button is passed
    // over.
    if (hostapi::ToolButton* button = Toolbar1_.Buttons.button(QString::fromLatin1(b.key))) {
      button->enabled = b.enabled;
      button->toolTip = viewText(s, b.tipKey);
    }
  }
  Toolbar1_.RefreshHost();
}

// Works from the top down: the heights of the header lines give the tops of the captions and of
// the product list, and the component list gets the room left under the level line. Heights come
// from the font and the size hints, so new captions need a new layout, which is why
// ApplyViewCaptions and SetViewHeader end with this call.
void frmQlzw_View2::layoutView() {
  if (!Picture1_) return;
  const int toolbarHeight = KoToolbar1_ && KoToolbar1_->widget() ? KoToolbar1_->widget()->sizeHint().height() : 0;
  if (KoToolbar1_ && KoToolbar1_->widget()) KoToolbar1_->widget()->setGeometry(0, 0, width(), toolbarHeight);
  const int line = fontMetrics().height() + 6;
  HeaderInput in;
  in.titleTop = 4;
  in.titleHeight = Label1_->sizeHint().height() + 4;
  in.dateHeight = line;
  in.listCaptionHeight = line;
  // The product list takes 36 percent of the height below the toolbar, but at least 120. A window
  // 900 high with a toolbar of 50 gives 306; one 300 high would give 90 and so gets 120.
  in.productListHeight = std::max(120, (height() - toolbarHeight) * 36 / 100);
  in.levelCaptionHeight = line + 8;
  in.gap = 6;
  const HeaderGeometry g = viewHeaderGeometry(in);
  const ResizeGeometry r = viewResizeGeometry(
      {width(), height(), toolbarHeight, Label1_->sizeHint().width(), g.levelTop, in.levelCaptionHeight});
  Picture1_->setGeometry(0, toolbarHeight, r.listWidth, r.panelHeight);
  Label1_->setGeometry(0, in.titleTop, r.listWidth, in.titleHeight);
  const int labelWidth = std::max(LabDateView_->sizeHint().width(), LabWare_->sizeHint().width());
  LabDateView_->setGeometry(8, g.dateTop, labelWidth, line);
  LabVeiwValue_->setGeometry(12 + labelWidth, g.dateTop, 120, line);
  LabWare_->setGeometry(150 + labelWidth, g.dateTop, LabWare_->sizeHint().width(), line);
  txtWare_->setGeometry(156 + labelWidth + LabWare_->sizeHint().width(), g.dateTop, r.listWidth / 2, line);
  Label3_->setGeometry(8, g.listCaptionTop, std::max(160, Label3_->sizeHint().width()), line);
  Label9_->setGeometry(r.listWidth - 220, g.listCaptionTop, Label9_->sizeHint().width(), line);
  LblSelCount_->setGeometry(r.listWidth - 215 + Label9_->sizeHint().width(), g.listCaptionTop, 60, line);
  productList().widget()->setGeometry(0, g.productListTop, r.listWidth, in.productListHeight);
  int x = 8;
  // Puts the controls of the level line side by side: one 60 wide at 8 moves the next to 76. The
  // level box is counted with its fixed 48, as its size hint does not follow the fixed width.
  auto place = [&](QWidget* w, int top, int h) {
    const int wd = w->sizeHint().width();
    w->setGeometry(x, top, w == TxtLevel_ ? 48 : wd, h);
    x += (w == TxtLevel_ ? 48 : wd) + 8;
  };
  place(Label4_, g.levelTop, line);
  place(Label5_, g.levelTop, line);
  place(TxtLevel_, g.levelTextTop, line + 2);
  place(chkLowestLevel_, g.levelCheckTop, line + 4);
  place(cmdLevel_, g.levelCheckTop, line + 4);
  place(cmdLevelReport_, g.levelCheckTop, line + 4);
  componentList().widget()->setGeometry(0, r.componentListTop, r.listWidth, r.componentListHeight);
}

void frmQlzw_View2::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  try {
    layoutView();
  } catch (...) {
    // A layout step never stops a resize.
  }
}

void frmQlzw_View2::keyPressEvent(QKeyEvent* event) {
  const Qt::KeyboardModifiers m = event->modifiers();
  // Each test is for exactly one modifier. A combination such as Ctrl with Shift matches none of
  // them and leaves the state of the key press before.
  if (m == Qt::ShiftModifier)
    s.g_iShiftState = 1;
  else if (m == Qt::ControlModifier)
    s.g_iShiftState = 2;
  else if (m == Qt::NoModifier)
    s.g_iShiftState = 0;
  if (event->key() == Qt::Key_F1) showHelp();
  QWidget::keyPressEvent(event);
}

void frmQlzw_View2::keyReleaseEvent(QKeyEvent* event) {
  s.g_iShiftState = 0;
  QWidget::keyReleaseEvent(event);
}

// The common frame of the view's handlers: an exception ends the handler, is logged under the
// procedure's name and shown, and the view goes on. It takes standard exceptions only, with their
// text read as UTF-8.
void frmQlzw_View2::guarded(const char* procedure, const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    const QString description = QString::fromUtf8(e.what());
    WriteErrLog(0, 0, viewErrorSource(QString(), procedure), description);
    s.ShowHostMessage(description);
  }
  // Reached after success, an early return and a caught error alike, so handlers set the wait
  // cursor and leave taking it back to this line. It undoes one setting only: a handler may set
  // the cursor once. Without a setting it does nothing.
  QApplication::restoreOverrideCursor();
}

QString frmQlzw_View2::viewDate() const { return s.g_sViewDate; }
QString frmQlzw_View2::headerWarehouses() const { return txtWare_->text(); }
QString frmQlzw_View2::selCountCaption() const { return LblSelCount_->text(); }

bool frmQlzw_View2::toolbarButtonEnabled(const QString& key) const {
  for (const hostapi::ToolButton& b : Toolbar1_.Buttons.buttons)
    if (b.key == key) return b.enabled;
  return false;
}

QString frmQlzw_View2::toolbarButtonTip(const QString& key) const {
  for (const hostapi::ToolButton& b : Toolbar1_.Buttons.buttons)
    if (b.key == key) return b.toolTip;
  return {};
}

// The counts are kept as label text and read back as numbers by SelectAllRows and
// syncProductChoice; text that is no number would count as 0 there.
void frmQlzw_View2::SetCountCaptions(const QString& count, const QString& selCount) {
  LblCount_->setText(count);
  LblSelCount_->setText(selCount);
}

// Order matters here: the selection and the first day have to be in the session before the
// explosion and the product list read them, and the column layouts have to be set before the lists
// are filled.
void frmQlzw_View2::Form_Load() {
  guarded("Form_Load", [this] {
    run_.apply(s);
    s.g_bSummary = true;
    chkLowestLevel_->setChecked(true);
    // The view opens on the first day of its range. FillBillGrid and loadResult both read the day
    // from here.
    s.g_sViewDate = run_.viewFrom.toString(Qt::ISODate);
    if (s.g_Conn) s.g_dDefaultTaxRate = GetDefaultTaxRate(*s.g_Conn);
    for (hostapi::VouchList* list : VouchList1_) list->setLoginObj(s.g_Login.get());
    const bool loaded = InitData(-1);
    SetViewHeader();
    InitList(2);
    InitList(1);
    // Filled even when the explosion failed: the clerk still sees which products the run was
    // about, and only the component list stays empty.
    FillBillGrid(1);
    if (loaded) {
      ViewDataByGrid();
      SetPageButtons();
    } else {
      emptyComponentList();
      SetPageButtons();
    }
    // The reservation is a command of a run with exactly one warehouse, and
    // none of a forecast; greyed, its tip tells the planner why.
    if (hostapi::ToolButton* reserv = Toolbar1_.Buttons.button(QStringLiteral("Reserv"))) {
      reserv->enabled = run_.singleWhFlag && run_.orderType != 2;
      if (!reserv->enabled)
        reserv->toolTip = s.KitText(run_.orderType == 2 ? "Wareside.Kitwatch.View.ReserveNotForForecasts"
                                                        : "Wareside.Kitwatch.View.ReserveNeedsOneWarehouse");
    }
    Toolbar1_.RefreshHost();
  });
}

bool frmQlzw_View2::loadResult(bool report, QString& error) {
  // A local copy goes to the engine, so run_ keeps the condition it was taken with.
  QString lp = run_.isoTypeCond;
  clsViZiru engine(s);
  // The level report returns before the record of orders below; loading it neither starts that
  // record nor adds to it.
  if (report)
    return engine.ViZiruReportQueryLoad(run_.whList, componentFilter(s.sInvCodeList), QStringLiteral("1=1"), lp,
                                        s.g_sViewDate, error, true, s.sPartIdList);
  const bool loaded = engine.ViZiruQueryLoad(run_.whList, componentFilter(s.sInvCodeList), QStringLiteral("1=1"), lp,
                                             s.g_sViewDate, error, true, s.sPartIdList);
  // The view's first result starts its record of what is on order that
  // the figures do not show; a recompute (a level, a day, the outlook) only
  // adds to it, so that nothing the view ordered is offered again.
  if (loaded) {
    if (purchaseNoted_) {
      NoteUncountedPurchases(s, *s.g_Conn);
    } else {
      NotePurchaseMark(s, *s.g_Conn);
      // Set only after the mark has been noted. If noting it throws, the next load starts the
      // record again instead of adding to one that does not exist.
      purchaseNoted_ = true;
    }
  }
  return loaded;
}

// Runs the explosion asked for and then loads the current day from its tables; true only when both
// succeed. `error` then holds the reason of whichever step refused. The three public loaders,
// InitData, ReInitData and ReReportInitData, differ only in the explosion they name and in how
// they tell a failure.
bool frmQlzw_View2::explodeAndLoad(ViewExplosion explosion, int level, QString& error) {
  run_.apply(s);
  clsViZiru engine(s);
  bool ok = false;
  try {
    bool exploded = false;
    switch (explosion) {
      case ViewExplosion::First:
        exploded = engine.insertDB(error, level);
        // The engine's refusal is shown with it, so that the clerk reads why.
        if (!exploded)
          error = QStringLiteral("InsertDB") + viewText(s, "cls350") +
                  (error.isEmpty() ? QString() : QStringLiteral(": ") + error);
        break;
      case ViewExplosion::Level:
        exploded = engine.GetPartColsatLevel(error, level);
        break;
      case ViewExplosion::LevelReport:
        exploded = engine.GetPartColReportsatLevel(error, level);
        break;
    }
    // Remembers the level of the tables behind the component list, for cmdLevelReport_Click to
    // compare with. It is noted before the load, because the tables stand at that level even when
    // the load fails. The level report does not change it.
    if (exploded && explosion != ViewExplosion::LevelReport) explodedLevel_ = level;
    ok = exploded && loadResult(explosion == ViewExplosion::LevelReport, error);
  } catch (...) {
    // Nothing ends the progress display by itself, so it is ended here before the exception
    // travels on to the handler that shows it.
    s.FinishProgress();
    throw;
  }
  s.FinishProgress();
  return ok;
}

bool frmQlzw_View2::InitData(int level) {
  QString error;
  // An exception is not caught here and goes through to guarded; only a refusal returned as false
  // is shown with the text below.
  const bool ok = explodeAndLoad(ViewExplosion::First, level, error);
  if (!ok) s.ShowHostMessage(QStringLiteral("InitData") + viewText(s, "Msg160") + QStringLiteral("：") + error);
  return ok;
}

bool frmQlzw_View2::ReInitData(int level) {
  QString error;
  try {
    return explodeAndLoad(ViewExplosion::Level, level, error);
  } catch (const std::exception& e) {
    // Caught here and not left to guarded, so that the caller gets its false and can still empty
    // the component list.
    s.ShowHostMessage(QString::fromUtf8(e.what()) + viewText(s, "cls380") + QStringLiteral("ReInitData") +
                      viewText(s, "cls390"));
    return false;
  }
}

bool frmQlzw_View2::ReReportInitData(int level) {
  QString error;
  try {
    return explodeAndLoad(ViewExplosion::LevelReport, level, error);
  } catch (const std::exception& e) {
    s.ShowHostMessage(QString::fromUtf8(e.what()) + viewText(s, "cls380") + QStringLiteral("ReReportInitData") +
                      viewText(s, "cls390"));
    return false;
  }
}

// Slot 2 is the component list, slots 0 and 1 are layouts of the product list. The column set is
// kept in colSets_ because ViewDataByGrid later takes its SQL and sort order from it, and
// ExecSetCatalog shows its settings.
void frmQlzw_View2::InitList(int slot) {
  const QString key = listTemplateKey(run_.orderType, slot);
  // Refused before the slot is used as an index. An order type without a template for the slot
  // ends here as well.
  if (slot < 0 || slot > 2 || key.isEmpty()) throw std::invalid_argument("No list template for this slot.");
  auto set = com::create<hostapi::ColumnSetService>(QStringLiteral("VelaColset.clsColSet"));
  // The login's database comes first; a session without a login falls back to the string of its
  // open connection and an empty user.
  set->init(s.g_Login ? s.g_Login->KoDbName() : (s.g_Conn ? s.g_Conn->ConnectionString() : QString()),
            s.g_Login ? s.g_Login->cUserId() : QString());
  set->setColMode(key);
  colSets_[static_cast<std::size_t>(slot)] = set;
  if (slot == 2) {
    hostapi::VouchList& list = componentList();
    // What a row has on order that its figures leave out is shown next to
    // its net shortage.
    const QString columns = withOwnColumn(set->getColInfo(), QLatin1String(kOrderedNotAuditedColumn),
                                          s.KitText(kOrderedNotAuditedCaptionKey), QStringLiteral("JXQL"), 220);
    list.InitHead(withColumnGroups(columns, [this](const QString& field) {
      const char* key = componentColumnGroupKey(field);
      return key ? s.KitText(key) : QString();
    }));
    // The figures are the kitting result: the clerk ticks rows, and the
    // reservation and purchase documents read the figures as computed.
    for (int field = 1; field <= list.FieldCount(); ++field) list.SetFieldRevisable(field, false);
  } else {
    productList().InitHead(set->getColInfo());
  }
}

void frmQlzw_View2::ViewDataByGrid() {
  const auto& set = colSets_[2];
  if (!set) InitList(2);
  // The layout decides which columns are read and how they are sorted, and the result table holds
  // the day last loaded. A changed layout or a changed day is therefore taken up by calling this
  // method again.
  const QString sql = componentListSql(
      listSql(2, colSets_[2]->GetSqlString(), colSets_[2]->GetOrderString(), ResultTable(s), QString()));
  db::Recordset rs = db::openText(*s.g_Conn, sql);
  hostapi::VouchList& list = componentList();
  list.SetVchLstRst(&rs);
  // Header rows are not records: 12 rows with 2 of them fixed are told as 10.
  list.setRecordCount(list.rows() - list.FixedRows());
  Label7_->setText(QString::number(list.rows() - list.FixedRows()));
  // Has to follow the read, which brings the net shortages as computed. Without this step,
  // components ordered from the view would show as short again after each new read.
  refreshNetShortages(s, list);
}

void frmQlzw_View2::FillBillGrid(int slot) {
  // Indexed by the order type, so the order of the names is fixed and the range test below has to
  // come before the lookup.
  static const char* const procedures[] = {"Zr_Rb_Proc_QL_DD_SA", "Zr_Rb_Proc_QL_DD_MOM", "Zr_Rb_Proc_QL_DD_YC",
                                           "Zr_Rb_Proc_QL_DD_EX", "Zr_Rb_Proc_QL_DD_WW"};
  if (run_.orderType < 0 || run_.orderType > 4) throw std::invalid_argument("No list procedure for this order type.");
  // The arguments are passed by position: types 0 and 3 send four, type 2 sends two, and types 1
  // and 4 send only the demand table.
  QStringList args{s.ProductDemandTable()};
  if (run_.orderType == 0 || run_.orderType == 3)
    args << s.StockUseTable() << run_.whCondition << s.g_sViewDate;
  else if (run_.orderType == 2)
    args << s.StockUseTable();
  // The procedure is called bare, as the first statement of its batch.
  db::Recordset rs = db::openText(
      *s.g_Conn, QLatin1String(procedures[run_.orderType]) + QLatin1Char(' ') + values::sqlLiteralList(args));
  if (!colSets_[static_cast<std::size_t>(slot)]) InitList(slot);
  productList().SetVchLstRst(&rs);
  productList().setRecordCount(productList().rows() - 1);
  // A fresh list starts with each product ticked and with priorities in list order: three products
  // get 1, 2 and 3. Earlier ticks and priorities are lost with a refill.
  productList().selectAll(true);
  for (int r = 1; r < productList().rows(); ++r)
    productList().setTextMatrix(r, QStringLiteral("iPriority"), QString::number(r));
  // A range selection with Shift starts from the first product until the clerk clicks another.
  anchor_ = 1;
}

void frmQlzw_View2::emptyComponentList() {
  // Only the header rows remain, so no command can work on components of an earlier result.
  componentList().setRows(componentList().FixedRows());
  Label7_->setText(QStringLiteral("0"));
}

int frmQlzw_View2::componentRows() const { return componentList().rows(); }
QString frmQlzw_View2::componentCell(int row, const QString& key) const {
  // The header rows hold captions, not cells of a component.
  if (row < componentList().FixedRows()) return {};
  return componentList().TextMatrix(row, key);
}
void frmQlzw_View2::setComponentCell(int row, const QString& key, const QString& text) {
  if (row >= componentList().FixedRows()) componentList().setTextMatrix(row, key, text);
}

void frmQlzw_View2::ToolbarCommand(const QString& buttonKey) {
  const ViewCommand command = viewButtonCommand(buttonKey);
  // The converted key is a temporary that lives until the call of guarded has returned, long
  // enough for the handler and for an entry in the log.
  guarded(buttonKey.toUtf8().constData(), [this, command] {
    switch (command) {
      case ViewCommand::Reserve:
        reserve();
        break;
      case ViewCommand::Print:
      case ViewCommand::Preview:
      case ViewCommand::Export:
        PrintLists(printActionWord(command));
        break;
      case ViewCommand::Query:
        startQuery();
        break;
      case ViewCommand::SetCatalog:
        ExecSetCatalog();
        break;
      case ViewCommand::PageFirst:
        MoveDay(DayMove::First);
        break;
      case ViewCommand::PageUp:
        MoveDay(DayMove::Previous);
        break;
      case ViewCommand::PageDown:
        MoveDay(DayMove::Next);
        break;
      case ViewCommand::PageLast:
        MoveDay(DayMove::Last);
        break;
      case ViewCommand::SelectAll:
        SelectAllRows();
        break;
      case ViewCommand::SelectNone:
        SelectNoneRows();
        break;
      case ViewCommand::Detail:
        OpenDetailReport();
        break;
      case ViewCommand::Outlook:
        RecalcOutlook();
        break;
      case ViewCommand::Help:
        showHelp();
        break;
      case ViewCommand::PurchaseRequisition:
        // Kind 1 makes a purchase order and any other kind a requisition.
        purchaseDocument(2);
        break;
      case ViewCommand::PurchaseOrder:
        purchaseDocument(1);
        break;
      case ViewCommand::AutoWrap:
        autoWrap();
        break;
      // A toolbar built from the portal's data may carry keys this view has no command for; they
      // do nothing.
      default:
        break;
    }
  });
}

void frmQlzw_View2::ToolbarMenuCommand(const QString& buttonKey, const QString& menuKey) {
  (void)buttonKey;
  const ViewCommand command = viewMenuCommand(menuKey);
  guarded(menuKey.toUtf8().constData(), [this, command] {
    switch (command) {
      case ViewCommand::Export1:
      case ViewCommand::Export2:
      case ViewCommand::Preview:
      case ViewCommand::Print:
        PrintLists(printActionWord(command));
        break;
      case ViewCommand::PurchaseOrder:
        purchaseDocument(1);
        break;
      case ViewCommand::PurchaseRequisition:
        purchaseDocument(2);
        break;
      default:
        break;
    }
  });
}

void frmQlzw_View2::ButtonClick(const hostapi::ToolButton& button) { ToolbarCommand(button.key); }
void frmQlzw_View2::ButtonMenuClick(const hostapi::ToolButton& button, const hostapi::ButtonMenu& menu) {
  ToolbarMenuCommand(button.key, menu.key);
}

void frmQlzw_View2::MoveDay(DayMove move) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const QDate date = QDate::fromString(s.g_sViewDate, Qt::ISODate);
  // The day, the header and the buttons change before the load. When the load then fails, the
  // empty list stands under the new day and not under the old one.
  s.g_sViewDate = movedViewDate(move, date, run_.viewFrom, run_.viewTo).toString(Qt::ISODate);
  SetViewHeader();
  SetPageButtons();
  run_.apply(s);
  QString error;
  // The explosion is not repeated; another day is loaded from the tables it left. Without chosen
  // orders nothing is loaded and `error` stays empty, so the list is emptied without a message.
  const bool loaded = !run_.ordersChosen.isEmpty() && loadResult(false, error);
  if (loaded) {
    ViewDataByGrid();
    return;
  }
  emptyComponentList();
  // A load that failed says why: an empty list alone would read as a day
  // without shortages.
  if (!error.isEmpty()) s.ShowHostMessage(error);
}

void frmQlzw_View2::SelectAllRows() {
  if (focusedList_ == 0) {
    // Goes through the product choice and not straight to the grid, because priorities belong to
    // the ticks and are written back together with them.
    syncProductChoice([this](ProductChoice& c) { selectAllProducts(c, LblCount_->text().toInt()); });
    LblSelCount_->setText(LblCount_->text());
  } else {
    // A component's tick is the text Y in the column selcol, so filling the column ticks the whole
    // list.
    componentList().SetColumnText(QStringLiteral("selcol"), QStringLiteral("Y"));
  }
}

void frmQlzw_View2::SelectNoneRows() {
  if (focusedList_ == 0) {
    productList().selectAll(false);
    LblSelCount_->setText(QStringLiteral("0"));
  } else {
    componentList().SetColumnText(QStringLiteral("selcol"), QString());
  }
}

// Copies ticks, priorities, count and anchor out of the list, lets `change` work on the copy, and
// writes the outcome back. The selection rules thus need no grid, and an exception in `change`
// leaves the list as it was.
void frmQlzw_View2::syncProductChoice(const std::function<void(ProductChoice&)>& change) {
  hostapi::VouchList& list = productList();
  ProductChoice c;
  // Index 0 stands for the header row, so that an index in the vectors is the row number in the
  // grid: three products give vectors of four.
  c.tick.push_back(QString());
  c.priority.push_back(QString());
  for (int r = 1; r < list.rows(); ++r) {
    c.tick.push_back(list.isTicked(r) ? QStringLiteral("Y") : QString());
    c.priority.push_back(list.TextMatrix(r, QStringLiteral("iPriority")));
  }
  c.count = LblSelCount_->text().toInt();
  c.anchor = anchor_;
  c.anchorTick = anchorTick_;
  change(c);
  for (int r = 1; r < list.rows(); ++r) {
    const bool ticked = !c.tick[static_cast<std::size_t>(r)].isEmpty();
    // Only a tick that really differs is set; the other rows are left alone.
    if (list.isTicked(r) != ticked) list.setTicked(r, ticked);
    list.setTextMatrix(r, QStringLiteral("iPriority"), c.priority[static_cast<std::size_t>(r)]);
  }
  LblSelCount_->setText(QString::number(c.count));
  anchor_ = c.anchor;
  anchorTick_ = c.anchorTick;
}

void frmQlzw_View2::VouchList1_SelectClick2(int row, int shiftState) {
  guarded("VouchList1_SelectClick2", [&] {
    syncProductChoice([&](ProductChoice& c) {
      // With Shift, the range takes the tick the anchor row has now, not the one remembered from
      // an earlier click. An anchor outside the rows, as in an empty list, reads as not ticked.
      if (shiftState == 1)
        c.anchorTick = c.anchor >= 1 && c.anchor < static_cast<int>(c.tick.size()) ? c.tick[c.anchor] : QString();
      productSelectClick(c, row, shiftState, row);
    });
  });
}

int frmQlzw_View2::GetChosenLevel() const {
  try {
    return explosionLevel(chkLowestLevel_->isChecked(), TxtLevel_->text());
  } catch (const std::invalid_argument&) {
    // The rule's own exception is replaced by one with a text the clerk can read, which guarded
    // then shows. The text travels as UTF-8, the encoding guarded expects.
    throw std::runtime_error(viewText(s, "LevelRefused").toStdString());
  }
}

void frmQlzw_View2::cmdLevel_Click() {
  if (run_.ordersChosen.isEmpty()) {
    emptyComponentList();
    return;
  }
  // Read before anything changes: a level that is refused throws here and leaves the result on
  // screen as it is.
  const int level = GetChosenLevel();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  if (ReInitData(level))
    ViewDataByGrid();
  else
    emptyComponentList();
}

void frmQlzw_View2::cmdLevelReport_Click() {
  const int level = GetChosenLevel();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The report's tree is built of the tables of the view's explosion: when
  // the box asks for another level the list goes there first, so that the
  // report and the list show the same level.
  if (level != explodedLevel_ && !run_.ordersChosen.isEmpty()) {
    // With the list at level 2 and 3 in the box, the list is exploded to 3 first; with 2 in the
    // box this part is skipped. If the explosion fails, no report opens and the old rows are
    // removed, since their tables may have changed.
    if (!ReInitData(level)) {
      emptyComponentList();
      return;
    }
    ViewDataByGrid();
  }
  if (ReReportInitData(level)) openReport(kLevelReport);
}

void frmQlzw_View2::BodyGrid_DblClick(int row, const QString& columnKey) {
  guarded("BodyGrid_DblClick", [&] {
    s.g_DetailFromRow = true;
    // The column clicked decides which report opens. A header row or a column without a report
    // gives None, and the method returns before it replaces the part list and filter in the
    // session.
    const DrillDown d = drillDownChoice(row, componentList().FixedRows(), columnKey, componentCell(row, columnKey),
                                        componentCell(row, QStringLiteral("compopartId")), s.g_sViewDate, s.g_sEdition);
    if (d.report == DetailReport::None) return;
    s.g_DetailPartList = d.partList;
    s.g_DetailFilter = d.filter;
    // The selection is applied after the part list and filter are set; it touches neither of them,
    // so both reach the preparation.
    run_.apply(s);
    // The three cells name the demand the row belongs to and narrow the report to it.
    // OpenDetailReport passes empty texts in their place, because it works for the whole list.
    prepareDetailReport(s, *s.g_Conn, static_cast<int>(d.report), componentCell(row, QStringLiteral("cstype")),
                        componentCell(row, QStringLiteral("csocode")), componentCell(row, QStringLiteral("rowno")));
    openReport(detailReportId(d.report));
  });
}

void frmQlzw_View2::OpenDetailReport() {
  // The report choice (frmRptSel) is asked through the modal-dialog service.
  const int mSel = askDetailReport(s, this);
  if (mSel == 0) return;
  QStringList parts;
  // Takes the parts of all component rows, ticked or not.
  for (int r = componentList().FixedRows(); r < componentRows(); ++r)
    parts << componentCell(r, QStringLiteral("compopartId"));
  const DrillDown d = toolbarDetail(mSel, parts, s.g_sViewDate);
  s.g_DetailFromRow = false;
  s.g_DetailPartList = d.partList;
  s.g_DetailFilter = d.filter;
  run_.apply(s);
  // A failed preparation opens no report: the clerk would read old tables.
  prepareDetailReport(s, *s.g_Conn, static_cast<int>(d.report), QString(), QString(), QString());
  openReport(detailReportId(d.report));
}

void frmQlzw_View2::openReport(const char* reportId) {
  if (!OpenKitReport(s, QString::fromLatin1(reportId))) s.ShowHostMessage(viewText(s, "Msg300"));
}

void frmQlzw_View2::RecalcOutlook() {
  // A level the box cannot give is refused before the demand is rebuilt.
  const int level = GetChosenLevel();
  run_.apply(s);
  DemandRequest request;
  request.orderType = run_.orderType;
  request.closeState = closeStateOf(s, run_.closeState, s.g_Login ? s.g_Login->LanguageRegion() : s.g_sLanguage);
  request.filterWhere = run_.filterWhere;
  request.warehouseQuery = run_.whCondition;
  request.date = s.g_sViewDate;
  request.lpFree = run_.lpFree;
  // Ticks and priorities are collected while the product list still stands as the clerk left it;
  // their order and item codes become the new demand.
  hostapi::VouchList& list = productList();
  for (int r = 1; r < list.rows(); ++r)
    if (list.isTicked(r))
      request.picks.push_back({list.TextMatrix(r, QStringLiteral("cSOcode")),
                               list.TextMatrix(r, QStringLiteral("cInvCode")),
                               list.TextMatrix(r, QStringLiteral("iPriority"))});
  // Until the demand is built again the day moves have nothing to read: a
  // recompute that fails half-way leaves no half-built demand behind them.
  run_.ordersChosen.clear();
  emptyComponentList();
  const bool chosen = BuildDemand(s, request);
  // BuildDemand leaves the new choice in the session. It has to be copied into run_ now, because
  // the apply inside explodeAndLoad would otherwise write the cleared choice back over it.
  run_.ordersChosen = s.g_sOrdersChosen;
  // Without a choice there is nothing to explode: the component list stays empty and the day moves
  // load nothing.
  if (!chosen) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  if (InitData(level))
    ViewDataByGrid();
  else
    emptyComponentList();
}

void frmQlzw_View2::ExecSetCatalog() {
  const int slot = focusedList_ == 1 ? 2 : (run_.orderType == 0 ? 0 : 1);
  // The layout is read before the dialog, so that the slot has a column set to show, and once more
  // after it, to take up the changed columns.
  InitList(slot);
  if (colSets_[static_cast<std::size_t>(slot)]->ShowSetting(this) != 1) return;
  if (slot == 2) {
    // The result is there already: a new layout only reads it again. A new
    // explosion would start from the stock this run's explosion has taken
    // and count it taken twice (more shortages than there are).
    InitList(2);
    ViewDataByGrid();
  } else {
    InitList(slot);
    // The refill ticks each product again and numbers the priorities anew, so a new layout of this
    // list also resets the clerk's choice.
    FillBillGrid(slot);
  }
}

// Puts both lists into one print document, a data part and a style part, under a head with the day
// and the warehouses. The column lists are gathered once for both uses: they shape the style and
// also name the columns and widths of an export.
void frmQlzw_View2::PrintLists(const QString& action) {
  const std::vector<PrintHeadField> head = {{QStringLiteral("Date"), LabDateView_->text(), LabVeiwValue_->text()},
                                            {QStringLiteral("Ware"), LabWare_->text(), txtWare_->text()}};
  const PrintTask products = printListTask(productList(), false);
  const PrintTask components = printListTask(componentList(), true);
  const PrintColumnLists l1 = printColumnLists(productList(), false);
  const PrintColumnLists l2 = printColumnLists(componentList(), true);
  const QString style = printStyleXml(head, l1, l2, 2, viewText(s, "Res1140"));
  const QString data = printDataXml(s.KitText(printTitleKey(run_.orderType)), head, products, components);
  const auto prt = hostObjectOrNull<hostapi::PrintControl>(QString::fromLatin1(hostapi::kPrintControlClassName));
  if (!prt) {
    s.ShowHostMessage(viewText(s, "Msg300"));
    return;
  }
  // Data and style have to be accepted before an action is started; a result other than 0 ends the
  // command with a message.
  if (prt->SetDataStyleXML(data, false, style, false, QStringLiteral("Default")) != 0) {
    s.ShowHostMessage(viewText(s, "cls410"));
    return;
  }
  prt->bDesignMode = 0;
  prt->EnableSave = 0;
  prt->ShowSegColon = 0;
  prt->ReserveSegTitlePos = 1;
  prt->ExportTableOnly = 0;
  // Print and preview take both lists, while an export takes one: export1 the products, export2
  // the components. A word that fits none of them does nothing.
  if (action == QLatin1String("print"))
    prt->PrintEx(true, this);
  else if (action == QLatin1String("preview"))
    prt->PrintPreview(this);
  else if (action == QLatin1String("export1"))
    prt->ExportToFile(1, l1.exports, l1.widths, QString(), QString(), this);
  else if (action == QLatin1String("export2"))
    prt->ExportToFile(2, l2.exports, l2.widths, QString(), QString(), this);
}

void frmQlzw_View2::reserve() {
  const short kind = reservationKind(run_.orderType);
  // An order type that has no reservation gives 0, and the command ends without a message.
  if (kind == 0) return;
  const auto commands = NewShortageCommands(s);
  if (!commands) {
    s.ShowHostMessage(viewText(s, "Msg300"));
    return;
  }
  run_.apply(s);
  // The command takes the kind by reference and may change it, so it gets a copy of its own.
  short k = kind;
  QString error;
  const ViewGridCells products(productList()), components(componentList());
  const ShortageLists lists{products, components};
  if (commands->MakeReservation(s, lists, k, error)) {
    s.ShowHostMessage(viewText(s, "mod200"));
    // A reservation changes the free stock the shortages were computed from, so demand and
    // explosion are built again with the ticks still in the product list.
    RecalcOutlook();
  } else {
    s.ShowHostMessage(error);
  }
}

void frmQlzw_View2::purchaseDocument(short kind) {
  const auto commands = NewShortageCommands(s);
  if (!commands) {
    s.ShowHostMessage(viewText(s, "Msg300"));
    return;
  }
  run_.apply(s);
  short k = kind;
  const ViewGridCells products(productList()), components(componentList());
  const ShortageLists lists{products, components};
  // The command shows its outcome itself and returns nothing. The refresh below therefore runs
  // after a refusal too, where it only reads again what is on order.
  commands->CreatePurchaseDoc(s, lists, k);
  // What was just ordered is not shown as a shortage any more.
  refreshNetShortages(s, componentList());
}

void frmQlzw_View2::startQuery() {
  // The selection again, as the entry shows it; a copy, as a runner may put
  // another in the session's place while it runs.
  const std::function<void()> runner = s.selectionRunner;
  if (!runner) {
    s.ShowHostMessage(viewText(s, "Msg300"));
    return;
  }
  runner();
}

void frmQlzw_View2::showHelp() {
  if (!s.g_Login) return;
  if (const auto viewer = hostObjectOrNull<hostapi::HelpViewer>(QString::fromUtf16(hostapi::kHelpViewerClassName)))
    viewer->ShowHelp(
        s.g_Login->GetIstallPath() + QStringLiteral("Help/ST_") + s.g_Login->LanguageRegion() + QStringLiteral(".chm"),
        15660580, this);
}

void frmQlzw_View2::autoWrap() { (focusedList_ == 1 ? componentList() : productList()).Refresh(); }

void frmQlzw_View2::GETBOMID(const QString& table) {
  // Versions in the list count only after the clerk has opened the choice at least once; before
  // that the table keeps the versions it has.
  if (!s.g_bBomVersionChosen) return;
  hostapi::VouchList& list = productList();
  for (int r = 1; r < list.rows(); ++r) {
    // Trimming turns the single blank that Browse returns for a row without a version into no
    // version, and the row is passed over.
    const QString version = list.TextMatrix(r, QStringLiteral("iBomVersion")).trimmed();
    if (version.isEmpty()) continue;
    applyChosenBomVersion(*s.g_Conn, table, version, list.TextMatrix(r, QStringLiteral("cInvCode")),
                          list.TextMatrix(r, QStringLiteral("cSOcode")));
  }
}

QString frmQlzw_View2::GetSodid(int type, const QString& orderCode, int rowNo) {
  // The qualified name reaches the free function; a plain GetSodid would find this member first.
  return kitwatch::GetSodid(*s.g_Conn, type, orderCode, rowNo);
}

void frmQlzw_View2::ExitForm(int& Cancel, int& UnloadMode) {
  Cancel = 0;
  UnloadMode = 0;
  // A second request to leave, while the first still waits for its timer or the window is closing
  // already, does nothing.
  if (closing_) return;
  closing_ = true;
  // The work tables go with the view; a view closed from inside its own
  // handler (its "Query") is deleted once that handler has returned.
  unloadView();
  // The timer is bound to the view: if the view is destroyed before the timer fires, the call is
  // dropped with it.
  QTimer::singleShot(0, this, [this] { close(); });
}

void frmQlzw_View2::unloadView() {
  // Both ExitForm and closeEvent come here, and an exit by the toolbar passes through both; the
  // tables are dropped only the first time.
  if (unloaded_) return;
  unloaded_ = true;
  // Given up at once and not first in the destructor, which may run later, so that the session
  // does not point to a view whose tables are being dropped.
  if (s.g_frmView == this) s.g_frmView = nullptr;
  if (s.g_Conn) {
    for (const char* suffix : {"_Temp1", "_Temp1_LP", "_Temp2", "_Temp2_LP", "_Temp3", "_Temp4", "_Temp4_LP", "_Temp6",
                               "_PurchaseMark", "_PurchaseUncounted"}) {
      // Each table has its own try, so one that cannot be dropped does not keep the rest from
      // going.
      try {
        db::executeText(*s.g_Conn, dropTableSql(s.workTableName(QLatin1String(suffix))));
      } catch (...) {
        // Closing never stops at a table that is gone already.
      }
    }
  }
}

void frmQlzw_View2::closeEvent(QCloseEvent* event) {
  // A window closed directly never passes through ExitForm, so the flag is set and the tables are
  // dropped here as well. Accepting the event then lets the view delete itself.
  closing_ = true;
  unloadView();
  event->accept();
}

KitResultView* OpenResultView(Session& s) {
  auto* view = new frmQlzw_View2(s);
  // Errors of the loading are shown by guarded inside, so the caller gets a view even when its
  // lists stayed empty. The view deletes itself on closing; the pointer is not the caller's to
  // delete.
  view->Form_Load();
  return view;
}

}  // namespace kitwatch
