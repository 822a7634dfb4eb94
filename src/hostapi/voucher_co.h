#pragma once
// The host's voucher component as a component logs into it: it takes the
// client login object and hands out the server-side login wrapper (the system
// object) that the component then works with. Created by class name.

#include "platform/com/object.h"

#include <QString>
#include <memory>

namespace hostapi {

class VelaLogin;
class QsLogin;

inline constexpr char16_t kVoucherCOClassName[] = u"QsERPCO.VoucherCO";

class VoucherCO : public com::Object {
 public:
  // Logs the component in with a logged-in login object. False, with the
  // reason in `error`, when the login is missing or the account cannot be read.
  virtual bool IniLogin(std::shared_ptr<VelaLogin> login, QString& error) = 0;
  // The system object of the last successful IniLogin; null before one.
  virtual std::shared_ptr<QsLogin> Login() const = 0;
};

}  // namespace hostapi
