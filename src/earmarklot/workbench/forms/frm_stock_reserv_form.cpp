// The workbench's window: its controls by their design names, the toolbar
// behind the host toolbar, the placement of the bands, the guard every
// handler runs through, and the maker the entry class uses.

#include "earmarklot/workbench/forms/frm_stock_reserv_form.h"

#include "common/module/pass_over.h"
#include "common/module/texts.h"
#include "earmarklot/mod_public.h"
#include "earmarklot/session.h"
#include "earmarklot/workbench/portal_toolbar.h"
#include "hostapi/help.h"
#include "hostapi/host_helper.h"
#include "hostapi/services.h"
#include "hostapi/vouch_list.h"
#include "platform/com/object.h"
#include "platform/ui/services.h"
#include "platform/values/values.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

#include <stdexcept>

namespace earmarklot {
namespace {

QString text(const char* key) { return modsvc::hostText(key); }

// The workbench's own commands, as it designs them: key, caption key, style.
struct DesignedButton {
  const char* key;
  const char* captionKey;
  int style;
};
constexpr DesignedButton kButtons[] = {
    {"tlbPrint", "Wareside.Earmarklot.Workbench.Print", hostapi::tbrDefault},
    {"tlbPre", "Wareside.Earmarklot.Workbench.Preview", hostapi::tbrDefault},
    {"tlbExport", "Wareside.Earmarklot.Workbench.Export", hostapi::tbrDefault},
    {"sep1", "", hostapi::tbrSeparator},
    {"tlbOK", "Vela.ST.V870.00447", hostapi::tbrDefault},
    {"tlbBatchPos", "Wareside.Earmarklot.Workbench.Auto", hostapi::tbrDefault},
    {"sep2", "", hostapi::tbrSeparator},
    {"tlbLocal", "Wareside.Earmarklot.Workbench.Locate", hostapi::tbrDefault},
    {"tlbSel", "Wareside.Earmarklot.Workbench.SelectAll", hostapi::tbrDefault},
    {"tlbUnsel", "Wareside.Earmarklot.Workbench.UnselectAll", hostapi::tbrDefault},
    {"tlbFilter", "Wareside.Earmarklot.Workbench.Filter", hostapi::tbrDefault},
    {"tlbRefresh", "Wareside.Earmarklot.Workbench.Refresh", hostapi::tbrDefault},
    {"sep3", "", hostapi::tbrSeparator},
    {"tlbLM", "Wareside.Earmarklot.Workbench.Columns", hostapi::tbrDefault},
    {"tlbFilterSetup", "Wareside.Earmarklot.Workbench.FilterSetup", hostapi::tbrDefault},
    {"tlbStock", "Wareside.Earmarklot.Workbench.Stock", hostapi::tbrDropdown},
    {"sep4", "", hostapi::tbrSeparator},
    {"tlbHelp", "Wareside.Earmarklot.Workbench.Help", hostapi::tbrDefault},
    {"tlbExit", "Wareside.Earmarklot.Workbench.Exit", hostapi::tbrDefault},
};

// Commands whose work this window does; the others stay disabled until
// theirs is built.
bool commandBuilt(const QString& lowerKey) {
  static const QStringList built = {"tlbok",     "tlbbatchpos", "tlblocal", "tlbsel",         "tlbunsel",
                                    "tlbfilter", "tlbrefresh",  "tlblm",    "tlbfiltersetup", "tlbhelp",
                                    "tlbexit",   "tlbprint",    "tlbpre",   "tlbexport",      "tlbstock"};
  return built.contains(lowerKey);
}

}  // namespace

// The top-level window: its show runs the load, its close the unload, F1
// the help, and its size changes place the bands again.
class StockReservForm::Window final : public QDialog {
 public:
  explicit Window(StockReservForm& form)
      : QDialog(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                             Qt::WindowCloseButtonHint),
        form_(&form) {}

  // The form has gone; the window waits for its deletion and hands nothing on.
  void forget() { form_ = nullptr; }

 protected:
  void showEvent(QShowEvent* event) override {
    if (form_) form_->guard([this] { form_->ensureLoaded(); });
    QDialog::showEvent(event);
  }
  void resizeEvent(QResizeEvent* event) override {
    QDialog::resizeEvent(event);
    if (form_) form_->guard([this] { form_->Form_Resize(); });
  }
  void changeEvent(QEvent* event) override {
    QDialog::changeEvent(event);
    // Minimising sends no resize: the layout hears of it here.
    if (form_ && event->type() == QEvent::WindowStateChange) form_->guard([this] { form_->Form_Resize(); });
  }
  void closeEvent(QCloseEvent* event) override {
    bool mayClose = true;
    if (form_ && !form_->unloaded_) form_->guard([&] { mayClose = form_->mayClose(); });
    if (!mayClose) {
      event->ignore();
      return;
    }
    QDialog::closeEvent(event);
    if (form_ && event->isAccepted() && !form_->unloaded_) form_->guard([this] { form_->Form_Unload(); });
  }
  void keyPressEvent(QKeyEvent* event) override {
    if (form_ && event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
      form_->guard([this] { form_->showHelp(); });
      return;
    }
    if (event->key() == Qt::Key_Escape) return;  // the workbench closes only by its exit or the close box
    QDialog::keyPressEvent(event);
  }

 private:
  StockReservForm* form_;
};

StockReservForm::StockReservForm(std::optional<WorkbenchProfile> profile, Session& state)
    : givenProfile_(std::move(profile)), state_(&state) {
  if (givenProfile_) profile_ = *givenProfile_;
  buildWindow();
}

StockReservForm::~StockReservForm() {
  for (auto& [name, list] : grids_) list->setEvents(nullptr);
  for (auto& [name, control] : controls_) {
    if (auto* radio = dynamic_cast<hostapi::KoRadio*>(control)) radio->setEvents(nullptr);
    if (auto* box = dynamic_cast<hostapi::KoCheckBox*>(control)) box->setEvents(nullptr);
  }
  if (window_) static_cast<Window*>(window_)->forget();
  // The window outlives the form until its deletion, and a progress form
  // shown meanwhile lets it take events (a box that loses the focus ends its
  // entry): the handlers its controls call through the window reach this
  // form no more.
  if (window_)
    for (QObject* control : window_->findChildren<QObject*>()) QObject::disconnect(control, nullptr, window_, nullptr);
  // The window may be inside its own event handler (a close that released
  // the last reference): it goes when the event has finished. Once the
  // application has ended there is nothing left to delete it with.
  if (window_ && QCoreApplication::instance()) window_->deleteLater();
}

Session& StockReservForm::session() const { return *state_; }

void StockReservForm::guard(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const modsvc::DatabaseFault& fault) {
    ShowMessage(fault.error().what(), ui::Critical);
  } catch (const std::exception& error) {
    ShowMessage(QString::fromUtf8(error.what()), ui::Critical);
  }
  if (afterHandler) afterHandler();
}

// ---- window structure ------------------------------------------------------

void StockReservForm::buildWindow() {
  window_ = new Window(*this);
  window_->setObjectName(QStringLiteral("frmStockReserv"));
  window_->setWindowTitle(QStringLiteral("整单预留"));
  window_->setSizeGripEnabled(true);
  window_->resize(1200, 700);

  auto named = [this](QWidget* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    controls_[QString::fromLatin1(name).toLower()] = w;
    return w;
  };
  auto picture = [&](QWidget* parent, const char* name) {
    auto* frame = new QFrame(parent);
    frame->setFrameShape(QFrame::NoFrame);
    return static_cast<QFrame*>(named(frame, name));
  };
  auto label = [&](QWidget* parent, const char* name, const char* caption) {
    return static_cast<QLabel*>(named(new QLabel(QString::fromUtf8(caption), parent), name));
  };
  auto button = [&](QWidget* parent, const char* name, const char* caption) {
    auto* b = static_cast<QPushButton*>(named(new QPushButton(QString::fromUtf8(caption), parent), name));
    b->setAutoDefault(false);
    return b;
  };
  auto check = [&](QWidget* parent, const char* name, const char* caption) {
    return static_cast<QCheckBox*>(named(new QCheckBox(QString::fromUtf8(caption), parent), name));
  };
  auto edit = [&](QWidget* parent, const char* name) {
    return static_cast<QLineEdit*>(named(new QLineEdit(parent), name));
  };
  auto list = [&](QWidget* parent, const char* name) {
    hostapi::VouchList* g = hostapi::createVouchList(parent);
    g->widget()->setObjectName(QString::fromLatin1(name));
    grids_[QString::fromLatin1(name).toLower()] = g;
    controls_[QString::fromLatin1(name).toLower()] = g->widget();
    return g;
  };

  CTBCtrl1_ = hostapi::createKoToolbar(window_);
  CTBCtrl1_->widget()->setObjectName(QStringLiteral("CTBCtrl1"));
  controls_[QStringLiteral("ctbctrl1")] = CTBCtrl1_->widget();
  named(new QLabel(window_), "KoFrmCaption1");

  // The condition strip.
  QFrame* where = picture(window_, "picwhere");
  label(where, "KoLabel1", "bom基准日期");
  edit(where, "sBomDate");
  label(where, "KoLabel3", "Bom级次");
  edit(where, "BomStep");
  label(where, "KoLabel2", "预留仓库范围");
  edit(where, "tWHCode");
  button(where, "cmdwh", "...");
  // The operation strip: mode radios and display boxes.
  QFrame* operate = picture(where, "picOperate");
  buildModeControls(operate);

  // The top band: order heads | order lines.
  QFrame* top = picture(window_, "picTop");
  list(picture(top, "picTopLeft"), "ListTopLeft");
  QFrame* topBar = picture(top, "pictopmid");
  topBar->setCursor(Qt::SizeHorCursor);
  button(topBar, "cmdTopLeft", "◀");
  button(topBar, "cmdtopright", "▶");
  list(picture(top, "picTopRight"), "ListtopRight");

  // The upper bar: steps, default order, band collapse.
  QFrame* midTop = picture(window_, "picmidtop");
  midTop->setCursor(Qt::SizeVerCursor);
  QObject::connect(button(midTop, "AllStepButton", "全阶预留"), &QPushButton::clicked, window_, [this] {
    guard([this] {
      ensureLoaded();
      AllStepButton_Click();
    });
  });
  button(midTop, "SigleStepButton", "单阶预留");
  button(midTop, "EndStepButton", "末阶预留");
  button(midTop, "ctlCommandButton1", "默认排序");
  button(midTop, "cmdmidtop", "▲");
  button(midTop, "cmdmidtopdown", "▼");

  // The middle band: due-date strip and the demand (or release) rows.
  QFrame* mid = picture(window_, "picMid");
  QFrame* dateSet = picture(mid, "picDateSet");
  dateSet->setAutoFillBackground(true);
  label(dateSet, "KoLabel4", "预留失效日期");
  edit(dateSet, "EdtDvDate");
  button(dateSet, "BtnDvDate", "确定")->setProperty("styleName", QStringLiteral("btn.content.titlebar"));
  list(mid, "ListMid");

  // The lower bar and the bottom band: stock rows | allocation rows.
  QFrame* midBottom = picture(window_, "picMidBottom");
  midBottom->setCursor(Qt::SizeVerCursor);
  button(midBottom, "cmdPicbottom", "▲");
  button(midBottom, "cmdPicbottomDown", "▼");
  QFrame* bottom = picture(window_, "picbottom");
  QFrame* bottomLeft = picture(bottom, "picbottomLeft");
  check(picture(bottomLeft, "PictureJG"), "KoCheckBoxJG", "显示建议预留量为0的记录");
  list(bottomLeft, "ListbottomLeft");
  QFrame* bottomBar = picture(bottom, "picbottommid");
  bottomBar->setCursor(Qt::SizeHorCursor);
  button(bottomBar, "cmdbottomLeft", "◀");
  button(bottomBar, "cmdbottomRight", "▶");
  QFrame* bottomRight = picture(bottom, "picbottomright");
  check(picture(bottomRight, "PictureFP"), "KoCheckBoxFP", "显示建议预留量为0的记录");
  list(bottomRight, "Listbottomright");
  check(bottomRight, "ChkShowAll", "显示所有记录");

  buildToolbar();
  wireSelectionEvents();
  wireStepsAndEdits();
  wireCollapse();
  wireDueDateAndLinks();
}

void StockReservForm::buildToolbar() {
  toolbar1_.Buttons.buttons.clear();
  for (const DesignedButton& b : kButtons) {
    hostapi::ToolButton button;
    button.key = QString::fromLatin1(b.key);
    button.style = b.style;
    if (b.style != hostapi::tbrSeparator) button.caption = text(b.captionKey);
    button.enabled = commandBuilt(button.key.toLower());
    if (button.key == QLatin1String("tlbStock")) {
      // Both entries can be chosen: a row query without a demand row to
      // read says so itself.
      button.menus.push_back({QStringLiteral("tlbRow"), text("Vela.ST.V870.00458"), true, true});
      button.menus.push_back({QStringLiteral("tlbbatch"), text("Vela.ST.V870.00459"), true, true});
    }
    toolbar1_.Buttons.buttons.push_back(button);
  }
}

void StockReservForm::refreshHostToolbar() { toolbar1_.RefreshHost(); }

QWidget* StockReservForm::window() const { return window_; }

QWidget* StockReservForm::control(const QString& name) const {
  const auto found = controls_.find(name.toLower());
  if (found == controls_.end()) throw std::out_of_range("the workbench has no control " + name.toStdString());
  return found->second;
}

hostapi::VouchList& StockReservForm::grid(const QString& name) const {
  const auto found = grids_.find(name.toLower());
  if (found == grids_.end()) throw std::out_of_range("the workbench has no grid " + name.toStdString());
  return *found->second;
}

void StockReservForm::listenTo(const QString& gridName, hostapi::VouchListEvents* events) {
  std::unique_ptr<hostapi::VouchListEventFan>& fan = gridListeners_[gridName.toLower()];
  if (!fan) {
    fan = std::make_unique<hostapi::VouchListEventFan>();
    grid(gridName).setEvents(fan.get());
  }
  fan->add(events);
}

QString StockReservForm::caption() const {
  return static_cast<QLabel*>(control(QStringLiteral("KoFrmCaption1")))->text();
}

// ---- commands ----------------------------------------------------------------

void StockReservForm::ButtonClick(const QString& key) {
  ensureLoaded();
  // Input typed into the focused grid ends before any command reads or
  // reloads its rows.
  if (QWidget* focused = window_->focusWidget())
    for (const auto& [name, list] : grids_)
      if (focused == list->widget() || list->widget()->isAncestorOf(focused)) {
        list->ProtectUnload();
        break;
      }
  const QString k = key.toLower();
  if (k == QLatin1String("tlbprint") || k == QLatin1String("tlbpre") || k == QLatin1String("tlbexport")) {
    PrintActiveList(k);
  } else if (k == QLatin1String("tlblocal")) {
    commandLocate();
  } else if (k == QLatin1String("tlbsel")) {
    commandSelect(true);
  } else if (k == QLatin1String("tlbunsel")) {
    commandSelect(false);
  } else if (k == QLatin1String("tlbfilter")) {
    commandFilter();
  } else if (k == QLatin1String("tlbrefresh")) {
    commandRefresh();
  } else if (k == QLatin1String("tlblm")) {
    commandColumns();
  } else if (k == QLatin1String("tlbfiltersetup")) {
    commandFilterSetup();
  } else if (k == QLatin1String("tlbstock")) {
    // The button only opens its menu.
  } else if (k == QLatin1String("tlbhelp")) {
    showHelp();
  } else if (k == QLatin1String("tlbexit")) {
    if (mayClose()) Unload();
  } else if (k == QLatin1String("tlbok")) {
    SaveReservation();
  } else if (k == QLatin1String("tlbbatchpos")) {
    AutoAllocate();
  }
}

void StockReservForm::showHelp() {
  auto viewer = com::create<hostapi::HelpViewer>(QString::fromUtf16(hostapi::kHelpViewerClassName));
  if (!viewer->ShowHelp(helpFile_, helpContext_, window_))
    throw std::runtime_error(text("Wareside.Earmarklot.Workbench.NoHelp").arg(helpFile_).toStdString());
}

// In either mode the demand grid's "yfpqty" is what a save writes: the
// stock allocated to a demand row, or the quantity to release of a
// reserved row.
bool StockReservForm::runHasWorkToSave() const {
  if (!hasDemandRows()) return false;
  const hostapi::VouchList& mid = grid(QStringLiteral("ListMid"));
  const int col = mid.GetColIndex(QStringLiteral("yfpqty"));
  if (col < 0) return true;
  for (int r = 1; r < mid.rows(); ++r)
    if (values::toNumber(mid.TextMatrix(r, col).trimmed()).value_or(0) > 0) return true;
  return false;
}

bool StockReservForm::mayClose() {
  if (!loaded_ || unloaded_ || !runHasWorkToSave()) return true;
  return mayDropRun();
}

}  // namespace earmarklot
