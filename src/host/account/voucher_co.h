#pragma once
// The voucher component's log-in: a server-side login wrapper loaded with the
// client login object.

#include "hostapi/voucher_co.h"

namespace host {

class VoucherCO final : public hostapi::VoucherCO {
 public:
  bool IniLogin(std::shared_ptr<hostapi::VelaLogin> login, QString& error) override;
  std::shared_ptr<hostapi::QsLogin> Login() const override { return system_; }

 private:
  std::shared_ptr<hostapi::QsLogin> system_;
};

}  // namespace host
