#pragma once
// The host's workflow: the engine's call context and connection service, the
// key sets its calls carry, the login made from a call's context, the audit
// service, the notification service and the borrow vouchers' confirm
// components; and the hooks the engine calls on a component when vouchers
// are submitted, withdrawn, decided on or verified. Every class here is
// created by class name; arguments the engine passes by reference are
// references, and a value "taken as a Boolean" is a QVariant (null allowed).

#include "platform/com/object.h"
#include "platform/db/connection.h"
#include "platform/error.h"

#include <QString>
#include <QVariant>
#include <memory>

namespace hostapi {

inline constexpr char16_t kWorkflowServiceClassName[] = u"KoLTMService.clsService";
inline constexpr char16_t kWorkflowLoginClassName[] = u"VelaLogin.clsTokenLogin";
inline constexpr char16_t kKeySetClassName[] = u"HostKeySet";
inline constexpr char16_t kBizDataSetClassName[] = u"HostBizDataSet";
inline constexpr char16_t kActionSetClassName[] = u"HostActionSet";
inline constexpr char16_t kAuditProxyClassName[] = u"Korvane.Vela.Audit.ServiceProxy.AuditServiceProxy";
inline constexpr char16_t kNotifyServiceClassName[] = u"Korvane.Vela.BizNotify.NotifyService";
inline constexpr char16_t kBorrowOutConfirmClassName[] = u"Zr_Wq_BorrowOut.ClsSPL";
inline constexpr char16_t kBorrowInConfirmClassName[] = u"Zr_Wq_BorrowIn.ClsSPL";
inline constexpr char16_t kBorrowOutChangeConfirmClassName[] = u"Zr_Wq_BorrowOutChange.ClsSPL";
inline constexpr char16_t kBorrowInChangeConfirmClassName[] = u"Zr_Wq_BorrowInChange.ClsSPL";
inline constexpr char16_t kBorrowOutBackConfirmClassName[] = u"Zr_Wq_BorrowOutBack.ClsSPL";
inline constexpr char16_t kBorrowInBackConfirmClassName[] = u"Zr_Wq_BorrowInBack.ClsSPL";
// The hook classes the engine calls.
inline constexpr char16_t kWorkflowHooksClassName[] = u"Flowgate.clsWorkFlowSrv";
inline constexpr char16_t kWorkflowAutoHooksClassName[] = u"Flowgate.clsWorkFlowSrvAuto";
// The message keys of what the engine and its services tell a caller they
// refuse, kept among the hooks' texts and read in the caller's language.
inline constexpr char kWorkflowTokenUnknownKey[] = "Wareside.Flowgate.TokenUnknown";
inline constexpr char kWorkflowOwnSubmissionKey[] = "Wareside.Flowgate.OwnSubmission";          // %1 the voucher's code
inline constexpr char kWorkflowSubmitApprovedKey[] = "Wareside.Flowgate.SubmitApproved";        // %1 the voucher's code
inline constexpr char kWorkflowTypeNotInWorkflowKey[] = "Wareside.Flowgate.TypeNotInWorkflow";  // %1 the voucher type
inline constexpr char kWorkflowBorrowNotApprovedKey[] = "Wareside.Flowgate.BorrowNotApproved";

// The number a hook raises its refusals with (the object-error base plus 1000).
inline constexpr long kHookErrorNumber = static_cast<long>(0x800403E8L);

// An error a hook raises to the engine: its number, its source (empty for the
// hooks' own refusals) and its description.
class HookError : public platform::Error {
 public:
  HookError(const QString& description, long number = kHookErrorNumber, QString source = QString())
      : platform::Error(description, number), source_(std::move(source)) {}
  const QString& source() const { return source_; }

 private:
  QString source_;
};

// The context of one engine call, read by property name: "token" (the live
// session of the user on whose behalf the engine calls), "TaskId", "subId".
// A property it does not have reads as null.
class WorkflowCallContext : public com::Object {
 public:
  virtual QVariant property(const QString& name) const = 0;
};

// The engine's connection service: the connection of the call in progress,
// on which the engine holds the call's transaction. It is the engine's: a
// hook neither begins, ends nor closes a transaction on it. Throws
// std::runtime_error when no call is in progress.
class WorkflowService : public com::Object {
 public:
  virtual db::Connection RequestConnection() = 0;
};

// A set of keys and values carried as text (the key data, business data and
// action of a call). Keys are compared exactly, case included.
class KeySet : public com::Object {
 public:
  // Replaces the set with the one the text holds; false (and the set empty)
  // when the text is not a key set. An empty text is the empty set.
  virtual bool Load(const QString& text) = 0;
  // The value of a key; null when the set lacks it.
  virtual QVariant Value(const QString& key) const = 0;
  virtual void SetValue(const QString& key, const QVariant& value) = 0;
  // The whole set as text, what Load takes.
  virtual QString Text() const = 0;
};

// The login object a hook makes from its call's context: given the token and
// task id, it logs in for a sub-system with seven further texts (unused
// here) and then answers for the user of that live session.
class WorkflowLogin : public com::Object {
 public:
  virtual void setToken(const QString& token) = 0;
  virtual void setTaskId(const QString& taskId) = 0;
  // Throws std::runtime_error when the token names no live session (the
  // log-in fails); answers true once logged in.
  virtual bool Login(const QString& subId, const QString& t1, const QString& t2, const QString& t3, const QString& t4,
                     const QString& t5, const QString& t6, const QString& t7) = 0;
  virtual QString cUserId() const = 0;
  virtual QString cUserName() const = 0;
  virtual QString CurDate() const = 0;         // the login date, "yyyy-MM-dd"
  virtual QString LanguageRegion() const = 0;  // "zh-cn", "zh-tw" or "en-us"
  virtual QString TaskId() const = 0;
};

// The audit service. Each answer is taken as a Boolean (true: accepted);
// `strErr` carries its refusal.
class AuditServiceProxy : public com::Object {
 public:
  // A first submission; sets `controlled` when it put the voucher under the
  // control of a workflow.
  virtual QVariant SubmitApplicationMessage_2(const QString& bizObjectID, const QString& eventID,
                                              const QString& voucherId, com::ObjectPtr& callerCtx, bool& controlled,
                                              QString& strErr) = 0;
  // A voucher returned to its submitter is submitted again.
  virtual QVariant SubmitRejectedMessage(const QString& bizObjectID, const QString& eventID, const QString& voucherId,
                                         const QString& bizObjectID2, const QString& voucherCode,
                                         com::ObjectPtr& callerCtx, QString& strErr) = 0;
  // A submission is withdrawn.
  virtual QVariant RevokeAudition(const QString& bizObjectID, const QString& eventID, const QString& voucherId,
                                  const QString& voucherType, const QString& voucherCode, const QString& reserved,
                                  com::ObjectPtr& callerCtx, QString& strErr) = 0;
};

// The notification service: tells who follows a voucher of a decision.
class NotifyService : public com::Object {
 public:
  virtual void send(QString& cardNumber, QString& notifyType, QString& voucherId,
                    std::shared_ptr<WorkflowLogin>& login) = 0;
};

// A borrow voucher's confirm component: carries out (and takes back) what
// the approval of its voucher means. Answers are taken as Booleans.
class BorrowConfirm : public com::Object {
 public:
  virtual void setG_conn2(db::Connection& connection) = 0;
  virtual void setG_struser2(const QString& userName) = 0;
  // Confirms the voucher on g_conn2.
  virtual QVariant ExecSplConfirm(int& voucherId, std::shared_ptr<WorkflowLogin>& login) = 0;
  // Takes a confirmation back: on the connection given, with the refusal in
  // `errText` (borrow out and in) ...
  virtual QVariant ExecSplCancelConfirm(db::Connection& connection, int& voucherId, QString& errText) = 0;
  // ... or on g_conn2, after an approval or after a disapproval.
  virtual QVariant ExecSplCancelConfirm(int& voucherId, std::shared_ptr<WorkflowLogin>& login) = 0;
  virtual QVariant ExecSplCancelConfirm(int& voucherId) = 0;
};

// The hooks of submission, withdrawal and audit decisions. Each reports in
// its own way: see the implementation's header.
class WorkflowHooks : public com::Object {
 public:
  virtual bool DoSubmit(QString& bizObjectID, QString& eventID, QString& VoucherId, com::ObjectPtr& context,
                        com::ObjectPtr& callerCtx, QString& m_kots, QVariant& isWfcontrolled, QString& strErr,
                        com::ObjectPtr& login, QString& cbilltype) = 0;
  virtual bool UndoSubmit(QString& bizObjectID, QString& eventID, QString& VoucherId, QString& VoucherType,
                          com::ObjectPtr& callerCtx, QString& m_kots, QVariant& isWfcontrolled, QString& strErr,
                          QString& cVoucherCode, com::ObjectPtr& login) = 0;
  virtual bool DoAudition(QString& keyData, QString& auditAction, QString& bizData,
                          std::shared_ptr<WorkflowCallContext>& calledCtx, QString& errMsg) = 0;
  virtual bool HandleBizException(QString& keyData, QString& auditAction, QString& handleResult, QString& bizData,
                                  std::shared_ptr<WorkflowCallContext>& calledCtx, QString& errMsg) = 0;
  virtual bool UndoAudition(QString& keyData, QString& auditAction, QString& bizData,
                            std::shared_ptr<WorkflowCallContext>& calledCtx, QString& errMsg) = 0;
};

// The hooks of automatic verification; failures raise HookError.
class WorkflowAutoHooks : public com::Object {
 public:
  virtual bool Verify(std::shared_ptr<WorkflowCallContext>& calledContext, QString& auditAction, QString& keyset) = 0;
  virtual bool UnVerify(std::shared_ptr<WorkflowCallContext>& calledContext, QString& auditAction, QString& keyset) = 0;
};

}  // namespace hostapi
