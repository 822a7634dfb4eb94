// Help on the refer form: the toolbar's help button and F1 open the host's
// help viewer on the page of the form's mode, in the login's language, and
// the help file the entry class prepares is a path of this platform.

#include "support.h"

#include "host/services/account/login.h"
#include "host/ui/help/help_viewer.h"
#include "issuedesk/forms/frm_refer.h"
#include "issuedesk/session.h"
#include "pickgrid/ref_make_vouch_of_nq.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTextBrowser>

namespace issuedesktest {
namespace {

class HelpTest : public EntryFixture {
 protected:
  // Logs the entry class in again in `language`.
  void logInIn(const QString& language) {
    QString error;
    login_ = host::ClientLogin::logIn(demoConnectionText(), QStringLiteral("demo"), QString(),
                                      QStringLiteral("2024-06-03"), language, &error);
    ASSERT_NE(login_, nullptr) << error.toStdString();
    ASSERT_TRUE(facade_->Login(login_));
  }
  static host::HelpWindow* helpOf(QWidget* form) {
    return form->findChild<host::HelpWindow*>(QString(), Qt::FindDirectChildrenOnly);
  }
};

TEST_F(HelpTest, TheHelpButtonAndF1OpenThePageOfTheModeInTheLoginsLanguage) {
  struct Case {
    int mode;
    const char* language;
    const char* page;
    const char16_t* title;
  };
  const Case cases[] = {
      {0, "zh-cn", ":/help/st_zh-cn/15031500.html", u"按生产订单发料"},
      {1, "en-us", ":/help/st_en-us/15031505.html", u"Issue by outsourcing order"},
      {2, "zh-tw", ":/help/st_zh-tw/15031510.html", u"按生產訂單調撥"},
      {3, "en-us", ":/help/st_en-us/15031515.html", u"Transfer by outsourcing order"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    logInIn(QString::fromLatin1(c.language));
    QPointer<issuedesk::frmRefer> form = openMode(c.mode);
    ASSERT_NE(form, nullptr);
    // Another window is the active one when the command comes (as when the
    // button was chosen from the toolbar's overflow menu).
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    QApplication::processEvents();

    const QString helpFile = session().helpFile;
    EXPECT_FALSE(helpFile.contains(QLatin1Char('\\'))) << helpFile.toStdString();
    EXPECT_TRUE(helpFile.endsWith(QStringLiteral("/Help/ST_%1.chm").arg(QString::fromLatin1(c.language))))
        << helpFile.toStdString();

    // The help button.
    EXPECT_EQ(helpOf(form), nullptr);
    form->grid().KoToolbar().clickButton(QStringLiteral("tlbHelp"));
    host::HelpWindow* help = helpOf(form);
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->page(), QString::fromLatin1(c.page));
    EXPECT_EQ(help->windowTitle(), QString::fromUtf16(c.title));
    EXPECT_TRUE(help->browser()->toPlainText().contains(QString::fromUtf16(c.title)));
    help->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(helpOf(form), nullptr);

    // F1 typed in the lists, which pass it on to the window.
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(&form->grid(), &f1);
    help = helpOf(form);
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->page(), QString::fromLatin1(c.page));
    // Asked again, the one window turns its page.
    QApplication::sendEvent(form, &f1);
    EXPECT_EQ(form->findChildren<host::HelpWindow*>().size(), 1);
    closeReferForm();
  }
  EXPECT_TRUE(script_.messages().isEmpty()) << script_.messages().join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace issuedesktest
