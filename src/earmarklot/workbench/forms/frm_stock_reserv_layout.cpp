// The workbench's band layout on its widgets: the layout model holds every
// place in twips and the widgets mirror it; the window's resize, the
// show-detail box and the toolbar binding.

#include "earmarklot/workbench/forms/frm_stock_reserv_form.h"

#include "earmarklot/mod_public.h"
#include "earmarklot/session.h"
#include "earmarklot/workbench/portal_toolbar.h"
#include "hostapi/host_helper.h"
#include "hostapi/login.h"
#include "hostapi/services.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <stdexcept>

namespace earmarklot {
namespace {

using layout::Ctl;
constexpr double kTwips = layout::kTwipsPerPixel;
// The gap the design keeps between neighbouring controls of a row.
constexpr double kRowGap = 120;

// Toolbar1's clicks, handed on to the form's dispatcher.
class Toolbar1Events final : public hostapi::CommonToolbarEvents {
 public:
  explicit Toolbar1Events(StockReservForm& form) : form_(form) {}
  void ButtonClick(const hostapi::ToolButton& button) override {
    form_.guard([&] {
      if (form_.toolbar1Heard) form_.toolbar1Heard(button.key, QString());
      form_.ButtonClick(button.key);
    });
  }
  void ButtonMenuClick(const hostapi::ToolButton& button, const hostapi::ButtonMenu& menu) override {
    form_.guard([&] {
      if (form_.toolbar1Heard) form_.toolbar1Heard(button.key, menu.key);
      form_.ButtonMenuClick(button.key, menu.key);
    });
  }

 private:
  StockReservForm& form_;
};

// The width a caption, radio or check box needs for its text, in twips (0
// for other controls); push buttons count only when asked for.
double neededWidth(QWidget* w, bool buttons = false) {
  const bool captioned = qobject_cast<QLabel*>(w) || qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w);
  if (captioned || (buttons && qobject_cast<QPushButton*>(w))) return w->sizeHint().width() * kTwips;
  return 0;
}

}  // namespace

void StockReservForm::bindToolbar() {
  if (!toolbar1Events_) {
    toolbar1Events_ = std::make_shared<Toolbar1Events>(*this);
    toolbar1_.setEvents(toolbar1Events_.get());
  }
  const std::shared_ptr<hostapi::QsLogin>& login = session().g_oLogin;
  if (!login) throw std::runtime_error("the reservation has no login");
  hostapi::hostHelper().InitToolbar(*login, profile_.listId, toolbar1_, *CTBCtrl1_);
  CommonToolbarButtons buttons(toolbar1_);
  InitPortalToolbar(buttons, QString());
  toolbar1_.RefreshHost();
}

void StockReservForm::refreshLayoutInputs() {
  const Session& s = session();
  layout_.releaseMode = IsRelease();
  layout_.forMO = s.g_bForMO;
  layout_.english =
      s.g_oLogin && s.g_oLogin->OldLogin() && layout::isEnglishRegion(s.g_oLogin->OldLogin()->LanguageRegion());
  // The host toolbar is as high as it shows its buttons.
  layout_[Ctl::CTBCtrl1].rect.height = CTBCtrl1_->widget()->sizeHint().height() * kTwips;
  if (!window_->isMinimized()) {
    layout_[Ctl::Form].rect.width = window_->width() * kTwips;
    layout_[Ctl::Form].rect.height = window_->height() * kTwips;
    layout_.formOuterWidth = window_->frameGeometry().width() * kTwips;
    layout_[Ctl::CTBCtrl1].rect.width = layout_[Ctl::Form].rect.width;
  }
}

void StockReservForm::Form_Resize() {
  refreshLayoutInputs();
  if (window_->isMinimized())
    layout::windowResized(layout_, 0, 0, 0);
  else
    layout::windowResized(layout_, layout_[Ctl::Form].rect.width, layout_[Ctl::Form].rect.height,
                          layout_.formOuterWidth);
  applyLayout();
}

void StockReservForm::ChkMx_Click() {
  refreshLayoutInputs();
  const int value = checkBox("ChkMx").Value();
  // The stored height is read only when the box is ticked, and only by a
  // kind that keeps its layout.
  const bool registry = profile_.layoutInRegistry;
  const QString stored = value == 1 && registry
                             ? GetRegString(QString::fromLatin1(kLayoutKeyPath), QStringLiteral("midheight"))
                             : QString();
  const std::optional<QString> toStore = layout::ChkMx_Click(layout_, value, stored);
  if (toStore && registry) SaveRegString(QString::fromLatin1(kLayoutKeyPath), QStringLiteral("midheight"), *toStore);
  applyLayout();
}

void StockReservForm::fitCaptions() {
  // The due-date strip holds its caption, date and button in a row.
  const double dateStrip = 60 + neededWidth(control(QStringLiteral("KoLabel4"))) + 60 + 1500 + 60 +
                           std::max(750.0, neededWidth(control(QStringLiteral("BtnDvDate")), true)) + 60;
  layout::setWidth(layout_, Ctl::picDateSet, std::max(layout_[Ctl::picDateSet].rect.width, dateStrip));
  // The box over the allocation rows keeps to the grid's right edge.
  layout::setWidth(layout_, Ctl::ChkShowAll,
                   std::max(layout_[Ctl::ChkShowAll].rect.width, neededWidth(control(QStringLiteral("ChkShowAll")))));
  // The show-zero strips are as high as their boxes need, and the grids
  // start below them.
  const double strip =
      std::max(layout::kBottomStripHeight, control(QStringLiteral("KoCheckBoxJG"))->sizeHint().height() * kTwips);
  for (const Ctl c : {Ctl::PictureJG, Ctl::KoCheckBoxJG, Ctl::PictureFP, Ctl::KoCheckBoxFP, Ctl::ChkShowAll})
    layout::setHeight(layout_, c, strip);
  // A row of controls from a left edge: each at least as wide as its
  // caption needs, the design's gap after it.
  auto flow = [this](double left, std::initializer_list<Ctl> row, bool gaps, bool buttons = false) {
    for (const Ctl c : row) {
      if (!layout_[c].visible) continue;  // a control the kind has not takes no room
      const double width =
          std::max(layout_[c].rect.width, neededWidth(control(QString::fromLatin1(layout::nameOf(c))), buttons));
      layout::move(layout_, c, left, layout_[c].rect.top, width);
      left = layout_[c].rect.right() + (gaps ? kRowGap : 0);
    }
    return left;
  };
  // The step bar: each button as wide as its caption needs, the next after
  // it; in English the last two stand past the band's collapse button.
  flow(layout_[Ctl::AllStepButton].rect.left,
       {Ctl::AllStepButton, Ctl::SigleStepButton, Ctl::EndStepButton, Ctl::ctlCommandButton1}, true, true);
  if (layout_.english) {
    layout::englishStepBar(layout_);
    return;  // the English layout gives its own widths and rows
  }
  // The condition strip: a caption and its box touch; a gap before the next.
  double left = layout_[Ctl::KoLabel1].rect.left;
  for (const auto& group : {std::initializer_list<Ctl>{Ctl::KoLabel1, Ctl::sBomDate},
                            std::initializer_list<Ctl>{Ctl::KoLabel2, Ctl::tWHCode, Ctl::cmdwh},
                            std::initializer_list<Ctl>{Ctl::KoLabel3, Ctl::BomStep}})
    if (const double right = flow(left, group, false); right != left) left = right + kRowGap;
  layout::setLeft(layout_, Ctl::picOperate, left + 60);
  // The operation strip: the radios in one column, the boxes in the next.
  const double radios = std::max(flow(layout_[Ctl::rReserve].rect.left, {Ctl::rReserve}, true),
                                 flow(layout_[Ctl::rFree].rect.left, {Ctl::rFree}, true));
  const double boxes = std::max(flow(radios, {Ctl::ChkNl}, true), flow(radios, {Ctl::ChkMx}, true));
  layout::setWidth(layout_, Ctl::picOperate, std::max(layout_[Ctl::picOperate].rect.width, boxes));
}

void StockReservForm::applyLayout() {
  for (int i = static_cast<int>(Ctl::CTBCtrl1); i < layout::kControlCount; ++i) {
    const Ctl c = static_cast<Ctl>(i);
    const auto found = controls_.find(QString::fromLatin1(layout::nameOf(c)).toLower());
    if (found == controls_.end()) continue;
    found->second->setGeometry(layout::widgetGeometry(layout_, c));
    found->second->setVisible(layout_[c].visible);
  }
  control(QStringLiteral("KoFrmCaption1"))->setGeometry(0, 0, 0, 0);
  // Inside the due-date strip: caption, date, button.
  const int rowHeight = control(QStringLiteral("picDateSet"))->height();
  int x = 4;
  for (const auto& [name, fixed] : {std::pair{"KoLabel4", 0}, std::pair{"EdtDvDate", 100}, std::pair{"BtnDvDate", 0}}) {
    QWidget* w = control(QString::fromLatin1(name));
    const int width = fixed > 0 ? fixed : std::max(50, w->sizeHint().width());
    w->setGeometry(x, 1, width, std::max(0, rowHeight - 2));
    x += width + 4;
  }
  // The strips that lie over a grid's upper edge stay in front of it.
  for (const char* name : {"picDateSet", "PictureJG", "PictureFP", "ChkShowAll"})
    control(QString::fromLatin1(name))->raise();
}

}  // namespace earmarklot
