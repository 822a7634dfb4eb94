// The desk goes by one name in each language: the portal's menu item and
// the window's caption say the same; F1 finds the desk's help page.

#include "support.h"
#include "support/print_qstring.h"

#include "weighout/desk_texts.h"
#include "weighout/frm_ckcz_list_rules.h"
#include "weighout/session.h"
#include "weighout/weigh_desk.h"

#include "host/ui/help/help_viewer.h"

#include "hostapi/login.h"
#include "hostapi/services.h"
#include "hostapi/text.h"
#include "platform/ui/scripted_ui.h"

#include <gtest/gtest.h>

namespace weighout {
namespace {

TEST(DeskTexts, MenuItemAndCaptionAreOneName) {
  ui::ScriptedUi script;
  ui::ScopedServices use(script);
  for (const char* language : {"zh-cn", "zh-tw", "en-us"}) {
    weighouttest::openDesk(QString::fromLatin1(language));
    const QString caption = weighouttest::deskText(kCaptionKey);
    EXPECT_FALSE(caption.isEmpty()) << language;
    EXPECT_EQ(hostapi::textService().GetResString(QStringLiteral("Wareside.Weighout.Portal.Menu.ST021099"),
                                                  QString::fromLatin1(language)),
              caption)
        << language;
    weighouttest::closeDesk();
  }
  EXPECT_TRUE(script.faults().isEmpty());
}

// The desk's context is built when its login is set and kept in the session:
// the login's user and language, the desk's caption; a desk without a login
// speaks the default language under the same caption.
TEST(DeskTexts, ContextIsTheLoginsFromTheDesksLogin) {
  using weighouttest::deskSession;
  weighouttest::openDesk(QStringLiteral("en-us"));
  WeighDesk desk(weighouttest::deskSessionHandle());
  const modsvc::ComponentContext& context = desk.context();
  EXPECT_EQ(&context, &deskSession().context);
  EXPECT_EQ(context.language, QStringLiteral("en-us"));
  EXPECT_EQ(context.userId, deskSession().gLogin->cUserId());
  EXPECT_FALSE(context.userId.isEmpty());
  EXPECT_EQ(context.captionKey, QLatin1String(kCaptionKey));
  EXPECT_EQ(context.programName, QStringLiteral("weighout"));
  weighouttest::closeDesk();
  EXPECT_EQ(desk.context().language, modsvc::defaultLanguage());
  EXPECT_TRUE(desk.context().userId.isEmpty());
  EXPECT_EQ(desk.context().captionKey, QLatin1String(kCaptionKey));
}

// F1's book is the clerk's language's, wherever the program is installed;
// each language's book has the desk's page.
TEST(DeskTexts, HelpPageInEachLanguage) {
  for (const char* language : {"zh-cn", "zh-tw", "en-us"}) {
    const QString lang = QString::fromLatin1(language);
    const QString file = deskHelpFile(QStringLiteral("/opt/wareside/"), lang);
    EXPECT_EQ(file, QStringLiteral("/opt/wareside/Help\\ST_") + lang + QStringLiteral(".chm"));
    EXPECT_EQ(deskHelpFile(QStringLiteral("C:\\Wareside"), lang), deskHelpFile(QStringLiteral("C:\\Wareside\\"), lang));
    EXPECT_EQ(host::helpPagePath(file, kDeskHelpContext),
              QStringLiteral(":/help/st_%1/%2.html").arg(lang).arg(kDeskHelpContext));
  }
}

}  // namespace
}  // namespace weighout
