// The host's message and input boxes: the scripted dialog service sees the
// prompt, the style and the host's caption in the login's language.

#include "env_fixture.h"

#include "host/services/core/host_helper_service.h"
#include "host/services/core/messages.h"
#include "platform/ui/scripted_ui.h"

namespace {

// Runs in a temporary data folder, where a missing text would be logged.
class MessagesTest : public hosttest::TempFolders {
 protected:
  // A fault the script noted or an answer nobody asked for fails the test, so a box that was
  // expected but did not appear is caught too.
  void TearDown() override {
    EXPECT_TRUE(script_.faults().isEmpty()) << script_.faults().join(u'\n').toStdString();
    EXPECT_TRUE(script_.unusedAnswers().isEmpty()) << script_.unusedAnswers().join(u'\n').toStdString();
  }

  ui::ScriptedUi script_;
  // The order of these members matters: the script and the helper are declared before the guards
  // that install them, so the guards are destroyed first.
  ui::ScopedServices use_{script_};
  // The login's language is traditional Chinese.
  host::HostHelperService helper_{QStringLiteral("zh-tw")};
  host::ScopedHostHelper useHelper_{helper_};
};

TEST_F(MessagesTest, ShowMessageTakesTheCaptionWhenNoTitleIsGivenAndReturnsTheAnswer) {
  script_.answerMsgBox(ui::No, QStringLiteral("继续"));
  EXPECT_EQ(host::showMessage(QStringLiteral("是否继续？"), ui::YesNo + ui::Information), ui::No);
  script_.answerMsgBox(ui::Ok);
  EXPECT_EQ(host::showMessage(QStringLiteral("已保存"), ui::OkOnly, QStringLiteral("自定标题")), ui::Ok);

  const auto calls = script_.calls(ui::ScriptedUi::Call::MsgBox);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].prompt, QStringLiteral("是否继续？"));
  // 68 is the sum of YesNo, 4, and Information, 64: buttons and icon travel in one number.
  EXPECT_EQ(calls[0].style, 68);
  EXPECT_EQ(calls[0].title, QStringLiteral("庫存管理"));
  EXPECT_EQ(calls[1].title, QStringLiteral("自定标题"));
}

// The caption is looked up when a box is shown, so changing the helper's language between two
// calls changes the title of the second.
TEST_F(MessagesTest, TheCaptionFollowsTheLanguageOfTheHelper) {
  EXPECT_EQ(host::messageCaption(), QStringLiteral("庫存管理"));
  helper_.setLanguageRegion(QStringLiteral("en-us"));
  script_.answerMsgBox(ui::Ok);
  host::showMessage(QStringLiteral("Saved"), ui::Exclamation);
  helper_.setLanguageRegion(QStringLiteral("zh-cn"));
  script_.answerMsgBox(ui::Ok);
  host::showMessage(QStringLiteral("已保存"));

  const auto calls = script_.calls(ui::ScriptedUi::Call::MsgBox);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].title, QStringLiteral("Inventory Management"));
  EXPECT_EQ(calls[0].style, 48);
  EXPECT_EQ(calls[1].title, QStringLiteral("库存管理"));
  // A call without a style passes 0, which is a plain box with an OK button.
  EXPECT_EQ(calls[1].style, 0);
}

// An empty title is replaced by the caption, as in the message box. A cancel comes back as
// nullopt, so a caller can tell it from an empty text that was entered.
TEST_F(MessagesTest, InputBoxTakesTheCaptionAndTheDefaultAndTellsACancel) {
  script_.answerInput(QStringLiteral("30"), QStringLiteral("每页行数"));
  EXPECT_EQ(host::inputBox(QStringLiteral("每页行数"), QString(), QStringLiteral("20")),
            std::optional<QString>(QStringLiteral("30")));
  script_.cancelInput();
  EXPECT_EQ(host::inputBox(QStringLiteral("备注"), QStringLiteral("输入")), std::nullopt);

  const auto calls = script_.calls(ui::ScriptedUi::Call::InputBox);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].title, QStringLiteral("庫存管理"));
  EXPECT_EQ(calls[0].text, QStringLiteral("20"));
  EXPECT_EQ(calls[1].title, QStringLiteral("输入"));
  EXPECT_EQ(calls[1].text, QString());
}

}  // namespace
