#pragma once
// The host's barcode component (hostapi/barcode_co.h): the account
// parameters come from the login's account, on a connection of its own.

#include "hostapi/barcode_co.h"

#include "platform/db/connection.h"

namespace host::ebiz {

class BarCodeCO final : public hostapi::BarCodeCO, private hostapi::BarCodeLogin, private hostapi::BarCodeAccountPst {
 public:
  bool InitLogin(std::shared_ptr<hostapi::VelaLogin> login) override;
  const hostapi::BarCodeLogin* Login() const override { return login_ ? this : nullptr; }

 private:
  const hostapi::BarCodeAccountPst& AccountPst() const override { return *this; }
  QString Account(const QString& system, const QString& name) const override;

  std::shared_ptr<hostapi::VelaLogin> login_;
  mutable db::Connection account_;
};

}  // namespace host::ebiz
