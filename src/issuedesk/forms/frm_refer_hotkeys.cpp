// The refer form's hot keys (frm_refer_hotkeys.h) and its key event.

#include "issuedesk/forms/frm_refer_hotkeys.h"

#include "common/module/pass_over.h"
#include "hostapi/stock_refer.h"
#include "hostapi/vouch_list.h"
#include "issuedesk/forms/frm_refer.h"
#include "issuedesk/mod_main.h"
#include "pickgrid/ref_make_vouch_of_nq.h"
#include "platform/com/object.h"
#include "platform/ui/services.h"
#include "platform/xml/dom.h"

#include <QCheckBox>

#include <exception>

namespace issuedesk::hotkeys {
namespace {

const QString kCrLf = QStringLiteral("\r\n");

// An empty list still gives a document, just one without z:row elements.
bool hasRows(const xml::DomDocument& document) {
  return !document.selectSingleNode(QStringLiteral("//z:row")).isNull();
}

QString columnOf(Action action) {
  return (action == Action::BatchLine || action == Action::BatchAll) ? QStringLiteral("cBatch")
                                                                     : QStringLiteral("cinvouchcode");
}

// The inbound-voucher keys do nothing for a return in the issue modes.
bool blockedByReturn(HotKeySite& site, Action action) {
  if (action != Action::InVouchLine && action != Action::InVouchAll) return false;
  // Modes 2 and 3 pass even with the box ticked.
  const int mode = site.mode();
  return (mode == 0 || mode == 1) && site.returnBoxTicked();
}

// The reference works on the document, which is then loaded back whole. On an error text the
// document is dropped, the list stays as shown and keyCode keeps its value, so the key counts as
// not consumed.
void referOneLine(HotKeySite& site, Action action, int& keyCode) {
  xml::DomDocument document = site.resultDocument();
  if (!hasRows(document)) {
    keyCode = 0;
    return;
  }
  QString sErr, sNote;
  // False: a single line records no quantities, as there is no later line of a run to reckon with
  // them.
  site.reference(columnOf(action), false, sErr, sNote, site.currentRow(), document);
  if (!sErr.isEmpty()) {
    ShowMessage(sErr, ui::Information);
    site.setFormEnabled(true);
    return;
  }
  site.redraw(document);
  keyCode = 0;
}

// Every line from the last to the first, so that the lines a reference adds
// or removes never move a line still to be visited. The run is switched off
// on every way out, so that what it recorded never weighs on a later
// reference.
void referAllLines(HotKeySite& site, Action action, int& keyCode) {
  const bool batch = action == Action::BatchAll;
  // Set once the start has succeeded, so that a failed start is not followed by a stop; cleared
  // before the stop is tried, so that it is not tried twice.
  bool running = false;
  const auto stopRun = [&] {
    if (!running) return;
    running = false;
    modsvc::passOver([&] { site.setRun(batch, false); });
  };
  try {
    site.setRun(batch, true);
    running = true;
    site.setFormEnabled(false);
    xml::DomDocument document = site.resultDocument();
    if (!hasRows(document)) {
      stopRun();
      site.setFormEnabled(true);
      keyCode = 0;
      return;
    }
    QString failures, notes;
    // gridRows counts the heading, which is row 0: with 4 grid rows the lines visited are 3, 2 and
    // 1.
    for (int row = site.gridRows() - 1; row >= 1; --row) {
      site.makeCurrent(row);
      QString sErr, sNote;
      site.reference(columnOf(action), true, sErr, sNote, row, document);
      // The same message from several lines is shown once. The test looks for the text anywhere in
      // what was gathered, so a message that is part of an earlier one is dropped too; notes are
      // kept from each line.
      if (!sErr.isEmpty() && !failures.contains(sErr)) failures += sErr;
      if (!sNote.trimmed().isEmpty()) notes += kCrLf + sNote;
    }
    if (!failures.isEmpty()) {
      // The list is not redrawn: it shows no change, not even of the lines
      // whose references succeeded.
      stopRun();
      ShowMessage(failures, ui::Information);
      site.setFormEnabled(true);
      return;
    }
    site.redraw(document);
    stopRun();
    site.setFormEnabled(true);
    if (!notes.isEmpty()) ShowMessage(notes, ui::OkOnly);
    keyCode = 0;
  } catch (const std::exception&) {
    // The form may still be disabled here; handleHotKey enables it after showing the error.
    stopRun();
    throw;
  }
}

}  // namespace

// F8 is tested before the modifiers. For the letters shift has to equal 2 exactly: key 66 gives
// BatchLine with shift 2, but None with shift 3.
Action actionOf(int keyCode, int shift) {
  if (keyCode == kKeyF8) return Action::Query;
  if (shift != kCtrl) return Action::None;
  switch (keyCode) {
    case kKeyB:
      return Action::BatchLine;
    case kKeyE:
      return Action::BatchAll;
    case kKeyQ:
      return Action::InVouchLine;
    case kKeyO:
      return Action::InVouchAll;
    default:
      return Action::None;
  }
}

// Errors of the reference keys are caught here, while the query sits outside the try and relies on
// btnQueryClick showing its own. A query, or a key blocked for a return, leaves keyCode as it
// came.
void handleHotKey(HotKeySite& site, int& keyCode, int shift) {
  const Action action = actionOf(keyCode, shift);
  if (action == Action::None) return;
  if (action == Action::Query) {
    site.query();
    return;
  }
  try {
    if (blockedByReturn(site, action)) return;
    if (action == Action::BatchLine || action == Action::InVouchLine)
      referOneLine(site, action, keyCode);
    else
      referAllLines(site, action, keyCode);
  } catch (const std::exception& error) {
    ShowError(error);
    modsvc::passOverOrShow([&] { site.setFormEnabled(true); }, ShowError);
  }
}

}  // namespace issuedesk::hotkeys

// ---- the refer form's side -------------------------------------------------

namespace issuedesk {
namespace {

// What the keys use of the refer form, its grid control and the host's
// reference service.
class FormHotKeySite final : public hotkeys::HotKeySite {
 public:
  // The form is held by reference, so the site must not outlive it; in HotKey it is a local.
  explicit FormHotKeySite(frmRefer& form) : form_(form) {}
  int mode() const override { return form_.state().iMode; }
  bool returnBoxTicked() override {
    const QCheckBox* box = form_.grid().KoCheckBox(4);
    // A partly checked box counts as ticked.
    return box && box->checkState() != Qt::Unchecked;
  }
  xml::DomDocument resultDocument() override { return form_.grid().GetResultDom(false); }
  int currentRow() override { return form_.grid().ResultList().Row(); }
  int gridRows() override { return form_.grid().ResultList().rows(); }
  void makeCurrent(int row) override { form_.grid().setNowResultRow(row); }
  void reference(const QString& column, bool recordQuantities, QString& sErr, QString& sNote, int row,
                 xml::DomDocument& document) override {
    form_.Refrence(true, column, recordQuantities, QString(), sErr, sNote, row, document);
  }
  void redraw(const xml::DomDocument& document) override { form_.ReloadResultList(document, false); }
  void setRun(bool batch, bool running) override {
    // The service is created at the start and kept until the stop, so that both calls reach the
    // same object; a stop with no service does nothing.
    if (running)
      service_ = com::create<hostapi::StockReferService>(QString::fromUtf16(hostapi::kStockReferServiceClassName));
    if (!service_) return;
    const std::shared_ptr<hostapi::VelaLogin> login = form_.LoginObj();
    if (batch)
      service_->SetBatchRun(login, running);
    else
      service_->SetInVouchRun(login, running);
    if (!running) service_.reset();
  }
  void setFormEnabled(bool enabled) override { form_.setEnabled(enabled); }
  void query() override { form_.btnQueryClick(); }

 private:
  frmRefer& form_;
  std::shared_ptr<hostapi::StockReferService> service_;
};

}  // namespace

// The key code is a copy that handleHotKey may set to 0, so the caller learns from the returned
// value whether the key was consumed.
int frmRefer::HotKey(int keyCode, int shift) {
  FormHotKeySite site(*this);
  hotkeys::handleHotKey(site, keyCode, shift);
  return keyCode;
}

}  // namespace issuedesk
