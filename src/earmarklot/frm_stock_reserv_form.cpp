// The workbench's window: its controls by their design names, the toolbar
// behind the host toolbar, the placement of the bands, the guard every
// handler runs through, and the maker the entry class uses.

#include "earmarklot/frm_stock_reserv_form.h"

#include "common/module/module_services.h"
#include "common/module/pass_over.h"
#include "earmarklot/mod_public.h"
#include "earmarklot/portal_toolbar.h"
#include "earmarklot/session.h"
#include "hostapi/help.h"
#include "hostapi/host_helper.h"
#include "hostapi/services.h"
#include "hostapi/vouch_list.h"
#include "platform/com/object.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>

#include <stdexcept>

namespace earmarklot {
namespace {

// The kept band height m_lMidHeight is in twips, while Qt places in pixels: 3000 twips make 200
// pixels. placeControls converts with this factor.
constexpr int kTwipsPerPixel = 15;
QString text(const char* key) { return hostapi::hostHelper().GetString(QString::fromLatin1(key)); }

// The workbench's own commands, as it designs them: key, caption key, style.
struct DesignedButton {
  const char* key;
  // Empty for a separator, which buildToolbar gives no caption and for which it looks up no text.
  const char* captionKey;
  int style;
};
// The order here is the order on the toolbar. The keys, lower-cased, are what commandBuilt and
// ButtonClick compare, so a key renamed here must be renamed in both.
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
  // Expects the key already lower-cased. The list goes together with the branches of ButtonClick:
  // a key named only here gives an enabled button that does nothing, and one with only a branch
  // there stays disabled.
  return lowerKey == QLatin1String("tlbhelp") || lowerKey == QLatin1String("tlbexit") ||
         lowerKey == QLatin1String("tlbok") || lowerKey == QLatin1String("tlbbatchpos");
}

}  // namespace

// The top-level window: its show runs the load, its close the unload, F1
// the help, and its size changes place the bands again.
class StockReservForm::Window final : public QDialog {
 public:
  // No parent widget owns this window, so it lives until the form's destructor schedules its
  // deletion. The flags are given in full because a QDialog has no minimise and maximise buttons
  // by default.
  explicit Window(StockReservForm& form)
      : QDialog(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                             Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
        form_(form) {}

 protected:
  void showEvent(QShowEvent* event) override {
    // The load comes before the base class handles the show. Guarded, a failed load ends in a
    // message instead of an exception passing through Qt's event dispatch, and the window is still
    // shown.
    form_.guard([this] { form_.ensureLoaded(); });
    QDialog::showEvent(event);
  }
  void resizeEvent(QResizeEvent* event) override {
    QDialog::resizeEvent(event);
    // The bands are computed from the window's current size, so dragging the border places
    // everything anew. Guarded because a name that control() does not know throws.
    form_.guard([this] { form_.placeControls(); });
  }
  void closeEvent(QCloseEvent* event) override {
    QDialog::closeEvent(event);
    // A refused close must not unload, and the flag keeps a close that comes after the unload from
    // running it a second time. This stays the last statement: the unload may give up the form's
    // last reference, after which form_ must not be touched.
    if (event->isAccepted() && !form_.unloaded_) form_.guard([this] { form_.Form_Unload(); });
  }
  void keyPressEvent(QKeyEvent* event) override {
    // Only the bare key counts; F1 with Shift, Ctrl or another modifier goes on to the base class.
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
      form_.guard([this] { form_.showHelp(); });
      return;
    }
    // Returning here keeps the key from QDialog, whose own answer to Escape is to reject the
    // dialog.
    if (event->key() == Qt::Key_Escape) return;  // the workbench closes only by its exit or the close box
    QDialog::keyPressEvent(event);
  }

 private:
  StockReservForm& form_;
};

// A given profile replaces the default one before any control is made. Without one, profile_ keeps
// its initial value and givenProfile_ stays empty, which tells the two cases apart later.
StockReservForm::StockReservForm(std::optional<WorkbenchProfile> profile) : givenProfile_(std::move(profile)) {
  if (givenProfile_) profile_ = *givenProfile_;
  buildWindow();
}

StockReservForm::~StockReservForm() {
  // The grids and the toolbar belong to the window, which outlives this object until its deferred
  // deletion runs. Their event targets are cleared first so that none of them calls into a form
  // that is gone.
  for (auto& [name, list] : grids_) list->setEvents(nullptr);
  if (CTBCtrl1_) CTBCtrl1_->setEvents(nullptr);
  // The window may be inside its own event handler (a close that released
  // the last reference): it goes when the event has finished. Once the
  // application has ended there is nothing left to delete it with.
  if (window_ && QCoreApplication::instance()) window_->deleteLater();
}

// Runs a handler and turns what it throws into a message. Nothing is rethrown, so the caller
// continues as if the handler had returned, and the steps done before the throw stay done. The
// database fault has its own clause because its text comes from the error it carries.
void StockReservForm::guard(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const modsvc::DatabaseFault& fault) {
    ShowMessage(fault.error().what(), 16);
  } catch (const std::exception& error) {
    ShowMessage(QString::fromUtf8(error.what()), 16);
  }
}

// ---- window structure ------------------------------------------------------

void StockReservForm::buildWindow() {
  // The controls made below are children of this window or of its frames, so deleting the window
  // deletes them too; the maps hold plain pointers that own nothing.
  window_ = new Window(*this);
  window_->setObjectName(QStringLiteral("frmStockReserv"));
  window_->setWindowTitle(QStringLiteral("整单预留"));
  window_->setSizeGripEnabled(true);
  // Set while the window is still hidden. Qt holds back the resize event of a hidden widget until
  // it is shown, so placeControls does not run before the controls exist.
  window_->resize(1200, 700);

  // The object name keeps its design spelling, while the map key is lower-cased: "picMid" and
  // "PICMID" find the same control. Two names that differ only in case would overwrite each other.
  // The same pointer comes back, which is why the helpers below may cast it to the type they just
  // made.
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
    // In a QDialog, Enter typed in an edit would otherwise press an auto-default button, and so
    // could start a reservation step from the date or warehouse field.
    b->setAutoDefault(false);
    return b;
  };
  auto check = [&](QWidget* parent, const char* name, const char* caption) {
    return static_cast<QCheckBox*>(named(new QCheckBox(QString::fromUtf8(caption), parent), name));
  };
  auto edit = [&](QWidget* parent, const char* name) { return static_cast<QLineEdit*>(named(new QLineEdit(parent), name)); };
  // A grid is registered twice under one name: its interface in grids_, for grid(), and its widget
  // in controls_, for control(). It bypasses `named` because the interface is not itself a widget.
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
  // From here on toolbar clicks arrive in OnCommand; the destructor takes the registration back.
  CTBCtrl1_->setEvents(this);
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
  // Radio buttons with the same parent exclude each other, so rReserve and rFree must both stay
  // children of picwhere. Reserving is the mode the window starts in.
  auto* reserve = static_cast<QRadioButton*>(named(new QRadioButton(QStringLiteral("预留"), where), "rReserve"));
  named(new QRadioButton(QStringLiteral("释放"), where), "rFree");
  reserve->setChecked(true);
  check(where, "ChkNl", "挪料");
  QCheckBox* detail = check(where, "ChkMx", "显示明细");
  // This box decides whether the bottom band is shown, so toggling it has to place all bands
  // again.
  QObject::connect(detail, &QCheckBox::toggled, window_, [this] { guard([this] { placeControls(); }); });

  // The top band: order heads | order lines.
  QFrame* top = picture(window_, "picTop");
  list(picture(top, "picTopLeft"), "ListTopLeft");
  picture(top, "pictopmid")->setCursor(Qt::SizeHorCursor);
  list(picture(top, "picTopRight"), "ListtopRight");

  // The upper bar: steps, default order, band collapse.
  QFrame* midTop = picture(window_, "picmidtop");
  midTop->setCursor(Qt::SizeVerCursor);
  // Loads first, as ButtonClick does, so the step does not depend on the window having been shown
  // before.
  QObject::connect(button(midTop, "AllStepButton", "全阶预留"), &QPushButton::clicked, window_,
                   [this] { guard([this] { ensureLoaded(); AllStepButton_Click(); }); });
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
  check(dateSet, "ChkShowAll", "显示所有记录");
  list(mid, "ListMid");

  // The lower bar and the bottom band: stock rows | allocation rows.
  QFrame* midBottom = picture(window_, "picMidBottom");
  midBottom->setCursor(Qt::SizeVerCursor);
  button(midBottom, "cmdPicbottomDown", "▼");
  QFrame* bottom = picture(window_, "picbottom");
  QFrame* bottomLeft = picture(bottom, "picbottomLeft");
  check(picture(bottomLeft, "PictureJG"), "KoCheckBoxJG", "显示建议预留量为0的记录");
  list(bottomLeft, "ListbottomLeft");
  picture(bottom, "picbottommid")->setCursor(Qt::SizeHorCursor);
  QFrame* bottomRight = picture(bottom, "picbottomright");
  check(picture(bottomRight, "PictureFP"), "KoCheckBoxFP", "显示建议预留量为0的记录");
  list(bottomRight, "Listbottomright");

  buildToolbar();
  wireStepsAndEdits();
}

// Fills only toolbar1_, the form's own record of its commands; the host toolbar shows nothing of
// it until refreshHostToolbar copies it over. Clearing first lets it run again without doubling
// the buttons.
void StockReservForm::buildToolbar() {
  toolbar1_.buttons.clear();
  for (const DesignedButton& b : kButtons) {
    hostapi::ToolButton button;
    button.key = QString::fromLatin1(b.key);
    button.style = b.style;
    if (b.style != hostapi::tbrSeparator) button.caption = text(b.captionKey);
    button.enabled = commandBuilt(button.key.toLower());
    // The entries are attached although commandBuilt does not name this key, so the button itself
    // starts disabled.
    if (button.key == QLatin1String("tlbStock")) {
      button.menus.push_back({QStringLiteral("tlbRow"), QStringLiteral("按行查询"), false, true});
      button.menus.push_back({QStringLiteral("tlbbatch"), QStringLiteral("批量查询"), false, true});
    }
    toolbar1_.buttons.push_back(button);
  }
}

// Hands the host toolbar a fresh strip of the visible buttons only. A change to a button's
// enabled, visible or caption state in toolbar1_ reaches the screen through this call.
void StockReservForm::refreshHostToolbar() {
  hostapi::ButtonStrip shown;
  for (const hostapi::ToolButton& b : toolbar1_.buttons)
    if (b.visible) shown.buttons.push_back(b);
  CTBCtrl1_->SetToolbar(shown);
  CTBCtrl1_->Refresh();
}

QWidget* StockReservForm::window() const { return window_; }

// Finds a control whatever the case of the name. An unknown name throws rather than giving null,
// because callers cast and use the result unchecked; inside a guarded handler it becomes a
// message.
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

QString StockReservForm::caption() const {
  return static_cast<QLabel*>(control(QStringLiteral("KoFrmCaption1")))->text();
}

// A plain proportional placement: the condition strip and the bars keep
// their height, the three bands share the rest (the middle band at its
// kept height), each band split in half.
void StockReservForm::placeControls() {
  const int width = window_->width();
  const int height = window_->height();
  QWidget* bar = CTBCtrl1_->widget();
  // The toolbar gets its preferred height, and all bands below start from it.
  const int barHeight = bar->sizeHint().height();
  bar->setGeometry(0, 0, width, barHeight);
  // The caption label takes no room on screen; it is kept because caption() reads its text.
  control(QStringLiteral("KoFrmCaption1"))->setGeometry(0, 0, 0, 0);

  // A row is 26 pixels high and its strip 32, which leaves 3 pixels above and 3 below, matching
  // the y of 3 in `put`.
  constexpr int kRow = 26;
  QWidget* where = control(QStringLiteral("picwhere"));
  where->setGeometry(0, barHeight, width, kRow + 6);
  // `put` takes this by reference and moves it on. Positions are relative to each control's own
  // parent, so x is set back at the start of every strip.
  int x = 4;
  // A caption, radio or check box at least the width given and never
  // narrower than its own text needs, whatever the clerk's language.
  auto put = [&](const char* name, int w) {
    QWidget* c = control(QString::fromLatin1(name));
    // Edits and push buttons keep the width given. A check box given 90 whose text needs 120 gets
    // 120, and the next control starts 124 further on.
    if (qobject_cast<QLabel*>(c) || qobject_cast<QCheckBox*>(c) || qobject_cast<QRadioButton*>(c))
      w = std::max(w, c->sizeHint().width());
    c->setGeometry(x, 3, w, kRow);
    x += w + 4;
  };
  // The language is judged by measuring a caption already on screen: wider than 90 pixels counts
  // as the longer wording and selects the wider columns below.
  const bool english = control(QStringLiteral("KoLabel1"))->fontMetrics().horizontalAdvance(
                           static_cast<QLabel*>(control(QStringLiteral("KoLabel1")))->text()) > 90;
  const int labelWidth = english ? 150 : 90;
  put("KoLabel1", labelWidth);
  put("sBomDate", 100);
  put("KoLabel3", english ? 70 : 60);
  put("BomStep", 40);
  put("KoLabel2", labelWidth);
  put("tWHCode", 160);
  put("cmdwh", 26);
  put("rReserve", english ? 90 : 60);
  put("rFree", english ? 90 : 60);
  put("ChkNl", english ? 130 : 70);
  put("ChkMx", english ? 130 : 90);

  const bool showBottom = static_cast<QCheckBox*>(control(QStringLiteral("ChkMx")))->isChecked();
  const bool release = IsRelease();
  const int firstBand = barHeight + kRow + 6;
  const int bars = 2 * (kRow + 6);
  // What the bands share. With a toolbar of 40 in a window 700 high, firstBand is 72 and bars is
  // 64, leaving 564. A window too low for the bars gives 0 rather than a negative height.
  const int free = std::max(0, height - firstBand - bars);
  const int midWanted = static_cast<int>(m_lMidHeight / kTwipsPerPixel);
  const bool bottomShown = showBottom && !release;
  // Continuing with 564 and a kept height of 200: the middle band takes 200 and the other two 182
  // each. The kept height is capped at half, here 282. Without the bottom band, top and middle get
  // 282 each, whatever height was kept.
  int midHeight = bottomShown ? std::min(midWanted, free / 2) : free / 2;
  const int bottomHeight = bottomShown ? (free - midHeight) / 2 : 0;
  // Taken as the remainder, so the pixel lost in halving goes to the top band and the three
  // heights add up to `free`.
  const int topHeight = free - midHeight - bottomHeight;
  if (!bottomShown) midHeight = free - topHeight;

  auto split = [&](const char* band, const char* left, const char* splitter, const char* right, int top, int h) {
    control(QString::fromLatin1(band))->setGeometry(0, top, width, h);
    // At a width of 1200 each half is 598 with the 4-pixel splitter between them. At 1201 the
    // right half gets the odd pixel, since its width is what remains.
    const int half = (width - 4) / 2;
    control(QString::fromLatin1(left))->setGeometry(0, 0, half, h);
    control(QString::fromLatin1(splitter))->setGeometry(half, 0, 4, h);
    control(QString::fromLatin1(right))->setGeometry(half + 4, 0, width - half - 4, h);
  };
  split("picTop", "picTopLeft", "pictopmid", "picTopRight", firstBand, topHeight);
  // Reads the width of the frame, so it has to come after the `split` that sets it.
  grid(QStringLiteral("ListTopLeft")).widget()->setGeometry(0, 0, control(QStringLiteral("picTopLeft"))->width(), topHeight);
  grid(QStringLiteral("ListtopRight")).widget()->setGeometry(0, 0, control(QStringLiteral("picTopRight"))->width(), topHeight);

  int y = firstBand + topHeight;
  QWidget* midTop = control(QStringLiteral("picmidtop"));
  midTop->setGeometry(0, y, width, kRow + 6);
  x = 4;
  const int stepWidth = english ? 150 : 80;
  for (const char* name : {"AllStepButton", "SigleStepButton", "EndStepButton", "ctlCommandButton1"}) put(name, stepWidth);
  // These two sit at the right edge: 60 pixels hold two buttons of 26 with a gap of 4 after each.
  x = width - 2 * 30;
  put("cmdmidtop", 26);
  put("cmdmidtopdown", 26);
  y += kRow + 6;

  QWidget* mid = control(QStringLiteral("picMid"));
  mid->setGeometry(0, y, width, midHeight);
  QWidget* dateSet = control(QStringLiteral("picDateSet"));
  // Releasing uses no due date, so the strip is hidden and its height counts as 0, which lets the
  // grid start at the top of the band.
  dateSet->setVisible(!release);
  const int dateHeight = release ? 0 : kRow + 6;
  dateSet->setGeometry(0, 0, width, dateHeight);
  x = 4;
  put("KoLabel4", labelWidth);
  put("EdtDvDate", 100);
  put("BtnDvDate", english ? 70 : 50);
  put("ChkShowAll", english ? 160 : 110);
  // A middle band lower than the date strip leaves the grid no height instead of a negative one.
  grid(QStringLiteral("ListMid")).widget()->setGeometry(0, dateHeight, width, std::max(0, midHeight - dateHeight));
  y += midHeight;

  QWidget* midBottom = control(QStringLiteral("picMidBottom"));
  midBottom->setGeometry(0, y, width, kRow + 6);
  x = width - 30;
  put("cmdPicbottomDown", 26);
  y += kRow + 6;

  // The band is still laid out when hidden, with height 0, so its frames and grids follow the
  // window's width.
  control(QStringLiteral("picbottom"))->setVisible(bottomShown);
  split("picbottom", "picbottomLeft", "picbottommid", "picbottomright", y, bottomHeight);
  for (const auto& [pictureName, stripName, boxName, listName] :
       {std::tuple{"picbottomLeft", "PictureJG", "KoCheckBoxJG", "ListbottomLeft"},
        std::tuple{"picbottomright", "PictureFP", "KoCheckBoxFP", "Listbottomright"}}) {
    // Both halves are alike: a strip of one row with the check box, and the grid in the height
    // below. The width is valid only after the `split` above.
    const int w = control(QString::fromLatin1(pictureName))->width();
    control(QString::fromLatin1(stripName))->setGeometry(0, 0, w, kRow);
    control(QString::fromLatin1(boxName))->setGeometry(4, 0, w - 4, kRow);
    grid(QString::fromLatin1(listName)).widget()->setGeometry(0, kRow, w, std::max(0, bottomHeight - kRow));
  }
}

// ---- commands ----------------------------------------------------------------

void StockReservForm::OnCommand(int /*enumType*/, const QString& buttonId, const QString& /*menuId*/) {
  // Dispatches by the button alone. The toolbar calls this from outside the form, so what a
  // command throws has to end here as a message.
  guard([&] { ButtonClick(buttonId); });
}

void StockReservForm::ButtonClick(const QString& key) {
  // A command can arrive before the window was first shown, so the load is ensured here too.
  ensureLoaded();
  // Lower-cased as for commandBuilt. A key without a branch below does nothing beyond the load.
  const QString k = key.toLower();
  if (k == QLatin1String("tlbhelp")) {
    showHelp();
  } else if (k == QLatin1String("tlbexit")) {
    Unload();
  } else if (k == QLatin1String("tlbok")) {
    SaveReservation();
  } else if (k == QLatin1String("tlbbatchpos")) {
    AutoAllocate();
  }
}

void StockReservForm::showHelp() {
  auto viewer = com::create<hostapi::HelpViewer>(QString::fromUtf16(hostapi::kHelpViewerClassName));
  // A viewer that reports failure becomes an exception naming the help file, which the guard
  // around both callers shows. toStdString gives UTF-8, the encoding the guard reads back, so a
  // translated text survives the trip.
  if (!viewer->ShowHelp(helpFile_, helpContext_, window_))
    throw std::runtime_error(text("Wareside.Earmarklot.Workbench.NoHelp").arg(helpFile_).toStdString());
}

}  // namespace earmarklot
