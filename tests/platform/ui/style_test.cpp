/*
 * Checks how a numeric message box style becomes a real box. decodeStyle splits the number into
 * answers, default answer and icon, answerOfButton and buttonOfAnswer translate between Qt's
 * buttons and the answer numbers, and makeMessageBox builds the QMessageBox from the same kind of
 * number. The boxes are only inspected and not shown, so no test waits for a click.
 */
#include "platform/ui/default_ui.h"
#include "platform/ui/services.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>

namespace {

// The answers are compared as a vector, so their order counts as well: style 3 must give 6, 7, 2
// with Cancel last.
struct StyleCase {
  int style;
  std::vector<int> answers;
  int defaultAnswer;
  ui::Icon icon;
};

TEST(MsgBoxStyle, Decoding) {
  using ui::Icon;
  // A style is a sum of independent parts: the small number picks the buttons, 16 to 64 the icon,
  // and 256 or 512 makes the second or third button the default. For 1 + 256 + 48 that is OK and
  // Cancel, the second as default (2), and the exclamation icon.
  const StyleCase cases[] = {
      {0, {1}, 1, Icon::None},          {16, {1}, 1, Icon::Critical},
      {32, {1}, 1, Icon::Question},     {48, {1}, 1, Icon::Exclamation},
      {64, {1}, 1, Icon::Information},  {68, {6, 7}, 6, Icon::Information},
      {4 + 256, {6, 7}, 7, Icon::None}, {4 + 512, {6, 7}, 6, Icon::None},  // no third button: the first is the default
      {1, {1, 2}, 1, Icon::None},       {1 + 256 + 48, {1, 2}, 2, Icon::Exclamation},
      {2, {3, 4, 5}, 3, Icon::None},    {3 + 512 + 32, {6, 7, 2}, 2, Icon::Question},
      {5, {4, 2}, 4, Icon::None},       {4096 + 64, {1}, 1, Icon::Information},  // modality bits are ignored
      {7, {1}, 1, Icon::None},                                                   // unknown button group: OK only
  };
  for (const auto& c : cases) {
    const ui::BoxStyle s = ui::decodeStyle(c.style);
    EXPECT_EQ(s.answers, c.answers) << c.style;
    EXPECT_EQ(s.defaultAnswer, c.defaultAnswer) << c.style;
    EXPECT_EQ(s.icon, c.icon) << c.style;
  }
}

TEST(MsgBoxStyle, AnswersOfButtons) {
  const std::pair<QMessageBox::StandardButton, int> pairs[] = {
      {QMessageBox::Ok, 1},     {QMessageBox::Cancel, 2}, {QMessageBox::Abort, 3}, {QMessageBox::Retry, 4},
      {QMessageBox::Ignore, 5}, {QMessageBox::Yes, 6},    {QMessageBox::No, 7},
  };
  for (const auto& [button, answer] : pairs) {
    EXPECT_EQ(ui::answerOfButton(button), answer);
    EXPECT_EQ(ui::buttonOfAnswer(answer), button);
  }
  // Buttons outside the seven pairs give 0, which is none of the answers above.
  EXPECT_EQ(ui::answerOfButton(QMessageBox::Save), 0);
  EXPECT_EQ(ui::answerOfButton(QMessageBox::NoButton), 0);
}

struct BoxCase {
  int style;
  QMessageBox::StandardButtons buttons;
  QMessageBox::StandardButton defaultButton;
  QMessageBox::Icon icon;
};

TEST(MsgBoxStyle, BuildsTheQtBox) {
  // Icon 48, decoded as Exclamation, becomes Qt's Warning. In 5 + 256 the group is Retry and
  // Cancel and the second is the default, so Cancel is expected.
  const BoxCase cases[] = {
      {0, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::NoIcon},
      {16, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Critical},
      {48, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Warning},
      {64, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Information},
      {68, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, QMessageBox::Information},
      {4 + 256 + 32, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, QMessageBox::Question},
      {3 + 512, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel, QMessageBox::NoIcon},
      {2, QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore, QMessageBox::Abort, QMessageBox::NoIcon},
      {5 + 256, QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Cancel, QMessageBox::NoIcon},
  };
  for (const auto& c : cases) {
    auto box = ui::makeMessageBox(QStringLiteral("继续吗?"), c.style, QStringLiteral("库存管理"));
    EXPECT_EQ(box->standardButtons(), c.buttons) << c.style;
    ASSERT_NE(box->defaultButton(), nullptr) << c.style;
    EXPECT_EQ(box->standardButton(box->defaultButton()), c.defaultButton) << c.style;
    EXPECT_EQ(box->icon(), c.icon) << c.style;
    EXPECT_EQ(box->text(), QStringLiteral("继续吗?"));
    EXPECT_EQ(box->windowTitle(), QStringLiteral("库存管理"));
  }
  auto untitled = ui::makeMessageBox(QStringLiteral("x"), 0, QString());
  // An empty title falls back to the name that qt_app.cpp gives the test application, so the two
  // texts must change together.
  EXPECT_EQ(untitled->windowTitle(), QStringLiteral("Wareside test"));
}

}  // namespace
