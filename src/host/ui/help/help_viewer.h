#pragma once
// The host's help viewer: a window over HTML pages built into the program
// (resources/help/<book>/, one folder per book and language: "st_zh-cn",
// "st_zh-tw", "st_en-us"). A page is named by its help context id
// ("15031500.html"); index.html is the book's contents.

#include "hostapi/help.h"

#include <QDialog>
#include <QString>

class QTextBrowser;

namespace host {

// The resource path of the page for `contextId` in the book that `helpFile`
// names (its file name without extension, in any case; a Windows path is
// read alike): the context's page, else the book's contents. A language
// without a book of its own reads the simplified Chinese one. Empty when
// there is no such book.
QString helpPagePath(const QString& helpFile, int contextId);

// The help window: the page, with the book's contents a click away.
class HelpWindow final : public QDialog {
 public:
  explicit HelpWindow(QWidget* parent);
  void showPage(const QString& pagePath);
  // The page shown (a resource path) and the browser showing it.
  QString page() const { return page_; }
  QTextBrowser* browser() const { return browser_; }

 private:
  QTextBrowser* browser_ = nullptr;
  QString page_;
};

class HelpViewer final : public hostapi::HelpViewer {
 public:
  bool ShowHelp(const QString& helpFile, int contextId, QWidget* parent) override;
};

// Registers "Wareside.HelpViewer" (once).
void registerHelpViewerClass();

}  // namespace host
