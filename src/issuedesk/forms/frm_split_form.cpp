// The splitter's window, its list fill and its four toolbar commands.

#include "issuedesk/forms/frm_split_form.h"

#include "common/module/pass_over.h"
#include "hostapi/host_helper.h"
#include "hostapi/services.h"
#include "issuedesk/core/result_line_rules.h"
#include "issuedesk/forms/frm_refer.h"
#include "issuedesk/mod_main.h"
#include "pickgrid/ref_make_vouch_of_nq.h"
#include "platform/db/recordset.h"
#include "platform/ui/services.h"

#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

#include <exception>
#include <stdexcept>

namespace issuedesk {
namespace {

// Builds a modal window whose list is the working copy of one result line and its split rows. The
// constructor lays out the toolbar and list and hooks the keys; setCaller must then come before
// init, because filling the list asks the caller for the mode. Commands arrive in OnCommand, which
// takes the list's document, lets addRow or deleteRow change it and loads it back through reload.
// OK hands the document to the caller, and the adapter at the end passes such calls on to the
// refer form.
constexpr int kTwipsPerPixel = 15;
// Integer division drops the remainder: 1500 twips give 100 pixels, 1499 give 99. Going from
// pixels to twips and back is exact.
int px(int twips) { return twips / kTwipsPerPixel; }
int twips(int pixels) { return pixels * kTwipsPerPixel; }

// Enter on the list (not inside a cell editor) goes to the key hook.
class EnterKeyHook final : public QObject {
 public:
  EnterKeyHook(SplitForm& form, QObject* parent) : QObject(parent), form_(form) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
        // Only Enter in the last cell is the form's; elsewhere the list has it.
        const hostapi::VouchList& list = form_.list();
        // Taken before HotKey runs, because adding a row moves the current cell and the test would
        // then fail. HotKey makes the same test itself and does nothing in other cells.
        const bool lastCell = list.Row() == list.rows() - 1 && list.col() == form_.columnBounds().last;
        int code = 13;
        form_.HotKey(code, 0);
        return lastCell;
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  SplitForm& form_;
};

}  // namespace

SplitForm::SplitForm(Session& session) : session_(session) {
  dialog_ = new QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  dialog_->setObjectName(QStringLiteral("frmSplit"));
  dialog_->setWindowTitle(ClerkText(split::kCaptionKey));
  dialog_->setModal(true);
  dialog_->setFixedSize(px(split::kFormWidth), px(split::kFormHeight));
  toolbar_ = hostapi::createKoToolbar(dialog_);
  toolbar_->widget()->setObjectName(QStringLiteral("CTBCtrl1"));
  toolbar_->setEvents(this);
  list_ = hostapi::createVouchList(dialog_);
  list_->widget()->setObjectName(QStringLiteral("VouchList1"));
  list_->setEvents(this);
  ArrangeControls();
  // The key hook: the hot keys work wherever the focus is in the window.
  for (const auto& [key, code] :
       {std::pair{Qt::Key_B, 66}, std::pair{Qt::Key_Q, 81}, std::pair{Qt::Key_E, 69}, std::pair{Qt::Key_O, 79}}) {
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | key), dialog_);
    shortcut->setContext(Qt::WindowShortcut);
    // HotKey takes the code by reference and may set it to 0, so each activation passes a fresh
    // copy.
    QObject::connect(shortcut, &QShortcut::activated, dialog_, [this, c = code] {
      int keyCode = c;
      HotKey(keyCode, 2);
    });
  }
  // The dialog owns the filter, so it goes when the form's destructor deletes the dialog and its
  // reference to the form does not outlive the form.
  list_->widget()->installEventFilter(new EnterKeyHook(*this, dialog_));
}

// The list and toolbar are children of the dialog. Their events are cut off first, so that neither
// can call back into the form while the dialog is being deleted.
SplitForm::~SplitForm() {
  if (list_) list_->setEvents(nullptr);
  if (toolbar_) toolbar_->setEvents(nullptr);
  delete dialog_;
}

// ---- layout ----------------------------------------------------------------

void SplitForm::ArrangeControls() {
  // The images go in before the buttons, which name their image by key.
  SetButtonImages();
  SetHostToolbar();
  QWidget* bar = toolbar_->widget();
  const int barHeight = bar->sizeHint().height();
  bar->setGeometry(0, 0, dialog_->width(), barHeight);
  // The designed layout hides a title strip of the list under the toolbar
  // (split::layout); this list has no such strip, so it stands right under
  // the toolbar and reaches the bottom of the window as designed.
  const split::Geometry g = split::layout(twips(dialog_->width()), twips(dialog_->height()), twips(barHeight));
  list_->widget()->setGeometry(px(g.listLeft), barHeight, px(g.listWidth), dialog_->height() - barHeight);
}

void SplitForm::SetButtonImages() {
  // Emptied first, so that a second call does not add the same images again.
  images_.ListImages.clear();
  for (const split::Button& b : split::buttons())
    hostapi::hostHelper().LoadImage(images_, b.index, QString::fromUtf16(b.imageKey), b.hostImage, 1);
  toolbar_->SetImageList(images_);
}

void SplitForm::SetHostToolbar() {
  hostapi::ButtonStrip strip;
  for (const split::Button& b : split::buttons()) {
    hostapi::ToolButton button;
    button.key = QString::fromUtf16(b.key);
    button.caption = ClerkText(b.captionKey);
    button.toolTip = button.caption;
    button.image = QString::fromUtf16(b.imageKey);
    strip.buttons.push_back(button);
  }
  toolbar_->SetToolbar(strip);
  toolbar_->SetDisplayStyle(1);
  toolbar_->widget()->setVisible(true);
  toolbar_->Refresh();
}

// ---- opening and the list --------------------------------------------------

void SplitForm::init(xml::DomDocument& split) {
  // A copy of its own keeps the list independent of later changes to the caller's document.
  // FillSplitList reads this member, so it must be set first.
  rowDocument_ = split.cloneDocument();
  FillSplitList();
  // Reached even when the fill failed, since FillSplitList shows its errors and does not pass them
  // on.
  original_ = rowDocument_.selectSingleNode(QStringLiteral("//z:row"));
}

void SplitForm::showModal(frmRefer& /*refer*/) {
  // The form serves for one showing: once unloaded, by a command or by closing the window, it does
  // not open again.
  if (unloaded_) return;
  ui::runDialog(*dialog_);
  unloaded_ = true;
}

void SplitForm::unload() {
  unloaded_ = true;
  // Ends the dialog that showModal is running. OK and Cancel both come through here with the same
  // result code, so that code does not tell them apart; what counts is whether SetResultDataHcf
  // was called before.
  if (dialog_->isVisible()) dialog_->done(QDialog::Rejected);
}

void SplitForm::FillSplitList() {
  try {
    LoadLMString();
    list_->SetVchLstRst(nullptr);
    db::Recordset rs = hostapi::hostHelper().DomToRecordset(rowDocument_);
    // An empty recordset is handed over as null, the same way the list is emptied above.
    list_->SetVchLstRst(rs.RecordCount() < 1 ? nullptr : &rs);
    LoadLMString();
  } catch (const std::exception& error) {
    ShowError(error);
  }
}

// Converts before it touches the list, so a document that does not convert leaves the rows on
// screen. Errors after the conversion are not caught here: addRow passes over them, and deleteRow
// lets them reach OnCommand.
bool SplitForm::reload(const xml::DomDocument& doc) {
  db::Recordset rs;
  if (!modsvc::passOver([&] { rs = hostapi::hostHelper().DomToRecordset(doc); })) return false;
  list_->SetVchLstRst(nullptr);
  list_->SetVchLstRst(rs.RecordCount() < 1 ? nullptr : &rs);
  LoadLMString();
  return true;
}

void SplitForm::redisplay(const xml::DomDocument& doc) {
  list_->SetVchLstRst(nullptr);
  db::Recordset rs = hostapi::hostHelper().DomToRecordset(doc);
  // Sends the document through a recordset and back before the list takes it, then sets the record
  // count separately from the same document.
  list_->SetListDom(hostapi::hostHelper().RecordsetToDom(rs));
  list_->setRecordCount(static_cast<int>(hostapi::hostHelper().DomToRecordset(doc).RecordCount()));
}

int SplitForm::NowResultRow() const { return list_->Row(); }
void SplitForm::setNowResultRow(int row) { list_->setRow(row); }

// Lowers the name before the lookup, so "cInvcode" and "cinvcode" find the same column.
QString SplitForm::GetSplitCell(const QString& column) const {
  const int col = list_->GridColIndex(column.toLower());
  if (col < 0) throw std::out_of_range("The split list has no column " + column.toStdString() + ".");
  return list_->TextMatrix(list_->Row(), col);
}

int SplitForm::mode() const {
  if (!caller_) throw std::logic_error("The splitter has no refer form.");
  return caller_->mode();
}

bool SplitForm::returnBox() const {
  if (!caller_) throw std::logic_error("The splitter has no refer form.");
  return caller_->returnBox();
}

// ---- toolbar commands ----------------------------------------------------------

void SplitForm::OnCommand(int /*enumType*/, const QString& buttonId, const QString& /*menuId*/) {
  try {
    // Read before the key is looked at, so every command starts from what the list holds now. An
    // unknown key changes nothing.
    xml::DomDocument doc = list_->GetListDom(false);
    const QString key = buttonId.toLower();
    if (key == QLatin1String("tlbok")) {
      if (!caller_) throw std::logic_error("The splitter has no refer form.");
      // No check of the totals: every row goes back as it stands.
      caller_->SetResultDataHcf(doc);
      unload();
    } else if (key == QLatin1String("tlbadd")) {
      addRow(doc);
    } else if (key == QLatin1String("tlbdel")) {
      deleteRow(doc);
    } else if (key == QLatin1String("tlbcancel")) {
      unload();
    }
  } catch (const std::exception& error) {
    ShowError(error);
  }
}

void SplitForm::addRow(xml::DomDocument& doc) {
  // Row 0 is the heading, so rows() - 1 is the last data row. The new row starts as a copy of it
  // and takes over its other fields.
  const xml::DomDocument last = list_->GetBodyLine(list_->rows() - 1);
  xml::Node row = last.selectSingleNode(QStringLiteral("//z:row"));
  if (row.isNull()) throw std::runtime_error("The split list has no row to copy.");
  const double remaining =
      split::leadingNumber(remainingQuantity_.isNull() ? QString() : remainingQuantity_.toString());
  // The return box is asked for only in modes 0 and 1; in other modes the rule gets false. A
  // refusal adds no row and shows no message.
  if (split::addRefused(mode(), (mode() == 0 || mode() == 1) && returnBox(), remaining)) {
    remainingQuantity_ = 0.0;
    return;
  }
  // While nothing has been recomputed the quantity is null, and the new row gets an empty
  // iquantity, not a zero.
  row.setAttribute(u"iquantity", remainingQuantity_.isNull() ? QString() : resultlines::numberText(remaining));
  // With a remaining number of 0 the copy keeps the inum of the row it came from.
  if (remainingNumber_ != 0) row.setAttribute(u"inum", resultlines::numberText(remainingNumber_));
  // From here a failing step is passed over and the command goes on.
  auto step = [](auto&& run) { modsvc::passOver([&] { run(); }); };
  step([&] {
    xml::Node data = doc.selectSingleNode(QStringLiteral("//rs:data"));
    if (data.isNull()) throw std::runtime_error("The split list has no rs:data.");
    data.appendChild(row.cloneNode(true));
  });
  bool reloaded = false;
  step([&] { reloaded = reload(doc); });
  // The remainder is cleared only after a successful reload, so a failed one leaves it for the
  // next try.
  if (!reloaded) return;
  remainingQuantity_ = 0.0;
  remainingNumber_ = 0;
}

void SplitForm::deleteRow(xml::DomDocument& doc) {
  const int current = list_->Row();
  if (current == 1) {
    ShowMessage(ClerkText(split::kFirstRowStays), ui::Information);
    return;
  }
  if (AskYes(ClerkText(split::kAskDelete), ui::OkCancel)) {
    // Grid rows count from 1 and document nodes from 0: current row 3 is item 2.
    const xml::Node row = doc.selectNodes(QStringLiteral("//z:row")).item(current - 1);
    xml::Node data = doc.selectSingleNode(QStringLiteral("//rs:data"));
    if (row.isNull() || data.isNull()) throw std::runtime_error("The split list has no such row.");
    data.removeChild(row);
  }
  // Runs after a refused question too; the document is then unchanged and the same rows are loaded
  // again.
  reload(doc);
}

// ---- the refer form's side ---------------------------------------------------

namespace {

// Asks the refer form on each call and stores nothing, so mode and return box are those of the
// moment. It holds a plain reference, so the refer form must outlive it.
class SplitFormForRefer final : public SplitCaller {
 public:
  explicit SplitFormForRefer(frmRefer& refer) : refer_(refer) {}
  int mode() const override { return refer_.state().iMode; }
  bool returnBox() const override { return refer_.grid().GetCheckValue(QStringLiteral("tl")) != 0; }
  void SetResultDataHcf(const xml::DomDocument& list) override { refer_.SetResultDataHcf(list); }
  bool BProxyWh(const QString& warehouseCode) override { return refer_.BProxyWh(warehouseCode); }
  bool BConfigFree(const QString& itemCode, int number) override { return refer_.BConfigFree(itemCode, number); }

 private:
  frmRefer& refer_;
};

}  // namespace

// The receiver owns the adapter. SplitForm::setCaller keeps only a raw pointer, so the adapter
// must live as long as the splitter may use it.
std::unique_ptr<SplitCaller> splitCallerOf(frmRefer& refer) { return std::make_unique<SplitFormForRefer>(refer); }

}  // namespace issuedesk
