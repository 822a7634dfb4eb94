// The collapse buttons and the splitter bars on the workbench's widgets: the
// rules live in the layout model (workbench_collapse.h); here the buttons'
// clicks and the bars' mouse events reach them, and the widgets take the
// places they give after every step.

#include "earmarklot/workbench/forms/frm_stock_reserv_form.h"

#include "earmarklot/session.h"

#include <QAbstractButton>
#include <QDialog>
#include <QEvent>
#include <QMouseEvent>
#include <QObject>
#include <QWidget>

#include <stdexcept>

namespace earmarklot {
namespace {

using layout::Ctl;

// The mouse buttons and shift keys as the bars' events number them.
int buttonCode(Qt::MouseButtons buttons) {
  int code = 0;
  if (buttons & Qt::LeftButton) code |= 1;
  if (buttons & Qt::RightButton) code |= 2;
  if (buttons & Qt::MiddleButton) code |= 4;
  return code;
}

int shiftCode(Qt::KeyboardModifiers modifiers) {
  int code = 0;
  if (modifiers & Qt::ShiftModifier) code |= 1;
  if (modifiers & Qt::ControlModifier) code |= 2;
  if (modifiers & Qt::AltModifier) code |= 4;
  return code;
}

// Hands a bar's mouse press, move and release to the form, in twips inside
// the bar's client area.
class BarMouse final : public QObject {
 public:
  BarMouse(StockReservForm& form, QString bar, double border, QObject* parent)
      : QObject(parent), form_(form), bar_(std::move(bar)), border_(border) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
      return QObject::eventFilter(watched, event);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const double x = mouse->position().x() * layout::kTwipsPerPixel - border_;
    const double y = mouse->position().y() * layout::kTwipsPerPixel - border_;
    // A release reports the buttons still held: the one released counts.
    const int button =
        buttonCode(type == QEvent::MouseButtonRelease ? mouse->button() : mouse->buttons() | mouse->button());
    const int shift = shiftCode(mouse->modifiers());
    form_.guard([&] {
      if (type == QEvent::MouseButtonPress)
        form_.BarMouseDown(bar_, button, shift, x, y);
      else if (type == QEvent::MouseMove)
        form_.BarMouseMove(bar_, button, shift, x, y);
      else
        form_.BarMouseUp(bar_, button, shift, x, y);
    });
    return true;
  }

 private:
  StockReservForm& form_;
  QString bar_;
  double border_;
};

}  // namespace

void StockReservForm::wireCollapse() {
  const std::pair<const char*, void (StockReservForm::*)()> clicks[] = {
      {"cmdmidtop", &StockReservForm::cmdmidtop_Click},
      {"cmdmidtopdown", &StockReservForm::cmdmidtopdown_Click},
      {"cmdPicbottom", &StockReservForm::cmdPicbottom_Click},
      {"cmdPicbottomDown", &StockReservForm::cmdPicbottomDown_Click},
      {"cmdTopLeft", &StockReservForm::cmdTopLeft_Click},
      {"cmdtopright", &StockReservForm::cmdtopright_Click},
      {"cmdbottomLeft", &StockReservForm::cmdbottomLeft_Click},
      {"cmdbottomRight", &StockReservForm::cmdbottomRight_Click},
  };
  for (const auto& [name, handler] : clicks) {
    auto* button = qobject_cast<QAbstractButton*>(control(QString::fromLatin1(name)));
    if (!button) throw std::logic_error(std::string("the workbench's ") + name + " is no button");
    QObject::connect(button, &QAbstractButton::clicked, window_,
                     [this, handler = handler] { guard([this, handler] { (this->*handler)(); }); });
  }
  for (const Ctl bar : {Ctl::pictopmid, Ctl::picbottommid, Ctl::picmidtop, Ctl::picMidBottom}) {
    const QString name = QString::fromLatin1(layout::nameOf(bar));
    QWidget* w = control(name);
    w->installEventFilter(new BarMouse(*this, name, layout_[bar].border, w));
  }
  // A workbench opened for production-order lines ends every resize with
  // its top band collapsed.
  layout_.collapseTopBand = [this](layout::LayoutState& s) { layout::cmdmidtop_Click(s, session().g_bReserveMode); };
}

void StockReservForm::cmdmidtop_Click() {
  refreshLayoutInputs();
  layout::cmdmidtop_Click(layout_, session().g_bReserveMode);
  applyLayout();
}

void StockReservForm::cmdmidtopdown_Click() {
  layout::cmdmidtopdown_Click(layout_);
  applyLayout();
}

void StockReservForm::cmdPicbottom_Click() {
  layout::cmdPicbottom_Click(layout_);
  applyLayout();
}

void StockReservForm::cmdPicbottomDown_Click() {
  layout::cmdPicbottomDown_Click(layout_);
  applyLayout();
}

void StockReservForm::cmdTopLeft_Click() {
  layout::cmdTopLeft_Click(layout_);
  applyLayout();
}

void StockReservForm::cmdtopright_Click() {
  layout::cmdtopright_Click(layout_);
  applyLayout();
}

void StockReservForm::cmdbottomLeft_Click() {
  layout::cmdbottomLeft_Click(layout_);
  applyLayout();
}

void StockReservForm::cmdbottomRight_Click() {
  layout::cmdbottomRight_Click(layout_);
  applyLayout();
}

layout::Ctl StockReservForm::splitterBar(const QString& name) const {
  const std::optional<Ctl> bar = layout::controlNamed(name);
  if (!bar || !layout::isSplitterBar(*bar)) throw std::invalid_argument("no splitter bar " + name.toStdString());
  return *bar;
}

void StockReservForm::BarMouseDown(const QString& bar, int button, int shift, double x, double y) {
  const Ctl c = splitterBar(bar);
  layout::barMouseDown(drag_, c, button, shift, x, y);
  // The moves and the release come to this bar wherever the pointer goes.
  control(bar)->grabMouse();
}

void StockReservForm::BarMouseMove(const QString& bar, int button, int shift, double x, double y) {
  layout::barMouseMove(layout_, drag_, splitterBar(bar), button, shift, x, y);
  applyLayout();
}

void StockReservForm::BarMouseUp(const QString& bar, int button, int shift, double x, double y) {
  layout::barMouseUp(drag_, splitterBar(bar), button, shift, x, y);
  control(bar)->releaseMouse();
}

}  // namespace earmarklot
