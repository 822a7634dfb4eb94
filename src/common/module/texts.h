#pragma once
// The clerk's texts by key: in a language, in the host's language, and the
// language of a login. The one way a component reaches the text service.

#include "common/module/language.h"

#include <QString>
#include <QStringList>

namespace hostapi {
class HostHelper;
class VelaLogin;
}  // namespace hostapi

namespace modsvc {

// The text of a message key in `language` ("zh-cn", "zh-tw", "en-us"; an
// empty language is the default one), each "%1".."%9" filled from `params`.
// A language that lacks the key gives the simplified Chinese text; a key no
// language has gives the key.
QString text(const QString& key, const QString& language, const QStringList& params = {});
QString text(const char* key, const QString& language, const QStringList& params = {});
// The text of a key in the host's language (the host helper's).
QString hostText(const QString& key);
QString hostText(const char* key);
// The same through `helper` (a test's, or the host's when null).
QString hostText(const QString& key, const hostapi::HostHelper* helper);
// The language of the login's user; the default language without a login or
// when the login names none.
QString loginLanguage(const hostapi::VelaLogin* login);

}  // namespace modsvc
