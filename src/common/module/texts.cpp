/*
 * Looks up texts by key, either in a given language through the text service or through the host
 * helper, which is given no language. Overloads for plain literals convert from Latin-1 and pass
 * on.
 */
#include "common/module/texts.h"

#include "hostapi/host_helper.h"
#include "hostapi/login.h"
#include "hostapi/services.h"
#include "hostapi/text.h"

namespace modsvc {

QString text(const QString& key, const QString& language, const QStringList& params) {
  return hostapi::textService().GetResStringWithParams(key, languageOr(language), params);
}

QString text(const char* key, const QString& language, const QStringList& params) {
  return text(QString::fromLatin1(key), language, params);
}

QString hostText(const QString& key) { return hostapi::hostHelper().GetString(key); }

QString hostText(const char* key) { return hostText(QString::fromLatin1(key)); }

// A null helper means the shared one.
QString hostText(const QString& key, const hostapi::HostHelper* helper) {
  return helper ? helper->GetString(key) : hostText(key);
}

// Without a login the default language stands in.
QString loginLanguage(const hostapi::VelaLogin* login) {
  return login ? languageOr(login->LanguageRegion()) : defaultLanguage();
}

}  // namespace modsvc
