/*
 * Answers account options from the database of the current login, over a connection opened at the
 * first lookup and closed when a login is set, so that the next lookup opens the new account.
 */
#include "host/services/ebiz/barcode_co.h"

#include "common/module/account_options.h"
#include "hostapi/login.h"

namespace host::ebiz {

bool BarCodeCO::InitLogin(std::shared_ptr<hostapi::VelaLogin> login) {
  login_ = std::move(login);
  if (account_.State() == db::adStateOpen) account_.Close();
  return login_ != nullptr;
}

QString BarCodeCO::Account(const QString& system, const QString& name) const {
  if (!login_) return QString();
  if (account_.State() != db::adStateOpen) account_.Open(login_->KoDbName(), QString(), QString());
  return modsvc::accountOption(account_, system, name);
}

}  // namespace host::ebiz
