// Qt's own texts follow the login's language: a message box's standard
// buttons in Chinese under zh-cn and zh-tw, in English under en-us.

#include "host/services/core/qt_translations.h"
#include "support/print_qstring.h"
#include "support/qt_application.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QMessageBox>

#include <gtest/gtest.h>

namespace {

// Registered during static initialisation, before the tests run, because widgets need an
// application object. GoogleTest takes ownership of the environment, so nothing here deletes it.
[[maybe_unused]] ::testing::Environment* const app =
    ::testing::AddGlobalTestEnvironment(new testsupport::QtApplication("test_host_services"));

// A new box is built on each call, so its buttons take their texts from the translations installed
// at that moment. The box is never shown.
QStringList buttonTexts() {
  QMessageBox box;
  box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No);
  QStringList texts;
  for (QMessageBox::StandardButton b : {QMessageBox::Ok, QMessageBox::Cancel, QMessageBox::Yes, QMessageBox::No})
    texts << box.button(b)->text();
  return texts;
}

// The range is the block of CJK unified ideographs, and one such character is enough.
bool hasChinese(const QString& text) {
  for (const QChar c : text)
    if (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF) return true;
  return false;
}

TEST(QtTranslations, MessageBoxButtonsFollowTheLanguage) {
  // The English texts are taken before any translation is installed, as the baseline for the last
  // check.
  const QStringList english = buttonTexts();
  for (const char* language : {"zh-cn", "zh-tw"}) {
    SCOPED_TRACE(language);
    const QString file = host::qtTranslationFile(QString::fromLatin1(language));
    if (!QFileInfo::exists(file)) {
      GTEST_SKIP() << "Qt's translations are not installed (" << file.toStdString()
                   << "); scripts/install-deps installs qt6-translations-l10n";
    }
    ASSERT_TRUE(host::installQtTranslations(QString::fromLatin1(language)));
    for (const QString& text : buttonTexts()) EXPECT_TRUE(hasChinese(text)) << text.toStdString();
  }
  // English takes Qt's own texts back.
  EXPECT_TRUE(host::installQtTranslations(QStringLiteral("en-us")));
  EXPECT_EQ(buttonTexts(), english);
}

// The language is matched without regard to case. English needs no file, so its path is empty.
TEST(QtTranslations, TheFileOfEachLanguage) {
  EXPECT_TRUE(host::qtTranslationFile(QStringLiteral("zh-cn")).endsWith(QStringLiteral("/qtbase_zh_CN.qm")));
  EXPECT_TRUE(host::qtTranslationFile(QStringLiteral("ZH-TW")).endsWith(QStringLiteral("/qtbase_zh_TW.qm")));
  EXPECT_EQ(host::qtTranslationFile(QStringLiteral("en-us")), QString());
}

}  // namespace
