#pragma once
// The host's quota service ("QuotaService"), created by class name: it
// settles the quantities of a voucher's body rows.

#include "platform/com/object.h"

#include <QString>

#include <memory>

namespace xml {
class DomDocument;
}

namespace hostapi {

class QsLogin;

inline constexpr char16_t kQuotaServiceClassName[] = u"QuotaService";

class QuotaService : public com::Object {
 public:
  // Settles the body rows of one voucher of `voucherType` (50: material-out
  // lines planned from orders). `head` holds one head row, `body` the rows
  // as plain z:row elements, `bodyTemplate` the body's columns without rows.
  // True: `body` holds the rows to take over. False: `message` says why the
  // service refused; nothing was changed.
  virtual bool ApplyQuota(int voucherType, xml::DomDocument& head, xml::DomDocument& body, QString& message,
                          std::shared_ptr<QsLogin>& login, xml::DomDocument& bodyTemplate) = 0;
};

}  // namespace hostapi
