// The entry class's Show asks for its rights: without the right to open
// the archive nothing opens; in add mode without the edit right the refusal
// is shown, nothing opens and no task is left registered.

#include "serialbook/cls_sn_archives.h"
#include "serialbook/mod_pulic.h"
#include "serialbook/session.h"
#include "support.h"
#include "support/print_qstring.h"

#include "platform/ui/scripted_ui.h"
#include "platform/xml/dom.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

namespace serialbook {
namespace {

// Runs clsSNArchives::Show against a scripted login and a scripted UI, and compares the exact list
// of calls the login received. SetUp gives each test its own demo connection and login. Inside the
// test the table's cases share that login, so what it holds and its call list are set anew for
// each case, while the UI script's calls pile up and are read from the back. TearDown then fails
// the test on a UI fault or on an answer that was queued but never used.
class SerialbookEntry : public ::testing::Test {
 protected:
  void SetUp() override {
    conn_ = serialbooktest::openDemo();
    login_ = std::make_shared<serialbooktest::ScriptedLogin>();
  }
  void TearDown() override {
    EXPECT_TRUE(script_.faults().isEmpty()) << script_.faults().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(script_.unusedAnswers().isEmpty()) << script_.unusedAnswers().join(QLatin1Char('\n')).toStdString();
  }

  QStringList windowsOpen() const {
    QStringList out;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == QLatin1String("frmSNArchives") && w->isVisible()) out << w->objectName();
    return out;
  }

  ui::ScriptedUi script_;
  // Built from script_, so it has to be declared after it; members are destroyed in reverse order,
  // so it also goes first.
  ui::ScopedServices use_{script_};
  db::Connection conn_;
  std::shared_ptr<serialbooktest::ScriptedLogin> login_;
};

TEST_F(SerialbookEntry, RightsRefusedOpenNothingAndLeaveNoTask) {
  const xml::DomDocument shown = serialbooktest::listDocument(
      {{{QStringLiteral("cinvcode"), QStringLiteral("FG001")}, {QStringLiteral("cinvsn"), QStringLiteral("R-1")}}});
  struct Case {
    const char* what;
    QStringList held;
    const char* mode;
    QStringList expectedCalls;
  };
  // In the second case ST070201 is held and ST070202 is not. After the refusal both are called
  // again with 0, the later one first, which is why begun has to be empty.
  const Case cases[] = {
      {"no right to open",
       {},
       "",
       {QStringLiteral("ClearError"), QStringLiteral("TaskExec ST070201 -1"), QStringLiteral("ClearError")}},
      {"no right to add",
       {QStringLiteral("ST070201")},
       "add",
       {QStringLiteral("ClearError"), QStringLiteral("TaskExec ST070201 -1"), QStringLiteral("ClearError"),
        QStringLiteral("TaskExec ST070202 -1"), QStringLiteral("ClearError"), QStringLiteral("TaskExec ST070202 0"),
        QStringLiteral("ClearError"), QStringLiteral("TaskExec ST070201 0"), QStringLiteral("ClearError")}},
  };
  for (const Case& c : cases) {
    login_->held = c.held;
    login_->calls.clear();
    // Queued before Show, because the box comes up inside that call.
    script_.answerMsgBox(ui::Ok, login_->shareString);
    clsSNArchives archive;
    archive.Show(login_, conn_, QString(), QString::fromLatin1(c.mode) == QLatin1String("add") ? &shown : nullptr,
                 QString::fromLatin1(c.mode));
    EXPECT_EQ(login_->calls, c.expectedCalls) << c.what;
    EXPECT_TRUE(login_->begun.isEmpty()) << c.what;
    EXPECT_TRUE(windowsOpen().isEmpty()) << c.what;
    // Stops the test here, since back() on an empty list is undefined.
    ASSERT_FALSE(script_.calls().empty());
    EXPECT_TRUE(script_.calls().back().prompt.endsWith(
        archiveText(archive.archiveSession().context, QString::fromLatin1(kBeginRefusedKey))))
        << c.what;
  }
}

}  // namespace
}  // namespace serialbook
