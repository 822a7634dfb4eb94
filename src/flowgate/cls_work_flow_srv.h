#pragma once
// The hooks the workflow engine calls when a voucher is submitted, withdrawn,
// decided on or its decision taken back. Each works on the connection of the
// engine's call and opens no transaction: the engine commits the call when a
// hook answers true and rolls it back otherwise. Each reports in its own way:
//
// - DoSubmit lets its errors reach the engine as a failed call (the
//   exception); a refusal is false with strErr.
// - UndoSubmit and UndoAudition trap every error: false with the text.
// - DoAudition's decision steps put their refusal into the business data
//   under "errmsg", which the call hands back in errMsg.
//
// Voucher ids are whole numbers and every value a statement takes is bound:
// a text the engine passes never becomes part of a statement.

#include "flowgate/mod_work_flow.h"
#include "flowgate/session.h"
#include "hostapi/workflow.h"

namespace flowgate {

inline constexpr char16_t kWorkFlowSrvClassName[] = u"Flowgate.clsWorkFlowSrv";

class clsWorkFlowSrv : public hostapi::WorkflowHooks {
 public:
  // Writes its log lines to `log` (the registration's, shared by the hook
  // objects it makes).
  explicit clsWorkFlowSrv(std::shared_ptr<HookLog> log = std::make_shared<HookLog>()) { session_.log = std::move(log); }

  bool DoSubmit(QString& bizObjectID, QString& eventID, QString& VoucherId, com::ObjectPtr& context,
                com::ObjectPtr& callerCtx, QString& m_kots, QVariant& isWfcontrolled, QString& strErr,
                com::ObjectPtr& login, QString& cbilltype) override;
  bool UndoSubmit(QString& bizObjectID, QString& eventID, QString& VoucherId, QString& VoucherType,
                  com::ObjectPtr& callerCtx, QString& m_kots, QVariant& isWfcontrolled, QString& strErr,
                  QString& cVoucherCode, com::ObjectPtr& login) override;
  bool DoAudition(QString& keyData, QString& auditAction, QString& bizData,
                  std::shared_ptr<hostapi::WorkflowCallContext>& calledCtx, QString& errMsg) override;
  bool HandleBizException(QString& keyData, QString& auditAction, QString& handleResult, QString& bizData,
                          std::shared_ptr<hostapi::WorkflowCallContext>& calledCtx, QString& errMsg) override;
  bool UndoAudition(QString& keyData, QString& auditAction, QString& bizData,
                    std::shared_ptr<hostapi::WorkflowCallContext>& calledCtx, QString& errMsg) override;

  // Whether the last confirm component asked refused (for tests and the
  // engine's log); cleared when each decision or undo begins.
  bool confirmRefused() const { return ConfirmRefused; }
  // The voucher-type key of the last decision or undo.
  const QString& lastVoucherType() const { return m_sVoucherType; }

 private:
  // Every call begins in the default language: none speaks that of a call
  // before it.
  void beginCall() { session_.languageRegion = modsvc::defaultLanguage(); }
  const QString& language() const { return session_.languageRegion; }

  // The decision steps: true when the decision reached the voucher; on false
  // the business data holds the reason under "errmsg". `kots` is the row
  // version text the engine read (empty: not compared); the approval hands
  // back the voucher's new one.
  bool VerifyVoucherAgree(hostapi::WorkflowLogin& login, db::Connection& conn, const QString& voucherType,
                          int voucherId, hostapi::KeySet& bizData, QString& kots, const QString& keyData,
                          std::shared_ptr<hostapi::WorkflowLogin>& loginRef);
  bool VerifyVoucherDisagree(db::Connection& conn, const QString& voucherType, int voucherId, hostapi::KeySet& bizData,
                             const QString& kots);
  bool AddReturnCount(db::Connection& conn, const QString& voucherType, int voucherId, hostapi::KeySet& bizData,
                      const QString& kots);

  Session session_;
  QString m_sVoucherType;
  bool ConfirmRefused = false;
};

// Tells the notification service of a decision. A service that cannot be
// created or fails is passed over; a database error (the service writes on
// the engine's connection) reaches the caller, whose call then fails.
void SendAuditNotify(const QString& cardNumber, const QString& notifyType, const QString& voucherId,
                     std::shared_ptr<hostapi::WorkflowLogin>& login);

// The debug prefix of the hooks' progress lines.
QString hookDebugPrefix();

}  // namespace flowgate
