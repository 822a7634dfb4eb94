#include "host/account/voucher_co.h"

#include "host/account/qs_login.h"

namespace host {

bool VoucherCO::IniLogin(std::shared_ptr<hostapi::VelaLogin> login, QString& error) {
  system_.reset();
  if (!login) {
    error = QStringLiteral("no login object");
    return false;
  }
  auto system = std::make_shared<QsLogin>();
  if (!system->Load(std::move(login))) {
    error = system->lastError();
    return false;
  }
  system_ = std::move(system);
  error.clear();
  return true;
}

}  // namespace host
