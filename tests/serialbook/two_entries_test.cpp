// Two archive entries in one process, shown for two clerks (other users,
// login dates and languages), side by side and after each other: each
// archive window works for its own clerk and in his language, whatever the
// other entry's clerk did before or meanwhile.

#include "serialbook/archive_save.h"
#include "serialbook/cls_sn_archives.h"
#include "serialbook/mod_pulic.h"
#include "support.h"
#include "support/print_qstring.h"

#include "host/services/account/login.h"
#include "hostapi/services.h"
#include "hostapi/text.h"
#include "platform/ui/scripted_ui.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

namespace serialbook {
namespace {

QList<QWidget*> archiveWindows() {
  QList<QWidget*> out;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String("frmSNArchives")) out << w;
  return out;
}

// An archive entry shown for a clerk, and the window it opened.
struct ShownArchive {
  std::shared_ptr<hostapi::VelaLogin> login;
  QString language;
  std::shared_ptr<clsSNArchives> entry = std::make_shared<clsSNArchives>();
  QPointer<QWidget> window;

  ShownArchive(db::Connection& conn, const QString& user, const QString& password, const QString& date,
               const QString& lang)
      : language(lang) {
    QString error;
    login = host::ClientLogin::logIn(serialbooktest::demoConnectionText(), user, password, date, language, &error);
    EXPECT_NE(login, nullptr) << error.toStdString();
    const QList<QWidget*> before = archiveWindows();
    entry->Show(login, conn, QString(), nullptr, QString());
    for (QWidget* w : archiveWindows())
      if (!before.contains(w)) window = w;
    EXPECT_NE(window, nullptr) << "the archive window opened";
  }
  ~ShownArchive() { delete window; }

  QString text(const char* key) const {
    return hostapi::textService().GetResString(QString::fromLatin1(key), language);
  }

  void click(const char* name) {
    auto* button = window->findChild<QPushButton*>(QString::fromLatin1(name));
    ASSERT_NE(button, nullptr) << name;
    button->click();
  }

  // A new archive saved without a product is refused in a box; the edit is
  // then cancelled. The refusal's box as the clerk saw it.
  ui::ScriptedUi::Call emptySave(ui::ScriptedUi& script) {
    click("Add");
    click("Save");
    const ui::ScriptedUi::Call refusal = script.calls().empty() ? ui::ScriptedUi::Call{} : script.calls().back();
    script.answerMsgBox(ui::Yes, text("Vela.ST.STSN.00038"));
    click("Cancel");
    return refusal;
  }
};

class SerialbookTwoEntries : public ::testing::Test {
 protected:
  void SetUp() override {
    conn_ = serialbooktest::openDemo();
    script_.setAcknowledgeOkOnly(true);
  }
  void TearDown() override {
    EXPECT_TRUE(script_.faults().isEmpty()) << script_.faults().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(script_.unusedAnswers().isEmpty()) << script_.unusedAnswers().join(QLatin1Char('\n')).toStdString();
  }

  // The refusal of an empty save is the clerk's: in his language, titled
  // with the archive's caption in it.
  void expectOwnRefusal(ShownArchive& archive) {
    const ui::ScriptedUi::Call refusal = archive.emptySave(script_);
    EXPECT_EQ(refusal.prompt, archive.text(kMissingCodeOrSerialKey)) << archive.language.toStdString();
    EXPECT_EQ(refusal.title, archive.text(kCaptionKey)) << archive.language.toStdString();
  }

  ui::ScriptedUi script_;
  ui::ScopedServices use_{script_};
  db::Connection conn_;
};

TEST_F(SerialbookTwoEntries, EachWindowWorksForItsOwnClerkSideBySideAndAfterEachOther) {
  {
    ShownArchive first(conn_, QStringLiteral("demo"), QString(), QStringLiteral("2024-06-03"), QStringLiteral("zh-tw"));
    auto second = std::make_unique<ShownArchive>(conn_, QStringLiteral("clerk"), QStringLiteral("clerk"),
                                                 QStringLiteral("2024-06-05"), QStringLiteral("en-us"));
    ASSERT_FALSE(HasFailure());
    ASSERT_NE(first.text(kMissingCodeOrSerialKey), second->text(kMissingCodeOrSerialKey));

    // Side by side: the first window works after the second entry showed.
    expectOwnRefusal(first);
    expectOwnRefusal(*second);

    // After each other: the second entry and its window gone, the first
    // window is still its own clerk's; an entry shown after it is its own.
    second.reset();
    expectOwnRefusal(first);
  }
  ShownArchive third(conn_, QStringLiteral("clerk"), QStringLiteral("clerk"), QStringLiteral("2024-06-07"),
                     QStringLiteral("en-us"));
  ASSERT_FALSE(HasFailure());
  expectOwnRefusal(third);
}

}  // namespace
}  // namespace serialbook
