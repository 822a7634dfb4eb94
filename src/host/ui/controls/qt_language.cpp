#include "host/ui/controls/qt_language.h"

#include "host/services/core/qt_translations.h"

#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QPointer>
#include <QTreeView>

namespace host {
namespace {

// The file system model's column of the last change.
constexpr int kDateColumn = 3;

// The file dialog's model with its dates written in the clerk's locale: the
// file system model writes them in the system's, English on a system set to C.
class LocalDates final : public QIdentityProxyModel {
 public:
  LocalDates(QLocale locale, QObject* parent) : QIdentityProxyModel(parent), locale_(std::move(locale)) {}

  QVariant data(const QModelIndex& index, int role) const override {
    if (role == Qt::DisplayRole && index.column() == kDateColumn)
      if (const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel())) {
        const QModelIndex source = mapToSource(index);
        if (source.isValid()) return written(files->lastModified(source));
      }
    return QIdentityProxyModel::data(index, role);
  }

 private:
  // The locale's short date and time. A day period ("B") the locale's time
  // asks for is one Qt cannot write: its AM/PM text stands in for it.
  QString written(const QDateTime& when) const {
    QString time = locale_.timeFormat(QLocale::ShortFormat);
    time.replace(QLatin1Char('B'), QStringLiteral("AP"));
    return locale_.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ') + locale_.toString(when.time(), time);
  }

  QLocale locale_;
};

// Sets up each file dialog as it is first shown.
class FileDialogWatch final : public QObject {
 public:
  using QObject::QObject;
  QString language;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show)
      if (auto* dialog = qobject_cast<QFileDialog*>(watched)) showDatesInLanguage(*dialog, language);
    return false;
  }
};

}  // namespace

void showDatesInLanguage(QFileDialog& dialog, const QString& languageRegion) {
  if (dynamic_cast<LocalDates*>(dialog.proxyModel())) return;
  dialog.setProxyModel(new LocalDates(qtLocale(languageRegion), &dialog));
  if (auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView")))
    details->header()->setSectionResizeMode(kDateColumn, QHeaderView::ResizeToContents);
}

bool useLanguageInQt(const QString& languageRegion) {
  static QPointer<FileDialogWatch> watch;
  if (!watch && qApp) {
    watch = new FileDialogWatch(qApp);
    qApp->installEventFilter(watch);
  }
  if (watch) watch->language = languageRegion;
  return installQtTranslations(languageRegion);
}

}  // namespace host
