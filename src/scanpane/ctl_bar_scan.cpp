/*
 * Drives a barcode scanning panel: codes from the scanner input or an imported file run through
 * the core, and the clerk sees the result in a message line, an optional box and three lists of
 * tasks, scanned codes and errors. A scanned code passes from CodeScanned to barInput and on to
 * core_, which can hand it to routeVoucherCode, while the core's events are forwarded to host_.
 * The lists show documents held by the scan service, whose taskguid names the task line that row
 * selection and progress follow. InitControl supplies login, connection and rule and so has to
 * come first; the lists are then set up at once or on first need, and setUp_ tells the loaders
 * whether they may run. During a file import reloadList_ is off, so the task and detail lists are
 * refilled once at the end.
 */
#include "scanpane/ctl_bar_scan.h"

#include "scanpane/panel_rules.h"
#include "scanpane/section_import.h"

#include "scanhub/mod_pub.h"
#include "scanhub/scanhub_srv.h"

#include "common/module/account_options.h"
#include "common/module/messages.h"
#include "common/module/pass_over.h"
#include "hostapi/colset.h"
#include "hostapi/login.h"
#include "hostapi/system_services.h"
#include "hostapi/vouch_list.h"
#include "hostapi/voucher_barcode.h"
#include "hostapi/voucher_barcode_reader.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/ui/services.h"
#include "platform/values/values.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QSaveFile>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

namespace scanpane {

namespace {

// The list switch of the host's scanner input, by its object name.
constexpr char kScannerListSwitch[] = "ScanControlLists";

// The scan rule: the text given, else the rule file's text.
QString ruleText(const QString& configFile, const QString& configXml) {
  // A given text wins even when a file is named too. With neither, or with a file that cannot be
  // opened, the rule comes back empty and the core has to answer for it.
  if (!configXml.isEmpty() || configFile.isEmpty()) return configXml;
  QFile file(configFile);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The lists' column sets, by page (task, detail, error).
constexpr const char* kListKeys[3] = {"BarTaskList", "BarDetailList", "BarErrList"};
// Their page labels' captions.
constexpr const char* kPageCaptions[3] = {"Vela.CW.CM.KoContract.frmExplorer.225",
                                          "Vela.CW.CM.KoContract.frmExplorer.224",
                                          "Vela.CW.CM.KoContract.frmExplorer.223"};
// The toolbar: command, caption.
constexpr const char* kTools[5][2] = {{"tlbPrint", "Vela.ST.V870.00504"},
                                      {"tlbPre", "Vela.ST.V870.00505"},
                                      {"tlbExport", "Vela.ST.V870.00446"},
                                      {"tlbLM", "Vela.ST.V870.00454"},
                                      {"tlbRemove", "Wareside.Scanpane.RemoveCode"}};
// The import's work table as the scanner input hands it.
constexpr char kImportTableCode[] = "tempdb..tmpImportTable";

// A row without the attribute is read as an empty text, so the sums need no check of their own.
double taskQuantityOf(const xml::Node& row, const char* name) {
  return values::val(row.getAttribute(name).value_or(QString()));
}

}  // namespace

// Adds up every task row, not just the line last scanned. Rows with 2 of 5 and 3 of 3 give scanned
// 5 and total 8.
TaskSums taskSums(const xml::DomDocument& tasks) {
  TaskSums sums;
  for (const xml::Node& row : tasks.selectNodes(QStringLiteral("//rs:data/z:row"))) {
    sums.scanned += taskQuantityOf(row, "fscanqty");
    sums.total += taskQuantityOf(row, "iquantity");
  }
  return sums;
}

// Returns the first row whose guid matches without regard to case, or a null node. The empty guid
// is turned away first because a row without a taskguid reads as empty too and would otherwise
// match it.
xml::Node taskLineOf(const xml::DomDocument& tasks, const QString& taskGuid) {
  if (taskGuid.isEmpty()) return {};
  for (const xml::Node& row : tasks.selectNodes(QStringLiteral("//rs:data/z:row")))
    if (row.getAttribute("taskguid").value_or(QString()).compare(taskGuid, Qt::CaseInsensitive) == 0) return row;
  return {};
}

// The core keeps a reference to this panel for its events, and the router lets the panel answer a
// code before ordinary scanning. Both point back at this object, which owns the core as a member.
CtlBarScan::CtlBarScan() : core_(*this) {
  core_.setCodeRouter([this](const QString& code) { return routeVoucherCode(code); });
  // The clerk's last choice on this machine; none shows the scan bar alone.
  if (!modsvc::passOver([&] {
        // toggleLists writes "1" or "0" under this same key and name, so any number but zero shows
        // the lists.
        auto registry = com::create<hostapi::RegistryService>(QString::fromUtf16(hostapi::kRegistryClassName));
        showList_ = values::val(registry->GetRegString(QString::fromLatin1(kPanelSettingKey),
                                                       QString::fromLatin1(kPanelSettingName))) != 0;
      }))
    showList_ = false;
}

CtlBarScan::~CtlBarScan() {
  // The widget goes with the panel, whoever holds it.
  if (widget_) {
    // The scanner input is detached first, so that nothing it does while being deleted calls back
    // into a panel that is half destroyed.
    if (scanControl_) scanControl_->setEvents(nullptr);
    delete widget_.data();
  }
}

// Without a service the caller gets an empty document, so it can select rows from the result
// without a check of its own.
xml::DomDocument CtlBarScan::GetTaskDom() const {
  const scanhub::ScanhubSrv* srv = core_.GetBarScanSrv();
  return srv ? srv->GetTaskDom() : xml::DomDocument();
}

xml::DomDocument CtlBarScan::GetDetailDom() const {
  const scanhub::ScanhubSrv* srv = core_.GetBarScanSrv();
  return srv ? srv->GetDetailDom() : xml::DomDocument();
}

// Takes one code back through the service, then brings host, message line, progress and lists into
// step. Each refusal returns false with its reason in sErr and leaves the lists untouched; showing
// the reason is left to the caller, as removeCurrentCode does.
bool CtlBarScan::RemoveScannedCode(const QString& code, QString& sErr) {
  sErr.clear();
  scanhub::ScanhubSrv* srv = core_.GetBarScanSrv();
  if (!srv) {
    sErr = text("Wareside.Scanhub.NotInitialised");
    return false;
  }
  // A voucher whose scanning is closed (saved) keeps its codes.
  if (!core_.isScanEnabled() || (scanControl_ && !scanControl_->Enabled())) {
    sErr = text("Wareside.Scanpane.RemoveClosed");
    return false;
  }
  // Filled by the service and handed to the host, which learns from it what was taken back.
  xml::DomDocument removed;
  if (!srv->RemoveScannedCode(code, removed, sErr)) return false;
  // Forgets the line the last scan reached. Otherwise the list reload below would select that line
  // again, and a later progress text would still be built for it.
  srv->taskguid.clear();
  if (host_) host_->OnScanRemoved(removed);
  showMessage(text("Wareside.Scanpane.CodeRemoved").arg(scanhub::VisibleCodeText(code)));
  if (scanControl_) scanControl_->ShowProgress(QString());
  RefreshScanList();
  return true;
}

// Removes the code on the current row of the scanned list. If no code can be read there, the clerk
// is taken to that list and asked to choose one.
void CtlBarScan::removeCurrentCode() {
  hostapi::VouchList* grid = list(kDetailPage);
  if (!setUp_ || !grid) return;
  const int row = grid->Row();
  QString code;
  // The page is checked as well as the row: pressed from another page, the toolbar button must not
  // remove a row the clerk cannot see. Rows below FixedRows are headings and carry no code.
  if (page_ == kDetailPage && row >= grid->FixedRows() && row < grid->rows())
    code = scanhub::GetAttrText(grid->GetBodyLine(row).selectSingleNode(QStringLiteral("//z:row")),
                                QStringLiteral("barcode"));
  if (code.trimmed().isEmpty()) {
    showPage(kDetailPage);
    showRefusal(text("Wareside.Scanpane.ChooseCode"));
    return;
  }
  QString error;
  // A listed code may carry a four-character mark that the service is not given: "***:A100" is
  // removed as "A100".
  if (!RemoveScannedCode(code.startsWith(QLatin1String("***:")) ? code.mid(4) : code, error)) showRefusal(error);
}

// Error rows are not stored with the voucher. The call answers false with a text whatever it is
// given, and the connection is not used.
bool CtlBarScan::SaveScanErrDetail(db::Connection&, QString& sErr) {
  sErr = text("Wareside.Scanpane.ErrorsNotSaved");
  return false;
}

xml::DomDocument CtlBarScan::EleConfig() const {
  const scanhub::ScanhubSrv* srv = core_.GetBarScanSrv();
  return srv ? srv->EleConfig() : xml::DomDocument();
}

// Without a service the rule is dropped silently, so the core has to be initialised before this is
// called.
void CtlBarScan::setEleConfig(const xml::DomDocument& rule) {
  if (scanhub::ScanhubSrv* srv = core_.GetBarScanSrv()) srv->setEleConfig(rule);
}

void CtlBarScan::ReleaseObjects() {
  // Each step goes on whatever the one before did.
  for (auto& set : columnSets_) set.reset();
  // The core was initialised with this connection and login, so it lets go of them before the
  // panel drops its own.
  core_.release();
  conn_.reset();
  login_.reset();
  // From here the loaders return at once, and the next InitControl has to set everything up again.
  setUp_ = false;
  // The grids stay on the panel; it only lets go of their rows.
  for (hostapi::VouchList*& grid : lists_) {
    if (!grid) continue;
    // Guarded grid by grid, so that one that fails to clear does not keep the others from being
    // released.
    modsvc::passOver([&] { grid->SetVchLstRst(nullptr); });
    grid = nullptr;
  }
}

// Hands out the service object only once the lists stand, setting them up on the way if needed. A
// null result has either been told to the clerk in a box or means that there is no service at all.
std::shared_ptr<com::Object> CtlBarScan::GetBarScanSrv() {
  if (setUp_) return core_.serviceObject();
  // The lists are set up on this first need; without a service there is
  // nothing to set up and nothing to tell.
  if (!core_.GetBarScanSrv()) return nullptr;
  setUpLists();
  if (setUp_) return core_.serviceObject();
  // A message already standing in the panel says more than the general text, so it is preferred.
  modsvc::showMessage(message_.isEmpty() ? text("Wareside.Scanhub.NotInitialised") : message_, ui::Information,
                      text("Vela.CW.CM.KoContract.frmExplorer.166"));
  return nullptr;
}

// Looks the text up for the current login. It is also called while login_ is null, as when
// InitControl refuses a missing login.
QString CtlBarScan::text(const char* key) const { return scanhub::UserTextKey(login_, key); }

// The panel is built once; while it stands, a later call returns the same widget and its parent
// argument has no effect.
QWidget* CtlBarScan::widget(QWidget* parent) {
  if (!widget_) buildWidget(parent);
  return widget_;
}

// Stacks toolbar, page strip, lists and scan bar from top to bottom. It may run before
// InitControl, with no login yet, which is why InitControl passes the login on and sets the
// captions again.
void CtlBarScan::buildWidget(QWidget* parent) {
  auto* panel = new QWidget(parent);
  panel->setObjectName(QStringLiteral("BarScanPanel"));
  // Set before the end of the build because retranslate and layOut return at once while widget_ is
  // empty.
  widget_ = panel;
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);

  toolbar_ = new QWidget(panel);
  auto* tools = new QHBoxLayout(toolbar_);
  tools->setContentsMargins(2, 0, 2, 0);
  for (int i = 0; i < int(std::size(kTools)); ++i) {
    auto* button = new QToolButton(toolbar_);
    button->setObjectName(QString::fromLatin1(kTools[i][0]));
    button->setAutoRaise(true);
    const QString id = QString::fromLatin1(kTools[i][0]);
    // The panel is the context object, so the connection ends with it. The id is captured by value
    // since the loop's own is gone by the time of a click.
    QObject::connect(button, &QToolButton::clicked, panel, [this, id] { command(id); });
    tools->addWidget(button);
    tools_[i] = button;
  }
  tools->addStretch(1);

  pageStrip_ = new QWidget(panel);
  auto* strip = new QHBoxLayout(pageStrip_);
  strip->setContentsMargins(4, 0, 4, 0);
  for (int i = 0; i < 3; ++i) {
    auto* label = new QToolButton(pageStrip_);
    label->setCheckable(true);
    label->setAutoRaise(true);
    // Pages count from 1 and the arrays from 0: label 0 opens page 1, the task list.
    const int page = i + 1;
    QObject::connect(label, &QToolButton::clicked, panel, [this, page] { showPage(page); });
    strip->addWidget(label);
    pageLabels_[i] = label;
  }
  customerBox_ = new QCheckBox(pageStrip_);
  multiBox_ = new QCheckBox(pageStrip_);
  // Stays hidden until setUpLists learns from the service whether this box is to be offered.
  customerBox_->setVisible(false);
  // Uses clicked rather than toggled: setCustomerMode and setMultiMode call setChecked themselves,
  // which emits toggled but not clicked, so neither handler sets off the other.
  QObject::connect(customerBox_, &QCheckBox::clicked, panel, [this](bool on) { setCustomerMode(on); });
  QObject::connect(multiBox_, &QCheckBox::clicked, panel, [this](bool on) { setMultiMode(on); });
  strip->addSpacing(12);
  strip->addWidget(customerBox_);
  strip->addWidget(multiBox_);
  strip->addStretch(1);

  // One page of the three at a time, each the whole height.
  auto* pages = new QStackedWidget(panel);
  // layOut casts listArea_ back to QStackedWidget without a check, so a widget of another kind
  // must not be put here.
  listArea_ = pages;
  for (int i = 0; i < 3; ++i) {
    lists_[i] = hostapi::createVouchList(pages);
    lists_[i]->widget()->setObjectName(QString::fromLatin1(i == 0   ? "VouchListTask"
                                                           : i == 1 ? "VouchListDetail"
                                                                    : "VouchListErr"));
    pages->addWidget(lists_[i]->widget());
  }
  // A wrong scan is taken back from the scanned list: Delete or its menu.
  QWidget* scanned = lists_[kDetailPage - 1]->widget();
  removeAction_ = new QAction(scanned);
  removeAction_->setObjectName(QStringLiteral("removeCodeAction"));
  removeAction_->setShortcut(QKeySequence::Delete);
  // Delete acts only while the scanned list or a child of it has the focus, so the key keeps its
  // usual meaning in the scan field and the other lists.
  removeAction_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  QObject::connect(removeAction_, &QAction::triggered, panel, [this] { removeCurrentCode(); });
  scanned->addAction(removeAction_);
  scanned->setContextMenuPolicy(Qt::ActionsContextMenu);

  scanControl_ = hostapi::createScanControl(panel);
  // From here on the scanner input reports its codes to CodeScanned; the destructor undoes this.
  scanControl_->setEvents(this);
  scanControl_->setLogin(login_);

  column->addWidget(toolbar_);
  column->addWidget(pageStrip_);
  column->addWidget(listArea_, 1);
  column->addWidget(scanControl_->widget());
  // With the lists hidden the scan bar stands at the top.
  column->addStretch(0);
  retranslate();
  layOut();
}

// The captions depend on the login, so this runs again after InitControl and after set-up. Without
// a widget there is nothing to label.
void CtlBarScan::retranslate() {
  if (!widget_) return;
  for (int i = 0; i < int(std::size(kTools)); ++i) tools_[i]->setText(text(kTools[i][1]));
  removeAction_->setText(text("Wareside.Scanpane.RemoveCode"));
  for (int i = 0; i < 3; ++i) pageLabels_[i]->setText(text(kPageCaptions[i]));
  multiBox_->setText(text("Vela.CW.CM.KoContract.frmExplorer.221"));
  customerBox_->setText(text("Vela.CW.CM.KoContract.frmExplorer.222"));
}

// Maps pages 1 to 3 to array places 0 to 2 and gives null for any other page. The result is also
// null while no grid has been built, so callers test it before use.
hostapi::VouchList* CtlBarScan::list(int page) const {
  if (page < kTaskPage || page > kErrorPage) return nullptr;
  return lists_[page - 1];
}

// ---- set-up ------------------------------------------------------------------

bool CtlBarScan::InitControl(std::shared_ptr<hostapi::VelaLogin> login, const QString& vouchType,
                             const QString& configFile, QString& strMsg, const QString& configXml) {
  // Taken over before the checks, even when null, because text() reads login_ for the refusal
  // below.
  login_ = std::move(login);
  vouchType_ = vouchType;
  // Marks the lists as stale, so that they are set up anew for this login and voucher type.
  setUp_ = false;
  strMsg.clear();
  message_.clear();
  if (scanControl_) scanControl_->setLogin(login_);
  retranslate();
  if (!login_) {
    strMsg = text("Wareside.Scanhub.NotInitialised");
    return false;
  }
  // A connection already open is kept. ReleaseObjects drops it, after which the next InitControl
  // opens the database of its own login.
  if (!conn_) {
    db::Connection conn;
    conn.Open(login_->KoDbName());
    conn_ = conn;
  }
  // On refusal the core's reason is in strMsg and the lists stay as not set up.
  if (!core_.InitControl(login_, *conn_, vouchType, ruleText(configFile, configXml), strMsg)) return false;
  // Set up at once while the lists show; else on first need.
  if (showList_) setUpLists();
  return true;
}

bool CtlBarScan::InitConfigInfo(const QString& vouchType, const QString& configFile, QString& strMsg,
                                const QString& configXml) {
  strMsg.clear();
  // Gives the core another voucher type and rule while login, connection and list set-up stay as
  // they are.
  return core_.InitConfigInfo(vouchType, ruleText(configFile, configXml), strMsg);
}

// Prepares column sets, headings and switches, then opens the scanned list. It may return with
// setUp_ still false when service or connection is missing, so callers test the flag again
// afterwards.
void CtlBarScan::setUpLists() {
  scanhub::ScanhubSrv* srv = core_.GetBarScanSrv();
  if (!srv || !conn_) return;
  // Set-up also works without a widget: the column sets are still fetched, and list() gives null
  // for the grids.
  if (widget_) {
    customerBox_->setVisible(srv->bCheckCusBarShow);
    pageLabels_[0]->setVisible(srv->bTaskDetailShow);
  }
  reloadList_ = true;
  // Read once per set-up. Until the next one routeVoucherCode refuses or admits ordinary codes by
  // this value.
  kcPeriod_ = stockPeriodSet();
  for (int page = kTaskPage; page <= kErrorPage; ++page) {
    // A set once fetched is kept through later set-ups until ReleaseObjects. One that failed
    // leaves its place empty and is tried again next time.
    if (!columnSets_[page - 1]) {
      // An account without the list's column set shows the list's own columns.
      modsvc::passOverOrShow(
          [&] {
            // Stored in columnSets_ only after all its calls have succeeded, so a set that is half
            // prepared is never used by initHead.
            auto set = com::create<hostapi::ColumnSetService>(QStringLiteral("VelaColset.clsColSet"));
            set->init(login_->KoDbName(), login_->cUserId());
            set->setColMode(QString::fromLatin1(kListKeys[page - 1]));
            columnSets_[page - 1] = set;
          },
          showFault());
    }
    if (hostapi::VouchList* grid = list(page)) {
      // The old rows go first, as they belong to the earlier heading and session.
      grid->SetVchLstRst(nullptr);
      initHead(page);
    }
  }
  retranslate();
  page_ = kDetailPage;
  message_.clear();
  // Has to be set before toggleLists and showPage: the first would otherwise call back into this
  // method, the second would load nothing.
  setUp_ = true;
  // Cleared first because toggleLists returns at once while it holds, and the hiding below would
  // not happen.
  listSwitchOff_ = false;
  if (!kcPeriod_) {
    // Without the stock period nothing can be scanned: the lists are hidden
    // and stay so.
    showList_ = true;
    // With showList_ just set to true, this flips it to false, so the lists are hidden by the
    // clerk's own switch: the choice "0" is stored and the host is told. The switch is blocked
    // only afterwards.
    toggleLists();
    listSwitchOff_ = true;
  }
  showPage(page_);
}

// Lays out one grid from its column set and gives the number columns the account's decimal places.
// Without a grid or a column set it does nothing, and the grid keeps its own columns.
void CtlBarScan::initHead(int page) {
  hostapi::VouchList* grid = list(page);
  const auto& set = columnSets_[page - 1];
  if (!grid || !set) return;
  // A layout that cannot be read leaves the grid as it was.
  modsvc::passOverOrShow(
      [&] {
        // The heading comes first, since the loop below walks the columns it creates.
        grid->InitHead(set->getColInfo());
        ColumnFormats formats;
        formats.quantity = NumberFormatText(
            values::wholeNumber(accountOption(QStringLiteral("aa"), QStringLiteral("iStrsQuanDecDgt"))));
        formats.number =
            NumberFormatText(values::wholeNumber(accountOption(QStringLiteral("aa"), QStringLiteral("iNumDecDgt"))));
        formats.exchange = NumberFormatText(
            values::wholeNumber(accountOption(QStringLiteral("aa"), QStringLiteral("iExchRateDecDgt"))));
        // Unnamed columns cannot be given a format by name. A column for which columnFormat has no
        // answer keeps the format from the layout.
        for (int col = 0; col < grid->cols(); ++col) {
          const QString name = grid->GetColName(col);
          if (name.isEmpty()) continue;
          if (const std::optional<QString> format = columnFormat(name, formats)) grid->SetFormatString(name, *format);
        }
        // Applied once, after all the formats are known.
        grid->DoFormat();
      },
      showFault());
}

// This state counts beyond the scan field: RemoveScannedCode refuses while the scanner input is
// disabled.
void CtlBarScan::SetEnable(bool enable) {
  if (scanControl_) scanControl_->setEnabled(enable);
}

// Turns the voucher's head and body into scan tasks in the service and shows them. Before set-up
// the call has no effect.
void CtlBarScan::BeginScanAndCheckTask(const xml::DomDocument& head, const xml::DomDocument& body) {
  if (!setUp_) return;
  core_.GetBarScanSrv()->GetTaskFromBody(head, body);
  // Loaded explicitly because showPage fills only the detail and error pages.
  loadTaskList();
  loadDetailList();
  showPage(kTaskPage);
}

// Resets the service's scan state, empties all three grids and returns to the scanned list with a
// cleared message. It sets the lists up if that has not happened yet.
void CtlBarScan::Refresh() {
  if (!login_ || !core_.GetBarScanSrv()) return;
  if (!setUp_) setUpLists();
  core_.GetBarScanSrv()->Refresh();
  for (int page = kTaskPage; page <= kErrorPage; ++page)
    if (hostapi::VouchList* grid = list(page)) {
      // Emptied and given a new heading even while hidden, so no old rows appear when the lists
      // are shown again.
      grid->SetVchLstRst(nullptr);
      initHead(page);
    }
  showPage(kDetailPage);
  message_.clear();
  if (scanControl_) scanControl_->setMessage(QString::fromUtf16(hostapi::ScanControl::kClearMessage));
}

// The height with the lists hidden: the scan bar plus a margin of 10, or the margin alone before
// the widget is built.
int CtlBarScan::GetDefaultHeight() const { return (scanControl_ ? scanControl_->Height() : 0) + 10; }

void CtlBarScan::SetBarEditFocus() {
  if (scanControl_ && scanControl_->Visible()) scanControl_->SetFocus();
}

// Changes only what is visible. Unlike toggleLists it loads no rows, stores no choice and does not
// tell the host.
void CtlBarScan::ShowBarScanList(bool show) {
  showList_ = show;
  layOut();
}

// As ShowBarScanList, but the host hears of the change. The clerk's stored choice is left alone
// here too.
void CtlBarScan::setShowDetail(bool show) {
  showList_ = show;
  if (host_) host_->OnShowDetail(show);
  layOut();
}

// Lists on show are switched off whichever value is passed. As this goes through toggleLists, the
// choice is stored and the host told, unless the switch is blocked.
void CtlBarScan::setCanChangeDetail(bool can) {
  canChangeDetail_ = can;
  // The scanner input's list switch is offered only while it acts.
  if (scanControl_) {
    if (auto* lists = scanControl_->widget()->findChild<QWidget*>(QString::fromLatin1(kScannerListSwitch)))
      lists->setVisible(can);
  }
  // Shown lists are hidden as the clerk's switch hides them.
  if (showList_) toggleLists();
  layOut();
}

// Brings visibility, page labels and the current page into line with showList_ and page_. It loads
// no rows, so it can follow any change of these two.
void CtlBarScan::layOut() {
  if (!widget_) return;
  toolbar_->setVisible(showList_);
  pageStrip_->setVisible(showList_);
  listArea_->setVisible(showList_);
  for (int page = kTaskPage; page <= kErrorPage; ++page) pageLabels_[page - 1]->setChecked(page == page_);
  static_cast<QStackedWidget*>(listArea_)->setCurrentWidget(list(page_)->widget());
  // The last item is the stretch added at the end of buildWidget. With the lists hidden it takes
  // the spare height and the scan bar moves to the top; with them shown it gets 0 and the lists
  // take that height.
  if (auto* column = qobject_cast<QVBoxLayout*>(widget_->layout()))
    column->setStretch(column->count() - 1, showList_ ? 0 : 1);
}

// Remembers the page even while the lists are hidden, so that toggleLists can open it later.
// Detail and error rows are fetched only when they will be seen; the task list is refreshed by the
// scans themselves.
void CtlBarScan::showPage(int page) {
  page_ = page;
  if (showList_ && setUp_) {
    if (page == kDetailPage)
      loadDetailList();
    else if (page == kErrorPage)
      loadErrorList();
  }
  layOut();
}

void CtlBarScan::toggleLists() {
  if (listSwitchOff_) return;
  // Lists that were never set up are prepared on this first use. If that fails, the switch stays
  // where it was.
  if (!setUp_) {
    setUpLists();
    if (!setUp_) return;
  }
  showList_ = !showList_;
  // The choice is not kept when the registry fails; the panel still shows it.
  modsvc::passOver([&] {
    auto registry = com::create<hostapi::RegistryService>(QString::fromUtf16(hostapi::kRegistryClassName));
    // The constructor reads this value back the next time a panel is made.
    registry->SetRegString(QString::fromLatin1(kPanelSettingKey), QString::fromLatin1(kPanelSettingName),
                           showList_ ? QStringLiteral("1") : QStringLiteral("0"));
  });
  if (showList_ && setUp_) showPage(page_);
  layOut();
  if (host_) host_->OnShowDetail(showList_);
}

// Customer and multi mode exclude each other: turning one on turns the other off, while turning
// one off leaves the other as it is. Without a service neither flag nor box changes.
void CtlBarScan::setCustomerMode(bool on) {
  scanhub::ScanhubSrv* srv = core_.GetBarScanSrv();
  if (!srv) return;
  srv->bCheckCusBar = on;
  if (on) {
    srv->bmoreBarcode = false;
    if (multiBox_) multiBox_->setChecked(false);
  } else {
    // What was gathered in customer mode must not carry over into later scans.
    srv->oDomCusBar = xml::DomDocument();
  }
  if (customerBox_) customerBox_->setChecked(on);
}

// The counterpart of setCustomerMode. It drops the customer document when switched on, because
// that also ends customer mode.
void CtlBarScan::setMultiMode(bool on) {
  scanhub::ScanhubSrv* srv = core_.GetBarScanSrv();
  if (!srv) return;
  srv->bmoreBarcode = on;
  if (on) {
    srv->bCheckCusBar = false;
    srv->oDomCusBar = xml::DomDocument();
    if (customerBox_) customerBox_->setChecked(false);
  }
  // Set here as well because the mode can be changed from code, without a click on the box.
  if (multiBox_) multiBox_->setChecked(on);
}

// ---- lists ---------------------------------------------------------------------

void CtlBarScan::loadTaskList() {
  // Fills the task grid and then selects the line the last scan reached. While reloadList_ is off
  // the rows stay as they are, but the selection still follows the scan.
  scanhub::ScanhubSrv* srv = core_.GetBarScanSrv();
  hostapi::VouchList* grid = list(kTaskPage);
  if (!setUp_ || !srv || !grid) return;
  xml::DomDocument tasks = srv->GetTaskDom();
  // Lines that showsTaskLine rejects leave the document before the grid takes it, so row numbers
  // in grid and service may differ.
  if (srv->m_bDisKCScanUnFinished)
    for (const xml::Node& row : tasks.selectNodes(QStringLiteral("//rs:data/z:row")))
      if (!showsTaskLine(row, true)) row.parentNode().removeChild(row);
  if (reloadList_) {
    grid->setSumStyle(2);
    grid->SetListDom(tasks);
  }
  // The line the last scan reached, by its guid (rows of finished lines may
  // have left the list).
  const QString guid = srv->taskguid;
  // Starts at 1 because row 0 is the heading. With an empty guid the loop does not run and the
  // current row stays.
  for (int row = 1; row < grid->rows() && !guid.isEmpty(); ++row)
    if (grid->TextMatrix(row, QStringLiteral("taskguid")).compare(guid, Qt::CaseInsensitive) == 0) {
      grid->setRow(row);
      break;
    }
}

void CtlBarScan::loadDetailList() {
  scanhub::ScanhubSrv* srv = core_.GetBarScanSrv();
  hostapi::VouchList* grid = list(kDetailPage);
  // Skipped during a file import, where refilling the whole list after each code would be wasted
  // work.
  if (!setUp_ || !srv || !grid || !reloadList_) return;
  grid->SetListDom(srv->GetDetailDom());
}

// Not held back by reloadList_, so refused codes show up even while an import is running.
void CtlBarScan::loadErrorList() {
  scanhub::ScanhubSrv* srv = core_.GetBarScanSrv();
  hostapi::VouchList* grid = list(kErrorPage);
  if (!setUp_ || !srv || !grid) return;
  grid->SetListDom(srv->GetErrDom());
}

// Each loader checks set-up, service and grid for itself, so callers need no test beforehand.
void CtlBarScan::RefreshScanList() {
  loadDetailList();
  loadTaskList();
  loadErrorList();
}

// Describes the line named by the service's taskguid together with the sums over all tasks. It is
// empty without a service, without such a line or when reading fails; CodeScanned takes that as
// the sign to send the message instead.
QString CtlBarScan::progressXml() const {
  scanhub::ScanhubSrv* srv = core_.GetBarScanSrv();
  if (!srv) return {};
  QString progress;
  modsvc::passOver([&] {
    const xml::DomDocument tasks = srv->GetTaskDom();
    const xml::Node line = taskLineOf(tasks, srv->taskguid);
    if (line.isNull()) return;
    const TaskSums sums = taskSums(tasks);
    progress = BuildScanProgressXml(line, sums.scanned, sums.total);
  });
  return progress;
}

// ---- account options -----------------------------------------------------------

QString CtlBarScan::getAccinformation(const QString& sysId, const QString& name) const {
  return accountOption(sysId, name);
}

// Invalid, null and unconvertible values all give an empty text, so the caller cannot tell them
// apart.
QString CtlBarScan::ToString(const QVariant& value) const {
  if (!value.isValid() || value.isNull() || !value.canConvert<QString>()) return {};
  return values::text(value);
}

// Empty before a connection is open, just as for an option without content.
QString CtlBarScan::accountOption(const QString& system, const QString& name) const {
  if (!conn_) return {};
  db::Connection conn = *conn_;
  return modsvc::accountOption(conn, system, name);
}

// A blank option and a failed read both count as not set. Either one hides the lists and stops
// ordinary codes, so the fault is shown rather than swallowed.
bool CtlBarScan::stockPeriodSet() const {
  bool set = false;
  modsvc::passOverOrShow(
      [&] { set = !accountOption(QStringLiteral("kc"), QStringLiteral("dKCPeriodDate")).trimmed().isEmpty(); },
      showFault());
  return set;
}

// The returned function holds a plain pointer to the panel and must not outlive it. The calls here
// use it at once.
std::function<void(const db::Error&)> CtlBarScan::showFault() const {
  return [this](const db::Error& fault) { core_.showFault(fault); };
}

void CtlBarScan::showErrorIfEnabled(const QString& message) const {
  if (message.trimmed().isEmpty() || !conn_) return;
  // A box unless the account says "false"; an account without the option
  // shows none (so the option's row is read here, not its value alone).
  bool show = false;
  // If the read fails, show stays false: the fault itself is reported and the message is left to
  // the message line.
  modsvc::passOverOrShow(
      [&] {
        const std::optional<QVariant> value =
            modsvc::accountOptionValue(*conn_, QStringLiteral("kc"), QStringLiteral("bShowError"));
        show = value && values::text(*value) != QLatin1String("false");
      },
      showFault());
  if (show) modsvc::showMessage(message, ui::Information, text(kFaultCaptionKey));
}

void CtlBarScan::showMessage(const QString& message) {
  // Kept apart from the scanner input because CodeScanned and GetBarScanSrv read it later, even
  // when no widget exists.
  message_ = message;
  if (scanControl_)
    scanControl_->setMessage(message.isEmpty() ? QString::fromUtf16(hostapi::ScanControl::kClearMessage) : message);
}

// ---- scanning ------------------------------------------------------------------

std::optional<ScanOutcome> CtlBarScan::routeVoucherCode(const QString& code) {
  // Three answers are possible: a system barcode is dealt with fully here, an ordinary code
  // without a stock period is refused, and nullopt leaves the code to the core. The prefix is
  // tested first, so system barcodes work without a stock period too.
  if (code.startsWith(QString::fromUtf16(hostapi::kSystemBarcodePrefix))) {
    // A system barcode: the host's voucher barcode service reads it, a new
    // one for each code, and the form alone answers.
    ScanOutcome outcome;
    QString cardNumber, vouchType, vouchKind, preCode, barType;
    bool result = true;
    QString error;
    try {
      // An object of another kind gives null here. The throw below sends that case through the
      // same catch as a failed read, so the clerk gets an ordinary refusal.
      const auto reader = std::dynamic_pointer_cast<hostapi::VoucherBarCodeReader>(
          com::createObject(QString::fromUtf16(hostapi::kVoucherBarCodeClassName)));
      if (!reader) throw std::runtime_error("The host reads no system barcodes.");
      reader->ParseBarCodeForMakeVoucher(code, cardNumber, vouchType, vouchKind, preCode,
                                         login_ ? login_->ConnectionString() : QString(),
                                         login_ ? login_->cUserId() : QString(), barType);
      // The host may turn result to false and fill error. Without a host a code that could be read
      // counts as taken.
      if (host_) host_->OnVouchBarScan(code, barType, cardNumber, vouchType, vouchKind, preCode, result, error);
    } catch (const std::exception& failure) {
      // Failures of the reader and of the host's handler both become a refusal here and do not
      // travel on into the core.
      result = false;
      error = QString::fromUtf8(failure.what());
    }
    outcome.ok = result;
    // A text the host leaves behind on success is dropped.
    outcome.message = result ? QString() : error;
    return outcome;
  }
  if (!kcPeriod_) {
    ScanOutcome refused;
    refused.message = text("Vela.ST.V870.00728");
    return refused;
  }
  return std::nullopt;
}

// Runs one code through the core and shows the result: the message line always, the box only on
// refusal and if the account wants it, then the lists the result can have changed.
bool CtlBarScan::barInput(const QString& code) {
  const ScanOutcome outcome = core_.scanInput(code);
  // A blank input that the core accepts is no scan, so there is neither a success message nor a
  // reload.
  if (code.trimmed().isEmpty() && outcome.ok) return true;
  if (outcome.ok) {
    showMessage(text("Vela.ST.V870.00727"));
  } else {
    showMessage(outcome.message);
    showErrorIfEnabled(outcome.message);
  }
  loadTaskList();
  // Reloaded only while it is the current page; showPage fetches it anew when the clerk turns to
  // it.
  if (page_ == kDetailPage) loadDetailList();
  if (!outcome.ok) loadErrorList();
  return outcome.ok;
}

// Answers the scanner input with result 0 for a code taken and 1 for one refused, and with either
// a progress text or a message. Set-up happens here if the first scan comes before any other need
// for the lists.
void CtlBarScan::CodeScanned(const QString& code, const QString&, QString& scanType, QVariant&, QVariant&, QVariant&,
                             short& result, QString& message, QString& progress) {
  if (!scanType.isEmpty()) scanType_ = scanType;
  if (!setUp_) setUpLists();
  scanhub::ScanhubSrv* srv = core_.GetBarScanSrv();
  if (srv) {
    // Cleared before the scan, so that a code reaching no task line does not report the progress
    // of an earlier one.
    srv->taskguid.clear();
    const QString endCode = core_.multiEndCode();
    // The closing code of a multi-code series is recognised before the scan, because both the
    // service and the progress test below look at this flag.
    if (!endCode.isEmpty() && code == endCode) srv->bEndmoreBarcode = true;
  }
  const bool taken = barInput(code);
  result = taken ? 0 : 1;
  // While a multi-code series is open no progress is given, so the message is sent instead. The
  // closing code, or a scan outside that mode, reports progress.
  if (!srv || !srv->bmoreBarcode || srv->bEndmoreBarcode) progress = progressXml();
  if (progress.isEmpty()) message = message_;
  // The mark holds for this one code only; left standing it would end the next series at its first
  // code.
  if (srv) srv->bEndmoreBarcode = false;
}

// ---- the core's events, to the form ------------------------------------------

void CtlBarScan::OnBarInput(const QString& code, bool& bSuc, QString& sErr) {
  // This and the following events pass their references straight to the host, whose changes reach
  // the core. Without a host the values stay as the core set them.
  if (host_) host_->OnBarInput(code, bSuc, sErr);
}

void CtlBarScan::OnBeforScan(xml::DomDocument& oDomH, xml::DomDocument& oDomB, bool& bSameSource, bool& bSuc,
                             QString& sErr) {
  if (host_) host_->OnBeforScan(oDomH, oDomB, bSameSource, bSuc, sErr);
}

void CtlBarScan::OnAfterScan(bool bSuc, QString& sErr, const xml::DomDocument& oDomLine,
                             const xml::DomDocument& oResultDom) {
  if (host_) host_->OnAfterScan(bSuc, sErr, oDomLine, oResultDom);
}

void CtlBarScan::OnAfterParserBar(const QString& code, bool& bSuc, xml::DomDocument& oDomH, xml::DomDocument& oDomB,
                                  xml::DomDocument& oDomResult, QString& sErr, short& iBoxBarcode) {
  if (host_) host_->OnAfterParserBar(code, bSuc, oDomH, oDomB, oDomResult, sErr, iBoxBarcode);
}

void CtlBarScan::OnAfterParserBoxBar(xml::DomDocument& oDomH, xml::DomDocument& oDomB) {
  if (host_) host_->OnAfterParserBoxBar(oDomH, oDomB);
}

void CtlBarScan::RaiseAfterEvent(bool bSuc, const QString& sErr, xml::DomDocument& oDomLine,
                                 xml::DomDocument& oDomResult) {
  // OnAfterScan lets the host change the text, but this caller's is read-only, so any change is
  // made to the copy and dropped.
  QString copy = sErr;
  OnAfterScan(bSuc, copy, oDomLine, oDomResult);
}

void CtlBarScan::RaiseBeforScanEvent(xml::DomDocument& oDomH, xml::DomDocument& oDomB, bool& bSameSource, bool& bSuc,
                                     QString& sErr) {
  // Raised through the core, while RaiseAfterEvent calls the panel's own event directly.
  core_.RaiseBeforEvent(oDomH, oDomB, bSameSource, bSuc, sErr);
}

void CtlBarScan::OnAddLineScan(const xml::DomDocument& request, xml::DomDocument& oDomH, xml::DomDocument& oDomB,
                               bool& bSuc, QString& sErr) {
  if (host_) host_->OnAddLineScan(request, oDomH, oDomB, bSuc, sErr);
}

// ---- public operations ---------------------------------------------------------

void CtlBarScan::ImportScanBar(const QString& code) { inputCode(code); }

namespace {

// The panel's answers to a section import.
class PanelSectionSite final : public SectionImportSite {
 public:
  // Lets importSections drive the panel without knowing it. The object holds references and a host
  // pointer that may be null, so it is meant to live only as long as one import.
  PanelSectionSite(CtlBarScan& panel, ScanPanelCore& core, hostapi::BarScanEvents* host)
      : panel_(panel), core_(core), host_(host) {}
  bool scanCode(const QString& imported, const QString& quantity) override {
    QString code = imported;
    QString refusal;
    // The core may rewrite the code while admitting it, so the copy is scanned from here on and
    // not the imported text.
    if (!core_.admitImportedCode(code, refusal)) {
      panel_.showRefusal(refusal);
      return false;
    }
    // Holds for this one code. It is cleared right after the scan, so that the next code does not
    // take over the quantity.
    core_.setImportQuantity(quantity);
    const bool taken = panel_.inputCode(code);
    core_.setImportQuantity(QString());
    return taken;
  }
  void formCode(const QString& code) override {
    // The host needs variables to write to, but its answer is not used: nothing reads ok or error
    // after the call.
    bool ok = true;
    QString error = QStringLiteral("PXM");
    if (host_) host_->OnBarInput(code, ok, error);
  }
  bool checkItems() override { return ask(&hostapi::BarScanEvents::OnCheckInvByBar); }
  bool saveVoucher() override { return ask(&hostapi::BarScanEvents::OnSaveVoucher); }
  // Asks the service's error document and not the grid, so it also holds while no grid exists.
  bool hasErrors() override {
    scanhub::ScanhubSrv* srv = core_.GetBarScanSrv();
    return srv && !srv->GetErrDom().selectNodes(QStringLiteral("//z:row")).isEmpty();
  }

 private:
  // Puts one yes-or-no question to the host. Without a host the answer is yes, and a no without a
  // text is returned but not shown.
  bool ask(void (hostapi::BarScanEvents::*event)(bool&, QString&)) {
    bool ok = true;
    QString error;
    if (host_) (host_->*event)(ok, error);
    if (!ok && !error.trimmed().isEmpty()) panel_.showRefusal(error);
    return ok;
  }

  CtlBarScan& panel_;
  ScanPanelCore& core_;
  hostapi::BarScanEvents* host_;
};

}  // namespace

// Goes through the scanner input where there is one, whose 0 means taken, as in CodeScanned.
// Without a widget the code is scanned directly.
bool CtlBarScan::inputCode(const QString& code) {
  if (scanControl_) return scanControl_->InputCode(code) == 0;
  return barInput(code);
}

// Puts a refusal in the message line and, if the account wants it, in a box as well.
void CtlBarScan::showRefusal(const QString& message) {
  showMessage(message);
  showErrorIfEnabled(message);
}

// The common entry of both file imports. No value means stop: the reason has been shown, or the
// name is empty or lacks the ending ".txt", which is compared with its case.
std::optional<DecodedFile> CtlBarScan::importFile(const QString& fileName) {
  // Barcode files are text files; any other name is passed over.
  if (fileName.isEmpty() || !fileName.endsWith(QLatin1String(".txt"))) return std::nullopt;
  // In multi mode several codes belong to one scan, so a file of single codes is refused.
  if (multiBox_ && multiBox_->isChecked()) {
    showRefusal(text("Vela.CW.CM.KoContract.frmExplorer.226"));
    return std::nullopt;
  }
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    showRefusal(file.errorString());
    return std::nullopt;
  }
  // The encoding found is kept with the text, because a section import writes its result back to
  // the same file.
  const DecodedFile decoded = decodeBarcodeFile(file.readAll());
  file.close();
  // Comes after the file checks, so a name that is passed over does not set up the lists. The test
  // below then assures callers of a service.
  if (!setUp_) setUpLists();
  if (!core_.GetBarScanSrv() || !setUp_) return std::nullopt;
  return decoded;
}

void CtlBarScan::importBatchLines(const QString& fileText, const QString& fileName, bool lotAndFree, bool keepResult) {
  // One batch through the panel's own import table; system barcodes go
  // one by one, and the form checks its items after each.
  QStringList codes;
  // Trimming also removes the carriage return of files with Windows line ends.
  for (const QString& line : fileText.split(QLatin1Char('\n'))) {
    const QString code = line.trimmed();
    if (code.startsWith(QLatin1String("||"))) {
      // These codes run during this first pass, ahead of the batch wherever they stand: from the
      // lines A, ||B, C first ||B is entered, then A and C go as one batch.
      inputCode(code);
      bool ok = true;
      QString error;
      if (host_) host_->OnCheckInvByBar(ok, error);
    } else if (!code.isEmpty() && code != QLatin1String(kImportTableCode)) {
      // Blank lines and a line holding only the work table's name are no codes and have been left
      // out.
      codes << code;
    }
  }
  QString error;
  // The serials the batch took, listed beside the imported file.
  const QString serialFile = fileName + QStringLiteral("SN.xml");
  // Called by the core with the table that holds the batch. For "in.txt" the serials are written
  // to "in.txtSN.xml".
  const auto writeSerials = [&serialFile, lotAndFree](db::Connection& conn, const QString& table) {
    // Sorted so that rows of the same item, position and lot stand together in the written file.
    db::Recordset rs = db::openText(
        conn, QStringLiteral("select * from ") + table + QStringLiteral(" order by cinvcode, cposcode, plot"));
    std::vector<BatchSerial> serials;
    const auto field = [&rs](const QString& name) { return values::text(rs.Fields(name).Value()); };
    for (; !rs.Eof(); rs.MoveNext()) {
      BatchSerial serial{field(QStringLiteral("cinvcode")),
                         field(QStringLiteral("cinvname")),
                         field(QStringLiteral("cinvsn")),
                         field(QStringLiteral("plot")),
                         {}};
      // Always ten entries, cfree1 to cfree10, so a place in the list tells the column it came
      // from.
      for (int n = 1; n <= 10; ++n) serial.free << field(QStringLiteral("cfree%1").arg(n));
      serials.push_back(std::move(serial));
    }
    // QSaveFile replaces the target only on commit, so a failed write leaves an earlier serial
    // file whole. The failure is thrown to importBatch, which runs this function.
    QSaveFile out(serialFile);
    if (!out.open(QIODevice::WriteOnly) || out.write(serialNumberFile(serials, lotAndFree).toUtf8()) < 0 ||
        !out.commit())
      throw std::runtime_error(out.errorString().toStdString());
  };
  const bool ok = core_.importBatch(codes, error, writeSerials, keepResult);
  // One sound for the whole batch, not one for each code.
  core_.sounds().PlayWave(ok);
  // A batch that succeeds but brings a text along is shown through showRefusal, so its remark is
  // not lost behind the success message.
  if (ok && error.isEmpty())
    showMessage(text("Vela.ST.V870.00727"));
  else
    showRefusal(error);
}

// Imports as one batch or section by section, as the service's bImportBatch says. Only the section
// way writes a result back into the imported file.
void CtlBarScan::ImportScanBarWithFile(const QString&, QString& fileName, QString& vouchType) {
  const std::optional<DecodedFile> decoded = importFile(fileName);
  if (!decoded) return;
  scanhub::ScanhubSrv* srv = core_.GetBarScanSrv();
  // Off while codes run, so the task and detail lists are not refilled for each. It has to be on
  // again before RefreshScanList, whose loaders would otherwise skip those two.
  reloadList_ = false;
  if (srv->bImportBatch) {
    importBatchLines(decoded->text, fileName, true, false);
  } else {
    PanelSectionSite site(*this, core_, host_);
    QStringList lines = decoded->text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.back().trimmed().isEmpty()) lines.removeLast();  // the last line's end
    // Works through the lines and calls back into site for each code, check and save.
    const SectionImportResult result = importSections(lines, vouchType, site);
    if (result.kind == SectionImportResult::NotASectionFile) {
      showRefusal(text("Vela.CW.CM.KoContract.frmExplorer.227"));
    } else if (result.kind == SectionImportResult::Imported) {
      // The file is overwritten with the import's result, in the encoding it was read in, so the
      // program that made it can read it again.
      QFile out(fileName);
      if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
          out.write(encodeBarcodeFile(result.text, decoded->encoding)) < 0)
        showRefusal(out.errorString());
    }
  }
  reloadList_ = true;
  RefreshScanList();
}

// Always imports as one batch, whatever the service's setting, and differs in the two flags: no
// lot and free columns in the serial file, and the result is kept.
void CtlBarScan::ImportScanBarWithFileBatch(const QString&, QString& fileName, QString&) {
  const std::optional<DecodedFile> decoded = importFile(fileName);
  if (!decoded) return;
  reloadList_ = false;
  importBatchLines(decoded->text, fileName, false, true);
  reloadList_ = true;
  RefreshScanList();
}

// Writes on the caller's connection, so the codes can share the voucher's transaction. Without a
// service or with scanning off there is nothing to save, and that counts as success.
bool CtlBarScan::SaveScanDetail(db::Connection& conn, QString& sErr, const QString& keyVal) {
  scanhub::ScanhubSrv* srv = core_.GetBarScanSrv();
  if (!srv || !core_.isScanEnabled()) return true;
  if (!srv->SaveScanDetail(conn, sErr, keyVal)) return false;
  // The codes are saved with their voucher: a refusal of an earlier code
  // no longer stands in the message line.
  showMessage(QString());
  return true;
}

// Follows the same rule as SaveScanDetail: a voucher without scanning must not be kept from being
// deleted.
bool CtlBarScan::DeleteScanDetail(db::Connection& conn, QString& sErr, const QString& keyVal) {
  scanhub::ScanhubSrv* srv = core_.GetBarScanSrv();
  if (!srv || !core_.isScanEnabled()) return true;
  return srv->DeleteScanDetail(conn, keyVal, sErr);
}

// A failed check is shown and then answered with false, the same as no open task.
bool CtlBarScan::HaveUnScanTask() {
  bool unscanned = false;
  modsvc::passOverOrShow(
      [&] {
        scanhub::ScanhubSrv* srv = core_.GetBarScanSrv();
        unscanned = srv && srv->HaveUnScanTask();
      },
      showFault());
  return unscanned;
}

// Without a service there is no scanning to limit the source, so the answer is yes.
bool CtlBarScan::CanCheckTaskByBar(const QString& source) {
  scanhub::ScanhubSrv* srv = core_.GetBarScanSrv();
  return !srv || srv->CanCheckTaskByBar(source);
}

// True when the lists are set up and the service holds no task rows. Before set-up it answers
// false, so false alone does not prove that tasks exist.
bool CtlBarScan::IsDomNull() {
  if (!setUp_) return false;
  return core_.GetBarScanSrv()->GetTaskDom().selectNodes(QStringLiteral("//z:row")).isEmpty();
}

// Passes a quantity changed on the voucher to the service, then shows the progress of that line.
// Errors come back in sErr.
void CtlBarScan::ModifyQuantityFromST(const QString& taskGuid, const QString& quantity, const QString& oldQuantity,
                                      QString& sErr) {
  scanhub::ScanhubSrv* srv = core_.GetBarScanSrv();
  if (!srv) return;
  // The service takes the old quantity by reference, so it works on a local value and the caller's
  // stays unchanged.
  QVariant old = oldQuantity;
  srv->ModifyQuantityFromST(taskGuid, quantity, old, sErr);
  loadTaskList();
  const QString saved = srv->taskguid;
  // progressXml reports the line named by taskguid, so the changed line is put there for one call.
  // The list was loaded before the swap and the guid is restored after it, so the selection stays
  // with the last scan.
  srv->taskguid = taskGuid;
  if (scanControl_) scanControl_->ShowProgress(progressXml());
  srv->taskguid = saved;
}

bool CtlBarScan::setHaltScanXml(const QString& text) {
  const bool changed = core_.setHaltScanXml(text);
  // Reloaded whether or not the core reports a change, so the lists match the service in both
  // cases.
  RefreshScanList();
  return changed;
}

// ---- toolbar -------------------------------------------------------------------

QString CtlBarScan::footer() const {
  // Wraps each part in its own field element: account name, user and date, the last two with
  // captions. Without a login the captions stand alone.
  const auto field = [](const QString& content) {
    return QStringLiteral("<字段>") + content + QStringLiteral("</字段> ");
  };
  return QStringLiteral("<表尾>") + field(login_ ? login_->cAccName() : QString()) +
         field(text("Vela.ST.QsCONTROL.frmmakevouchselect.00621") + (login_ ? login_->cUserName() : QString())) +
         field(text("Vela.ST.QsCONTROL.frmmakevouchselect.00624") + (login_ ? login_->CurDate() : QString())) +
         QStringLiteral("</表尾>");
}

// Runs a toolbar command on the list of the current page. The id is lowered first, so "tlbLM" from
// the button table matches "tlblm" here.
void CtlBarScan::command(const QString& buttonId) {
  if (!setUp_) return;
  hostapi::VouchList* grid = list(page_);
  if (!grid) return;
  const QString id = buttonId.toLower();
  try {
    if (id == QLatin1String("tlbexport")) {
      // Row 0 is the heading, so a list with one row is empty and gives nothing to export.
      if (grid->rows() > 1) grid->VchLstPrintToFile();
    } else if (id == QLatin1String("tlbpre")) {
      if (grid->rows() > 1) {
        // The footer has to be in place before the preview is drawn.
        grid->SetPrintOtherInfo(footer());
        grid->VchLstPreview();
      }
    } else if (id == QLatin1String("tlbremove")) {
      removeCurrentCode();
    } else if (id == QLatin1String("tlbprint")) {
      grid->VchLstPrint();
    } else if (id == QLatin1String("tlblm")) {
      auto& set = columnSets_[page_ - 1];
      // A 0 from the settings window means there is no new layout to apply, so heading and rows
      // stay.
      if (!set || set->ShowSetting(widget_) == 0) return;
      // The set is read anew first, then the heading is rebuilt from it, and the rows are loaded
      // last into the new columns.
      set->refresh();
      initHead(page_);
      RefreshScanList();
    }
  } catch (const std::exception& error) {
    // Printing, export or layout may fail in the host. Qt does not allow exceptions to leave a
    // click handler, so the failure ends here as a message.
    showMessage(QString::fromUtf8(error.what()));
  }
}

}  // namespace scanpane
