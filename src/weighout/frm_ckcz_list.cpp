/*
 * Builds the desk's window, hands the clerk's input to the WeighDesk it owns and redraws from that
 * desk's state. Scans, typed weights and toolbar commands arrive through control callbacks, the
 * parcel count and the batch tick through Qt signals; the desk's changed signal leads back to
 * showDesk, which refills the list and the boxes. load has to follow construction, since it sets
 * up the buttons, the column heads and the desk itself. On closing, the desk and then the clerk
 * may refuse before the pending trade, the scale and the timer are let go.
 */
#include "weighout/frm_ckcz_list.h"

#include "weighout/desk_texts.h"
#include "weighout/frm_ckcz_list_rules.h"
#include "weighout/session.h"

#include "common/listdoc/listdoc.h"
#include "hostapi/colset.h"
#include "hostapi/ebiz.h"
#include "hostapi/filter.h"
#include "hostapi/help.h"
#include "hostapi/login.h"
#include "hostapi/vouch_list.h"
#include "platform/com/object.h"
#include "platform/ui/services.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace weighout {

namespace {

// The filter's summary switch is shown but adds nothing to the condition.
class WeighFilterCallBack final : public hostapi::FilterCallBack {
 public:
  QVariant CallBack_FilterInit(hostapi::FilterSrv& filter) override {
    filter.SetItemFlag(QStringLiteral("bSummary"), true);
    return QVariant();
  }
};

// The tooltip repeats the caption; a key has to match the names RunToolbarCommand compares, since
// the button is recognised by it later.
hostapi::ToolButton deskButton(const modsvc::ComponentContext& desk, const char* key, const char* textKey) {
  hostapi::ToolButton b;
  b.key = QString::fromLatin1(key);
  b.caption = desk.text(textKey);
  b.toolTip = b.caption;
  return b;
}

}  // namespace

// desk_ is built from the member session_, not from the parameter, which has been moved from by
// then. This relies on session_ being declared before desk_ in the class.
FrmCKCZList::FrmCKCZList(std::shared_ptr<Session> session, QWidget* parent)
    : QWidget(parent), session_(std::move(session)), desk_(session_) {
  setWindowTitle(context().text(kCaptionKey));
  setObjectName(QStringLiteral("FrmCKCZList"));
  caption_ = new QLabel(context().text(kCaptionKey), this);
  caption_->setAlignment(Qt::AlignCenter);
  QFont font = caption_->font();
  font.setPointSize(15);
  font.setBold(true);
  caption_->setFont(font);

  toolbar_ = hostapi::createKoToolbar(this);
  strip_.setEvents(this);
  strip_.Visible = false;

  band_ = new QWidget(this);
  auto* row = new QHBoxLayout(band_);
  row->setContentsMargins(6, 2, 6, 2);
  row->addWidget(new QLabel(context().text("Wareside.Weighout.ParcelCount"), band_));
  parcels_ = new QLineEdit(QStringLiteral("1"), band_);
  parcels_->setObjectName(QStringLiteral("Text1"));
  parcels_->setMaximumWidth(60);
  row->addWidget(parcels_);
  batch_ = new QCheckBox(context().text("Wareside.Weighout.Batch"), band_);
  batch_->setObjectName(QStringLiteral("KoCheckBox1"));
  row->addWidget(batch_);
  row->addWidget(new QLabel(context().text("Wareside.Weighout.Weight"), band_));
  weight_ = hostapi::createRefEdit(band_);
  weight_->setEvents(this);
  weight_->widget()->setObjectName(QStringLiteral("RefEdit1"));
  weight_->widget()->setMaximumWidth(100);
  weight_->setMaxLength(20);
  // Matches the batch box, which starts unticked; setBatchWeighing switches both from then on.
  weight_->setEnabled(false);
  row->addWidget(weight_->widget());
  scanner_ = hostapi::createScanControl(band_);
  scanner_->setEvents(this);
  row->addWidget(scanner_->widget(), 1);

  list_ = hostapi::createVouchList(this);

  // editingFinished comes on Return as well as on leaving the box, so one entry may be reported
  // twice; setParcelCountText ignores a text equal to the desk's count.
  connect(parcels_, &QLineEdit::editingFinished, this, [this] { setParcelCountText(parcels_->text()); });
  connect(parcels_, &QLineEdit::returnPressed, this, [this] { scanner_->SetFocus(); });
  connect(batch_, &QCheckBox::toggled, this, [this](bool on) { setBatchWeighing(on); });
  // Connected before load runs, so changes the desk signals while loading already reach the list.
  connect(&desk_, &WeighDesk::changed, this, &FrmCKCZList::showDesk);
  resize(1100, 680);
}

// Needed besides closeEvent because a window can be deleted without being closed, as the entry
// class does when the portal refuses it. desk_ is a member and still exists while this body runs.
FrmCKCZList::~FrmCKCZList() { desk_.auditTimer().stop(); }

// Runs once after construction: the buttons exist before the strip is bound, and the column heads
// are set before showDesk supplies rows.
void FrmCKCZList::load() {
  const auto& login = session().gLogin;
  if (login) scanner_->setLogin(login);
  hostapi::ToolButton print = deskButton(context(), "Print", "Wareside.Weighout.Print");
  print.style = hostapi::tbrDropdown;
  print.menus = {{QStringLiteral("mnuPrint"), context().text("Wareside.Weighout.Print")},
                 {QStringLiteral("mnuPreview"), context().text("Wareside.Weighout.Preview")}};
  strip_.Buttons.buttons = {print,
                            deskButton(context(), "OutPut", "Wareside.Weighout.OutPut"),
                            deskButton(context(), "Clear", "Wareside.Weighout.Clear"),
                            deskButton(context(), "Location", "Wareside.Weighout.Location"),
                            deskButton(context(), "AutoWrap", "Wareside.Weighout.AutoWrap"),
                            deskButton(context(), "Column", "Wareside.Weighout.Column"),
                            deskButton(context(), "Filter", "Wareside.Weighout.Filter"),
                            deskButton(context(), "shipprint", "Wareside.Weighout.ShipPrint")};
  // The toolbar shows the hidden strip and hands its commands back to it.
  strip_.bind(*toolbar_, QString::fromLatin1(kColSetKey));
  // A failing column service is reported and loading goes on, so columns_ may stay null; the
  // Column command checks for that. Without a login the service gets empty names.
  try {
    columns_ = com::create<hostapi::ColumnSetService>(QStringLiteral("VelaColset.clsColSet"));
    columns_->init(login ? login->KoDbName() : QString(), login ? login->cUserId() : QString());
    columns_->setColMode(QString::fromLatin1(kColSetKey));
    list_->InitHead(columns_->getColInfo());
  } catch (const std::exception& e) {
    context().message(QString::fromUtf8(e.what()), 0);
  }
  desk_.load();
  SetToolbarEnable();
  showDesk();
  ArrangeControls();
}

// A form state for which the rules give no switches leaves the buttons as they are, and a switch
// whose key has no button is skipped. RefreshHost passes the result to the visible toolbar.
void FrmCKCZList::SetToolbarEnable() {
  const auto switches = toolbarSwitches(desk_.state.iFormState);
  if (!switches) return;
  for (const ToolbarSwitch& s : *switches)
    if (hostapi::ToolButton* button = strip_.Buttons.button(QString::fromLatin1(s.key))) button->enabled = s.on;
  strip_.RefreshHost();
}

// Rebuilds the whole list from the desk's rows rather than patching it, so it can be called after
// whatever change the desk makes.
void FrmCKCZList::showDesk() {
  // Starts from an empty rowset so that a desk without rows still gives the list a valid document,
  // which clears it.
  listdoc::ListDoc doc = listdoc::ListDoc::fromXml(
      QStringLiteral("<xml xmlns:rs=\"urn:schemas-microsoft-com:rowset\" xmlns:z=\"#RowsetSchema\"><rs:data/></xml>"));
  for (const WeighRow& r : desk_.state.rows)
    doc.addRow({{QStringLiteral("cExpressCode"), r.cExpressCode},
                {QStringLiteral("tid"), r.tid},
                {QStringLiteral("cDLCode"), r.cDLCode},
                {QStringLiteral("iweight"), r.iweight},
                {QStringLiteral("cweighter"), r.cweighter},
                {QStringLiteral("dweighttime"), r.dweighttime},
                {QStringLiteral("iebexpresscoid"), desk_.expressCoName(r.iebexpresscoid)}});
  list_->SetListDom(doc.document());
  // The current row is set again after the new document, if it still lies in range: with rows() at
  // 5, the values 1 to 4 are taken, while 0 or a number left from a longer list is passed over.
  if (desk_.state.currentRow > 0 && desk_.state.currentRow < list_->rows()) list_->setRow(desk_.state.currentRow);
  if (weight_->Text() != desk_.state.weightBox) weight_->setText(desk_.state.weightBox);
  // While restoring_ is set, setParcelCountText returns at once, so the window's own writing is
  // not taken for the clerk's. A box with the focus is left alone, as the clerk may be typing in
  // it.
  restoring_ = true;
  if (parcels_->text() != QString::number(desk_.state.iParcelCount) && !parcels_->hasFocus())
    parcels_->setText(QString::number(desk_.state.iParcelCount));
  restoring_ = false;
  SetToolbarEnable();
}

void FrmCKCZList::scanWaybill(const QString& code) { desk_.scan(code); }

// The desk decides on the text. If it refuses while its count is 2, the box goes back to 2, so box
// and desk do not drift apart.
void FrmCKCZList::setParcelCountText(const QString& text) {
  if (restoring_ || text == QString::number(desk_.state.iParcelCount)) return;
  if (!desk_.parcelCountChanged(text)) {
    restoring_ = true;
    parcels_->setText(QString::number(desk_.state.iParcelCount));
    restoring_ = false;
  }
}

void FrmCKCZList::setBatchWeighing(bool ticked) {
  desk_.state.batchTicked = ticked;
  // Batch weighing takes a typed weight; otherwise the box shows the scale's.
  weight_->setEnabled(ticked);
  // Needed when the call does not come from the box itself. setChecked raises toggled and so
  // enters this method again, but by then the box agrees and the second pass stops here.
  if (batch_->isChecked() != ticked) batch_->setChecked(ticked);
}

// The desk's weight is set before the box, so anything the box raises on the change already finds
// the new value.
void FrmCKCZList::setTypedWeight(const QString& weight) {
  desk_.state.weightBox = weight;
  if (weight_->Text() != weight) weight_->setText(weight);
}

// Carries a typed weight into the desk; until the entry ends, the desk still holds the former one.
void FrmCKCZList::EntryEnded() { desk_.state.weightBox = weight_->Text(); }

// The control gets result 0 and an empty message whatever the scan led to, as nothing of the
// outcome is passed back here.
void FrmCKCZList::CodeScanned(const QString& code, const QString&, QString&, QVariant&, QVariant&, QVariant&,
                              short& result, QString& message, QString&) {
  scanWaybill(code);
  result = 0;
  message.clear();
}

void FrmCKCZList::ButtonClick(const hostapi::ToolButton& button) { RunToolbarCommand(button.key); }

void FrmCKCZList::ButtonMenuClick(const hostapi::ToolButton&, const hostapi::ButtonMenu& menu) {
  RunToolbarCommand(menu.key);
}

// Without a login the help file is looked up from an empty install path. A viewer that returns
// false leads to a message naming the file, an exception to its own text.
void FrmCKCZList::ShowDeskHelp() {
  const auto& login = session().gLogin;
  const QString file = deskHelpFile(login ? login->GetIstallPath() : QString(), context().language);
  try {
    auto viewer = com::create<hostapi::HelpViewer>(QString::fromUtf16(hostapi::kHelpViewerClassName));
    if (!viewer->ShowHelp(file, kDeskHelpContext, this)) context().message(context().text(kNoHelpKey, {file}), 0);
  } catch (const std::exception& e) {
    context().message(QString::fromUtf8(e.what()), 0);
  }
}

// Serves buttons, menu entries and direct callers alike by key; a key without a branch has no
// effect.
void FrmCKCZList::RunToolbarCommand(const QString& key) {
  if (key == QLatin1String("mnuFilter") || key == QLatin1String("Filter")) {
    QueryList();
  } else if (key == QLatin1String("mnuPrint")) {
    list_->SetPrintOtherInfo(QString());
    list_->VchLstPrint();
  } else if (key == QLatin1String("mnuPreview")) {
    list_->VchLstPreview();
  } else if (key == QLatin1String("OutPut")) {
    list_->VchLstPrintToFile();
  } else if (key == QLatin1String("Location")) {
    list_->Locate(true);
  } else if (key == QLatin1String("Column")) {
    // A result of 0 from the settings dialog leaves the list alone. Otherwise the columns are read
    // anew, then the heads, then the rows, since the rows have to fit the new heads.
    if (columns_ && columns_->ShowSetting(this) != 0) {
      columns_->refresh();
      list_->InitHead(columns_->getColInfo());
      showDesk();
    }
  } else if (key == QLatin1String("Clear")) {
    desk_.ClearList();
  } else if (key == QLatin1String("shipprint")) {
    // An empty map means there is nothing to print, and the command ends without creating the
    // print object.
    auto map = desk_.shipPrintMap();
    if (map.isEmpty()) return;
    try {
      auto print = com::create<hostapi::CKPrint>(QString::fromUtf16(hostapi::kCKPrintClassName));
      Session& s = session();
      print->ShowCKPrint(s.gLogin, s.gBusiness, desk_.state.sCurDlid, desk_.state.sCurShopID,
                         desk_.state.sCurExpressCoID, map);
    } catch (const std::exception& e) {
      context().message(QString::fromUtf8(e.what()), 0);
    }
  }
}

void FrmCKCZList::QueryList() {
  try {
    auto filter = com::create<hostapi::FilterSrv>(QString::fromUtf16(hostapi::kFilterSrvClassName));
    filter->SetCallBack(std::make_shared<WeighFilterCallBack>());
    QString text;
    long reserved = 0;
    // A filter the clerk does not confirm returns false, and the list keeps its rows.
    if (!filter->OpenFilter(session().gLogin, QString(), QStringLiteral("ST[__]") + QString::fromUtf8(kFilterName),
                            QStringLiteral("ST"), text, reserved))
      return;
    // The items count from 1, so a Count of 3 reads items 1, 2 and 3. Without a bSummary item the
    // switch stays false.
    bool summary = false;
    for (int i = 1; i <= filter->Count(); ++i)
      if (filter->Item(i).Key() == QLatin1String("bSummary"))
        summary = filter->Item(i).ValueText() == QStringLiteral("是");
    desk_.QueryList(filter->SqlText(), summary);
  } catch (const std::exception& e) {
    context().message(QString::fromUtf8(e.what()), 0);
  }
}

// The layout rules know nothing of the toolbar: its height is taken off first and the band and
// list are then moved down by it. With a height of 680 and a toolbar of 30, the rules divide 650.
// The weighout:: prefix is required, since the plain name would find this member.
void FrmCKCZList::ArrangeControls() {
  const int toolbarHeight = toolbar_->widget()->sizeHint().height();
  const DeskLayout l = weighout::ArrangeControls(width(), height() - toolbarHeight, 40, caption_->sizeHint().width(),
                                                 caption_->sizeHint().height(), band_->sizeHint().height());
  caption_->setGeometry(l.captionBar);
  // QRect's bottom() is the last row inside the bar, so a bar of 40 rows from 0 ends at 39 and the
  // toolbar starts at 40.
  toolbar_->widget()->setGeometry(0, l.captionBar.bottom() + 1, width(), toolbarHeight);
  band_->setGeometry(l.band.translated(0, toolbarHeight));
  list_->widget()->setGeometry(l.list.translated(0, toolbarHeight));
}

// F1 typed anywhere in the window that its control leaves alone.
void FrmCKCZList::keyPressEvent(QKeyEvent* event) {
  // Plain F1 alone is taken; with Shift or another modifier the key goes on to QWidget.
  if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
    ShowDeskHelp();
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void FrmCKCZList::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  ArrangeControls();
}

void FrmCKCZList::closeEvent(QCloseEvent* event) {
  // Asked first and before anything is released, so a refusal leaves the desk working as it was.
  if (!desk_.ExitForm()) {
    event->ignore();
    return;
  }
  // A trade still waiting for parcels is given up only when the clerk says so.
  if (desk_.state.iScanned > 0 && desk_.state.iParcelCount > 1) {
    // Asked for a trade of several parcels with at least one scanned, such as 1 of 2; a
    // single-parcel trade closes without it. Any answer but yes keeps the window open and the
    // trade pending.
    if (!context().askYes(context().text(kPendingOnCloseKey, {desk_.state.sCurTid}), ui::YesNo | ui::Question)) {
      event->ignore();
      return;
    }
  }
  // Reached once nobody has refused: from here the close is certain, so the pending trade can be
  // dropped, the scale closed and the audit timer stopped.
  desk_.weighing().DiscardPendingTrade();
  desk_.scale().close();
  desk_.auditTimer().stop();
  event->accept();
}

}  // namespace weighout
