#pragma once
// The least of a workflow engine that the hooks need, and what the portal's
// workflow window drives: it calls the hook classes by class name, one call
// at a time, each inside a transaction of its own on the engine's connection
// to the account. The hooks take that connection from the workflow service
// (KoLTMService.clsService); the engine commits the call when the hook
// answers true and rolls it back when it answers false or fails.
//
// A call's context carries the caller's token (his live login, registered
// with the engine), the task id and the sub-system id. The key data the
// engine hands a hook names the voucher by id and type and carries the row
// version text Convert(char,Convert(money,Kots),2) the engine read just
// before the call (a caller may pass another, as a stale reader would).

#include "hostapi/login.h"
#include "hostapi/workflow.h"
#include "platform/db/connection.h"

#include <QString>
#include <memory>
#include <optional>

namespace host::workflow {

// The right to decide on the workflow's vouchers: approve, disapprove,
// return, undo an audit, verify and take a verification back. Holding the
// workflow window is not enough.
inline constexpr char kApprovalRight[] = "SA990102";

// What a hook answered.
struct HookAnswer {
  bool ok = false;      // the hook's Boolean (false when it raised)
  bool raised = false;  // the hook raised an error instead of answering
  long number = 0;      // the raised error's number
  QString errMsg;       // the refusal or error text
  QString keyData;      // the key data as the hook handed it back
  QString bizData;      // the business data as the hook handed it back
};

// The user id of the caller of the engine's call in progress on this
// thread; empty when no call is in progress.
QString currentCallUser();

class Engine {
 public:
  // Opens the engine's connection to the account; `caller` is the user on
  // whose behalf it calls. Throws db::Error when the account cannot be opened.
  Engine(const QString& connectionText, std::shared_ptr<hostapi::VelaLogin> caller,
         const QString& subId = QStringLiteral("SA"));
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  const QString& token() const { return token_; }
  db::Connection& connection() { return conn_; }

  // The row-version text of a voucher as the engine reads it before a call;
  // empty when the voucher type is unknown or the voucher has no row.
  QString readKots(const QString& bizObjectId, int voucherId);

  // The calls. `kots` nullopt: the text read just before the call. The
  // engine refuses, without calling a hook, a submission of an approved
  // voucher, a decision by a caller without the approval right, and an
  // approval (a decision or a verification) by the voucher's submitter;
  // the answer then carries the caller's text.
  HookAnswer submit(const QString& bizObjectId, int voucherId, std::optional<QString> kots = std::nullopt);
  HookAnswer withdraw(const QString& bizObjectId, int voucherId, std::optional<QString> kots = std::nullopt);
  // action "Agree", "Disagree", "Reject" (or another the hook ignores).
  HookAnswer decide(const QString& bizObjectId, int voucherId, const QString& action,
                    std::optional<QString> kots = std::nullopt, const QString& bizData = QString());
  // An incoming error text refuses the undo of an approval.
  HookAnswer undoAudit(const QString& bizObjectId, int voucherId, const QString& incomingErr = QString());
  // auditAction "2" disapproves, another approves.
  HookAnswer verify(const QString& bizObjectId, int voucherId, const QString& auditAction);
  HookAnswer unverify(const QString& bizObjectId, int voucherId);

 private:
  template <class Work>
  HookAnswer inCall(Work&& work);
  QString keyDataOf(const QString& bizObjectId, int voucherId, const std::optional<QString>& kots);
  // The refusal of a decision to a caller without the approval right.
  std::optional<HookAnswer> refusedRight();
  // The refusal of a decision on, or a verification of, the voucher by its
  // submitter; nullopt when the caller did not submit it.
  std::optional<HookAnswer> refusedOwnApproval(const QString& bizObjectId, int voucherId);
  std::optional<HookAnswer> refusedSubmit(const QString& bizObjectId, int voucherId);
  QString callerText(const char* key) const;
  std::shared_ptr<hostapi::WorkflowCallContext> context() const;

  db::Connection conn_;
  std::shared_ptr<hostapi::VelaLogin> caller_;
  QString subId_;
  QString token_;
};

// Registers the workflow service, the login made from a token, the key
// sets, the audit and notification services, the borrow confirm components
// and the quotation procedure.
void registerWorkflowClasses();

// The live login a token names; null when none.
std::shared_ptr<hostapi::VelaLogin> loginOfToken(const QString& token);

}  // namespace host::workflow
