/*
 * Runs the approval hooks on a voucher and turns their outcome into a HookAnswer. The engine's own
 * refusals come before the hook; the work itself runs in inCall, which opens a transaction, puts
 * the connection and the caller's user id into a slot of the current thread, and commits or rolls
 * back by the answer. Services that a hook creates get the connection from that slot, so they
 * write in the same transaction. The caller's login travels as a token: the constructor registers
 * it, the call context carries it, and TokenLogin finds the live login by it.
 */
#include "host/services/workflow/workflow_engine.h"

#include "common/module/language.h"
#include "host/services/workflow/key_sets.h"
#include "host/services/workflow/workflow_services.h"
#include "hostapi/services.h"
#include "hostapi/text.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/sys/system.h"
#include "platform/values/values.h"

#include <QHash>
#include <QRegularExpression>

#include <mutex>

namespace host::workflow {

namespace {

// Live logins by token.
struct TokenBook {
  // Guards the map, which engines on different threads share.
  std::mutex mutex;
  // Weak, so that a token does not keep a login alive after its owners have let it go.
  QHash<QString, std::weak_ptr<hostapi::VelaLogin>> logins;
};

TokenBook& tokenBook() {
  static TokenBook book;
  return book;
}

// A null login is registered too; looking its token up gives null, as for an unknown token.
QString issueToken(const std::shared_ptr<hostapi::VelaLogin>& login) {
  const QString token = sys::newGuidText();
  std::lock_guard<std::mutex> lock(tokenBook().mutex);
  tokenBook().logins.insert(token, login);
  return token;
}

void dropToken(const QString& token) {
  std::lock_guard<std::mutex> lock(tokenBook().mutex);
  tokenBook().logins.remove(token);
}

// The call in progress on this thread.
struct CallSlot {
  // Gates the other two fields: user keeps its old value after a call and must not be read while
  // this is false.
  bool active = false;
  db::Connection conn;
  QString user;
};

// One slot per thread lets calls on different threads run side by side, each with its own
// connection. It holds one call, so calls on the same thread must not nest.
CallSlot& callSlot() {
  thread_local CallSlot slot;
  return slot;
}

class EngineCallContext final : public hostapi::WorkflowCallContext {
 public:
  EngineCallContext(QString token, QString taskId, QString subId)
      : token_(std::move(token)), taskId_(std::move(taskId)), subId_(std::move(subId)) {}
  // Names are compared exactly, case included: "TaskId" is answered, "taskid" gives a null
  // variant.
  QVariant property(const QString& name) const override {
    if (name == QLatin1String("token")) return token_;
    if (name == QLatin1String("TaskId")) return taskId_;
    if (name == QLatin1String("subId")) return subId_;
    return {};
  }

 private:
  QString token_, taskId_, subId_;
};

class EngineConnectionService final : public hostapi::WorkflowService {
 public:
  db::Connection RequestConnection() override {
    // The slot belongs to the thread, so a hook that asks from a thread of its own ends up here
    // too, even while its call is running.
    if (!callSlot().active) throw std::runtime_error("No workflow call is in progress.");
    return callSlot().conn;
  }
};

class TokenLogin final : public hostapi::WorkflowLogin {
 public:
  void setToken(const QString& token) override { token_ = token; }
  void setTaskId(const QString& taskId) override { taskId_ = taskId; }
  // Needs setToken first. Of the arguments only the sub-system id is used; the token alone decides
  // who is logged in. From here on the shared pointer keeps the login alive, even if the engine
  // drops the token.
  bool Login(const QString& subId, const QString&, const QString&, const QString&, const QString&, const QString&,
             const QString&, const QString&) override {
    login_ = loginOfToken(token_);
    // Without a login there is no caller's language to ask for, hence the default one. The error
    // is thrown, so inCall reports it as raised if the hook lets it through.
    if (!login_)
      throw std::runtime_error(
          hostapi::textService()
              .GetResString(QString::fromLatin1(hostapi::kWorkflowTokenUnknownKey), modsvc::defaultLanguage())
              .toStdString());
    subId_ = subId;
    return true;
  }
  // Before a successful Login the user's texts are empty and the language is the default one.
  QString cUserId() const override { return login_ ? login_->cUserId() : QString(); }
  QString cUserName() const override { return login_ ? login_->cUserName() : QString(); }
  QString CurDate() const override { return login_ ? login_->CurDate() : QString(); }
  QString LanguageRegion() const override { return login_ ? login_->LanguageRegion() : modsvc::defaultLanguage(); }
  QString TaskId() const override { return taskId_; }

 private:
  QString token_, taskId_, subId_;
  std::shared_ptr<hostapi::VelaLogin> login_;
};

// Where a voucher type keeps its heads, from the engine's table of types.
struct HeadPlace {
  QString table, key, code;
};

// Table and column names cannot be passed as statement parameters, so the callers join them into
// the statement text. Each must therefore be a plain word: a name such as "dbo.Head" or an empty
// one makes the whole type count as unknown.
std::optional<HeadPlace> headPlaceOf(db::Connection& conn, const QString& bizObjectId) {
  static const QRegularExpression plain(QStringLiteral("^\\w+$"));
  db::Recordset rs =
      db::openText(conn, QStringLiteral("select cTable, cKey, cCodeColumn from WF_VoucherType where cBizObjectId = @t"),
                   {{QStringLiteral("@t"), bizObjectId}});
  if (rs.State() != db::adStateOpen || rs.Eof()) return std::nullopt;
  HeadPlace p{values::text(rs.Fields(0).Value()), values::text(rs.Fields(1).Value()),
              values::text(rs.Fields(2).Value())};
  if (!plain.match(p.table).hasMatch() || !plain.match(p.key).hasMatch() || !plain.match(p.code).hasMatch())
    return std::nullopt;
  return p;
}

// A voucher's code and workflow state as its head holds them; nullopt when
// the type or the head is unknown. `locked`: the head stays locked to the
// call's transaction, so that a decision made meanwhile is waited for and
// then seen.
struct HeadState {
  QString code;
  int state = 0;
};

// The update lock lasts until the transaction ends, so `locked` has its effect only inside inCall.
// A null state reads as 0, and so does one that is no whole number.
std::optional<HeadState> headStateOf(db::Connection& conn, const QString& bizObjectId, int voucherId,
                                     bool locked = false) {
  const auto place = headPlaceOf(conn, bizObjectId);
  if (!place) return std::nullopt;
  db::Recordset rs =
      db::openText(conn,
                   QStringLiteral("select ") + place->code + QStringLiteral(", isnull(iverifystate, 0) from ") +
                       place->table + (locked ? QStringLiteral(" with (updlock)") : QString()) +
                       QStringLiteral(" where ") + place->key + QStringLiteral(" = @id"),
                   {{QStringLiteral("@id"), voucherId}});
  if (rs.State() != db::adStateOpen || rs.Eof()) return std::nullopt;
  return HeadState{values::text(rs.Fields(0).Value()), int(values::wholeId(rs.Fields(1).Value()).value_or(0))};
}

// Who submitted the voucher into the workflow: the user id of its last
// submission, unless it was withdrawn since; empty when nobody did.
QString submitterOf(db::Connection& conn, const QString& bizObjectId, int voucherId) {
  // The newest row decides, by iId. After "submit" and then "revoke" the newest action is
  // "revoke", so nobody counts as the submitter; a later "resubmit" names its user again. These
  // words must match those the audit service writes to WF_Instance.
  db::Recordset rs = db::openText(conn,
                                  QStringLiteral("select cAction, cUser from WF_Instance where cBizObjectId = @t and "
                                                 "iVoucherId = @id order by iId desc"),
                                  {{QStringLiteral("@t"), bizObjectId}, {QStringLiteral("@id"), voucherId}});
  if (rs.State() != db::adStateOpen || rs.Eof()) return {};
  const QString action = values::text(rs.Fields(0).Value());
  if (action != QLatin1String("submit") && action != QLatin1String("resubmit")) return {};
  return values::text(rs.Fields(1).Value());
}

// ok and raised stay false: the answer is a plain refusal, not an error.
HookAnswer refusal(const QString& text) {
  HookAnswer a;
  a.errMsg = text;
  return a;
}

// A platform error brings its message as a QString; the text of other exceptions is read as UTF-8.
QString errorText(const std::exception& e) {
  if (const auto* p = dynamic_cast<const platform::Error*>(&e)) return p->message();
  return QString::fromStdString(e.what());
}

}  // namespace

QString currentCallUser() { return callSlot().active ? callSlot().user : QString(); }

// An unknown token yields an empty weak pointer, so it gives null just as a login that has ended
// does. The result is a shared pointer taken under the lock, so the login cannot go away while the
// receiver uses it.
std::shared_ptr<hostapi::VelaLogin> loginOfToken(const QString& token) {
  std::lock_guard<std::mutex> lock(tokenBook().mutex);
  return tokenBook().logins.value(token).lock();
}

Engine::Engine(const QString& connectionText, std::shared_ptr<hostapi::VelaLogin> caller, const QString& subId)
    : caller_(std::move(caller)), subId_(subId) {
  // Opened before the token is issued: if this throws, the destructor does not run, and a token
  // registered earlier would stay in the book.
  conn_.Open(connectionText);
  token_ = issueToken(caller_);
}

Engine::~Engine() {
  dropToken(token_);
  // An exception leaving a destructor would end the program, so a failed close is swallowed.
  try {
    conn_.Close();
  } catch (...) {
  }
}

// The task id is built from the sub-system id: "SA" gives "WFSA".
std::shared_ptr<hostapi::WorkflowCallContext> Engine::context() const {
  return std::make_shared<EngineCallContext>(token_, QStringLiteral("WF") + subId_, subId_);
}

// The names come checked from headPlaceOf, which is why they can be joined into the statement
// here.
QString Engine::readKots(const QString& bizObjectId, int voucherId) {
  const auto place = headPlaceOf(conn_, bizObjectId);
  if (!place) return {};
  db::Recordset rs = db::openText(conn_,
                                  QStringLiteral("select Convert(char,Convert(money,Kots),2) from ") + place->table +
                                      QStringLiteral(" where ") + place->key + QStringLiteral(" = @id"),
                                  {{QStringLiteral("@id"), voucherId}});
  return rs.State() == db::adStateOpen && !rs.Eof() ? values::text(rs.Fields(0).Value()) : QString();
}

QString Engine::keyDataOf(const QString& bizObjectId, int voucherId, const std::optional<QString>& kots) {
  KeySetText keys;
  keys.SetValue(QStringLiteral("VoucherId"), QString::number(voucherId));
  keys.SetValue(QStringLiteral("VoucherType"), bizObjectId);
  // Only nullopt reads the current text. An empty text given by the caller is passed on as it is.
  keys.SetValue(QStringLiteral("Kots"), kots ? *kots : readKots(bizObjectId, voucherId));
  return keys.Text();
}

QString Engine::callerText(const char* key) const {
  return hostapi::textService().GetResString(QString::fromLatin1(key),
                                             caller_ ? caller_->LanguageRegion() : modsvc::defaultLanguage());
}

std::optional<HookAnswer> Engine::refusedRight() {
  // Also a guard for what follows: refusedOwnApproval uses caller_ without testing it, so decide
  // and verify must come through here first.
  if (!caller_) return refusal(callerText(hostapi::kWorkflowTokenUnknownKey));
  try {
    if (caller_->TaskExec(QString::fromLatin1(kApprovalRight), hostapi::TaskCheck)) return std::nullopt;
  } catch (const std::exception& e) {
    // A check that fails with an error refuses as well; the right is never assumed.
    return refusal(errorText(e));
  }
  // Read before ClearError, which would otherwise come between the refusal and its reason.
  const QString why = caller_->ShareString();
  caller_->ClearError();
  return refusal(why);
}

// User ids are compared without regard to case, so "Demo" may not approve what "demo" submitted. A
// voucher with no current submitter passes. The refusal names the voucher's code, or its id when
// the head cannot be read.
std::optional<HookAnswer> Engine::refusedOwnApproval(const QString& bizObjectId, int voucherId) {
  const QString submitter = submitterOf(conn_, bizObjectId, voucherId);
  if (submitter.isEmpty() || submitter.compare(caller_->cUserId(), Qt::CaseInsensitive) != 0) return std::nullopt;
  const auto head = headStateOf(conn_, bizObjectId, voucherId);
  return refusal(callerText(hostapi::kWorkflowOwnSubmissionKey).arg(head ? head->code : QString::number(voucherId)));
}

std::optional<HookAnswer> Engine::refusedSubmit(const QString& bizObjectId, int voucherId) {
  // Locked, so that an approval running at the same time is waited for and its result seen here;
  // the head then cannot be approved by another transaction before this submission ends.
  const auto head = headStateOf(conn_, bizObjectId, voucherId, true);
  // Only state 2, approved, is refused here. An unknown type or head goes on to the hook, which
  // gives its own answer.
  if (!head || head->state != 2) return std::nullopt;
  return refusal(callerText(hostapi::kWorkflowSubmitApprovedKey).arg(head->code));
}

// Runs `work` as one call and settles its transaction by answer.ok, which starts false: work that
// returns early or throws is rolled back. Exceptions derived from std::exception become part of
// the answer and do not reach the caller.
template <class Work>
HookAnswer Engine::inCall(Work&& work) {
  HookAnswer answer;
  // Begun before the slot is filled, so a failure to begin leaves no call marked as active.
  conn_.BeginTrans();
  callSlot().active = true;
  callSlot().conn = conn_;
  callSlot().user = caller_ ? caller_->cUserId() : QString();
  try {
    work(answer);
  } catch (const hostapi::HookError& e) {
    answer.ok = false;
    answer.raised = true;
    answer.number = e.number();
    answer.errMsg = e.message();
  } catch (const std::exception& e) {
    answer.ok = false;
    answer.raised = true;
    if (const auto* p = dynamic_cast<const platform::Error*>(&e)) answer.number = p->number();
    answer.errMsg = errorText(e);
  }
  // Closed before the transaction is settled: the services can no longer get the connection, and
  // the slot does not hold on to it after the call.
  callSlot().active = false;
  callSlot().conn = db::Connection();
  try {
    if (answer.ok)
      conn_.CommitTrans();
    else
      conn_.RollbackTrans();
  } catch (const std::exception& e) {
    // A failed commit turns the hook's yes into a refusal. raised stays false, since the hook
    // itself did not fail, but any key data and business data it returned stay in the answer.
    conn_.RollbackTrans();
    answer.ok = false;
    answer.errMsg = errorText(e);
  }
  return answer;
}

HookAnswer Engine::submit(const QString& bizObjectId, int voucherId, std::optional<QString> kots) {
  return inCall([&](HookAnswer& a) {
    // Asked inside the transaction because the lock it takes must last until the hook is done.
    // Returning leaves ok false, so the empty transaction is rolled back.
    if (auto refused = refusedSubmit(bizObjectId, voucherId)) return void(a = *refused);
    // Read after the head is locked, so the text still fits the row when the hook gets it.
    const QString stamp = kots ? *kots : readKots(bizObjectId, voucherId);
    auto hooks = com::create<hostapi::WorkflowHooks>(QString::fromUtf16(hostapi::kWorkflowHooksClassName));
    // Named variables, because the hook takes these arguments by reference and may change them.
    // The copies keep the caller's values untouched; what the hook leaves in them is dropped,
    // apart from the error text.
    QString biz = bizObjectId, event = QStringLiteral("Submit"), id = QString::number(voucherId), m_kots = stamp,
            billtype;
    com::ObjectPtr ctx = context(), callerCtx = ctx, login;
    QVariant controlled;
    a.ok = hooks->DoSubmit(biz, event, id, ctx, callerCtx, m_kots, controlled, a.errMsg, login, billtype);
  });
}

// Has no check of its own: whether the voucher may be withdrawn is the hook's decision. The
// voucher code the hook hands back is not passed on.
HookAnswer Engine::withdraw(const QString& bizObjectId, int voucherId, std::optional<QString> kots) {
  QString code;
  return inCall([&](HookAnswer& a) {
    const QString stamp = kots ? *kots : readKots(bizObjectId, voucherId);
    auto hooks = com::create<hostapi::WorkflowHooks>(QString::fromUtf16(hostapi::kWorkflowHooksClassName));
    QString biz = bizObjectId, event = QStringLiteral("Withdraw"), id = QString::number(voucherId), type = bizObjectId,
            m_kots = stamp;
    com::ObjectPtr callerCtx = context(), login;
    QVariant controlled;
    a.ok = hooks->UndoSubmit(biz, event, id, type, callerCtx, m_kots, controlled, a.errMsg, code, login);
  });
}

HookAnswer Engine::decide(const QString& bizObjectId, int voucherId, const QString& action, std::optional<QString> kots,
                          const QString& bizData) {
  // The login asks its own connection: before the call's transaction.
  if (auto refused = refusedRight()) return *refused;
  KeySetText actionSet;
  // For an approval the hook receives {"Action":"Agree"}.
  actionSet.SetValue(QStringLiteral("Action"), action);
  QString actionText = actionSet.Text();
  return inCall([&](HookAnswer& a) {
    // Comes before the hook for every action, so a submitter can neither agree to nor reject his
    // own voucher here.
    if (auto refused = refusedOwnApproval(bizObjectId, voucherId)) return void(a = *refused);
    QString keyData = keyDataOf(bizObjectId, voucherId, kots);
    auto hooks = com::create<hostapi::WorkflowHooks>(QString::fromUtf16(hostapi::kWorkflowHooksClassName));
    auto ctx = context();
    // Set before the hook, which changes it in place. If the hook raises, the answer still holds
    // the business data, while keyData below stays empty.
    a.bizData = bizData;
    a.ok = hooks->DoAudition(keyData, actionText, a.bizData, ctx, a.errMsg);
    a.keyData = keyData;
  });
}

// Does not ask who submitted the voucher: a submitter who holds the right may undo its approval.
HookAnswer Engine::undoAudit(const QString& bizObjectId, int voucherId, const QString& incomingErr) {
  // The login asks its own connection: before the call's transaction.
  if (auto refused = refusedRight()) return *refused;
  return inCall([&](HookAnswer& a) {
    QString keyData = keyDataOf(bizObjectId, voucherId, std::nullopt);
    auto hooks = com::create<hostapi::WorkflowHooks>(QString::fromUtf16(hostapi::kWorkflowHooksClassName));
    auto ctx = context();
    QString action;
    // The hook finds the incoming text in its error argument; that is how an earlier error reaches
    // it.
    a.errMsg = incomingErr;
    a.ok = hooks->UndoAudition(keyData, action, a.bizData, ctx, a.errMsg);
    a.keyData = keyData;
  });
}

HookAnswer Engine::verify(const QString& bizObjectId, int voucherId, const QString& auditAction) {
  // The login asks its own connection: before the call's transaction.
  if (auto refused = refusedRight()) return *refused;
  return inCall([&](HookAnswer& a) {
    if (auto refused = refusedOwnApproval(bizObjectId, voucherId)) return void(a = *refused);
    QString keyData = keyDataOf(bizObjectId, voucherId, std::nullopt);
    auto hooks = com::create<hostapi::WorkflowAutoHooks>(QString::fromUtf16(hostapi::kWorkflowAutoHooksClassName));
    auto ctx = context();
    QString action = auditAction;
    // This hook has no error argument, so a plain false comes back with an empty errMsg; only a
    // raised error or an engine refusal brings a text.
    a.ok = hooks->Verify(ctx, action, keyData);
    a.keyData = keyData;
  });
}

// As with undoAudit, the submitter is not held back, and the row version is read afresh inside the
// transaction.
HookAnswer Engine::unverify(const QString& bizObjectId, int voucherId) {
  // The login asks its own connection: before the call's transaction.
  if (auto refused = refusedRight()) return *refused;
  return inCall([&](HookAnswer& a) {
    QString keyData = keyDataOf(bizObjectId, voucherId, std::nullopt);
    auto hooks = com::create<hostapi::WorkflowAutoHooks>(QString::fromUtf16(hostapi::kWorkflowAutoHooksClassName));
    auto ctx = context();
    QString action;
    a.ok = hooks->UnVerify(ctx, action, keyData);
    a.keyData = keyData;
  });
}

// Must run before the first call: the services find the connection service by its class name.
// Running it again does no harm, as each class is registered once.
void registerWorkflowClasses() {
  const QString service = QString::fromUtf16(hostapi::kWorkflowServiceClassName);
  com::registerClassOnce(service, [] { return std::make_shared<EngineConnectionService>(); });
  const QString login = QString::fromUtf16(hostapi::kWorkflowLoginClassName);
  com::registerClassOnce(login, [] { return std::make_shared<TokenLogin>(); });
  registerKeySetClasses();
  registerWorkflowServiceClasses();
}

}  // namespace host::workflow
