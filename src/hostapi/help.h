#pragma once
// The host's help ("Wareside.HelpViewer"): a window over the pages of a help
// book, one page per form and mode saying what its commands do.

#include "platform/com/object.h"

#include <QString>

class QWidget;

namespace hostapi {

inline constexpr char16_t kHelpViewerClassName[] = u"Wareside.HelpViewer";

class HelpViewer : public com::Object {
 public:
  // Shows the page of `contextId` in the help book that `helpFile` names
  // (its file name without extension, "ST_zh-cn": the book and the language),
  // in a help window beside `parent` (the window that asked), reusing the one
  // already open there. A context without a page of its own shows the book's
  // contents. False when no book answers to the name.
  virtual bool ShowHelp(const QString& helpFile, int contextId, QWidget* parent) = 0;
};

}  // namespace hostapi
