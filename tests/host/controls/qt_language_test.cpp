// Qt's file dialog writes the dates of its files as the clerk's language
// does, not as the system's locale (C here), in a column wide enough for
// them; English again after an English login.
#include "host/ui/controls/qt_language.h"

#include "host/services/core/qt_translations.h"
#include "support/print_qstring.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTreeView>

namespace {

// The date the file dialog shows for `name`, once its folder is read.
QString shownDate(QFileDialog& dialog, const QString& name, int* columnWidth, int* textWidth) {
  // Qt names the detail list of its own dialog "treeView". When no such child exists, the text
  // returned matches no date, so the caller's comparison fails and prints the reason.
  auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  if (!details) return QStringLiteral("no detail view");
  QElapsedTimer waited;
  waited.start();
  // Qt reads the folder in the background and delivers rows through the event loop, so the search
  // repeats for up to five seconds. Model and root index are fetched anew on each pass because the
  // rows may have changed meanwhile.
  while (waited.elapsed() < 5000) {
    QApplication::processEvents(QEventLoop::AllEvents, 50);
    const QAbstractItemModel* model = details->model();
    const QModelIndex root = details->rootIndex();
    for (int row = 0; row < model->rowCount(root); ++row)
      if (model->index(row, 0, root).data().toString() == name) {
        // The file model's columns are name 0, size 1, type 2 and modification date 3.
        const QModelIndex date = model->index(row, 3, root);
        const QString text = date.data().toString();
        // One more round of events lets the header react to the new row before its width is
        // measured.
        QApplication::processEvents();
        *columnWidth = details->header()->sectionSize(3);
        *textWidth = details->fontMetrics().horizontalAdvance(text);
        return text;
      }
  }
  // Both widths keep the caller's 0 here, so only the date comparison reports the failure.
  return QStringLiteral("file not listed");
}

TEST(QtLanguage, TheFileDialogWritesItsDatesInTheLanguage) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QFile file(folder.filePath(QStringLiteral("stock.csv")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("x");
  // The byte must reach the disk before the time is set; a write left for close() would stamp the
  // file with the present time.
  ASSERT_TRUE(file.flush());
  // An afternoon hour and a one-digit month and day tell 24-hour from 12-hour writing, and padded
  // from unpadded numbers.
  const QDateTime changed(QDate(2026, 3, 9), QTime(14, 5));
  ASSERT_TRUE(file.setFileTime(changed, QFileDevice::FileModificationTime));
  file.close();
  const struct {
    const char* language;
    QString date;
  } cases[] = {
      {"zh-cn", QStringLiteral("2026/3/9 14:05")},
      {"zh-tw", QStringLiteral("2026/3/9 下午2:05")},
      {"en-us", QStringLiteral("3/9/26 2:05 PM")},
  };
  // English comes last, so it must replace the Chinese set before it.
  for (const auto& c : cases) {
    const char* language = c.language;
    SCOPED_TRACE(language);
    host::useLanguageInQt(QLatin1String(language));
    QFileDialog dialog(nullptr, QStringLiteral("files"), folder.path());
    // A native dialog would have no Qt tree view to look into.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.resize(900, 500);
    dialog.show();
    int columnWidth = 0, textWidth = 0;
    const QString shown = shownDate(dialog, QStringLiteral("stock.csv"), &columnWidth, &textWidth);
    EXPECT_EQ(shown, c.date);
    EXPECT_GE(columnWidth, textWidth) << shown.toStdString();
    dialog.hide();
  }
  EXPECT_EQ(host::qtLocale(QStringLiteral("zh-cn")).name(), QStringLiteral("zh_CN"));
  EXPECT_EQ(host::qtLocale(QStringLiteral("ZH-TW")).name(), QStringLiteral("zh_TW"));
  EXPECT_EQ(host::qtLocale(QStringLiteral("en-us")).name(), QStringLiteral("en_US"));
}

}  // namespace
