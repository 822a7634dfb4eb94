#pragma once
// The splitter form as the refer form hands a result line to it: the form
// takes the list formats, then the one-row split document, and is shown
// modally. On its confirm it calls the refer form's SetResultDataHcf with all
// rows of its list and closes; on cancel it closes without calling back.
//
// The refer form makes its splitter through a replaceable maker, so that a
// test puts in a fake; the splitter itself is built elsewhere.

#include "platform/xml/dom.h"

#include <functional>
#include <memory>

class QWidget;

namespace issuedesk {

class frmRefer;

class frmSplit {
 public:
  virtual ~frmSplit() = default;
  // The list-format document (//formats/col with name and format); set
  // before init, which lays out the split list with it.
  virtual void setDomListFormat(const xml::DomDocument& formats) = 0;
  // Keeps the split document and fills the split list from it.
  virtual void init(xml::DomDocument& split) = 0;
  // Shows the form modally over `refer` until the clerk confirms or cancels.
  virtual void showModal(frmRefer& refer) = 0;
};

using SplitFormMaker = std::function<std::unique_ptr<frmSplit>()>;
// Replaces the maker (an empty one puts the stand-in back); answers the one before.
SplitFormMaker setSplitFormMaker(SplitFormMaker maker);
// A new splitter from the current maker. The stand-in tells the clerk that
// lines cannot be split here yet and calls nothing back.
std::unique_ptr<frmSplit> makeSplitForm();

}  // namespace issuedesk
