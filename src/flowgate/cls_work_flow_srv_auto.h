#pragma once
// The hooks of automatic verification: Verify approves (or, with action
// "2", disapproves) a voucher, UnVerify puts an approved or disapproved one
// back into the workflow. Every failure raises hostapi::HookError
// (0x800403E8, empty source) whose description is the failure's text
// followed by the description of the error that caused it.

#include "flowgate/session.h"
#include "hostapi/workflow.h"

namespace flowgate {

inline constexpr char16_t kWorkFlowSrvAutoClassName[] = u"Flowgate.clsWorkFlowSrvAuto";

class clsWorkFlowSrvAuto : public hostapi::WorkflowAutoHooks {
 public:
  explicit clsWorkFlowSrvAuto(std::shared_ptr<HookLog> log = std::make_shared<HookLog>()) {
    session_.log = std::move(log);
  }

  bool Verify(std::shared_ptr<hostapi::WorkflowCallContext>& calledContext, QString& auditAction,
              QString& keyset) override;
  bool UnVerify(std::shared_ptr<hostapi::WorkflowCallContext>& calledContext, QString& auditAction,
                QString& keyset) override;

 private:
  // Every call begins in the default language: none speaks that of a call
  // before it.
  void beginCall() { session_.languageRegion = modsvc::defaultLanguage(); }
  const QString& language() const { return session_.languageRegion; }

  // Sets the voucher approved; raises on failure after setting `err`.
  bool SAVerifyVoucher(hostapi::WorkflowLogin& login, db::Connection& conn, const QString& voucherType, int voucherId,
                       QString& err);

  Session session_;
};

}  // namespace flowgate
