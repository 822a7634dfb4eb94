/*
 * Turns a language region into a Qt translation file and a QLocale, and swaps the translator
 * installed in the application. Both mappings go through languageOfRegion, so a region it does not
 * know counts as simplified Chinese. The installed translator lives in one function static that
 * has no lock around it.
 */
#include "host/services/core/qt_translations.h"

#include "host/services/core/text_table.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace host {
namespace {

std::unique_ptr<QTranslator>& installed() {
  static std::unique_ptr<QTranslator> translator;
  return translator;
}

}  // namespace

QString qtTranslationFile(const QString& languageRegion) {
  QString locale;
  switch (languageOfRegion(languageRegion)) {
    case Language::ZhCN:
      locale = QStringLiteral("zh_CN");
      break;
    case Language::ZhTW:
      locale = QStringLiteral("zh_TW");
      break;
    case Language::EnUS:
      return QString();
  }
  return QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_") + locale +
         QStringLiteral(".qm");
}

QLocale qtLocale(const QString& languageRegion) {
  switch (languageOfRegion(languageRegion)) {
    case Language::ZhCN:
      return QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
    case Language::ZhTW:
      return QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan);
    case Language::EnUS:
      break;
  }
  return QLocale(QLocale::English, QLocale::UnitedStates);
}

bool installQtTranslations(const QString& languageRegion) {
  std::unique_ptr<QTranslator>& current = installed();
  if (current) {
    // The earlier translator goes before the new one is tried, so a failed load leaves Qt's
    // English texts rather than the previous language.
    QCoreApplication::removeTranslator(current.get());
    current.reset();
  }
  const QString file = qtTranslationFile(languageRegion);
  if (file.isEmpty()) return true;
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load(file)) return false;
  // The application does not own the translator; the static must keep it alive for as long as it
  // is installed.
  QCoreApplication::installTranslator(translator.get());
  current = std::move(translator);
  return true;
}

}  // namespace host
