// RefMakeVouchOfNq's toolbar: binding the strip to the host toolbar, the page
// buttons, and the commands the control handles before the form hears them.

#include "pickgrid/ref_make_vouch_of_nq.h"

#include "common/module/messages.h"
#include "common/module/pass_over.h"
#include "common/module/texts.h"
#include "hostapi/colset.h"
#include "hostapi/services.h"
#include "hostapi/text.h"
#include "pickgrid/sum_paging.h"
#include "pickgrid/toolbar_buttons.h"
#include "platform/com/object.h"
#include "platform/ui/services.h"

#include <QApplication>
#include <QDate>
#include <QFrame>
#include <QKeyEvent>
#include <QMenu>

#include <exception>
#include <optional>

namespace pickgrid {

namespace {

// A database fault met by a step the control passes over, in its box.
auto faultBox(RefMakeVouchOfNq& control) {
  return [&control](const db::Error& fault) { control.MsgBox(QString::fromUtf8(fault.what()), ui::Critical); };
}

}  // namespace

QString RefMakeVouchOfNq::resText(const QString& key) const { return modsvc::text(key, languageId_); }

int RefMakeVouchOfNq::MsgBox(const QString& text, int buttons) {
  return modsvc::showMessage(text, buttons, resText(QString::fromLatin1(modsvc::kMessageTitleKey)));
}

void RefMakeVouchOfNq::bindToolbar() {
  showStrip();
  toolbar_->SetDisplayStyle(1);
  toolbar_->widget()->show();
  toolbar_->Refresh();
}

// The host toolbar takes a copy of the strip, so a button the control
// disabled would come back enabled each time the strip is shown anew.
void RefMakeVouchOfNq::showStrip() {
  setOwnPictures(*toolbar_);
  toolbar_->SetImageList(imageList_);
  toolbar_->SetToolbar(hostStrip(strip_));
  for (const auto& [key, enabled] : buttonEnabled_) toolbar_->SetButtonEnable(buttonIndex(strip_, key), enabled);
}

void RefMakeVouchOfNq::setButtonEnabled(const QString& key, bool enabled) {
  buttonEnabled_[key] = enabled;
  toolbar_->SetButtonEnable(buttonIndex(strip_, key), enabled);
}

void RefMakeVouchOfNq::UpdateToolbar() {
  const PageButtons states = pageButtonStates(pageCount_, currentPage_);
  setButtonEnabled(QStringLiteral("tlbPrevious"), states.previous);
  setButtonEnabled(QStringLiteral("tlbFirst"), states.first);
  setButtonEnabled(QStringLiteral("tlbNext"), states.next);
  setButtonEnabled(QStringLiteral("tlbLast"), states.last);
}

void RefMakeVouchOfNq::SetFilterOne() {
  setFilterOne(strip_);
  showStrip();
  toolbar_->Refresh();
}

void RefMakeVouchOfNq::AddButtonMenu(int button, int index, const QString& key, const QString& text) {
  if (button < 1 || button > static_cast<int>(strip_.size())) return;
  std::vector<ToolbarMenuItem>& menu = strip_[static_cast<std::size_t>(button - 1)].menu;
  const auto at =
      index >= 1 && static_cast<std::size_t>(index) <= menu.size() + 1 ? menu.begin() + (index - 1) : menu.end();
  menu.insert(at, ToolbarMenuItem{key, text});
  showStrip();
  toolbar_->Refresh();
}

void RefMakeVouchOfNq::SetIsList() {
  setIsList(strip_);
  showStrip();
  toolbar_->Refresh();
  list(ListKind::Body).hide();
  splitters_[kSplitter]->hide();
  splitters_[kSplitter]->setProperty("tag", QStringLiteral("N"));
  applyGeometry();
}

// The list commands of the toolbar and of the head-or-body pop-up.
void RefMakeVouchOfNq::listCommand(ToolbarAction action, hostapi::VouchList& g) {
  switch (action) {
    case ToolbarAction::Locate:
      g.Locate(true);
      break;
    case ToolbarAction::Export:
      if (g.rows() > 1)
        g.VchLstPrintToFile();
      else
        MsgBox(resText(QStringLiteral("Vela.ST.QsCONTROL.frmmakevouchselect.00639")), ui::Critical);
      break;
    case ToolbarAction::Preview:
      if (g.rows() > 1) {
        g.SetPrintOtherInfo(previewFooter(cAccName, cUserName,
                                          resText(QStringLiteral("Vela.ST.QsCONTROL.frmmakevouchselect.00621")),
                                          resText(QStringLiteral("Vela.ST.QsCONTROL.frmmakevouchselect.00624")),
                                          QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
        g.VchLstPreview();
      } else {
        MsgBox(resText(QStringLiteral("Vela.ST.QsCONTROL.frmmakevouchselect.00627")), ui::Critical);
      }
      break;
    case ToolbarAction::Print:
      g.VchLstPrint();
      break;
    default:
      break;
  }
}

void RefMakeVouchOfNq::OnCommand(int enumType, const QString& buttonId, const QString& menuId) {
  // The control's own step never keeps the command from the form; a database
  // fault in it is shown, not passed over.
  const auto command = [&] {
    const ToolbarCommandPlan plan = planToolbarCommand(buttonId, menuId, IsBS);
    hostapi::VouchList& g = grid(plan.list);
    switch (plan.action) {
      case ToolbarAction::None:
        break;
      case ToolbarAction::PressHelpKey:
        // To the window holding the button: the menu it was chosen from may
        // still hold the activation when the command comes.
        if (QWidget* window = this->window()) {
          QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
          QApplication::sendEvent(window, &press);
        }
        break;
      case ToolbarAction::SelectBodyAll:
        SelectBodyAll();
        break;
      case ToolbarAction::HeadSumRefresh:
        sumHandling(ListKind::Head);
        break;
      case ToolbarAction::HeadSumRefreshWhenHeadItemEnabled:
        // The strip's menu items are always enabled.
        sumHandling(ListKind::Head);
        break;
      case ToolbarAction::Locate:
      case ToolbarAction::Export:
      case ToolbarAction::Preview:
      case ToolbarAction::Print:
        listCommand(plan.action, g);
        break;
      case ToolbarAction::ColumnSetting: {
        auto service = com::create<hostapi::ColumnSetService>(QStringLiteral("VelaColset.clsColSet"));
        service->init(KoDbName, cUserId);
        service->setColMode(columnSetKey(colSet_[plan.lmIndex]));
        Mode = service->ShowSetting(this);
        if (Mode == 1) host().btnLmClick(plan.lmIndex);
        break;
      }
    }
  };
  modsvc::passOverOrShow(command, faultBox(*this));
  // A page button moves the page; the form then loads the head rows of the
  // page the control shows.
  if (const std::optional<int> page = pageAfterButton(buttonId, currentPage_, pageCount_)) {
    currentPage_ = *page;
    UpdateToolbar();
  }
  host().ButtonOnCommand(QVariant(enumType), buttonId, menuId);
  host().onButtonClick(buttonKey(buttonId, menuId), sErr_);
}

void RefMakeVouchOfNq::OnPreCommand(int enumType, const QString& buttonId, const QString& menuId) {
  if (!IsBS) {
    host().ButtonOnPreCommand(QVariant(enumType), buttonId, menuId);
    return;
  }
  // IsBS mode: the clerk chooses the head or the body list in a pop-up under
  // the button; the choice runs the button's command on that list.
  preCommand_ = {enumType, buttonId, menuId};
  if (fs_ == nullptr) {
    fs_ = new QMenu(this);
    fs_->setObjectName(QStringLiteral("fs"));
    for (const bool father : {true, false}) {
      QAction* item = fs_->addAction(QString());
      item->setObjectName(father ? QStringLiteral("father") : QStringLiteral("sun"));
      connect(item, &QAction::triggered, this, [this, father] { popupChoice(father); });
    }
  }
  const QList<QAction*> items = fs_->actions();
  items[0]->setText(resText(QStringLiteral("Vela.pu.prjpu860.02569")));
  items[1]->setText(resText(QStringLiteral("Vela.pu.prjpu860.01549")));
  toolbar_->cancelDropDown();
  const hostapi::ButtonGeometry at = toolbar_->buttonGeometry(buttonId);
  fs_->popup(toolbar_->widget()->mapToGlobal(QPoint(at.left, at.top + at.height)));
}

void RefMakeVouchOfNq::popupChoice(bool father) {
  const PopupPlan plan = planPopupChoice(preCommand_.buttonId, father);
  // As with the toolbar's commands, the form hears of the choice anyway.
  const auto choice = [&] {
    switch (plan.action) {
      case PopupAction::None:
        break;
      case PopupAction::SelectHeadAll:
        SelectHeadAll();
        break;
      case PopupAction::UnSelectHeadAll:
        unSelectAll(ListKind::Head);
        break;
      case PopupAction::SelectBodyAndResult:
        SelectBodyAll();
        SelectResultAll();
        break;
      case PopupAction::UnSelectBodyAndResult:
        unSelectAll(ListKind::Body);
        unSelectAll(ListKind::Result);
        break;
      case PopupAction::Locate:
        listCommand(ToolbarAction::Locate, grid(plan.list));
        break;
      case PopupAction::Export:
        listCommand(ToolbarAction::Export, grid(plan.list));
        break;
      case PopupAction::Preview:
        listCommand(ToolbarAction::Preview, grid(plan.list));
        break;
      case PopupAction::Print:
        listCommand(ToolbarAction::Print, grid(plan.list));
        break;
    }
  };
  modsvc::passOverOrShow(choice, faultBox(*this));
  host().ButtonOnCommand(QVariant(1), preCommand_.buttonId, plan.menuId);
}

}  // namespace pickgrid
