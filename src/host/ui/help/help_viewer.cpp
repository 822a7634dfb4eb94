/*
 * Finds the built-in help page for a help file name and context id and shows it in a non-modal
 * window. ShowHelp() first asks helpPagePath() for a resource path and only then deals with a
 * window, so a request without a book opens nothing. The window keeps the requested path in page_,
 * and its contents button works out the book's folder from that.
 */
#include "host/ui/help/help_viewer.h"

#include "common/module/language.h"
#include "platform/com/object.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace host {
namespace {

const QString kRoot = QStringLiteral(":/help/");
const QString kFallbackLanguage = modsvc::defaultLanguage();

QString bookFolder(const QString& book) { return kRoot + book + QLatin1Char('/'); }

// A book counts as present when its index.html is, which lets helpPagePath() return that page
// without another check.
bool bookExists(const QString& book) {
  return !book.isEmpty() && QFile::exists(bookFolder(book) + QStringLiteral("index.html"));
}

}  // namespace

QString helpPagePath(const QString& helpFile, int contextId) {
  // A Windows path names its file after the last backslash.
  QString path = helpFile.trimmed();
  path.replace(QLatin1Char('\\'), QLatin1Char('/'));
  // Drops the folder and the last extension: "C:/Help/ST_en-US.chm" gives "st_en-us". Lower case
  // matters because resource paths are case-sensitive.
  QString book = QFileInfo(path).completeBaseName().toLower();
  if (!bookExists(book)) {
    // "<book>_<language>": the book in simplified Chinese, which every book has.
    const qsizetype cut = book.lastIndexOf(QLatin1Char('_'));
    // Without an underscore, or with nothing before it, there is no book name to join to another
    // language.
    if (cut <= 0) return QString();
    // Keeps the underscore: "st_fr-fr" becomes "st_" followed by the default language.
    book = book.left(cut + 1) + kFallbackLanguage;
    if (!bookExists(book)) return QString();
  }
  const QString page = bookFolder(book) + QString::number(contextId) + QStringLiteral(".html");
  // A context id without a page of its own opens the book's contents.
  return QFile::exists(page) ? page : bookFolder(book) + QStringLiteral("index.html");
}

HelpWindow::HelpWindow(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("HelpWindow"));
  // Closing deletes the window, so a pointer to it must not be kept beyond that.
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  browser_ = new QTextBrowser(this);
  browser_->setObjectName(QStringLiteral("helpBrowser"));
  browser_->setOpenLinks(true);
  // Links between the built-in pages open in place; web links are not passed on to the system's
  // browser.
  browser_->setOpenExternalLinks(false);
  auto* contents = new QPushButton(this);
  contents->setObjectName(QStringLiteral("helpContents"));
  contents->setText(QStringLiteral("⌂"));
  auto* back = new QPushButton(this);
  back->setObjectName(QStringLiteral("helpBack"));
  back->setText(QStringLiteral("←"));
  back->setEnabled(false);
  connect(browser_, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
  connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
  connect(contents, &QPushButton::clicked, this, [this] {
    // page_ ":/help/st_en-us/12.html" leads to "qrc:/help/st_en-us/index.html". It holds the page
    // last asked for through showPage(), not one reached by a link.
    browser_->setSource(QUrl(QStringLiteral("qrc") + QFileInfo(page_).path() + QStringLiteral("/index.html")));
  });
  // Keeps the title in step when the reader follows a link or goes back.
  connect(browser_, &QTextBrowser::sourceChanged, this,
          [this](const QUrl&) { setWindowTitle(browser_->documentTitle()); });
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(back);
  buttons->addWidget(contents);
  buttons->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addWidget(browser_, 1);
  QSize size(720, 640);
  // Limits the window to nine tenths of the free screen area: with 700 pixels of height available
  // it opens 630 high instead of 640.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
  resize(size);
}

void HelpWindow::showPage(const QString& pagePath) {
  page_ = pagePath;
  // A resource path ":/help/..." is the URL "qrc:/help/...".
  browser_->setSource(QUrl(QStringLiteral("qrc") + pagePath));
  setWindowTitle(browser_->documentTitle());
}

bool HelpViewer::ShowHelp(const QString& helpFile, int contextId, QWidget* parent) {
  const QString page = helpPagePath(helpFile, contextId);
  if (page.isEmpty()) return false;
  // One help window per asking window: a second request turns its page.
  QWidget* owner = parent ? parent->window() : nullptr;
  // Without a parent there is no owner to search, so each such request makes a new window.
  HelpWindow* window = owner ? owner->findChild<HelpWindow*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
  if (!window) window = new HelpWindow(owner);
  window->showPage(page);
  window->show();
  window->raise();
  window->activateWindow();
  return true;
}

void registerHelpViewerClass() {
  const QString name = QString::fromUtf16(hostapi::kHelpViewerClassName);
  // The viewer holds no state of its own, so it makes no difference which instance a caller gets.
  com::registerClassOnce(name, [] { return std::make_shared<HelpViewer>(); });
}

}  // namespace host
