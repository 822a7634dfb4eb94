// The switch between reserve and release mode: the radio that becomes
// chosen filters the orders again for its mode; a cancelled filter puts the
// radios back without a second filter dialog.

#include "earmarklot/workbench/forms/frm_stock_reserv_form.h"

#include "common/module/texts.h"
#include "earmarklot/session.h"
#include "hostapi/host_helper.h"
#include "hostapi/login.h"
#include "hostapi/services.h"

#include <QAbstractButton>
#include <QWidget>

#include <functional>
#include <stdexcept>

namespace earmarklot {
namespace {

using layout::Ctl;

QString text(const char* key) { return modsvc::hostText(key); }

class ClickHandler final : public hostapi::ControlClickEvents {
 public:
  explicit ClickHandler(std::function<void()> click) : click_(std::move(click)) {}
  void Click() override { click_(); }

 private:
  std::function<void()> click_;
};

}  // namespace

void StockReservForm::buildModeControls(QWidget* operate) {
  auto add = [this](QWidget* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    controls_[QString::fromLatin1(name).toLower()] = w;
  };
  hostapi::KoRadio* reserve = hostapi::createKoRadio(operate);
  add(reserve->widget(), "rReserve");
  reserve->setCaption(QStringLiteral("预留"));
  reserve->setValue(true);
  hostapi::KoCheckBox* borrow = hostapi::createKoCheckBox(operate);
  add(borrow->widget(), "ChkNl");
  borrow->setCaption(QStringLiteral("挪料"));
  hostapi::KoRadio* release = hostapi::createKoRadio(operate);
  add(release->widget(), "rFree");
  release->setCaption(QStringLiteral("释放"));
  hostapi::KoCheckBox* detail = hostapi::createKoCheckBox(operate);
  add(detail->widget(), "ChkMx");
  detail->setCaption(QStringLiteral("显示明细"));

  auto wire = [this](auto* control, void (StockReservForm::*handler)()) {
    auto events = std::make_shared<ClickHandler>([this, handler] { guard([this, handler] { (this->*handler)(); }); });
    control->setEvents(events.get());
    clickEvents_.push_back(std::move(events));
  };
  wire(reserve, &StockReservForm::rReserve_Click);
  wire(release, &StockReservForm::rFree_Click);
  wire(detail, &StockReservForm::ChkMx_Click);
}

hostapi::KoRadio& StockReservForm::radio(const char* name) const {
  auto* r = dynamic_cast<hostapi::KoRadio*>(control(QString::fromLatin1(name)));
  if (!r) throw std::logic_error(std::string("the workbench's ") + name + " is no host radio");
  return *r;
}

hostapi::KoCheckBox& StockReservForm::checkBox(const char* name) const {
  auto* b = dynamic_cast<hostapi::KoCheckBox*>(control(QString::fromLatin1(name)));
  if (!b) throw std::logic_error(std::string("the workbench's ") + name + " is no host check box");
  return *b;
}

// The opening entry shows the order filter again for the mode the radios
// now hold, replaces the data source and refills this workbench.
void StockReservForm::filterAgain() {
  Session& s = session();
  if (!s.g_oLogin || !s.g_oLogin->OldLogin()) throw std::runtime_error("the reservation has no login");
  // An entry that stops before its filter dialog has confirmed nothing.
  s.g_bFilterOk = false;
  if (filterAgainHook) {
    filterAgainHook();
    return;
  }
  if (!showFilterAgain) throw std::runtime_error("the workbench has no entry to filter again through");
  QString kind = s.g_cOrderType;
  showFilterAgain(s.g_oLogin->OldLogin(), kind);
  s.g_cOrderType = kind;
}

void StockReservForm::rFree_Click() {
  if (m_bSkipModeClick) {
    m_bSkipModeClick = false;
    return;
  }
  if (!radio("rFree").Value()) return;
  Session& s = session();
  s.g_bReserveMode = false;
  checkBox("ChkNl").setEnabled(false);
  checkBox("ChkMx").setEnabled(false);
  filterAgain();
  if (s.g_bFilterOk) {
    static_cast<QAbstractButton*>(control(QStringLiteral("AllStepButton")))
        ->setText(modsvc::hostText(profile_.releaseStepCaptionKey));
    static_cast<QAbstractButton*>(control(QStringLiteral("SigleStepButton")))->setText(text("Vela.ST.V870.00429"));
    layout::setVisible(layout_, Ctl::EndStepButton, false);
    showModeCaption(true);
    fitCaptions();
    refreshLayoutInputs();
    // The middle band takes the height below the condition strip and the
    // top band, less the lower bar's.
    const double height = layout_[Ctl::Form].rect.height - layout_[Ctl::CTBCtrl1].rect.height -
                          layout_[Ctl::picwhere].rect.height - layout_[Ctl::picMidBottom].rect.height -
                          (layout_[Ctl::picTop].visible ? layout_[Ctl::picTop].rect.height : 0.0) - 100;
    layout::setHeight(layout_, Ctl::picMid, height);
    for (const Ctl c : {Ctl::picMidBottom, Ctl::picbottom, Ctl::picDateSet, Ctl::ChkMx})
      layout::setVisible(layout_, c, false);
    applyLayout();
  } else {
    m_bSkipModeClick = true;
    s.g_bReserveMode = true;
    radio("rFree").setValue(false);
    radio("rReserve").setValue(true);
    checkBox("ChkNl").setEnabled(true);
    checkBox("ChkMx").setEnabled(true);
  }
}

void StockReservForm::rReserve_Click() {
  if (m_bSkipModeClick) {
    m_bSkipModeClick = false;
    return;
  }
  if (!radio("rReserve").Value()) return;
  Session& s = session();
  checkBox("ChkMx").setEnabled(true);
  checkBox("ChkNl").setValue(0);
  checkBox("ChkNl").setEnabled(true);
  s.g_bReserveMode = true;
  filterAgain();
  if (s.g_bFilterOk) {
    static_cast<QAbstractButton*>(control(QStringLiteral("AllStepButton")))
        ->setText(modsvc::hostText(profile_.reserveStepCaptionKey));
    static_cast<QAbstractButton*>(control(QStringLiteral("SigleStepButton")))->setText(text("Vela.ST.V870.00431"));
    // The bands the release took away come back (the show-detail box's
    // click below decides on them where the kind has the box).
    for (const Ctl c : {Ctl::EndStepButton, Ctl::ChkMx, Ctl::picDateSet, Ctl::picMidBottom, Ctl::picbottom})
      layout::setVisible(layout_, c, true);
    hideAbsentControls();
    showModeCaption(false);
    fitCaptions();
    ChkMx_Click();
  } else {
    m_bSkipModeClick = true;
    radio("rReserve").setValue(false);
    checkBox("ChkNl").setEnabled(false);
    // The release mode's state again: the (hidden) show-detail box too.
    checkBox("ChkMx").setEnabled(false);
    s.g_bReserveMode = false;
    radio("rFree").setValue(true);
  }
}

}  // namespace earmarklot
