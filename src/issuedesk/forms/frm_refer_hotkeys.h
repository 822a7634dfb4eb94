#pragma once
// The refer form's hot keys: F8 runs the order query; Ctrl+B and Ctrl+Q fill
// the batch or inbound-voucher reference of the current result line, Ctrl+E
// and Ctrl+O of every result line, with the host's reference service keeping
// what earlier lines of the run took.
//
// The keys are handled by a plain function over what they use of the form,
// so that a run over the lines is tested without a form.

#include <QString>

namespace xml {
class DomDocument;
}

namespace issuedesk::hotkeys {

// Virtual-key codes and the modifier state of the Ctrl key alone.
inline constexpr int kKeyB = 66;
inline constexpr int kKeyE = 69;
inline constexpr int kKeyO = 79;
inline constexpr int kKeyQ = 81;
inline constexpr int kKeyF8 = 119;
inline constexpr int kCtrl = 2;

enum class Action { None, Query, BatchLine, BatchAll, InVouchLine, InVouchAll };
// The action of a key and modifier state: F8 with any modifiers, the letters
// with Ctrl alone.
Action actionOf(int keyCode, int shift);

// What the keys use of the form.
class HotKeySite {
 public:
  virtual ~HotKeySite() = default;
  virtual int mode() const = 0;
  // The return-material box "tl" is ticked.
  virtual bool returnBoxTicked() = 0;
  // The whole result list as a list document.
  virtual xml::DomDocument resultDocument() = 0;
  // The result list's current row and its number of grid rows (the heading
  // included); making a row current.
  virtual int currentRow() = 0;
  virtual int gridRows() = 0;
  virtual void makeCurrent(int row) = 0;
  // The batch ("cBatch") or inbound-voucher ("cinvouchcode") reference of
  // `row`, chosen by the service, over `document`.
  virtual void reference(const QString& column, bool recordQuantities, QString& sErr, QString& sNote, int row,
                         xml::DomDocument& document) = 0;
  // Loads the result list from the document.
  virtual void redraw(const xml::DomDocument& document) = 0;
  // Switches the reference service's batch (inbound-voucher) run on or off.
  virtual void setRun(bool batch, bool running) = 0;
  virtual void setFormEnabled(bool enabled) = 0;
  virtual void query() = 0;
};

// Handles a key press: `keyCode` becomes 0 when the key was consumed. Errors
// are shown in the workbench's message box.
void handleHotKey(HotKeySite& site, int& keyCode, int shift);

}  // namespace issuedesk::hotkeys
