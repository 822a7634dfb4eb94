/*
 * Supplies the services that approval hooks create by class name: a history of submissions and
 * withdrawals, a store of notifications, and the confirm flags of borrow vouchers. The first two
 * take their connection from the workflow service, so their rows belong to the engine's call and
 * vanish when it is rolled back. The borrow confirmers work on a connection handed to them. The
 * history feeds back into the engine, which reads the newest row of a voucher to learn who
 * submitted it.
 */
#include "host/services/workflow/workflow_services.h"

#include "common/module/language.h"
#include "common/module/texts.h"
#include "host/db/workflow/quote_procedure.h"
#include "host/services/workflow/workflow_engine.h"
#include "hostapi/services.h"
#include "hostapi/text.h"
#include "hostapi/workflow.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/values/values.h"

#include <QDateTime>
#include <QRegularExpression>

namespace host::workflow {

namespace {

// Throws when no engine call is in progress on this thread, so the services built on it cannot
// write outside a call's transaction.
db::Connection callConnection() {
  auto service = com::create<hostapi::WorkflowService>(QString::fromUtf16(hostapi::kWorkflowServiceClassName));
  return service->RequestConnection();
}

QString workflowText(const char* key, const QString& languageRegion = modsvc::defaultLanguage()) {
  return modsvc::text(key, languageRegion);
}

struct TypeRow {
  QString table, key, flow;
};

// Table and key are joined into the update below and must be plain words, else the type counts as
// unknown. The flow name is not checked, since it never enters a statement; it may be empty.
std::optional<TypeRow> typeRowOf(db::Connection& conn, const QString& bizObjectId) {
  static const QRegularExpression plainName(QStringLiteral("^\\w+$"));
  db::Recordset rs =
      db::openText(conn, QStringLiteral("select cTable, cKey, cFlowName from WF_VoucherType where cBizObjectId = @t"),
                   {{QStringLiteral("@t"), bizObjectId}});
  if (rs.State() != db::adStateOpen || rs.Eof()) return std::nullopt;
  TypeRow row{values::text(rs.Fields(0).Value()), values::text(rs.Fields(1).Value()),
              values::text(rs.Fields(2).Value())};
  if (!plainName.match(row.table).hasMatch() || !plainName.match(row.key).hasMatch()) return std::nullopt;
  return row;
}

// Adds a row and changes none, so the newest iId tells the voucher's present standing. The user is
// the engine's caller, whose id is later compared with that of the approver. A voucher id that is
// no number is stored as 0.
void keepInstance(db::Connection& conn, const QString& bizObjectId, const QString& eventId, const QString& voucherId,
                  const QString& code, const char* action, bool controlled) {
  db::executeText(conn,
                  QStringLiteral("insert into WF_Instance (cBizObjectId, cEventId, iVoucherId, cVoucherCode, cAction, "
                                 "bControlled, cUser, dTime) values (@t, @e, @id, @code, @a, @c, @u, @now)"),
                  {{QStringLiteral("@t"), bizObjectId},
                   {QStringLiteral("@e"), eventId},
                   {QStringLiteral("@id"), voucherId.toInt()},
                   {QStringLiteral("@code"), code},
                   {QStringLiteral("@a"), QString::fromLatin1(action)},
                   {QStringLiteral("@c"), controlled},
                   {QStringLiteral("@u"), currentCallUser()},
                   {QStringLiteral("@now"), QDateTime::currentDateTime()}});
}

class AuditProxy final : public hostapi::AuditServiceProxy {
 public:
  // An unknown type is refused with nothing written. Otherwise the row is kept even for a type
  // without a flow, so its submitter is known as well.
  QVariant SubmitApplicationMessage_2(const QString& bizObjectID, const QString& eventID, const QString& voucherId,
                                      com::ObjectPtr& callerCtx, bool& controlled, QString& strErr) override {
    (void)callerCtx;
    db::Connection conn = callConnection();
    const auto type = typeRowOf(conn, bizObjectID);
    if (!type) {
      strErr = workflowText(hostapi::kWorkflowTypeNotInWorkflowKey).arg(bizObjectID);
      return false;
    }
    // A type with a flow name is under workflow control. Without one the head's iswfcontrolled is
    // left as it stands, not set to 0.
    controlled = !type->flow.isEmpty();
    if (controlled)
      db::executeText(conn,
                      QStringLiteral("update ") + type->table + QStringLiteral(" set iswfcontrolled = 1 where ") +
                          type->key + QStringLiteral(" = @id"),
                      {{QStringLiteral("@id"), voucherId.toInt()}});
    keepInstance(conn, bizObjectID, eventID, voucherId, QString(), "submit", controlled);
    return true;
  }
  QVariant SubmitRejectedMessage(const QString& bizObjectID, const QString& eventID, const QString& voucherId,
                                 const QString& bizObjectID2, const QString& voucherCode, com::ObjectPtr& callerCtx,
                                 QString& strErr) override {
    (void)bizObjectID2;
    (void)callerCtx;
    (void)strErr;
    db::Connection conn = callConnection();
    // Written as controlled without looking the type up; the head is not touched. The word
    // "resubmit" makes the caller the submitter again.
    keepInstance(conn, bizObjectID, eventID, voucherId, voucherCode, "resubmit", true);
    return true;
  }
  QVariant RevokeAudition(const QString& bizObjectID, const QString& eventID, const QString& voucherId,
                          const QString& voucherType, const QString& voucherCode, const QString& reserved,
                          com::ObjectPtr& callerCtx, QString& strErr) override {
    (void)voucherType;
    (void)reserved;
    (void)callerCtx;
    (void)strErr;
    db::Connection conn = callConnection();
    // Being the newest row, "revoke" ends the earlier submission: the engine then finds no
    // submitter. The head's iswfcontrolled stays as it was.
    keepInstance(conn, bizObjectID, eventID, voucherId, voucherCode, "revoke", false);
    return true;
  }
};

class Notifier final : public hostapi::NotifyService {
 public:
  // Only stores the notification. cUser takes the user's name here, whereas WF_Instance keeps the
  // user id; without a login it is empty.
  void send(QString& cardNumber, QString& notifyType, QString& voucherId,
            std::shared_ptr<hostapi::WorkflowLogin>& login) override {
    db::Connection conn = callConnection();
    db::executeText(conn,
                    QStringLiteral("insert into WF_Notification (cCardNumber, cNotifyType, cVoucherId, cUser, dTime) "
                                   "values (@card, @type, @id, @u, @now)"),
                    {{QStringLiteral("@card"), cardNumber},
                     {QStringLiteral("@type"), notifyType},
                     {QStringLiteral("@id"), voucherId},
                     {QStringLiteral("@u"), login ? login->cUserName() : QString()},
                     {QStringLiteral("@now"), QDateTime::currentDateTime()}});
  }
};

// A borrow voucher's confirm component over its head table.
class BorrowConfirmer final : public hostapi::BorrowConfirm {
 public:
  // The table name goes straight into the statements, so it must come from the constant list below
  // and not from input.
  explicit BorrowConfirmer(const char* table) : table_(QString::fromLatin1(table)) {}
  // Must be called before the confirm and cancel methods that take no connection, as setFlag works
  // on this one.
  void setG_conn2(db::Connection& connection) override { conn_ = connection; }
  void setG_struser2(const QString& userName) override { user_ = userName; }
  // False when the voucher does not exist or is confirmed already.
  QVariant ExecSplConfirm(int& voucherId, std::shared_ptr<hostapi::WorkflowLogin>& login) override {
    (void)login;
    return setFlag(voucherId, true);
  }
  QVariant ExecSplCancelConfirm(db::Connection& connection, int& voucherId, QString& errText) override {
    // Takes an approved voucher from state 2 back to 1 and clears its handler, date and confirm
    // flag. The state is tested in the same statement that changes it, so of two such calls only
    // one finds the row; the other changes 0 rows and is refused.
    const long long n = db::executeText(connection,
                                        QStringLiteral("update ") + table_ +
                                            QStringLiteral(" set iStatus = 1, iverifystate = 1, cHandler = '', "
                                                           "dVeriDate = null, bConfirmed = 0 where ID = @id and "
                                                           "iverifystate = 2"),
                                        {{QStringLiteral("@id"), voucherId}});
    if (n > 0) return true;
    errText = workflowText(hostapi::kWorkflowBorrowNotApprovedKey);
    return false;
  }
  QVariant ExecSplCancelConfirm(int& voucherId, std::shared_ptr<hostapi::WorkflowLogin>& login) override {
    (void)login;
    return setFlag(voucherId, false);
  }
  // After a disapproval nothing was confirmed: there is nothing to refuse.
  QVariant ExecSplCancelConfirm(int& voucherId) override {
    // The result is dropped on purpose: with bConfirmed already 0 no row changes, and that is the
    // normal case here.
    setFlag(voucherId, false);
    return true;
  }

 private:
  // Writes only where the flag has the opposite value: confirming sets 1 where it is 0. The result
  // thus means that the flag was really turned. A null flag matches neither value and gives false.
  bool setFlag(int voucherId, bool on) {
    return db::executeText(conn_,
                           QStringLiteral("update ") + table_ +
                               QStringLiteral(" set bConfirmed = @on where ID = @id and bConfirmed = @was"),
                           {{QStringLiteral("@on"), on ? 1 : 0},
                            {QStringLiteral("@id"), voucherId},
                            {QStringLiteral("@was"), on ? 0 : 1}}) > 0;
  }
  QString table_;
  QString user_;
  db::Connection conn_;
};

struct ConfirmClass {
  const char16_t* className;
  const char* table;
};

// One class serves all six vouchers, which differ only in their head table. A table added here
// needs the columns that BorrowConfirmer's statements name.
constexpr ConfirmClass kConfirmClasses[] = {
    {hostapi::kBorrowOutConfirmClassName, "Zr_Wq_BorrowOut"},
    {hostapi::kBorrowInConfirmClassName, "Zr_Wq_BorrowIn"},
    {hostapi::kBorrowOutChangeConfirmClassName, "Zr_Wq_BorrowOutChange"},
    {hostapi::kBorrowInChangeConfirmClassName, "Zr_Wq_BorrowInChange"},
    {hostapi::kBorrowOutBackConfirmClassName, "Zr_Wq_BorrowOutBack"},
    {hostapi::kBorrowInBackConfirmClassName, "Zr_Wq_BorrowInBack"},
};

// For classes that can be made without arguments; BorrowConfirmer needs its table and is
// registered in a loop instead.
template <class T>
void registerOnce(const char16_t* name) {
  const QString className = QString::fromUtf16(name);
  com::registerClassOnce(className, [] { return std::make_shared<T>(); });
}

}  // namespace

void registerWorkflowServiceClasses() {
  registerOnce<AuditProxy>(hostapi::kAuditProxyClassName);
  registerOnce<Notifier>(hostapi::kNotifyServiceClassName);
  for (const ConfirmClass& c : kConfirmClasses) {
    const QString className = QString::fromUtf16(c.className);
    // Copied into the factory, which outlives the loop; the pointer stays valid because it names a
    // string literal.
    const char* table = c.table;
    com::registerClassOnce(className, [table] { return std::make_shared<BorrowConfirmer>(table); });
  }
  registerQuoteProcedure();
}

}  // namespace host::workflow
