#pragma once
// Qt's own texts (the buttons of message boxes and dialogs, the context
// menus of edit boxes) in the user's language, from the Qt translations the
// system holds (Debian's qt6-translations-l10n).

#include <QLocale>
#include <QString>

namespace host {

// Installs Qt's translation for the language region ("zh-cn", "zh-tw",
// "en-us", any case) in the running application, in place of the one an
// earlier call installed. English, Qt's own language, needs none. False when
// the system holds no translation for the language (Qt's texts stay
// English).
bool installQtTranslations(const QString& languageRegion);

// The file Qt's translation for the language region is read from (the
// base translation "qtbase_<locale>.qm" in Qt's translations folder); empty
// for English.
QString qtTranslationFile(const QString& languageRegion);

// The locale of a language region ("zh-cn" China, "zh-tw" Taiwan in
// traditional script, anything else the United States in English): how Qt's
// own windows write dates and numbers for the clerk.
QLocale qtLocale(const QString& languageRegion);

}  // namespace host
