/*
 * Builds a control with a toolbar above two lists, separated by a splitter that can be dragged,
 * and passes what happens in it on to the hosting form. The constructor creates the parts and
 * fills the strip; Init then copies the login's names and tells the host to load its data. List
 * events reach the host through two small adapters, while toolbar commands are first turned into a
 * plan and then into one host call or a step done here. Layout is computed in twips and converted
 * to pixels only when a widget is placed.
 */
#include "pickgrid/searchstock.h"

#include "common/module/messages.h"
#include "common/module/texts.h"
#include "hostapi/colset.h"
#include "hostapi/host_helper.h"
#include "hostapi/login.h"
#include "hostapi/services.h"
#include "pickgrid/geometry.h"
#include "pickgrid/toolbar_buttons.h"
#include "pickgrid/toolbar_strip.h"
#include "platform/com/object.h"
#include "platform/db/recordset.h"
#include "platform/ui/services.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>

#include <exception>
#include <stdexcept>

namespace pickgrid {

namespace {

// Accepts whatever QVariant can turn into an integer, so 3 and the text "3" both give column 3. A
// column name or an empty variant throws, and the four text accessors below let that exception
// reach their caller.
int columnOf(const QVariant& sIndex) {
  bool ok = false;
  const int col = sIndex.toInt(&ok);
  if (!ok) throw std::invalid_argument("Type mismatch: the column is not a number");
  return col;
}

}  // namespace

// Holds the control by reference and reads the row from the list when the click comes, so it must
// be detached from the list before the control goes.
class searchstock::LeftEvents : public hostapi::VouchListEvents {
 public:
  explicit LeftEvents(searchstock& owner) : owner_(owner) {}
  void Click() override { owner_.host().LeftClick(owner_.left_->Row()); }

 private:
  searchstock& owner_;
};

class searchstock::RightEvents : public hostapi::VouchListEvents {
 public:
  explicit RightEvents(searchstock& owner) : owner_(owner) {}
  void SelectClick(bool selected) override { owner_.host().RightSelectClick(selected, owner_.right_->Row()); }
  // The host gets variants rather than the list's strings, so its answer has to be copied back.
  // Only the new value is: a change the host makes to the old one is dropped.
  void CellValueChanged(int row, int col, QString& newValue, QString& oldValue, bool& keepFocus) override {
    QVariant newV(newValue);
    QVariant oldV(oldValue);
    owner_.host().VouchList2CellValueChanged(row, col, newV, oldV, keepFocus);
    newValue = newV.toString();
  }

 private:
  searchstock& owner_;
};

searchstock::searchstock(QWidget* parent) : QWidget(parent) {
  setAutoFillBackground(true);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);

  toolbar_ = hostapi::createKoToolbar(this);
  toolbar_->setEvents(this);
  left_ = hostapi::createVouchList(this);
  right_ = hostapi::createVouchList(this);
  splitterV_ = new QFrame(this);
  splitterV_->setObjectName(QStringLiteral("SplitterV"));
  splitterV_->setCursor(Qt::SplitHCursor);
  splitterV_->installEventFilter(this);
  leftEvents_ = std::make_unique<LeftEvents>(*this);
  rightEvents_ = std::make_unique<RightEvents>(*this);
  left_->setEvents(leftEvents_.get());
  right_->setEvents(rightEvents_.get());

  // The strip's captions come in the clerk's language; there is no language step.
  const std::vector<QString>& captions = searchstockCaptions();
  // Counts captions, not positions: separators take none, so key, separator, key use captions 0
  // and 1. A hidden button still uses up its caption, which keeps the later ones aligned.
  std::size_t next = 0;
  for (const ToolbarPosition& p : searchstockToolbar()) {
    hostapi::ToolButton button;
    button.key = p.key;
    button.image = p.picture;
    // The help and exit kept in the middle of the strip are not shown: the
    // clerk's are the last two, which the commands know.
    StripButton shown;
    shown.key = p.key;
    button.visible = shownOnHostToolbar(shown);
    if (p.key.isEmpty()) {
      button.style = hostapi::tbrSeparator;
    } else if (next < captions.size()) {
      button.caption = captions[next++];
      button.toolTip = button.caption;
    }
    strip_.buttons.push_back(std::move(button));
  }
  loadToolbarPictures(imageList_);
  setOwnPictures(*toolbar_);
  toolbar_->SetImageList(imageList_);
  // Must come last, as it hands the finished strip to the toolbar.
  InintCaption();
}

// The splitter is a child widget, deleted by QWidget's destructor when this class's part is
// already gone. Detaching everything first keeps late events from reaching a dead control or freed
// adapters.
searchstock::~searchstock() {
  splitterV_->removeEventFilter(this);
  toolbar_->setEvents(nullptr);
  left_->setEvents(nullptr);
  right_->setEvents(nullptr);
}

// Lays everything out afresh from the control's size and the toolbar's height; a splitter position
// set by dragging is not an input. At 96 dpi a pixel is 15 twips, so a width of 800 pixels goes in
// as 12000.
void searchstock::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const double tpp = twipsPerPixel(*this);
  const double toolbarHeight = toolbar_->widget()->sizeHint().height() * tpp;
  const SearchstockLayout layout = layoutSearchstock(width() * tpp, height() * tpp, toolbarHeight);
  toolbar_->widget()->setGeometry(toPixels(layout.toolbar, tpp));
  left_->widget()->setGeometry(toPixels(layout.leftGrid, tpp));
  splitterV_->setGeometry(toPixels(layout.splitterV, tpp));
  right_->widget()->setGeometry(toPixels(layout.rightGrid, tpp));
  splitterV_->raise();
}

bool searchstock::eventFilter(QObject* watched, QEvent* event) {
  if (watched == splitterV_) {
    if (event->type() == QEvent::MouseButtonPress) dragging_ = true;
    if (event->type() == QEvent::MouseButtonRelease) dragging_ = false;
    if (event->type() == QEvent::MouseMove && dragging_) {
      const double tpp = twipsPerPixel(*this);
      // The position is relative to the splitter itself, so it is already the distance to move: 10
      // pixels at 15 twips each give 150. Once the splitter has moved, the next event is measured
      // from its new place.
      const double dx = static_cast<QMouseEvent*>(event)->position().x() * tpp;
      const SplitterDrag drag =
          dragSplitterSideways(toTwips(left_->widget()->geometry(), tpp), toTwips(splitterV_->geometry(), tpp),
                               toTwips(right_->widget()->geometry(), tpp), dx);
      // The drag result speaks of upper and lower; sideways these are the left and right lists.
      if (drag.moved) {
        left_->widget()->setGeometry(toPixels(drag.upper, tpp));
        splitterV_->setGeometry(toPixels(drag.splitter, tpp));
        right_->widget()->setGeometry(toPixels(drag.lower, tpp));
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

void searchstock::InintCaption() {
  if (hostapi::ToolButton* lm = strip_.button(QStringLiteral("tlbLM"))) {
    lm->style = hostapi::tbrDropdown;
    lm->menus = {{QStringLiteral("tlbLeft"), modsvc::hostText("Wareside.Pickgrid.SearchStock.Menu.LeftColumns")},
                 {QStringLiteral("tlbRight"), modsvc::hostText("Wareside.Pickgrid.SearchStock.Menu.RightColumns")}};
    lm->toolTip = lm->caption;
  }
  toolbar_->SetToolbar(strip_);
  toolbar_->SetDisplayStyle(1);
  toolbar_->Refresh();
}

void searchstock::Init(const hostapi::VelaLogin* login) {
  // Without a login nothing changes and the host is not told to load.
  if (!login) return;
  cAccName = login->cAccName();
  cUserId = login->cUserId();
  cUserName = login->cUserName();
  KoDbName = login->KoDbName();
  login_ = login;
  // Called after the fields are set, so the host can already read them.
  host().InitData();
}

void searchstock::SetLeftDom(const QVariant& oDom) {
  if (oDom.userType() == qMetaTypeId<xml::DomDocument>())
    left_->SetListDom(oDom.value<xml::DomDocument>());
  else if (oDom.userType() == qMetaTypeId<db::Recordset*>())
    left_->SetVchLstRst(oDom.value<db::Recordset*>());
  else
    return;
  // Reached only when a list was loaded; other types leave both list and kept value as they were.
  // For a recordset this keeps just the pointer, not ownership.
  kept_ = oDom;
}

QString searchstock::LeftTextMatrix(int Row, const QVariant& sIndex) const {
  return left_->TextMatrix(Row, columnOf(sIndex));
}
QString searchstock::RightTextMatrix(int Row, const QVariant& sIndex) const {
  return right_->TextMatrix(Row, columnOf(sIndex));
}
void searchstock::setLeftTextMatrix(int Row, const QVariant& sIndex, const QVariant& value) {
  left_->setTextMatrix(Row, columnOf(sIndex), value.toString());
}
void searchstock::setRightTextMatrix(int Row, const QVariant& sIndex, const QVariant& value) {
  right_->setTextMatrix(Row, columnOf(sIndex), value.toString());
}

void searchstock::OnCommand(int /*enumType*/, const QString& buttonId, const QString& menuId) {
  const SearchstockCommandPlan plan = planSearchstockCommand(buttonId, menuId);
  switch (plan.command) {
    case SearchstockCommand::None:
      break;
    case SearchstockCommand::Exit:
      host().btnExitClick();
      break;
    case SearchstockCommand::Help: {
      // Help is the window's F1, for whatever help the window offers.
      QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
      // sendEvent delivers before it returns, so the key event can live on the stack.
      QApplication::sendEvent(window(), &press);
      break;
    }
    case SearchstockCommand::Ok:
      host().btnOkClick();
      break;
    case SearchstockCommand::MakeVouch:
      host().btnMakeVouchClick();
      break;
    case SearchstockCommand::Sel:
      host().btnSelClick();
      break;
    case SearchstockCommand::UnSel:
      host().btnUnSelClick();
      break;
    case SearchstockCommand::ColumnSetting:
      // A command arrives from the toolbar's own event: a failing service is
      // told to the clerk, not thrown through the event loop.
      try {
        auto service = com::create<hostapi::ColumnSetService>(QStringLiteral("VelaColset.clsColSet"));
        service->init(KoDbName, cUserId);
        service->setColMode(plan.colSetKey);
        Mode = service->ShowSetting(this);
      } catch (const std::exception& error) {
        modsvc::showMessage(QString::fromUtf8(error.what()), ui::Critical, QString());
        // Leaves the switch, so a Mode of 1 left from an earlier call cannot trigger the host call
        // below.
        break;
      }
      if (Mode == 1) host().btnLmClick(plan.lmIndex);
      break;
  }
}

}  // namespace pickgrid
