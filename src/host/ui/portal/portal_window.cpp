/*
 * Builds the main window of a logged-in session and runs menu functions in it. A chosen function
 * goes through runFunction, which checks availability and right, then launch, which gets the entry
 * object from entryFor and calls it as its launch kind demands. Components call back through
 * PortalBusiness, whose ShowForm lands in showForm as a tab or a modal dialog. The entries made so
 * far, the login and the ended_ flag are shared by these steps. Ending runs in a fixed order:
 * windows and tabs are asked to close, entries are logged off and released, and the login ends
 * last.
 */
#include "host/ui/portal/portal_window.h"

#include "host/services/account/login.h"
#include "host/services/core/host_helper_service.h"
#include "host/services/core/messages.h"
#include "host/services/core/text_service.h"
#include "host/ui/portal/portal_functions.h"
#include "host/ui/portal/production_order_handover.h"
#include "hostapi/portal.h"
#include "platform/db/connection.h"
#include "platform/error.h"
#include "platform/ui/services.h"
#include "platform/ui/window_fit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace host {

// An entry object and, inside it, the interface its launch kind calls.
struct PortalWindow::Entry {
  // Spelled as in the function that first needed the class; lookups compare it without regard to
  // case.
  QString className;
  // Keeps the component alive. The raw pointers below point into this object and are valid only as
  // long as it is held.
  com::ObjectPtr object;
  // Filled only when the entry is created for a Loginable function. In a stored entry a non-null
  // value therefore also means that Login succeeded and a LogOff is due.
  hostapi::ILoginable* loginable = nullptr;
  hostapi::IReservationEntry* reservation = nullptr;
  hostapi::IProductionOrderReservation* productionOrders = nullptr;
  hostapi::IArchiveEntry* archive = nullptr;
  hostapi::IBusinessFormEntry* businessForm = nullptr;
};

namespace {

// Column 0 of a function row holds its menu id under this role. Group rows have none and read back
// as an empty string, which is how the activation handler tells them apart.
constexpr int kMenuIdRole = Qt::UserRole + 1;

// The portal as components see it. A component may hold this object longer than the window lives,
// so each call that needs the window checks for it first and answers null or false once it is
// gone.
class PortalBusiness final : public hostapi::Business {
 public:
  PortalBusiness(PortalWindow* window, std::shared_ptr<hostapi::VelaLogin> login)
      : window_(window), login_(std::move(login)) {}
  std::shared_ptr<hostapi::VelaLogin> GetVBclsLogin() override { return login_; }
  QWidget* GetActiveForm() override { return window_ ? window_->activeForm() : nullptr; }
  bool ShowForm(QWidget* form, const QString& subSystemId, const QString& formKey, bool modal) override {
    return window_ && window_->showForm(form, subSystemId, formKey, modal);
  }

 private:
  // Turns null by itself when the window is destroyed; a plain pointer would dangle in a component
  // that still holds the business object.
  QPointer<PortalWindow> window_;
  std::shared_ptr<hostapi::VelaLogin> login_;
};

// A modal frame around a component's form that is not itself a dialog. The
// form decides whether it may close; when it closes itself, the frame ends.
class FormFrame final : public QDialog {
 public:
  // Takes the form in as a child for as long as the frame lives. The frame asks for the form's
  // size but at least 640 by 420, taken per dimension: a form of 500 by 600 asks for 640 by 600.
  FormFrame(QWidget* form, QWidget* parent) : QDialog(parent), form_(form) {
    setObjectName(QStringLiteral("FormFrame"));
    setWindowTitle(form->windowTitle());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    form->setParent(this);
    layout->addWidget(form);
    form->show();
    form->installEventFilter(this);
    ui::openWithinScreen(*this, form->size().expandedTo(QSize(640, 420)));
  }
  ~FormFrame() override {
    // The caller keeps its form: take it out before the frame goes.
    if (form_) {
      // The filter goes first, so that hiding the form below is not seen by eventFilter as the
      // form closing itself.
      form_->removeEventFilter(this);
      form_->hide();
      form_->setParent(nullptr);
    }
  }
  // Escape arrives here. A form still showing is asked to close and can keep the frame open by
  // refusing; one that is already closed is not asked a second time.
  void reject() override {
    if (form_ && form_->isVisible() && !form_->close()) return;
    QDialog::reject();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // A child also gets Hide events when its window is hidden or minimised. Only a form hidden in
    // its own right while the frame still shows has closed itself. Ending the frame waits for the
    // event loop, so the form finishes handling its close first, and the timer is dropped if the
    // frame is destroyed before it fires.
    if (watched == form_ && event->type() == QEvent::Hide && isVisible() && form_->isHidden())
      QTimer::singleShot(0, this, [this] { done(QDialog::Accepted); });
    if (watched == form_ && event->type() == QEvent::WindowTitleChange) setWindowTitle(form_->windowTitle());
    return QDialog::eventFilter(watched, event);
  }
  // The form is asked before the base class runs. QDialog::closeEvent then calls reject, which
  // finds the form hidden and does not ask again.
  void closeEvent(QCloseEvent* event) override {
    if (form_ && form_->isVisible() && !form_->close()) {
      event->ignore();
      return;
    }
    QDialog::closeEvent(event);
  }

 private:
  QPointer<QWidget> form_;
};

}  // namespace

PortalWindow::PortalWindow(std::shared_ptr<ClientLogin> login, QWidget* parent)
    : QMainWindow(parent), login_(std::move(login)) {
  setObjectName(QStringLiteral("PortalWindow"));
  // Must exist before a function runs, since entryFor and launch hand it to the components.
  business_ = std::make_shared<PortalBusiness>(this, login_);
  // Texts and messages of every component follow the user's language.
  defaultHostHelper().setLanguageRegion(login_->LanguageRegion());

  menu_ = new QTreeWidget;
  menu_->setObjectName(QStringLiteral("functionMenu"));
  menu_->setColumnCount(2);
  menu_->setRootIsDecorated(true);
  menu_->setUniformRowHeights(true);
  menu_->setAlternatingRowColors(false);
  // Hovering shows a function's status tip (why it is greyed) in the status bar.
  menu_->setMouseTracking(true);
  menu_->header()->setStretchLastSection(false);
  menu_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  menu_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  // Group rows carry no menu id and greyed rows are disabled, so activating either does nothing.
  connect(menu_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
    const QString menuId = item->data(0, kMenuIdRole).toString();
    if (!menuId.isEmpty() && !item->isDisabled()) runFunction(menuId);
  });

  auto* menuTitle = new QLabel(text(QStringLiteral("Wareside.Host.Portal.Functions")));
  QFont titleFont = menuTitle->font();
  titleFont.setBold(true);
  menuTitle->setFont(titleFont);
  menuTitle->setContentsMargins(6, 6, 6, 2);
  auto* left = new QWidget;
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(4, 4, 0, 4);
  leftLayout->setSpacing(2);
  leftLayout->addWidget(menuTitle);
  leftLayout->addWidget(menu_);

  tabs_ = new QTabWidget;
  tabs_->setObjectName(QStringLiteral("workArea"));
  tabs_->setTabsClosable(true);
  tabs_->setMovable(true);
  tabs_->setDocumentMode(true);
  // A form that refuses to close keeps its tab. One that closes with WA_DeleteOnClose is deleted
  // later from the event loop, so the pointer is still good here and the tab is taken away at
  // once. The index is looked up again because closing may have changed the tabs.
  connect(tabs_, &QTabWidget::tabCloseRequested, this, [this](int index) {
    QWidget* form = tabs_->widget(index);
    if (!form || !form->close()) return;
    const int at = tabs_->indexOf(form);
    if (at >= 0) tabs_->removeTab(at);
    // A form without the attribute would outlive its tab, so it is deleted here.
    if (!form->testAttribute(Qt::WA_DeleteOnClose)) form->deleteLater();
    updateWorkArea();
  });
  // A form that closes itself is deleted, which takes its tab away; the hint
  // comes back with the last one.
  connect(tabs_, &QTabWidget::currentChanged, this, [this] { updateWorkArea(); });
  hint_ = new QLabel(text(QStringLiteral("Wareside.Host.Portal.Hint")));
  hint_->setObjectName(QStringLiteral("hint"));
  hint_->setAlignment(Qt::AlignCenter);
  hint_->setWordWrap(true);
  hint_->setStyleSheet(QStringLiteral("color: #707070;"));
  work_ = new QStackedWidget;
  work_->addWidget(hint_);
  work_->addWidget(tabs_);

  auto* splitter = new QSplitter(Qt::Horizontal);
  splitter->addWidget(left);
  splitter->addWidget(work_);
  splitter->setStretchFactor(0, 0);
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({400, 880});
  setCentralWidget(splitter);

  const QString accountName = login_->cAccName();
  setWindowTitle(accountName.isEmpty()
                     ? text(QStringLiteral("Wareside.Host.Portal.Title"))
                     : text(QStringLiteral("Wareside.Host.Portal.Title")) + QStringLiteral(" - ") + accountName);
  // Needs menu_, hint_ and login_ in place: buildMenu ends in refreshFunctions, which asks the
  // login for rights and sets the hint's text.
  buildMenu();
  buildStatusBar();
  updateWorkArea();
  ui::openWithinScreen(*this, QSize(1280, 800));
}

// Child widgets are destroyed by the base class after this class's own members are gone. Without
// the disconnects, a tab vanishing then would emit currentChanged and run updateWorkArea on a
// window already half destroyed.
PortalWindow::~PortalWindow() {
  // The forms and the menu go with the window; nothing of theirs may call
  // back into it while it is being taken down.
  tabs_->disconnect(this);
  menu_->disconnect(this);
  // Going without a close: the work windows go with the window, but the
  // entries and the login session must still end.
  if (!ended_) endEntriesAndLogin();
}

// Looks the key up in the login's language at each call, so captions and messages follow the user
// rather than the system.
QString PortalWindow::text(const QString& key) const {
  return textService().GetResString(key, login_->LanguageRegion());
}

// Starts a new group row whenever the deliverable differs from that of the function before. This
// relies on portalFunctions returning the functions of a deliverable side by side: A, A, B gives
// two groups, while A, B, A would give three.
void PortalWindow::buildMenu() {
  menu_->clear();
  menu_->setHeaderLabels(
      {text(QStringLiteral("Wareside.Host.Portal.Function")), text(QStringLiteral("Wareside.Host.Portal.MenuId"))});
  // Rows with room to aim at, whatever the script of the texts.
  const QSize rowSize(0, menu_->fontMetrics().height() + 10);
  QTreeWidgetItem* group = nullptr;
  QString groupOf;
  for (const PortalFunction& f : portalFunctions()) {
    if (!group || groupOf != f.deliverable) {
      group = new QTreeWidgetItem(menu_);
      const QString groupKey = menuGroupKey(f.deliverable);
      // A deliverable without a group caption shows its own name; likewise a function without a
      // caption key shows its menu id.
      group->setText(0, groupKey.isEmpty() ? f.deliverable : text(groupKey));
      // Enabled but not selectable: the group can be folded and is not drawn grey, yet cannot be
      // picked like a function.
      group->setFlags(Qt::ItemIsEnabled);
      group->setToolTip(0, f.deliverable);
      group->setSizeHint(0, rowSize);
      QFont font = group->font(0);
      font.setBold(true);
      group->setFont(0, font);
      groupOf = f.deliverable;
    }
    auto* item = new QTreeWidgetItem(group);
    item->setText(0, f.captionKey.isEmpty() ? f.menuId : text(f.captionKey));
    item->setText(1, f.menuId);
    // The id is stored apart from the text in column 1, and lookups read this value, so the
    // display can change without breaking them.
    item->setData(0, kMenuIdRole, f.menuId);
    item->setSizeHint(0, rowSize);
    item->setForeground(1, QColor(0x70, 0x70, 0x70));
  }
  menu_->expandAll();
  // Starts with no current row, so that pressing Enter does not run a function the user has not
  // chosen.
  menu_->setCurrentItem(nullptr);
  refreshFunctions();
}

// An empty result means the function may start. Registration is checked first, so a function whose
// class is missing is reported as not built and the login is not asked about its right.
QString PortalWindow::refusal(const PortalFunction& function) const {
  if (!isFunctionAvailable(function)) return text(QStringLiteral("Wareside.Host.Portal.NotBuilt"));
  // Only asks: the component registers the task itself when it runs.
  if (login_->TaskExec(function.authId, hostapi::TaskCheck)) return QString();
  // The login's own text is taken before its error is cleared; clearing keeps this refusal from
  // lingering in the login, which the components share.
  QString reason = login_->ShareString();
  login_->ClearError();
  if (reason.isEmpty()) reason = text(QStringLiteral("Wareside.Host.Portal.NoRight")).arg(function.authId);
  return reason;
}

// Updates the rows already in the menu and adds or removes none. A row whose id is no longer found
// is greyed as not built.
void PortalWindow::refreshFunctions() {
  bool anyEnabled = false;
  for (int g = 0; g < menu_->topLevelItemCount(); ++g) {
    QTreeWidgetItem* group = menu_->topLevelItem(g);
    for (int i = 0; i < group->childCount(); ++i) {
      QTreeWidgetItem* item = group->child(i);
      const PortalFunction* f = findPortalFunction(item->data(0, kMenuIdRole).toString());
      const QString reason = f ? refusal(*f) : text(QStringLiteral("Wareside.Host.Portal.NotBuilt"));
      setMenuItemState(item, reason);
      anyEnabled = anyEnabled || reason.isEmpty();
    }
  }
  // With nothing to open, the hint says where the reasons are rather than
  // inviting a double-click that does nothing.
  if (hint_)
    hint_->setText(text(anyEnabled ? QStringLiteral("Wareside.Host.Portal.Hint")
                                   : QStringLiteral("Wareside.Host.Portal.HintNone")));
}

// An empty refusal enables the row. Otherwise it loses all its flags, and isDisabled, which the
// activation handler and menuEntries read, becomes true. An enabled row's tip joins id and name
// with two blanks: id "R1" and name "Stock" give "R1  Stock".
void PortalWindow::setMenuItemState(QTreeWidgetItem* item, const QString& refusal) {
  const bool enabled = refusal.isEmpty();
  item->setFlags(enabled ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::ItemFlags());
  // A greyed function says why, on hover and in the status bar.
  const QString tip = enabled ? QStringLiteral("%1  %2").arg(item->text(1), item->text(0)) : refusal;
  for (int column = 0; column < 2; ++column) {
    item->setToolTip(column, tip);
    item->setStatusTip(column, tip);
  }
}

// Compares the id exactly, case included; null when no row carries it.
QTreeWidgetItem* PortalWindow::menuItem(const QString& menuId) const {
  for (int g = 0; g < menu_->topLevelItemCount(); ++g) {
    QTreeWidgetItem* group = menu_->topLevelItem(g);
    for (int i = 0; i < group->childCount(); ++i)
      if (group->child(i)->data(0, kMenuIdRole).toString() == menuId) return group->child(i);
  }
  return nullptr;
}

// Reads the tree itself rather than the function list, so the result shows the state last set by
// setMenuItemState. The entries are copies and stay valid when the menu is rebuilt.
std::vector<PortalWindow::MenuEntry> PortalWindow::menuEntries() const {
  std::vector<MenuEntry> entries;
  for (int g = 0; g < menu_->topLevelItemCount(); ++g) {
    const QTreeWidgetItem* group = menu_->topLevelItem(g);
    for (int i = 0; i < group->childCount(); ++i) {
      const QTreeWidgetItem* item = group->child(i);
      MenuEntry e;
      e.menuId = item->data(0, kMenuIdRole).toString();
      e.name = item->text(0);
      e.group = group->text(0);
      e.enabled = !item->isDisabled();
      e.toolTip = item->toolTip(0);
      entries.push_back(e);
    }
  }
  return entries;
}

// Adds its labels without removing earlier ones, so it is called once, from the constructor. The
// values are those at login and do not follow later changes.
void PortalWindow::buildStatusBar() {
  const QString account = QStringLiteral("[%1] %2").arg(login_->cAcc_Id(), login_->cAccName());
  auto* accountLabel = new QLabel(text(QStringLiteral("Wareside.Host.Portal.Status.Account")).arg(account));
  accountLabel->setObjectName(QStringLiteral("statusAccount"));
  accountLabel->setToolTip(login_->ConnectionString());
  // The id stands alone when the name is empty or the same: "demo" stays "demo", while "demo" with
  // the name "Test User" shows "demo (Test User)".
  const QString user = login_->cUserName().isEmpty() || login_->cUserName() == login_->cUserId()
                           ? login_->cUserId()
                           : QStringLiteral("%1 (%2)").arg(login_->cUserId(), login_->cUserName());
  auto* userLabel = new QLabel(text(QStringLiteral("Wareside.Host.Portal.Status.User")).arg(user));
  userLabel->setObjectName(QStringLiteral("statusUser"));
  auto* dateLabel = new QLabel(text(QStringLiteral("Wareside.Host.Portal.Status.Date")).arg(login_->CurDate()));
  dateLabel->setObjectName(QStringLiteral("statusDate"));
  for (QLabel* label : {accountLabel, userLabel, dateLabel}) {
    label->setContentsMargins(8, 0, 8, 0);
    statusBar()->addPermanentWidget(label);
  }
}

// Shows the hint while there are no tabs. It must run after each change in the number of tabs,
// otherwise an empty tab widget stays in view.
void PortalWindow::updateWorkArea() {
  work_->setCurrentWidget(tabs_->count() > 0 ? static_cast<QWidget*>(tabs_) : hint_);
}

// Knows tabs only: a modal dialog or a window a component opened on its own is not reported, and
// without tabs the result is null.
QWidget* PortalWindow::activeForm() const { return tabs_->count() > 0 ? tabs_->currentWidget() : nullptr; }

// Blocks until the window is closed when modal, and returns at once when modeless. True means that
// the form was shown and says nothing about how a dialog ended.
bool PortalWindow::showForm(QWidget* form, const QString& /*subSystemId*/, const QString& /*formKey*/, bool modal) {
  if (ended_ || !form) return false;
  if (modal) {
    if (auto* dialog = qobject_cast<QDialog*>(form)) {
      // The flags are passed along because setParent without them clears the window flags, which
      // would embed the dialog in the portal as a plain child widget.
      if (!dialog->parentWidget()) dialog->setParent(this, dialog->windowFlags() | Qt::Dialog);
      ui::runDialog(*dialog);
    } else {
      // Lives on the stack, so leaving this block destroys the frame, and its destructor gives the
      // form back to the caller.
      FormFrame frame(form, this);
      ui::runDialog(frame);
    }
    return true;
  }
  // A form that already has a tab is just brought to the front; its filter and tab are not added
  // twice.
  if (tabs_->indexOf(form) < 0) {
    // Lets the portal own the form: closing deletes it, and its deletion removes the tab. The
    // caller must not delete it or count on it after a close.
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->installEventFilter(this);
    tabs_->addTab(form, form->windowTitle());
  }
  tabs_->setCurrentWidget(form);
  updateWorkArea();
  return true;
}

// Keeps a tab's caption equal to its form's title. The event is passed on, so the form still
// handles it.
bool PortalWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::WindowTitleChange) {
    if (auto* form = qobject_cast<QWidget*>(watched)) {
      const int index = tabs_->indexOf(form);
      if (index >= 0) tabs_->setTabText(index, form->windowTitle());
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

bool PortalWindow::callableAs(const Entry& entry, LaunchKind kind) {
  switch (kind) {
    case LaunchKind::Loginable:
      return entry.loginable != nullptr;
    case LaunchKind::ReservationShowform:
      return entry.reservation != nullptr;
    case LaunchKind::ProductionOrderHandOver:
      return entry.productionOrders != nullptr;
    case LaunchKind::ArchiveShow:
      return entry.archive != nullptr;
    case LaunchKind::BusinessShowForm:
      return entry.businessForm != nullptr;
  }
  // Reached only by a value outside the cases above; entryFor then refuses the class.
  return false;
}

// Entries are stored once their login has succeeded, so a class whose login was refused gives null
// here too.
com::ObjectPtr PortalWindow::entryObject(const QString& className) const {
  for (const auto& entry : entries_)
    if (entry->className.compare(className, Qt::CaseInsensitive) == 0) return entry->object;
  return nullptr;
}

// Ends in three ways: an entry ready to call, null when its login was refused and the user has
// been told, or an exception when the class lacks the interface the function needs.
std::shared_ptr<PortalWindow::Entry> PortalWindow::entryFor(const PortalFunction& function) {
  // One object per class: functions of one class with different launch
  // kinds share it, each through its own interface.
  for (const auto& entry : entries_) {
    if (entry->className.compare(function.entryClass, Qt::CaseInsensitive) != 0) continue;
    if (!callableAs(*entry, function.kind))
      throw platform::Error(text(QStringLiteral("Wareside.Host.Portal.NotLoginable")).arg(function.entryClass));
    return entry;
  }

  auto entry = std::make_shared<Entry>();
  entry->className = function.entryClass;
  entry->object = com::createObject(function.entryClass);
  com::Object* object = entry->object.get();
  // Only a function run by menu commands logs its entry in (and off).
  if (function.kind == LaunchKind::Loginable) entry->loginable = dynamic_cast<hostapi::ILoginable*>(object);
  // These pointers are looked up whatever the current kind, so that a later function of the same
  // class can use another interface of the same object. A cast gives null where the object does
  // not implement the interface.
  entry->reservation = dynamic_cast<hostapi::IReservationEntry*>(object);
  entry->productionOrders = dynamic_cast<hostapi::IProductionOrderReservation*>(object);
  entry->archive = dynamic_cast<hostapi::IArchiveEntry*>(object);
  entry->businessForm = dynamic_cast<hostapi::IBusinessFormEntry*>(object);
  if (!callableAs(*entry, function.kind))
    throw platform::Error(text(QStringLiteral("Wareside.Host.Portal.NotLoginable")).arg(function.entryClass));
  // Comes before Login, so that the component can already reach the portal and its login while
  // logging in.
  if (auto* aware = dynamic_cast<hostapi::IBusinessAware*>(object)) aware->setBusiness(business_);
  if (entry->loginable && !entry->loginable->Login()) {
    showMessage(text(QStringLiteral("Wareside.Host.Portal.EntryLoginFailed")).arg(text(menuNameKey(function.menuId))),
                ui::Exclamation);
    // The entry was not stored, so its object is let go here and choosing the function again makes
    // a new one and asks for the login anew.
    return nullptr;
  }
  // Storing it after the login means that endEntriesAndLogin calls LogOff just on entries that
  // were logged in.
  entries_.push_back(entry);
  return entry;
}

bool PortalWindow::launch(const PortalFunction& function, const QString& cmdLine) {
  // Holding the entry here keeps its object alive through the call, even if entries_ is cleared
  // while a component's modal window runs.
  const std::shared_ptr<Entry> entry = entryFor(function);
  if (!entry) return false;
  switch (function.kind) {
    case LaunchKind::Loginable:
      entry->loginable->CallFunction(function.menuId, text(menuNameKey(function.menuId)), function.authId, cmdLine);
      break;
    case LaunchKind::ReservationShowform: {
      // The function is const, so the call gets a copy to work with and the menu's own value stays
      // as it is.
      QString orderType = function.orderType;
      // Must be taken before Showform, because chooseReleaseMode finds the new workbench by
      // comparing with this list.
      const std::vector<QPointer<QAbstractButton>> radiosBefore = releaseRadios();
      entry->reservation->SetReservFlag(function.reserve);
      entry->reservation->Showform(business_, login_, orderType);
      // An entry whose workbench always opens to reserve takes no mode from
      // the portal: a release function then chooses release in it, as the
      // clerk would.
      if (!function.reserve) chooseReleaseMode(radiosBefore);
      break;
    }
    case LaunchKind::ProductionOrderHandOver:
      handOverProductionOrder(*entry->productionOrders, function);
      break;
    case LaunchKind::ArchiveShow: {
      // The archive opens its own connection with the connection's text.
      db::Connection account;
      // Given its string but not opened, unlike the connection in handOverProductionOrder.
      account.setConnectionString(login_->ConnectionString());
      entry->archive->SetbusinessObject(business_);
      entry->archive->Show(login_, account, QString(), nullptr, QString());
      break;
    }
    case LaunchKind::BusinessShowForm:
      entry->businessForm->ShowForm(business_);
      break;
  }
  // Means that the entry was called and returned. A hand-over the clerk cancelled, or one without
  // orders, counts as well.
  return true;
}

// The release radios ("rFree") of the reservation workbenches on the screen.
std::vector<QPointer<QAbstractButton>> PortalWindow::releaseRadios() const {
  // Held as QPointers because a workbench may close between the two snapshots; a button destroyed
  // meanwhile reads as null instead of dangling.
  std::vector<QPointer<QAbstractButton>> radios;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (!window->isVisible()) continue;
    for (QAbstractButton* radio : window->findChildren<QAbstractButton*>(QStringLiteral("rFree")))
      radios.emplace_back(radio);
  }
  return radios;
}

// Compares the radios now on screen with those before the call. With A before and A, B now, B is
// new and is taken. With A before and A now, nothing is new, but A is the only one and is taken.
// With A, B both times, the active window decides, and if neither is in it nothing is switched.
void PortalWindow::chooseReleaseMode(const std::vector<QPointer<QAbstractButton>>& before) {
  const std::vector<QPointer<QAbstractButton>> now = releaseRadios();
  QAbstractButton* radio = nullptr;
  // The workbench the call opened; else the one it brought to the front.
  for (const QPointer<QAbstractButton>& r : now)
    if (r && std::find(before.begin(), before.end(), r) == before.end()) {
      radio = r;
      break;
    }
  if (!radio) {
    for (const QPointer<QAbstractButton>& r : now)
      if (r && (now.size() == 1 || r->window() == QApplication::activeWindow())) radio = r;
  }
  if (!radio || radio->isChecked() || !radio->isEnabled()) return;
  // A click, unlike setChecked, also emits clicked, so the workbench's own handler runs as if the
  // clerk had pressed it.
  radio->click();
}

void PortalWindow::handOverProductionOrder(hostapi::IProductionOrderReservation& entry,
                                           const PortalFunction& function) {
  // This connection stays open through the whole hand-over, since it both writes the lines and
  // drops them again. Nothing is written until an order is chosen, so the earlier returns have
  // nothing to undo.
  db::Connection account;
  account.Open(login_->ConnectionString());
  const std::vector<HandOverOrder> orders = handOverOrders(account);
  if (orders.empty()) {
    showMessage(text(QStringLiteral("Wareside.Host.Portal.HandOver.NoOrder")), ui::Information);
    return;
  }
  const std::optional<int> moId = chooseHandOverOrder(
      orders, [this](const QString& key) { return text(key); }, this);
  // Tests whether an order was chosen, not its value: an id of 0 would still count as a choice.
  if (!moId) return;
  const QString table = writeHandedOverLines(account, *moId);
  bool taken = false;
  try {
    taken = entry.ShowformForMO(business_, login_, function.orderType, table);
  } catch (...) {
    // The lines are dropped before the exception goes on unchanged to runFunction, which reports a
    // runtime_error to the user.
    dropHandedOverLines(account, table);
    throw;
  }
  // A refused table is still ours; a taken one goes with the workbench.
  if (!taken) dropHandedOverLines(account, table);
}

// An unknown id, an unregistered class or an ended session gives false without a message; a
// missing right or a failure is shown first.
bool PortalWindow::runFunction(const QString& menuId, const QString& cmdLine) {
  const PortalFunction* function = findPortalFunction(menuId);
  if (ended_ || !function || !isFunctionAvailable(*function)) return false;
  // The right is asked again at the start: it may have been taken away since
  // the menu was built.
  if (const QString reason = refusal(*function); !reason.isEmpty()) {
    // Greys just this row at once; the others keep their state until refreshFunctions runs.
    if (QTreeWidgetItem* item = menuItem(menuId)) setMenuItemState(item, reason);
    showMessage(reason, ui::Exclamation);
    return false;
  }
  try {
    return launch(*function, cmdLine);
  } catch (const std::runtime_error& e) {
    showMessage(text(QStringLiteral("Wareside.Host.Portal.FunctionFailed"))
                    .arg(text(menuNameKey(menuId)), QString::fromUtf8(e.what())),
                ui::Critical);
    return false;
  }
}

// Stops at the first window that refuses. Windows closed before it stay closed, but entries and
// login are untouched, so the user can go on working. A repeated call after the end returns true
// without doing anything.
bool PortalWindow::endSession() {
  if (ended_) return true;
  // Work windows a component opened on their own are asked first as well:
  // one with unsaved work may refuse.
  for (QWidget* window : QApplication::topLevelWidgets()) {
    // The type test leaves out dialogs, tool windows and popups, whose window type differs from
    // Qt::Window.
    if (window == this || !window->isVisible() || window->windowType() != Qt::Window) continue;
    if (!window->close()) return false;
  }
  while (tabs_->count() > 0) {
    QWidget* form = tabs_->widget(tabs_->count() - 1);
    // Brings the form to the front first, so that the user sees which one is asking about unsaved
    // work.
    tabs_->setCurrentWidget(form);
    if (!form->close()) return false;
    const int at = tabs_->indexOf(form);
    // Deletion after a close waits for the event loop, which does not run between rounds. Without
    // removing the tab here, the count would not fall and the loop would meet the same form again.
    if (at >= 0) tabs_->removeTab(at);
    if (!form->testAttribute(Qt::WA_DeleteOnClose)) form->deleteLater();
  }
  updateWorkArea();
  endEntriesAndLogin();
  return true;
}

void PortalWindow::endEntriesAndLogin() {
  // Set before the calls below, so that a component calling back during its LogOff can no longer
  // open a form or run a function, and the destructor does not end the session twice.
  ended_ = true;
  // Goes backwards through the order of creation: entries made as A, B, C are logged off as C, B,
  // A.
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
    const Entry& entry = **it;
    try {
      if (entry.loginable) entry.loginable->LogOff();
    } catch (const std::runtime_error& e) {
      // A failing entry is only logged, so the remaining entries and the login itself are still
      // ended.
      writeHostLog(
          QStringLiteral("portal: %1 did not end cleanly: %2").arg(entry.className, QString::fromUtf8(e.what())));
    }
  }
  // The portal lets go of the entries while the login session still exists, so that a component
  // destroyed here can still use it.
  entries_.clear();
  login_->LogOff();
}

// After an earlier endSession the session counts as ended and the window closes without asking
// again.
void PortalWindow::closeEvent(QCloseEvent* event) {
  if (!endSession()) {
    event->ignore();
    return;
  }
  QMainWindow::closeEvent(event);
}

}  // namespace host
