#pragma once
// The host's barcode component ("KoBarCodeCO.BarCodeCO") as the weighing
// desk uses it: logged in with the client login, its login gives the stock
// system's account parameters (the scale's port and frame settings).

#include "platform/com/object.h"

#include <QString>
#include <memory>

namespace hostapi {

class VelaLogin;

inline constexpr char16_t kBarCodeCOClassName[] = u"KoBarCodeCO.BarCodeCO";

// The account parameters of the login's account.
class BarCodeAccountPst {
 public:
  virtual ~BarCodeAccountPst() = default;
  // The text of the parameter `name` of system `system` (accinformation's
  // cValue); "" when the account has no such parameter or its value is
  // null. Throws db::Error when the account cannot be read.
  virtual QString Account(const QString& system, const QString& name) const = 0;
};

class BarCodeLogin {
 public:
  virtual ~BarCodeLogin() = default;
  virtual const BarCodeAccountPst& AccountPst() const = 0;
};

class BarCodeCO : public com::Object {
 public:
  // Takes the client login; false when there is none.
  virtual bool InitLogin(std::shared_ptr<VelaLogin> login) = 0;
  // The component's login; null before InitLogin.
  virtual const BarCodeLogin* Login() const = 0;
};

}  // namespace hostapi
