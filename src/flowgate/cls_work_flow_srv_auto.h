#pragma once
// The hooks of automatic verification: Verify approves (or, with action
// "2", disapproves) a voucher, UnVerify puts an approved or disapproved one
// back into the workflow. Every failure raises hostapi::HookError
// (0x800403E8, empty source) whose description is the failure's text
// followed by the description of the error that caused it.

#include "hostapi/workflow.h"

namespace flowgate {

inline constexpr char16_t kWorkFlowSrvAutoClassName[] = u"Flowgate.clsWorkFlowSrvAuto";

class clsWorkFlowSrvAuto : public hostapi::WorkflowAutoHooks {
 public:
  bool Verify(std::shared_ptr<hostapi::WorkflowCallContext>& calledContext, QString& auditAction,
              QString& keyset) override;
  bool UnVerify(std::shared_ptr<hostapi::WorkflowCallContext>& calledContext, QString& auditAction,
                QString& keyset) override;

 private:
  // Sets the voucher approved; raises on failure after setting `err`.
  bool SAVerifyVoucher(hostapi::WorkflowLogin& login, db::Connection& conn, const QString& voucherType,
                       int voucherId, QString& err);
};

}  // namespace flowgate
