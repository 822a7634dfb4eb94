#pragma once
// The host's voucher component as a component logs into it: it takes the
// client login object and hands out the server-side login wrapper (the system
// object) that the component then works with. Created by class name.

#include "platform/com/object.h"

#include <QString>
#include <QVariant>
#include <memory>

namespace db { class Recordset; }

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
  // The display templates of a voucher type ("11" material-out, "12"
  // transfer) as a new open recordset in `templates`: field 0 the template id
  // (a whole number), field 1 its display name, the card's default template
  // first, then by id. `defaultId` receives the default template's id (null
  // when the card has none) and `count` the number of templates. A non-empty
  // `cardNumber` lists that card instead of the type's; `templateMode` 0 lists
  // display templates, 1 print templates. False, with `templates` closed,
  // before a log-in, for an unknown type or when the account cannot be read.
  virtual bool GetVoucherTemplates(const QString& vouchType, db::Recordset& templates, QVariant& defaultId,
                                   long& count, const QString& cardNumber, int templateMode) = 0;
};

}  // namespace hostapi
