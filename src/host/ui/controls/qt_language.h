#pragma once
// Qt's own windows in the clerk's language: its texts (the Qt translations
// the system holds) and what Qt writes by the system's locale, which does not
// follow the language chosen at the login: the dates of the file dialogs.

#include <QString>

class QFileDialog;

namespace host {

// Installs Qt's translation for the language region (installQtTranslations)
// and has every file dialog the program opens from now on write its dates as
// the language does. False when the system holds no Qt translation for it.
bool useLanguageInQt(const QString& languageRegion);

// What useLanguageInQt does to each file dialog as it is shown: the date
// column written in the language's locale and wide enough for its dates.
// A dialog already set up is left as it is.
void showDatesInLanguage(QFileDialog& dialog, const QString& languageRegion);

}  // namespace host
