/*
 * Takes the login from the business object and turns each menu call into a titled window shown by
 * the portal. The business object must be set before Login, and Login must succeed before
 * CallFunction.
 */
#include "host/ui/portal/window_entry.h"

#include "host/services/core/host_helper_service.h"
#include "hostapi/login.h"
#include "platform/error.h"

#include <QWidget>

namespace host {

bool WindowEntry::Login() {
  if (!business_) return false;
  login_ = business_->GetVBclsLogin();
  return login_ != nullptr;
}

void WindowEntry::CallFunction(const QString& cMenuId, const QString& cMenuName, const QString&, const QString&) {
  // The maker runs only with a business object and a login; otherwise the window stays null and
  // meets the same error as an unknown menu id.
  const EntryWindow made = business_ && login_ ? make_(cMenuId, login_) : EntryWindow{};
  if (!made.window)
    throw platform::Error(hostHelper().GetString(QStringLiteral("Wareside.Host.Portal.VoucherListNotLoggedIn")));
  made.window->setWindowTitle(cMenuName);
  if (!business_->ShowForm(made.window, subSystem_, made.formKey, false)) delete made.window;
}

}  // namespace host
