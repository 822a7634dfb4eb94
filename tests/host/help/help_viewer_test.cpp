// The help viewer: which page a help file and context open, that every book
// has the same pages in every language with working links, and that one help
// window per asking window shows them.

#include "host/ui/help/help_viewer.h"

#include "platform/com/object.h"
#include "support/print_qstring.h"
#include "support/qt_application.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// googletest takes ownership of the environment and sets it up before the first test; the widgets
// below need a running application object.
[[maybe_unused]] ::testing::Environment* const app =
    ::testing::AddGlobalTestEnvironment(new testsupport::QtApplication("test_host_help"));

// Folder names under :/help, in lower case because resource paths are case-sensitive, while the
// help files are named ST_.
const QStringList kBooks{QStringLiteral("st_zh-cn"), QStringLiteral("st_zh-tw"), QStringLiteral("st_en-us")};

// Only the file's base name picks the book: folders with either slash, letter case and a missing
// extension make no difference. The ST_ prefix decides between fallback and refusal: ST_.chm opens
// the zh-cn book, while zh-cn.chm has no prefix and yields an empty path.
TEST(HelpPagePath, TheBookByTheFileNameAndThePageByTheContext) {
  const struct {
    const char* helpFile;
    int context;
    const char* page;
  } cases[] = {
      {"/opt/wareside/Help/ST_zh-cn.chm", 15031500, ":/help/st_zh-cn/15031500.html"},
      {"/opt/wareside/Help/ST_zh-tw.chm", 15031510, ":/help/st_zh-tw/15031510.html"},
      {"/opt/wareside/Help/ST_en-us.chm", 15031505, ":/help/st_en-us/15031505.html"},
      {"C:\\Program Files\\Wareside\\Help\\ST_EN-US.chm", 15031515, ":/help/st_en-us/15031515.html"},
      {"Help/ST_en-us", 15031520, ":/help/st_en-us/15031520.html"},
      {"/opt/wareside/Help/ST_en-us.chm", 0, ":/help/st_en-us/index.html"},  // no page: the contents
      {"/opt/wareside/Help/ST_en-us.chm", 99, ":/help/st_en-us/index.html"},
      {"/opt/wareside/Help/ST_fr-fr.chm", 15031500, ":/help/st_zh-cn/15031500.html"},  // no such language
      {"/opt/wareside/Help/ST_.chm", 15031500, ":/help/st_zh-cn/15031500.html"},
      {"/opt/wareside/Help/XX_zh-cn.chm", 15031500, ""},  // no such book
      {"/opt/wareside/Help/zh-cn.chm", 15031500, ""},
      {"", 15031500, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.helpFile);
    // Null and empty QStrings compare equal, so a null path also meets the empty expectation.
    EXPECT_EQ(host::helpPagePath(QString::fromUtf8(c.helpFile), c.context), QString::fromUtf8(c.page));
  }
}

// Sorted by name, so the digits come before index.html, the order the expected list is written in.
// A missing folder gives an empty list.
QStringList pagesOf(const QString& book) {
  QStringList pages = QDir(QStringLiteral(":/help/") + book).entryList(QDir::Files, QDir::Name);
  return pages;
}

TEST(HelpBooks, EveryLanguageHasThePagesOfEveryModeWithWorkingLinks) {
  const QStringList expected{"15031500.html", "15031505.html", "15031510.html",
                             "15031515.html", "15031520.html", "index.html"};
  for (const QString& book : kBooks) {
    SCOPED_TRACE(book.toStdString());
    EXPECT_EQ(pagesOf(book), expected);
    // Walks the pages found rather than those expected, so a surplus page has its content checked
    // too.
    for (const QString& page : pagesOf(book)) {
      SCOPED_TRACE(page.toStdString());
      QFile file(QStringLiteral(":/help/%1/%2").arg(book, page));
      // A page that cannot be opened ends the whole test, leaving later pages and books unchecked.
      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
      const QString html = QString::fromUtf8(file.readAll());
      EXPECT_TRUE(html.contains(QStringLiteral("<meta charset=\"utf-8\">")));
      const QRegularExpression title(QStringLiteral("<title>([^<]+)</title>"));
      EXPECT_TRUE(title.match(html).hasMatch());
      const QRegularExpression link(QStringLiteral("href=\"([^\"]+)\""));
      for (auto m = link.globalMatch(html); m.hasNext();) {
        const QString target = m.next().captured(1);
        // The target must equal a page's file name exactly, so an href such as index.html#top or
        // an outside address fails here.
        EXPECT_TRUE(expected.contains(target)) << target.toStdString();
      }
      // The contents link to every page of the book.
      if (page == QLatin1String("index.html")) {
        for (const QString& other : expected) {
          if (other == page) continue;
          EXPECT_TRUE(html.contains(QStringLiteral("href=\"%1\"").arg(other))) << other.toStdString();
        }
      }
    }
  }
}

TEST(HelpViewer, OneWindowBesideTheAskingWindowTurnsItsPage) {
  host::registerHelpViewerClass();
  // Creation goes by class name, so the registration above has to come first.
  auto viewer = com::create<hostapi::HelpViewer>(QString::fromUtf16(hostapi::kHelpViewerClassName));
  QWidget form;
  form.show();
  ASSERT_TRUE(viewer->ShowHelp(QStringLiteral("/x/Help/ST_en-us.chm"), 15031500, &form));
  // The help window is found as a child of the asking form, which therefore deletes it when the
  // test ends; isWindow below shows that it is still a top-level window.
  auto windows = form.findChildren<host::HelpWindow*>();
  ASSERT_EQ(windows.size(), 1);
  host::HelpWindow* help = windows.front();
  EXPECT_TRUE(help->isVisible());
  EXPECT_TRUE(help->isWindow());
  EXPECT_EQ(help->windowTitle(), QStringLiteral("Issue by production order"));
  EXPECT_TRUE(help->browser()->toPlainText().contains(QStringLiteral("Make vouchers")));

  ASSERT_TRUE(viewer->ShowHelp(QStringLiteral("/x/Help/ST_zh-cn.chm"), 15031515, &form));
  EXPECT_EQ(form.findChildren<host::HelpWindow*>().size(), 1);
  // The pointer was taken before the second call, so the new page and title prove that the same
  // window was turned to another book, not replaced.
  EXPECT_EQ(help->page(), QStringLiteral(":/help/st_zh-cn/15031515.html"));
  EXPECT_EQ(help->windowTitle(), QStringLiteral("按委外订单调拨"));

  // XX_ names no book, so there is no page to fall back to and the call reports false.
  EXPECT_FALSE(viewer->ShowHelp(QStringLiteral("/x/Help/XX_zh-cn.chm"), 15031500, &form));
}

}  // namespace
