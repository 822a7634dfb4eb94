// The refer form's life cycle (load, resize, unload), its hot keys, the
// command relay of the grid control's toolbar and the commands dispatched so
// far.

#include "issuedesk/forms/frm_refer.h"
#include "issuedesk/core/frm_refer_rules.h"

#include "common/module/pass_over.h"
#include "hostapi/host_objects.h"
#include "hostapi/login.h"
#include "hostapi/popup_menu.h"
#include "hostapi/refer.h"
#include "hostapi/toolbar.h"
#include "hostapi/vouch_list.h"
#include "issuedesk/core/filter_condition.h"
#include "issuedesk/forms/frm_refer_stock_search.h"
#include "issuedesk/mod_main.h"
#include "issuedesk/session.h"
#include "pickgrid/ref_make_vouch_of_nq.h"
#include "pickgrid/toolbar_strip.h"
#include "platform/ui/services.h"
#include "platform/ui/window_fit.h"
#include "platform/values/quoting.h"
#include "platform/values/values.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QShortcut>
#include <QStatusBar>

#include <stdexcept>
#include <utility>

namespace issuedesk {
namespace {

// Form_Load makes one label for each of these, named panel1 to panel7.
constexpr int kStatusPanels = 7;
constexpr int kKeyF8 = 119;

// A question with Yes and No; true for Yes.
// A question by its message key; true unless the clerk answers No.
bool askYes(const char* questionKey) { return AskYes(ClerkText(questionKey), ui::YesNo + ui::Information); }

// A null value or one that values::toBool cannot read counts as false, so an odd account option
// leaves the load running and the box it governs as it was.
bool optionIsTrue(const QVariant& value) {
  if (value.isNull()) return false;
  try {
    return values::toBool(value);
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

// The table is indexed by mode, so its rows must stay in mode order: mode 2 gives the title of
// ST02110303 and help id 15031510. These are the same pairs of mode and menu id as in
// kMenuCommands.
const ReferModeInfo& referModeInfo(int mode) {
  static const ReferModeInfo modes[] = {
      // The window is titled as the portal names its function.
      {"Wareside.Issuedesk.Portal.Menu.ST02110301", 15031500},
      {"Wareside.Issuedesk.Portal.Menu.ST02110302", 15031505},
      {"Wareside.Issuedesk.Portal.Menu.ST02110303", 15031510},
      {"Wareside.Issuedesk.Portal.Menu.ST02110304", 15031515},
  };
  // This must come before the indexing, since a mode outside 0 to 3 would read past the table. The
  // exception leaves Form_Load and makes miBJD_Click give the form up.
  if (mode < 0 || mode > 3) throw std::invalid_argument("refer form: mode must be 0 to 3");
  return modes[mode];
}

// Text that is no whole number, such as a missing registry value read as empty, gives 0 instead of
// an error, so a bad setting cannot stop the form from loading. Form_Load passes the result
// straight to the grid's Init.
int pageSizeFromRegistry(const QString& text) {
  try {
    return values::wholeNumber(text);
  } catch (const std::exception&) {
    return 0;
  }
}

// The grid takes everything above the status bar, while the progress bar is centred on the whole
// form. A form of 1280 by 800 with a 24 high status bar and a 200 by 20 progress bar gives a grid
// of 1280 by 776 and puts the bar at (540, 390).
ReferFormGeometry referFormGeometry(int formWidth, int formHeight, int statusBarHeight, int progressWidth,
                                    int progressHeight) {
  ReferFormGeometry g;
  g.grid = QRect(0, 0, formWidth, formHeight - statusBarHeight);
  g.progress = QPoint((formWidth - progressWidth) / 2, (formHeight - progressHeight) / 2);
  return g;
}

// Builds two lists from the rows whose selcol is exactly 'Y', one of line ids and one of item
// codes, under the column names of the order type. With no such row both become " 1=2 ", a
// condition that is never true, so an empty selection matches nothing instead of everything.
BodyCondition bodyConditionOf(const xml::DomDocument& components, bool outsourcing) {
  const QString idColumn = outsourcing ? QStringLiteral("momaterialsid") : QStringLiteral("allocateid");
  const QString itemColumn = outsourcing ? QStringLiteral("cinvcode") : QStringLiteral("invcode");
  QStringList ids, items;
  for (const xml::Node& row : components.selectNodes(QStringLiteral("//z:row[@selcol = 'Y']"))) {
    // A row without the attribute adds an empty text instead of being skipped, which keeps both
    // lists at one entry per selected row.
    ids << row.getAttribute(idColumn).value_or(QString());
    items << row.getAttribute(itemColumn).value_or(QString());
  }
  BodyCondition c;
  c.ids = ids.isEmpty() ? QStringLiteral(" 1=2 ") : values::sqlLiteralList(ids);
  c.items = items.isEmpty() ? QStringLiteral(" 1=2 ") : values::sqlLiteralList(items);
  return c;
}

// Box 1 outranks box 2: with both ticked the button is disabled. No value means that neither box
// decides and the caller leaves the button as it stands.
std::optional<bool> kittingButtonState(bool box1, bool box2) {
  if (box1) return false;
  if (box2) return true;
  return std::nullopt;
}

// Must give the same code as kMenuCommands has for the mode. frmMain registers the task under that
// code and Form_Unload ends it under this one, so a difference would leave the registered task
// open.
QString referTaskCode(int mode) {
  return (mode == 0 || mode == 1) ? QStringLiteral("ASM0402") : QStringLiteral("ST010102");
}

// The column names differ between production and outsourcing orders, and the list routines find
// their columns through these keys; selectAllHead, for one, looks up sHeadKey. They must be set
// before any list is loaded.
void setModeKeys(ReferState& state) {
  const bool om = state.outsourcing();
  state.sBodyKey = om ? QStringLiteral("momaterialsid") : QStringLiteral("allocateid");
  state.sHeadKey = om ? QStringLiteral("modetailsid") : QStringLiteral("modid");
  state.sInvKey = om ? QStringLiteral("cinvcode") : QStringLiteral("invcode");
}

// Builds the child controls and the shortcuts only; whatever needs the refer object or the account
// waits for Form_Load. The object name matters, because isReferFormLoaded and frmMain::Form_Unload
// find the form by it.
frmRefer::frmRefer(Session& session, int mode, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmRefer"));
  // An accepted close deletes the form, so nothing may use it afterwards. frmMain::Form_Unload
  // tests this attribute and calls deleteLater only where it is not set.
  setAttribute(Qt::WA_DeleteOnClose);
  state_.session = &session;
  state_.iMode = mode;
  ctlReferMakeVouch1_ = new pickgrid::RefMakeVouchOfNq(this);
  ctlReferMakeVouch1_->setObjectName(QStringLiteral("ctlReferMakeVouch1"));
  ctlReferMakeVouch1_->setEvents(this);
  state_.ctlReferMakeVouch1 = ctlReferMakeVouch1_;
  KoStatusBarCtl1_ = new QStatusBar(this);
  KoStatusBarCtl1_->setObjectName(QStringLiteral("KoStatusBarCtl1"));
  KoStatusBarCtl1_->setSizeGripEnabled(false);
  // The caption partner: its caption is the window's title.
  KoFrmCaption1_ = new QLabel(this);
  KoFrmCaption1_->setObjectName(QStringLiteral("KoFrmCaption1"));
  KoFrmCaption1_->hide();
  ProgressBar1_ = new QProgressBar(this);
  ProgressBar1_->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1_->hide();  // shown only while a long run reports its progress
  // The result list's context menu, shown by the popup control.
  mnuMain_ = new QMenu(ClerkText("Wareside.Issuedesk.Refer.Menu.Batch"), this);
  mnuMain_->setObjectName(QStringLiteral("mnuMain"));
  mnuBatchGenerate_ = mnuMain_->addAction(ClerkText("Wareside.Issuedesk.Refer.Menu.Split"));
  mnuBatchGenerate_->setObjectName(QStringLiteral("mnuBatchGenerate"));
  mnuPiGai_ = mnuMain_->addAction(ClerkText("Wareside.Issuedesk.Refer.Menu.BatchModify"));
  mnuPiGai_->setObjectName(QStringLiteral("mnuPiGai"));
  mnuPeie_ = mnuMain_->addAction(ClerkText("Wareside.Issuedesk.Refer.Menu.Quota"));
  mnuPeie_->setObjectName(QStringLiteral("mnuPeie"));
  // The split item stays hidden until step 3 of Form_Load shows it.
  mnuBatchGenerate_->setVisible(false);
  // Room for the filter header's boxes in one row and the whole toolbar,
  // within the screen's free area.
  ui::openWithinScreen(*this, QSize(1280, 800));
  // The key hook: the hot keys work wherever the focus is on the form.
  auto hotKey = [this](const QKeySequence& keys, int keyCode, int shift) {
    auto* shortcut = new QShortcut(keys, this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, [this, keyCode, shift] { HotKey(keyCode, shift); });
  };
  // F8 queries whatever modifiers are held (1 Shift, 2 Ctrl, 4 Alt).
  for (int shift = 0; shift < 8; ++shift) {
    Qt::KeyboardModifiers modifiers;
    if (shift & 1) modifiers |= Qt::ShiftModifier;
    if (shift & 2) modifiers |= Qt::ControlModifier;
    if (shift & 4) modifiers |= Qt::AltModifier;
    hotKey(QKeySequence(QKeyCombination(modifiers, Qt::Key_F8)), kKeyF8, shift);
  }
  // The codes are the letters' key codes, and the 2 passed with them is the Ctrl bit of the same
  // shift mask.
  for (const auto& [key, code] :
       {std::pair{Qt::Key_B, 66}, std::pair{Qt::Key_E, 69}, std::pair{Qt::Key_O, 79}, std::pair{Qt::Key_Q, 81}})
    hotKey(QKeySequence(Qt::CTRL | key), code, 2);
  // The help id is read through the lambda because it is not known yet: Form_Load sets it in step
  // 7.
  installHelpKey(session, this, [this] { return state_.helpContextId; });
}

frmRefer::~frmRefer() {
  // The grid is a child widget and is destroyed only after this body has run, in the QWidget
  // destructor. Detaching it first keeps its late events from reaching a form that is already
  // partly gone.
  if (ctlReferMakeVouch1_) ctlReferMakeVouch1_->setEvents(nullptr);
  // Covers a form deleted without being closed, as miBJD_Click does after a failed load. After a
  // normal close the guard in Form_Unload makes this call do nothing.
  if (loaded_) Form_Unload();
}

// The steps run in the numbered order, and several build on earlier ones: the mode keys precede
// the list set-up, and the grid's Init precedes the calls that adjust its boxes and buttons.
// Exceptions are not caught here; miBJD_Click deletes the form and shows the error.
void frmRefer::Form_Load() {
  if (loaded_) return;
  // Set before the first step, so that a load which throws halfway is still unloaded by the
  // destructor.
  loaded_ = true;
  Session& s = session();
  hostapi::ReferObject& refer = referObject();
  if (!s.g_oSys) throw std::runtime_error("Issuedesk's environment is not prepared.");
  // The login may be null; step 9 then leaves the date empty and step 11 passes a null pointer on.
  auto login = s.g_oSys->OldLogin();
  pickgrid::RefMakeVouchOfNq& grid = *ctlReferMakeVouch1_;

  init();                                                                          // 1
  state_.g_dicGroupTypes.emplace(GroupTypeLookup(s.g_oSys->AccountConnection()));  // 2
  mnuBatchGenerate_->setVisible(true);                                             // 3
  PopMenuMgr_ = hostapi::createPopMenu(this);                                      // 4
  PopMenuMgr_->bind(this);
  PopMenuMgr_->setItemClick([this](QString& key) { PopMenuItemClick(key); });
  for (int i = 0; i < kStatusPanels; ++i) {  // 5
    auto* panel = new QLabel(KoStatusBarCtl1_);
    panel->setObjectName(QStringLiteral("panel%1").arg(i + 1));
    KoStatusBarCtl1_->addPermanentWidget(panel, 1);
  }
  // This caption stands only until step 7 replaces it with the mode's own title.
  KoFrmCaption1_->setText(refer.Caption());  // 6
  setWindowTitle(KoFrmCaption1_->text());
  const ReferModeInfo& info = referModeInfo(state_.iMode);  // 7
  KoFrmCaption1_->setText(ClerkText(info.titleKey));
  setWindowTitle(KoFrmCaption1_->text());
  state_.helpContextId = info.helpContextId;
  setModeKeys(state_);
  int mode = state_.iMode;
  xml::DomDocument layout;  // 8
  const QString layoutXml = refer.ControlXmlString(mode);
  // An empty layout text is accepted and leaves the document blank; only text that is present but
  // unreadable stops the load.
  if (!layoutXml.isEmpty() && !layout.loadXML(layoutXml))
    throw std::runtime_error("The refer object's layout document cannot be read.");
  grid.Getckrq()->setText(login ? login->CurDate() : QString());  // 9
  const int pageSize = pageSizeFromRegistry(                      // 10
      GetRegString(QString::fromUtf16(kPageSizeKey), QString::fromUtf16(kPageSizeValue)));
  grid.Init(false, std::nullopt, layout, pageSize, 0, 1, std::nullopt, std::nullopt, login.get());  // 11
  if (refer.IsSingleFilter()) grid.SetFilterOne();                                                  // 12
  // A refer object without a body column set has no component list. The grid is then switched to
  // its list form, and the box that shows the body is hidden instead of ticked.
  const bool hasBody = !refer.ColSetKeyBody().isEmpty();
  if (!hasBody) grid.SetIsList();                         // 13
  grid.SetRulesString(refer.RulesXmlString().toLower());  // 14
  state_.domListFormat = refer.ReferListFormat();         // 15
  if (hasBody) {                                          // 16
    grid.KoShowBody()->setChecked(true);
  } else {
    grid.KoShowBody()->hide();
  }
  AddFilterMenus();                                                                                     // 17
  LoadLMString(3);                                                                                      // 18
  if ((state_.iMode == 0 || state_.iMode == 1) && !HasTaskRight(session(), QStringLiteral("ASM0411")))  // 19
    grid.SetCheckBoxEnable(3, false);
  // A second, independent reason to disable box 3. Neither check enables it again, so one of the
  // two is enough.
  if (state_.iMode == 0) {  // 20
    auto account = s.g_oSys->GetAccount();
    if (account && optionIsTrue(account->AccountInfo(QStringLiteral("STbComplementMustApply"))))
      grid.SetCheckBoxEnable(3, false);
  }
  // Button positions count from 1 here, so a result that is not above 0 means the toolbar has no
  // such button and the step is skipped.
  const int kitting = pickgrid::buttonIndex(grid.Toolbar(), QStringLiteral("tlbQt"));  // 21
  if (kitting > 0) {
    QCheckBox* box1 = grid.KoCheckBox(1);
    QCheckBox* box2 = grid.KoCheckBox(2);
    // A box that the grid does not have counts as not ticked.
    if (const auto enabled = kittingButtonState(box1 && box1->isChecked(), box2 && box2->isChecked()))
      grid.KoToolbar().SetButtonEnable(kitting, *enabled);
  }
  // This pass only disables buttons. "tlbqt" is in the command table, so the state step 21 gave
  // that button survives.
  disableUnhandledButtons();
  grid.HeadList().setRecordCount(0);  // 22
  grid.BodyList().setRecordCount(0);
  grid.ResultList().setRecordCount(0);
  Form_Resize();
}

// Needs the grid, status bar and progress bar to exist, since it uses them without a null check.
// The constructor therefore creates all three before it sizes the window.
void frmRefer::Form_Resize() {
  const ReferFormGeometry g = referFormGeometry(width(), height(), KoStatusBarCtl1_->sizeHint().height(),
                                                ProgressBar1_->width(), ProgressBar1_->height());
  ctlReferMakeVouch1_->setGeometry(g.grid);
  // The status bar gets the height the grid left over, so the two always meet without a gap.
  KoStatusBarCtl1_->setGeometry(0, g.grid.height(), width(), height() - g.grid.height());
  ProgressBar1_->move(g.progress);
}

// Reached from closeEvent, from the destructor and from frmMain::Form_Unload, so the flag is set
// first and a second call returns at once. Each outside call has its own passOverOrShow, so that a
// failure in one still lets the later ones run, above all the one that ends the task.
void frmRefer::Form_Unload() {
  if (unloaded_) return;
  unloaded_ = true;
  setProperty("unloaded", true);  // no longer counts as an open refer form
  Session& s = session();
  state_.g_dicGroupTypes.reset();
  modsvc::passOverOrShow(
      [&] {
        // The session may have no refer object any more: tlbMakeVouch clears it when its
        // preparation fails.
        if (s.g_oRefer) s.g_oRefer->ExitRefer(s.g_dicCaller);
      },
      ShowError);
  modsvc::passOverOrShow([&] { com::create<hostapi::ResLog>(QString::fromUtf16(hostapi::kResLogClassName))->Unload(); },
                         ShowError);
  modsvc::passOverOrShow([&] { TaskBeginEnd(session(), referTaskCode(state_.iMode), true); }, ShowError);
  state_.dicBodyIdsOm.reset();
  state_.dicBodyIds.reset();
}

void frmRefer::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Form_Resize();
}

void frmRefer::closeEvent(QCloseEvent* event) {
  // The exit button asked already.
  if (!std::exchange(closeAsked_, false) && !mayDropResultLines()) {
    event->ignore();
    return;
  }
  // A form that was never loaded has no task or refer context of its own to end, so closing it
  // skips the unload.
  if (loaded_) Form_Unload();
  event->accept();
}

void frmRefer::keyPressEvent(QKeyEvent* event) {
  // Escape that no list or box took closes the form, as its close box does.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

std::shared_ptr<hostapi::VelaLogin> frmRefer::LoginObj() const {
  Session& s = session();
  if (!s.g_oLogin) s.g_oLogin = com::create<hostapi::VelaLogin>(QStringLiteral("VelaLogin.clsLogin"));
  return s.g_oLogin;
}

void frmRefer::setLoginObj(const std::shared_ptr<com::Object>& value) {
  auto login = std::dynamic_pointer_cast<hostapi::VelaLogin>(value);
  // A null value fails the cast as well, so it is logged as a type mismatch and the session keeps
  // its present login.
  if (!login) {
    WriteErrLog(QStringLiteral("LoginObj LET"), true,
                ErrorInfo{QStringLiteral("Issuedesk.frmRefer"), 13, QStringLiteral("Type mismatch")});
    return;
  }
  session().g_oLogin = login;
}

void frmRefer::BuildBodyCondition(const xml::DomDocument& components) {
  try {
    // Both lists are built before the first setter runs, so an error in reading the rows leaves
    // the refer object's conditions untouched.
    const BodyCondition c = bodyConditionOf(components, state_.outsourcing());
    hostapi::ReferObject& refer = referObject();
    refer.setAppendConditionBody(c.ids);
    refer.setAppendCunh(c.items);
    refer.setAppendConditionFlg(components);
  } catch (const std::exception& error) {
    ShowError(error);
  }
}

// Decides which list the command is meant for and stores it in g_bBodyMenu before dispatching,
// because the select and filter commands read it there. Kind 1 with menu id "tlbBody" and button
// "tlbsel" ends in selectAllBody; kind 1 with another menu id works on the heads. Kinds other than
// 0 and 1 are ignored.
void frmRefer::ButtonOnCommand(const QVariant& enumType, const QString& cButtonId, const QString& cMenuId) {
  const int kind = enumType.toInt();
  if (kind == 0) {
    session().g_bBodyMenu = false;
  } else if (kind == 1) {
    session().g_bBodyMenu = cMenuId.toLower() == QLatin1String("tlbbody");
  } else {
    return;
  }
  try {
    ToolbarCommand(cButtonId, cMenuId);
  } catch (const std::exception& error) {
    ShowError(error);
  }
}

void frmRefer::SelectAll(bool IsHead, bool Selected, bool& IsOverWrite) {
  // The "tlbsel" command learns from this flag which list to select, so it must be set before
  // ToolbarCommand runs.
  session().g_bBodyMenu = !IsHead;
  try {
    if (Selected) {
      ToolbarCommand(QStringLiteral("tlbsel"), QString());
    } else {
      // A removal the clerk declines leaves every tick as it was: the grid
      // must not clear them after all, or heads would stand unticked beside
      // their lines (and ticking one again would bring none).
      IsOverWrite = IsHead ? unselectAllHead() : unselectAllBody();
    }
  } catch (const std::exception& error) {
    // The grid control cannot take an error back: it is shown here.
    ShowError(error);
  }
}

// The form's commands by key, in the order they are looked up.
const std::vector<frmRefer::Command>& frmRefer::commands() {
  // Built once, on first use, and shared by all forms, which is why each entry receives the form
  // as an argument. Keys must be written in lower case: the lookups lower only the key they are
  // asked for.
  static const std::vector<Command> table = [] {
    auto page = [](frmRefer& form, const QString&) {
      // The grid control has moved to the page asked for: its head rows join
      // the list by the query button's path, under the last query's condition.
      if (form.state_.lastWhereHead) {
        form.referObject().setWhereHead(*form.state_.lastWhereHead);
        form.LoadHeadList(false);
      }
    };
    return std::vector<Command>{
        {"tlbfilter", [](frmRefer& form, const QString& menuId) { form.filterCommand(menuId); }},
        {"tlbfiltersetup", [](frmRefer& form, const QString& menuId) { form.filterSetupCommand(menuId); }},
        {"fdgz", [](frmRefer& form, const QString&) { form.groupingRuleCommand(); }},
        {"sd", [](frmRefer& form, const QString&) { form.makeVouchersCommand(); }},
        {"tlbsel",
         [](frmRefer& form, const QString&) {
           if (form.session().g_bBodyMenu) {
             form.selectAllBody();
           } else {
             form.selectAllHead();
           }
         }},
        {"tlbunsel",
         [](frmRefer& form, const QString&) {
           if (form.session().g_bBodyMenu) {
             form.unselectAllBody();
           } else {
             form.unselectAllHead();
           }
         }},
        {"tlbfirst", page},
        {"tlbprevious", page},
        {"tlbnext", page},
        {"tlblast", page},
        {"tlbexit",
         [](frmRefer& form, const QString&) {
           // Result lines not yet made into vouchers go only when the clerk says so.
           if (!form.mayDropResultLines()) return;
           // Tells closeEvent that the question has been answered; without it the clerk would be
           // asked twice.
           form.closeAsked_ = true;
           Session& s = form.session();
           form.referObject().ExitRefer(s.g_dicCaller);
           // The close below runs Form_Unload, which calls ExitRefer again; by then the session
           // holds an empty dictionary instead of the one just handed back.
           s.g_dicCaller = com::Dictionary();
           form.close();
         }},
        {"tlbqrfl", [](frmRefer& form, const QString& menuId) { form.confirmIssueCommand(menuId); }},
        {"tlbqt", [](frmRefer& form, const QString& menuId) { form.kittingCommand(menuId); }},
        {"tlbsskc", [](frmRefer& form, const QString& menuId) { form.stockSearchCommand(menuId); }},
    };
  }();
  return table;
}

// Searches the same table as ToolbarCommand, so a button counts as handled exactly when pressing
// it would run something.
bool frmRefer::handlesCommand(const QString& key) {
  const QString k = key.toLower();
  for (const Command& c : commands())
    if (k == QLatin1String(c.key)) return true;
  return false;
}

// A key that is not in the table is ignored without an error. What a command throws passes through
// to the caller; ButtonOnCommand and SelectAll both catch and show it.
void frmRefer::ToolbarCommand(const QString& key, const QString& menuId) {
  const QString k = key.toLower();
  for (const Command& c : commands()) {
    if (k == QLatin1String(c.key)) {
      c.run(*this, menuId);
      return;
    }
  }
}

void frmRefer::disableUnhandledButtons() {
  pickgrid::RefMakeVouchOfNq& g = grid();
  const std::vector<pickgrid::StripButton>& strip = g.Toolbar();
  for (std::size_t i = 0; i < strip.size(); ++i) {
    const QString& key = strip[i].key;
    if (key.isEmpty() || handlesCommand(key)) continue;
    // What the control does itself for the button, or for one of its menu items.
    bool control = pickgrid::planToolbarCommand(key, QString(), g.IsBS).action != pickgrid::ToolbarAction::None;
    // A button may do nothing by itself and still have menu items that the control acts on, so one
    // such item is enough to keep it enabled.
    for (const pickgrid::ToolbarMenuItem& item : strip[i].menu)
      control = control || pickgrid::planToolbarCommand(key, item.key, g.IsBS).action != pickgrid::ToolbarAction::None;
    // SetButtonEnable counts from 1 while the strip is indexed from 0: the button at index 0 is
    // number 1.
    if (!control) g.KoToolbar().SetButtonEnable(static_cast<int>(i) + 1, false);
  }
}

bool frmRefer::mayDropResultLines() {
  // Row 0 of a list is its heading, so rows() of 1 means that there are no lines. The loops over
  // list rows in this file start at 1 for the same reason.
  if (!loaded_ || unloaded_ || grid().ResultList().rows() <= 1) return true;
  return askYes("Wareside.Issuedesk.Refer.AskCloseUnmade");
}

void frmRefer::filterCommand(const QString& menuId) {
  // The form takes no input while the filter runs and the lists reload.
  setEnabled(false);
  // Enables the form again from its destructor, which covers the cancelled filter, the normal end
  // and an exception alike.
  struct Enable {
    QWidget* w;
    ~Enable() { w->setEnabled(true); }
  } enableAgain{this};
  QString bodyCondition;
  int result = 0;
  const std::optional<QString> condition = GetFilterCondition(session(), bodyCondition, result);
  if (!condition) return;  // cancelled: the conditions stay as they were
  // The form's standing condition is joined on only when there is one: with "a=1" from the filter
  // and "b=2" in sWhereAdd the result is "a=1 and b=2".
  const QString suffix = state_.sWhereAdd.isEmpty() ? QString() : QStringLiteral(" and ") + state_.sWhereAdd;
  hostapi::ReferObject& refer = referObject();
  if (!menuId.isEmpty()) {
    refer.setWhereAll(*condition + suffix);
    // A filter on the component list leaves lastWhereHead alone, so paging goes on under the last
    // head query. The other branches record the new head condition for the page commands.
    if (session().g_bBodyMenu) {
      refer.setWhereBody(*condition + suffix);
    } else {
      refer.setWhereHead(*condition + suffix);
      state_.lastWhereHead = *condition + suffix;
      refer.setWhereBody(bodyCondition);
    }
  } else {
    refer.setWhereHead(*condition + suffix);
    state_.lastWhereHead = *condition + suffix;
    refer.setWhereBody(bodyCondition);
  }
  LoadHeadAndBodyLists(true);
}

// Column 0 holds the tick of a row, "Y" when it is selected.
bool frmRefer::anyBodyChecked() const {
  const hostapi::VouchList& body = grid().BodyList();
  for (int i = 1; i < body.rows(); ++i)
    if (body.TextMatrix(i, 0) == QLatin1String("Y")) return true;
  return false;
}

void frmRefer::selectAllBody() {
  pickgrid::RefMakeVouchOfNq& g = grid();
  hostapi::VouchList& body = g.BodyList();
  // A column missing from the list gives a negative index, and its pair is skipped below; the
  // other pair is still copied.
  const int sub = body.GetColIndex(QStringLiteral("qty_sub"));
  const int cksl = body.GetColIndex(QStringLiteral("qty_cksl"));
  const int jsSub = body.GetColIndex(QStringLiteral("js_sub"));
  const int ckjs = body.GetColIndex(QStringLiteral("qty_ckjs"));
  // Every line is allotted its whole issue quantity.
  for (int i = 1; i < body.rows(); ++i) {
    if (sub >= 0 && cksl >= 0) g.setBodyTextMatrix(i, sub, g.BodyTextMatrix(i, cksl));
    if (jsSub >= 0 && ckjs >= 0) g.setBodyTextMatrix(i, jsSub, g.BodyTextMatrix(i, ckjs));
  }
  // The item check runs only when a warehouse is entered and ChkWareInv asks for it.
  if (!g.Getckck()->text().isEmpty() && ChkWareInv()) ChkInv(g.GetBodyDom(true));
  setdataBodyUpdate();
  // The totals come last, so that they take in the quantities written above.
  body.CalcSum();
}

void frmRefer::selectAllHead() {
  pickgrid::RefMakeVouchOfNq& g = grid();
  hostapi::VouchList& head = g.HeadList();
  const int keyColumn = head.GridColIndex(state_.sHeadKey);
  QStringList keys, rows;
  for (int i = 1; i < head.rows(); ++i) {
    // Rows ticked before are left out so that their component lines are not fetched again. With
    // rows 1 to 3 and row 2 already ticked, the list of rows becomes "1,3".
    if (head.TextMatrix(i, 0) == QLatin1String("Y")) continue;  // selected before
    keys << (keyColumn >= 0 ? head.TextMatrix(i, keyColumn) : QString());
    rows << QString::number(i);
  }
  if (keys.isEmpty()) return;
  // The condition must be in place before LoadBodyList, which loads the lines of the heads it
  // names. The keys were gathered before SelectHeadAll because afterwards new ticks could not be
  // told from old ones.
  referObject().setAppendCondition(values::sqlLiteralList(keys));
  g.SelectHeadAll();
  // The component lines of the heads just selected join the body list.
  xml::DomDocument heads = CollectHeadLines(rows.join(QLatin1Char(',')));
  LoadBodyList(heads);
}

bool frmRefer::unselectAllBody() {
  pickgrid::RefMakeVouchOfNq& g = grid();
  // Result lines are at stake only when a component line is ticked; without a tick they stay and
  // no question is asked. A No returns before anything has changed, and SelectAll passes that
  // false on to the grid.
  if (anyBodyChecked()) {
    if (g.ResultList().rows() > 1) {
      if (!askYes("Wareside.Issuedesk.Refer.AskClearResult")) return false;
      g.ResultList().SetVchLstRst(nullptr);
    }
    g.UnSelectBodyAll();
  }
  const xml::DomDocument rows = g.GetBodyDom(false);
  const int count = rows.selectNodes(QStringLiteral("//rs:data/z:row")).length();
  // The allotted quantities go back to zero on every row, including when no line was ticked, which
  // undoes what selectAllBody filled in.
  for (int i = 1; i <= count; ++i) {
    g.setBodyTextMatrix(i, QStringLiteral("qty_sub"), QStringLiteral("0.00"));
    g.setBodyTextMatrix(i, QStringLiteral("js_sub"), QStringLiteral("0.00"));
  }
  g.BodyList().CalcSum();
  return true;
}

// Component and result lines hang on the heads, so they are removed with them. When there are
// result lines one question covers both lists; otherwise the clerk is asked only if component
// lines exist. Each question comes before the first change, so a No leaves all three lists as they
// were.
bool frmRefer::unselectAllHead() {
  pickgrid::RefMakeVouchOfNq& g = grid();
  if (g.ResultList().rows() > 1) {
    if (!askYes("Wareside.Issuedesk.Refer.AskClearBodyAndResult")) return false;
    g.BodyList().SetVchLstRst(nullptr);
    g.ResultList().SetVchLstRst(nullptr);
    g.UnSelectHeadAll();
    return true;
  }
  if (g.BodyList().rows() > 1 && !askYes("Wareside.Issuedesk.Refer.AskClearBody")) return false;
  g.BodyList().SetVchLstRst(nullptr);
  g.UnSelectHeadAll();
  return true;
}

}  // namespace issuedesk
