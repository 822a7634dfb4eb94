#pragma once
// The splitter form as the refer form hands a result line to it: the form
// takes the list formats, then the one-row split document, and is shown
// modally. On its confirm it calls the refer form's SetResultDataHcf with all
// rows of its list and closes; on cancel it closes without calling back.
//
// The refer form makes its splitter through its session's maker
// (Session::splitFormMaker), so that a test puts in a fake for one entry; by
// default it is the real splitter (frm_split_form.h).

#include "platform/xml/dom.h"

#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace issuedesk {

class frmRefer;
struct Session;

// What the splitter reads of the refer form that opened it, and the hand-back.
class SplitCaller {
 public:
  virtual ~SplitCaller() = default;
  virtual int mode() const = 0;        // frmRefer.iMode, read afresh at every use
  virtual bool returnBox() const = 0;  // the refer grid's "tl" is not 0
  virtual void SetResultDataHcf(const xml::DomDocument& list) = 0;
  virtual bool BProxyWh(const QString& warehouseCode) = 0;
  virtual bool BConfigFree(const QString& itemCode, int number) = 0;
};

class frmSplit {
 public:
  virtual ~frmSplit() = default;
  // The refer form the splitter works for; set before the list formats.
  // Not owned; it outlives the modal splitter.
  virtual void setCaller(SplitCaller* /*caller*/) {}
  // The list-format document (//formats/col with name and format); set
  // before init, which lays out the split list with it.
  virtual void setDomListFormat(const xml::DomDocument& formats) = 0;
  // Keeps the split document and fills the split list from it.
  virtual void init(xml::DomDocument& split) = 0;
  // Shows the form modally over `refer` until the clerk confirms or cancels.
  virtual void showModal(frmRefer& refer) = 0;
};

// A new splitter from the session's maker (the real splitter, on `session`,
// when the session has none).
std::unique_ptr<frmSplit> makeSplitForm(Session& session);
// The refer form as the splitter sees it.
std::unique_ptr<SplitCaller> splitCallerOf(frmRefer& refer);

}  // namespace issuedesk
