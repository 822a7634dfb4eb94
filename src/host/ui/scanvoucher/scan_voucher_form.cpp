/*
 * Runs the window in which a clerk builds a stock voucher by scanning codes, importing a file or
 * typing quantities. The commands and the scan panel's events change voucher_, then showVoucher()
 * redraws the grid and showState() the buttons. The panel keeps tasks and scanned codes of its
 * own; it gets the voucher's documents when a new voucher starts or a dispatch note is loaded, and
 * its tasks are matched to lines by row key. Once saved_ is set, scans and edits are refused until
 * newVoucher(). paused_ and pausedVoucher_ hold one voucher set aside.
 */
#include "host/ui/scanvoucher/scan_voucher_form.h"

#include "common/module/messages.h"
#include "host/db/account/sql_util.h"
#include "host/services/core/text_service.h"
#include "host/services/scanvoucher/scan_import_folder.h"
#include "host/ui/portal/window_entry.h"
#include "hostapi/help.h"
#include "hostapi/login.h"
#include "hostapi/vouch_list.h"
#include "hostapi/voucher_co.h"
#include "platform/com/object.h"
#include "platform/error.h"
#include "platform/ui/services.h"
#include "platform/values/values.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

namespace host::scanvoucher {
namespace {

// The grid's columns: the line column each shows, its caption key, and
// whether the clerk types into it.
struct GridColumn {
  const char* column;
  const char* captionKey;
  bool typed;
};
// kToShipColumn and kQuantityColumn below are positions in this table, and build() stretches
// column 1, the item name, so a change of order must be carried into all of them.
constexpr GridColumn kGridColumns[] = {
    {"cinvcode", "Wareside.Host.ScanVoucher.Column.Item", false},
    {"cinvname", "Wareside.Host.ScanVoucher.Column.ItemName", false},
    {"cbatch", "Wareside.Host.ScanVoucher.Column.Batch", false},
    {"inquantity", "Wareside.Host.ScanVoucher.Column.ToShip", false},
    {"iquantity", "Wareside.Host.ScanVoucher.Column.Quantity", true},
};
constexpr int kToShipColumn = 3;
constexpr int kQuantityColumn = 4;

// A missing attribute and an empty one both come back as an empty string, so callers test with
// isEmpty().
QString rowAttr(const xml::Node& row, const char* column) {
  return listdoc::ListDoc::value(row, QLatin1String(column)).value_or(QString());
}

}  // namespace

// The initialisers of language_ and voucher_ read login_, so it has to be declared before them.
// build() makes the status label and the layout that setUpPanel() needs, and showVoucher() comes
// last because the buttons depend on whether a panel was found. Without a login the form still
// opens, with today's date and no account connection.
ScanVoucherForm::ScanVoucherForm(const ScanVoucherProfile& profile, std::shared_ptr<hostapi::VelaLogin> login,
                                 QWidget* parent)
    : QWidget(parent),
      profile_(&profile),
      login_(std::move(login)),
      language_(login_ ? login_->LanguageRegion() : QString()),
      voucher_(profile, login_ ? QDate::fromString(login_->CurDate(), Qt::ISODate) : QDate::currentDate()) {
  setObjectName(QStringLiteral("ScanVoucherForm%1").arg(QLatin1String(profile.vouchType)));
  setAttribute(Qt::WA_DeleteOnClose);
  if (login_) {
    account_.Open(login_->ConnectionString());
    voucher_.maker = login_->cUserName();
  }
  vouchers_ = com::create<hostapi::VoucherCO>(QString::fromUtf16(hostapi::kVoucherCOClassName));
  QString error;
  // A voucher service that does not take the login is dropped; save() refuses while the pointer is
  // null.
  if (vouchers_ && login_ && !vouchers_->IniLogin(login_, error)) vouchers_.reset();
  build();
  setUpPanel();
  showVoucher();
}

ScanVoucherForm::~ScanVoucherForm() {
  // The form goes: the panel lets go of its service, connection and lists.
  if (panel_) {
    // The events are cut off first, so that nothing the panel raises while releasing reaches a
    // form already being destroyed.
    panel_->setEvents(nullptr);
    panel_->ReleaseObjects();
  }
}

QString ScanVoucherForm::formKey(const ScanVoucherProfile& profile) {
  return QStringLiteral("ScanVoucher%1").arg(QLatin1String(profile.vouchType));
}

QString ScanVoucherForm::text(const char* key) const { return host::clerkText(language_, key); }

void ScanVoucherForm::build() {
  auto* column = new QVBoxLayout(this);
  auto* head = new QGridLayout;
  // Each col takes two grid columns, one for the label and one for its field: col 2 lands in grid
  // columns 4 and 5. That leaves column 6 for the red box and makes 1, 3 and 5 the field columns
  // that stretch.
  const auto label = [&](const char* key, QWidget* field, int row, int col) {
    auto* l = new QLabel(text(key), this);
    l->setBuddy(field);
    head->addWidget(l, row, col * 2);
    head->addWidget(field, row, col * 2 + 1);
  };
  code_ = new QLineEdit(this);
  code_->setObjectName(QStringLiteral("code"));
  code_->setReadOnly(true);
  date_ = new QDateEdit(voucher_.date, this);
  date_->setObjectName(QStringLiteral("date"));
  date_->setCalendarPopup(true);
  date_->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  warehouse_ = new QComboBox(this);
  warehouse_->setObjectName(QStringLiteral("warehouse"));
  // Without an open connection the box stays empty, and the voucher's warehouse becomes an empty
  // string.
  if (account_.State() != 0) {
    for (const auto& row :
         sql::rows(account_, QStringLiteral("select cWhCode, cWhName from Warehouse order by cWhCode")))
      warehouse_->addItem(QStringLiteral("%1 %2").arg(row[0].toString(), row[1].toString()), row[0]);
  }
  // Set by hand, because the handler for a changed choice is connected only at the end of build().
  voucher_.warehouse = warehouse_->currentData().toString();
  customer_ = new QLineEdit(this);
  customer_->setObjectName(QStringLiteral("customer"));
  customer_->setReadOnly(true);
  dispatch_ = new QLineEdit(this);
  dispatch_->setObjectName(QStringLiteral("dispatch"));
  dispatch_->setReadOnly(true);
  // The box takes no typing: a note comes in by its printed system code.
  dispatch_->setPlaceholderText(text("Wareside.Host.ScanVoucher.DispatchHint"));
  dispatch_->setToolTip(text("Wareside.Host.ScanVoucher.DispatchTip"));
  customer_->setPlaceholderText(text("Wareside.Host.ScanVoucher.CustomerHint"));
  red_ = new QCheckBox(text("Wareside.Host.ScanVoucher.Red"), this);
  red_->setObjectName(QStringLiteral("red"));
  memo_ = new QLineEdit(this);
  memo_->setObjectName(QStringLiteral("memo"));
  memo_->setMaxLength(255);
  label("Wareside.Host.ScanVoucher.Code", code_, 0, 0);
  label("Wareside.Host.ScanVoucher.Date", date_, 0, 1);
  label("Wareside.Host.ScanVoucher.Warehouse", warehouse_, 0, 2);
  if (profile_->fromDispatchNote) {
    label("Wareside.Host.ScanVoucher.Memo", memo_, 1, 2);
    label("Wareside.Host.ScanVoucher.Customer", customer_, 1, 0);
    label("Wareside.Host.ScanVoucher.Dispatch", dispatch_, 1, 1);
    head->addWidget(red_, 0, 6);
  } else {
    label("Wareside.Host.ScanVoucher.Memo", memo_, 1, 0);
    customer_->hide();
    dispatch_->hide();
    red_->hide();
  }
  head->setColumnStretch(1, 1);
  head->setColumnStretch(3, 1);
  head->setColumnStretch(5, 1);
  column->addLayout(head);

  auto* commands = new QHBoxLayout;
  // Makes a command button and adds it to the row, so the order of the calls is the order on
  // screen. The buttons that showState() switches must be kept in members; new, print, preview and
  // export are not switched there.
  const auto button = [&](const char* name, const char* key, auto&& run) {
    auto* b = new QPushButton(text(key), this);
    b->setObjectName(QLatin1String(name));
    connect(b, &QPushButton::clicked, this, run);
    commands->addWidget(b);
    return b;
  };
  importButton_ = button("import", "Wareside.Host.ScanVoucher.Import", [this] {
    // The chooser opens where the last file came from, else in the house's
    // import folder when there is one.
    static QString lastFolder;
    QString folder = lastFolder;
    if (folder.isEmpty() && QFileInfo(scanImportFolder()).isDir()) folder = scanImportFolder();
    QFileDialog chooser(this, text("Wareside.Host.ScanVoucher.ImportTitle"), folder);
    chooser.setFileMode(QFileDialog::ExistingFile);
    chooser.setNameFilter(text("Wareside.Host.ScanVoucher.ImportFilter"));
    if (ui::services().runDialog(chooser) == QDialog::Accepted && !chooser.selectedFiles().isEmpty()) {
      lastFolder = QFileInfo(chooser.selectedFiles().front()).absolutePath();
      importFile(chooser.selectedFiles().front());
    }
  });
  removeButton_ = button("removeLine", "Wareside.Host.ScanVoucher.RemoveLine", [this] {
    if (lines_->currentRow() >= 0) removeLine(lines_->currentRow());
  });
  pauseButton_ = button("pause", "Wareside.Host.ScanVoucher.Pause", [this] { pause(); });
  resumeButton_ = button("resume", "Wareside.Host.ScanVoucher.Resume", [this] { resume(); });
  saveButton_ = button("save", "Wareside.Host.ScanVoucher.Save", [this] { save(); });
  deleteButton_ = button("delete", "Wareside.Host.ScanVoucher.Delete", [this] { deleteVoucher(); });
  newButton_ = button("new", "Wareside.Host.ScanVoucher.New", [this] { newVoucher(); });
  commands->addStretch(1);
  button("print", "Wareside.Host.ScanVoucher.Print", [this] { printLines(); });
  button("preview", "Wareside.Host.ScanVoucher.Preview", [this] { previewLines(); });
  button("export", "Wareside.Host.ScanVoucher.Export", [this] { exportLines(); });
  column->addLayout(commands);
  // F1: the stock book's help in the clerk's language.
  auto* help = new QShortcut(QKeySequence::HelpContents, this);
  connect(help, &QShortcut::activated, this, [this] {
    auto viewer = com::create<hostapi::HelpViewer>(QString::fromUtf16(hostapi::kHelpViewerClassName));
    if (!viewer->ShowHelp(QStringLiteral("ST_") + language_, 0, this))
      tell(text("Wareside.Host.ScanVoucher.NoHelp"), true);
  });

  lines_ = new QTableWidget(0, static_cast<int>(std::size(kGridColumns)), this);
  lines_->setObjectName(QStringLiteral("lines"));
  QStringList captions;
  for (const GridColumn& c : kGridColumns) captions << text(c.captionKey);
  lines_->setHorizontalHeaderLabels(captions);
  lines_->horizontalHeader()->setStretchLastSection(true);
  lines_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  lines_->verticalHeader()->setDefaultSectionSize(22);
  // Only lines from a dispatch note have a quantity to ship.
  lines_->setColumnHidden(kToShipColumn, !profile_->fromDispatchNote);
  column->addWidget(lines_, 1);
  // Delete and the context menu take the current line back, as on any
  // voucher's lines (not while a quantity is being typed into it).
  auto* removeAction = new QAction(text("Wareside.Host.ScanVoucher.RemoveLine"), lines_);
  removeAction->setObjectName(QStringLiteral("removeLineAction"));
  removeAction->setShortcut(QKeySequence::Delete);
  // The widget context keeps the key away from typing: an open cell editor holds the focus instead
  // of the grid, so Delete stays with the editor.
  removeAction->setShortcutContext(Qt::WidgetShortcut);
  connect(removeAction, &QAction::triggered, this, [this] {
    if (lines_->currentRow() >= 0) removeLine(lines_->currentRow());
  });
  lines_->addAction(removeAction);
  lines_->setContextMenuPolicy(Qt::ActionsContextMenu);
  connect(lines_, &QTableWidget::cellChanged, this, [this](int row, int col) {
    // showVoucher() sets items too, and each one raises this signal; without showing_ a redraw
    // would be taken for typing and would start another redraw.
    if (showing_ || col != kQuantityColumn) return;
    typeQuantity(row, lines_->item(row, col)->text());
  });

  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("status"));
  status_->setWordWrap(true);
  column->addWidget(status_);

  // These handlers keep voucher_ in step as the clerk edits. readHead() collects the same three
  // fields again before a scan, a pause or the loading of a note.
  connect(date_, &QDateEdit::dateChanged, this, [this](const QDate& d) { voucher_.date = d; });
  connect(warehouse_, &QComboBox::currentIndexChanged, this,
          [this] { voucher_.warehouse = warehouse_->currentData().toString(); });
  connect(memo_, &QLineEdit::textChanged, this, [this](const QString& t) { voucher_.memo = t; });
  connect(red_, &QCheckBox::toggled, this, [this](bool on) {
    // showVoucher() sets the box as well; that must not count as the clerk changing it.
    if (!showing_) setRed(on);
  });
}

// Must run after build(). Without a panel the form stays open, but scanning, saving and removing
// lines are refused, since those methods test panel_. The events are connected before
// InitControl(), and the task check begins only once the panel has accepted the login and the
// voucher type.
void ScanVoucherForm::setUpPanel() {
  panel_ = std::dynamic_pointer_cast<hostapi::BarScanPanel>(
      com::createObject(QString::fromUtf16(hostapi::kBarScanPanelClassName)));
  if (!panel_) {
    tell(text("Wareside.Host.ScanVoucher.NoPanel"), true);
    return;
  }
  panel_->setEvents(this);
  QWidget* widget = panel_->widget(this);
  widget->setMinimumHeight(panel_->GetDefaultHeight());
  // The lines take what room is left; the panel its own height.
  static_cast<QVBoxLayout*>(layout())->insertWidget(layout()->count() - 1, widget, 0);
  QString error;
  if (!panel_->InitControl(login_, QString::fromLatin1(profile_->vouchType), QString(), error,
                           scanRuleOf(QString::fromLatin1(profile_->vouchType)))) {
    tell(error, true);
    return;
  }
  panel_->EnableScan(true);
  panel_->BeginScanAndCheckTask(voucher_.headDocument(), voucher_.bodyDocument());
  panel_->SetBarEditFocus();
}

// The text is kept in message_ too, because save() and deleteVoucher() show it in a box and
// OnSaveVoucher() returns it to the panel. An empty message clears the status line.
void ScanVoucherForm::tell(const QString& message, bool failure) {
  message_ = message;
  status_->setText(message);
  status_->setStyleSheet(failure ? QStringLiteral("color: #b00020;") : QString());
}

// Redraws the code, customer, dispatch note, red box and lines from saved_ and voucher_. showing_
// is raised meanwhile, so that filling the widgets is not mistaken for input. The status line is
// left alone, so a message told before the call stays visible.
void ScanVoucherForm::showVoucher() {
  showing_ = true;
  code_->setText(saved_.code);
  customer_->setText(voucher_.customer);
  dispatch_->setText(voucher_.dispatchCode);
  red_->setChecked(voucher_.red);
  const xml::NodeList rows = voucher_.body().rows();
  lines_->setRowCount(rows.length());
  for (int r = 0; r < rows.length(); ++r) {
    for (int c = 0; c < static_cast<int>(std::size(kGridColumns)); ++c) {
      auto* item = new QTableWidgetItem(rowAttr(rows.item(r), kGridColumns[c].column));
      // Only the typed column can be edited, and a saved voucher locks that one too.
      if (!kGridColumns[c].typed || saved_.isSaved()) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
      if (c >= kToShipColumn) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      lines_->setItem(r, c, item);
    }
  }
  showing_ = false;
  showState();
}

void ScanVoucherForm::showState() {
  const bool saved = saved_.isSaved();
  date_->setEnabled(!saved);
  warehouse_->setEnabled(!saved);
  memo_->setReadOnly(saved);
  // Red can be changed only while the voucher is empty: a loaded dispatch note or a first line
  // fixes the choice.
  red_->setEnabled(!saved && voucher_.dispatchCode.isEmpty() && voucher_.lineCount() == 0);
  saveButton_->setEnabled(!saved && panel_ != nullptr);
  deleteButton_->setEnabled(saved);
  importButton_->setEnabled(!saved && panel_ != nullptr);
  removeButton_->setEnabled(!saved && panel_ != nullptr && voucher_.lineCount() > 0);
  // The Delete key and the context menu follow the button, so a line cannot be removed by one way
  // while the other is off.
  for (QAction* action : lines_->actions()) action->setEnabled(removeButton_->isEnabled());
  pauseButton_->setEnabled(!saved && panel_ != nullptr && paused_.isEmpty());
  resumeButton_->setEnabled(!saved && panel_ != nullptr && !paused_.isEmpty());
  if (panel_) panel_->SetEnable(!saved);
}

// Returns the hidden list that prints, previews and exports the lines, or null when it cannot be
// made. It is created once, but its columns, lines and footer are set again on each call, so the
// output follows the present state of the voucher.
hostapi::VouchList* ScanVoucherForm::printList() {
  if (!printList_) {
    printList_ = hostapi::createVouchList(this);
    if (!printList_) return nullptr;
    printList_->widget()->hide();
  }
  // The grid's shown columns, in its order, with the captions the clerk sees.
  xml::DomDocument set;
  xml::Node root = set.appendChild(set.createElement(QStringLiteral("VelaColSet")));
  root.setAttribute(QStringLiteral("cKey"), formKey(*profile_) + QStringLiteral("Lines"));
  xml::Node data = root.appendChild(set.createElement(QStringLiteral("Data")));
  int position = 0;
  for (int c = 0; c < static_cast<int>(std::size(kGridColumns)); ++c) {
    if (lines_->isColumnHidden(c)) continue;
    xml::Node column = data.appendChild(set.createElement(QStringLiteral("ColSet")));
    column.setAttribute(QStringLiteral("cFld"), QLatin1String(kGridColumns[c].column));
    column.setAttribute(QStringLiteral("cCaption"), lines_->horizontalHeaderItem(c)->text());
    // Hidden columns take no number: iquantity gets position 5 when the quantity to ship is shown,
    // and 4 when it is hidden.
    column.setAttribute(QStringLiteral("iColPos"), QString::number(++position));
    column.setAttribute(QStringLiteral("bNeedSum"), c >= kToShipColumn ? QStringLiteral("1") : QStringLiteral("0"));
  }
  printList_->InitHead(set.xml());
  printList_->SetListDom(voucher_.bodyDocument());
  // The footer names the voucher the lines belong to.
  QStringList footer{text("Wareside.Host.ScanVoucher.Code") + QLatin1Char(' ') + saved_.code,
                     text("Wareside.Host.ScanVoucher.Warehouse") + QLatin1Char(' ') + warehouse_->currentText()};
  if (!voucher_.dispatchCode.isEmpty())
    footer << text("Wareside.Host.ScanVoucher.Dispatch") + QLatin1Char(' ') + voucher_.dispatchCode;
  printList_->SetPrintOtherInfo(footer.join(QStringLiteral("    ")));
  return printList_;
}

bool ScanVoucherForm::exportLines(const QString& path) {
  hostapi::VouchList* list = printList();
  return list && list->VchLstPrintToFile(path);
}

void ScanVoucherForm::printLines() {
  if (hostapi::VouchList* list = printList()) list->VchLstPrint();
}

void ScanVoucherForm::previewLines() {
  if (hostapi::VouchList* list = printList()) list->VchLstPreview();
}

// Only lines count as work; changed head fields alone do not hold up closing.
bool ScanVoucherForm::hasUnsavedWork() const { return !saved_.isSaved() && voucher_.lineCount() > 0; }

// True means the code was handed to the panel, not that it was accepted; the outcome comes back
// through the panel's events. importFile() answers in the same way.
bool ScanVoucherForm::scanCode(const QString& code) {
  if (!panel_ || saved_.isSaved()) return false;
  panel_->ImportScanBar(code);
  return true;
}

bool ScanVoucherForm::importFile(const QString& fileName) {
  if (!panel_ || saved_.isSaved()) return false;
  QString name = fileName;
  QString type = QString::fromLatin1(profile_->vouchType);
  panel_->ImportScanBarWithFile(QString(), name, type);
  return true;
}

void ScanVoucherForm::setRed(bool red) {
  voucher_.red = red;
  showVoucher();
}

// A code that is not in the box leaves the choice as it is. A real change also writes
// voucher_.warehouse, through the handler connected in build().
void ScanVoucherForm::setWarehouse(const QString& code) {
  const int at = warehouse_->findData(code);
  if (at >= 0) warehouse_->setCurrentIndex(at);
}

// Finds the panel's task for a voucher line: the task row carries the line's key under
// kTaskRowKey. lineKeyOfTask() goes the other way. The result is empty when there is no panel or
// no task for the line.
QString ScanVoucherForm::taskGuidOf(const QString& rowKey) const {
  if (!panel_) return {};
  const xml::DomDocument tasks = panel_->GetTaskDom();
  for (const xml::Node& task : tasks.selectNodes(QStringLiteral("//z:row")))
    if (rowAttr(task, kTaskRowKey) == rowKey) return rowAttr(task, "taskguid");
  return {};
}

// Puts a typed quantity on the line, then tells the panel's task for that line, if there is one.
// The voucher is changed first because the panel is given the value as the line now holds it, not
// the raw text.
bool ScanVoucherForm::typeQuantity(int line, const QString& typed) {
  if (saved_.isSaved()) return false;
  QString old, error;
  if (!voucher_.setTypedQuantity(line, typed, language_, old, error)) {
    tell(error, true);
    // The redraw puts the line's stored quantity back over the refused text.
    showVoucher();
    return false;
  }
  const QString task = taskGuidOf(voucher_.lineValue(line, kRowKey));
  if (panel_ && !task.isEmpty()) {
    panel_->ModifyQuantityFromST(task, voucher_.lineValue(line, "iquantity"), old, error);
    if (!error.isEmpty()) tell(error, true);
  }
  showVoucher();
  return error.isEmpty();
}

// An empty GUID is turned away first: rowAttr() gives an empty string for a missing attribute, so
// it would otherwise match a task that has none.
QString ScanVoucherForm::lineKeyOfTask(const QString& taskGuid) const {
  if (!panel_ || taskGuid.isEmpty()) return {};
  const xml::DomDocument tasks = panel_->GetTaskDom();
  for (const xml::Node& task : tasks.selectNodes(QStringLiteral("//z:row")))
    if (rowAttr(task, "taskguid") == taskGuid) return rowAttr(task, kTaskRowKey);
  return {};
}

// Only asks the panel; the line quantities are lowered in OnScanRemoved(), not here.
bool ScanVoucherForm::removeCode(const QString& code) {
  if (!panel_ || saved_.isSaved()) return false;
  QString error;
  if (!panel_->RemoveScannedCode(code, error)) {
    tell(error, true);
    return false;
  }
  return true;
}

// Works in three steps: collect the codes the panel has booked to the line, have the panel remove
// each, then clear what remains. The row key is taken at the start and identifies the line from
// then on, so the last step does not depend on the line still having its old number.
bool ScanVoucherForm::removeLine(int line) {
  if (!panel_ || saved_.isSaved() || line < 0 || line >= voucher_.lineCount()) return false;
  const QString rowKey = voucher_.lineValue(line, kRowKey);
  // The codes booked to the line; a code packed in a box goes with its box.
  QStringList codes;
  const xml::DomDocument details = panel_->GetDetailDom();
  for (const xml::Node& row : details.selectNodes(QStringLiteral("//rs:data/z:row"))) {
    const QString code = rowAttr(row, "barcode");
    if (code.isEmpty() || code.startsWith(QLatin1String("***:"))) continue;
    // The scan row names its task, the task gives a line key, and lineOfScan() settles from both
    // which voucher line the scan belongs to. Rows of other lines are passed over.
    const xml::Node target = voucher_.lineOfScan(lineKeyOfTask(rowAttr(row, "taskguid")), row);
    if (target.isNull() || rowAttr(target, kRowKey) != rowKey) continue;
    // Codes A1 and A2 from box B7 and a loose C3 give the list B7, C3: the box is entered once for
    // both. A row marked as boxed but without a box code falls back to its own code.
    const QString box = rowAttr(row, "isboxbar") == QLatin1String("1") ? rowAttr(row, "cboxcode") : QString();
    const QString taken = box.isEmpty() ? code : box;
    if (!codes.contains(taken)) codes << taken;
  }
  // Stops at the first code the panel refuses. The codes before it stay removed, and the redraw
  // shows the line as it then stands.
  for (const QString& code : codes) {
    QString error;
    if (!panel_->RemoveScannedCode(code, error)) {
      tell(error, true);
      showVoucher();
      return false;
    }
  }
  // What is left on the line (a typed quantity) goes with it.
  for (int n = 0; n < voucher_.lineCount(); ++n)
    if (voucher_.lineValue(n, kRowKey) == rowKey) {
      voucher_.clearLine(n);
      break;
    }
  tell(QString(), false);
  showVoucher();
  return true;
}

// Takes the quantity of each removed scan off the line it was booked to; a quantity that is not a
// number counts as 0. The lines of a saved voucher are left alone.
void ScanVoucherForm::OnScanRemoved(const xml::DomDocument& removed) {
  if (saved_.isSaved()) return;
  for (const xml::Node& row : removed.selectNodes(QStringLiteral("//rs:data/z:row"))) {
    const xml::Node line = voucher_.lineOfScan(lineKeyOfTask(rowAttr(row, "taskguid")), row);
    voucher_.takeBackScan(line, values::toNumber(rowAttr(row, "iquantity")).value_or(0));
  }
  tell(QString(), false);
  showVoucher();
}

// Needs both the panel and the voucher service. On success saved_ is set, which locks the form
// while the voucher stays on screen; on failure saved_ keeps its old value, so the form stays open
// for another try.
bool ScanVoucherForm::save() {
  if (!panel_ || !vouchers_ || saved_.isSaved()) return false;
  QString error;
  SavedVoucher made;
  if (!saveScanVoucher(account_, *vouchers_, *panel_, voucher_, language_, made, error)) {
    tell(text("Wareside.Host.ScanVoucher.NotSaved").arg(error), true);
    ui::services().msgBox(message_, ui::OkOnly | ui::Exclamation, windowTitle());
    return false;
  }
  saved_ = made;
  paused_.clear();
  pausedVoucher_.reset();
  tell(text("Wareside.Host.ScanVoucher.Saved").arg(saved_.code), false);
  showVoucher();
  return true;
}

// Works on a saved voucher only, and asks first with No as the default answer.
bool ScanVoucherForm::deleteVoucher() {
  if (!panel_ || !saved_.isSaved()) return false;
  if (!modsvc::askYes(text("Wareside.Host.ScanVoucher.AskDelete").arg(saved_.code),
                      ui::YesNo | ui::Question | ui::DefaultButton2, windowTitle()))
    return false;
  QString error;
  if (!deleteScanVoucher(account_, *panel_, *profile_, saved_, language_, error)) {
    tell(text("Wareside.Host.ScanVoucher.NotDeleted").arg(error), true);
    ui::services().msgBox(message_, ui::OkOnly | ui::Exclamation, windowTitle());
    return false;
  }
  // newVoucher() resets saved_ and clears the status line, so the code is copied before the call
  // and the message is told after it.
  const QString code = saved_.code;
  newVoucher();
  tell(text("Wareside.Host.ScanVoucher.Deleted").arg(code), false);
  return true;
}

// voucher_ is cleared before the panel gets its documents, so that the task check starts on the
// empty voucher. A paused voucher is given up as well.
void ScanVoucherForm::newVoucher() {
  saved_ = SavedVoucher{};
  voucher_.clear();
  paused_.clear();
  pausedVoucher_.reset();
  if (panel_) {
    panel_->Refresh();
    panel_->BeginScanAndCheckTask(voucher_.headDocument(), voucher_.bodyDocument());
  }
  tell(QString(), false);
  showVoucher();
}

// Sets the current voucher aside and starts an empty one; a second pause is refused until the
// first is resumed or dropped. The head fields and the panel's scan state are taken before the
// steps that start both afresh.
bool ScanVoucherForm::pause() {
  if (!panel_ || saved_.isSaved() || !paused_.isEmpty()) return false;
  readHead();
  paused_ = panel_->HaltScanXml(true);
  pausedVoucher_ = voucher_;  // keeps the lines: clear() gives voucher_ new ones
  voucher_.clear();
  panel_->Refresh();
  panel_->BeginScanAndCheckTask(voucher_.headDocument(), voucher_.bodyDocument());
  tell(text("Wareside.Host.ScanVoucher.Paused"), false);
  showVoucher();
  return true;
}

bool ScanVoucherForm::resume() {
  if (!panel_ || paused_.isEmpty()) return false;
  // The paused voucher comes back in place of an empty one only.
  if (voucher_.lineCount() > 0) {
    tell(text("Wareside.Host.ScanVoucher.ResumeOverLines"), true);
    return false;
  }
  // The panel takes its state back first: if it refuses, voucher_ and the paused copy are still
  // untouched and resuming can be tried again.
  if (!panel_->setHaltScanXml(paused_)) {
    tell(text("Wareside.Host.ScanVoucher.NotResumed"), true);
    return false;
  }
  // pausedVoucher_ is filled in the same call as paused_ and reset along with it, so the check of
  // paused_ at the top is enough to dereference it here.
  voucher_ = *pausedVoucher_;
  paused_.clear();
  pausedVoucher_.reset();
  setWarehouse(voucher_.warehouse);
  panel_->RefreshScanList();
  tell(text("Wareside.Host.ScanVoucher.Resumed"), false);
  showVoucher();
  return true;
}

// An accepted close also deletes the form, through WA_DeleteOnClose. No is the default answer, so
// a hasty Enter keeps the lines.
void ScanVoucherForm::closeEvent(QCloseEvent* event) {
  if (hasUnsavedWork() && !modsvc::askYes(text("Wareside.Host.ScanVoucher.AskClose"),
                                          ui::YesNo | ui::Question | ui::DefaultButton2, windowTitle())) {
    event->ignore();
    return;
  }
  event->accept();
}

// Gives the panel the voucher as it stands. The head is read from the widgets first, so that the
// head document includes it. A saved voucher refuses the scan with a message; otherwise bSuc is
// left as the panel passed it.
void ScanVoucherForm::OnBeforScan(xml::DomDocument& oDomH, xml::DomDocument& oDomB, bool&, bool& bSuc, QString& sErr) {
  if (saved_.isSaved()) {
    bSuc = false;
    sErr = text("Wareside.Host.ScanVoucher.AlreadySaved");
    return;
  }
  readHead();
  oDomH = voucher_.headDocument();
  oDomB = voucher_.bodyDocument();
}

void ScanVoucherForm::readHead() {
  voucher_.date = date_->date();
  voucher_.warehouse = warehouse_->currentData().toString();
  voucher_.memo = memo_->text();
}

// A failed scan changes nothing here. A good one clears the old message and is booked on the
// voucher before the grid is redrawn.
void ScanVoucherForm::OnAfterScan(bool bSuc, QString&, const xml::DomDocument& oDomLine,
                                  const xml::DomDocument& oResultDom) {
  if (!bSuc) return;
  tell(QString(), false);
  voucher_.applyScan(oDomLine, oResultDom);
  showVoucher();
}

// Adds the dispatch note line that the request names in csrcsubid. bSuc starts as false, so each
// early return is a refusal; the documents are handed back only once the new line is in them.
void ScanVoucherForm::OnAddLineScan(const xml::DomDocument& request, xml::DomDocument& oDomH, xml::DomDocument& oDomB,
                                    bool& bSuc, QString& sErr) {
  bSuc = false;
  if (!profile_->fromDispatchNote || saved_.isSaved()) return;
  const xml::Node row = request.selectSingleNode(QStringLiteral("//z:row"));
  if (!voucher_.addDispatchLine(account_, rowAttr(row, "csrcsubid"), language_, sErr)) return;
  bSuc = true;
  oDomH = voucher_.headDocument();
  oDomB = voucher_.bodyDocument();
  showVoucher();
}

// Loads a scanned dispatch note into an empty voucher. It is refused for another voucher type, for
// a saved voucher or one with lines, and when the panel declines through CanCheckTaskByBar().
// bResult turns true only after the note is loaded.
void ScanVoucherForm::OnVouchBarScan(const QString&, const QString&, QString&, QString& vouchType, QString&,
                                     QString& preCode, bool& bResult, QString& sErrStr) {
  bResult = false;
  if (!profile_->fromDispatchNote || vouchType.trimmed() != QLatin1String("05")) {
    sErrStr = text("Wareside.Host.ScanVoucher.NotADispatchNote");
    return;
  }
  if (saved_.isSaved() || voucher_.lineCount() > 0 || (panel_ && !panel_->CanCheckTaskByBar(QString()))) {
    sErrStr = text("Wareside.Host.ScanVoucher.LinesAlready");
    return;
  }
  // The head is read before the note is loaded, so that the form's warehouse does not overwrite
  // the voucher's afterwards; setWarehouse() then shows the voucher's own.
  readHead();
  if (!voucher_.loadDispatchNote(account_, preCode, language_, sErrStr)) return;
  setWarehouse(voucher_.warehouse);
  if (panel_) panel_->BeginScanAndCheckTask(voucher_.headDocument(), voucher_.bodyDocument());
  bResult = true;
  showVoucher();
}

// A save asked for by the panel goes straight on to an empty voucher, whereas the save button
// leaves the saved one on screen. On failure the panel gets the form's last message.
void ScanVoucherForm::OnSaveVoucher(bool& bSuc, QString& sErr) {
  bSuc = save();
  if (!bSuc)
    sErr = message_;
  else
    newVoucher();
}

void registerScanVoucherClass() {
  const QString name = QString::fromLatin1(kScanVoucherClassName);
  // Each menu function opens a new scan form of its voucher type.
  com::registerClassOnce(name, [] {
    return std::make_shared<WindowEntry>(QStringLiteral("ST"), [](const QString& menuId, const auto& login) {
      const ScanVoucherProfile* profile = scanProfileOfMenu(menuId);
      // A menu id without a scan profile gets an empty entry, so no form is made for it.
      if (!profile) return EntryWindow{};
      return EntryWindow{new ScanVoucherForm(*profile, login), ScanVoucherForm::formKey(*profile)};
    });
  });
}

}  // namespace host::scanvoucher
