/*
 * Approves, disapproves or reopens a voucher by writing iverifystate directly: 2 is approved, -1
 * disapproved and 1 back in the workflow. Both hooks first reset the language, since later texts
 * use it, then read the voucher from the key set, obtain a login and take the request's
 * connection. Failures travel in two ways: AutoRefusal carries nothing and relies on err being
 * filled before it is thrown, while another exception has its description appended to err. Both
 * leave the hooks as HookError.
 */
#include "flowgate/cls_work_flow_srv_auto.h"

#include "flowgate/hook_call.h"
#include "flowgate/mod_work_flow.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/values/values.h"

namespace flowgate {

namespace {

// A failure that no error caused: the text alone.
struct AutoRefusal {};

const QString kAutoSubSystem = QStringLiteral("DP");

// The head of voucher `id` through its view, open for reading; a closed
// voucher, or one its view no longer shows, is refused with its text.
db::Recordset openVoucherHead(db::Connection& conn, const VoucherDescriptor& d, const QString& voucherType, int id,
                              QString& err, const QString& language) {
  // Asked before the view is read, so that a closed voucher is refused with its own text and not
  // with the general one for a changed voucher.
  const QString closed = CheckVoucherClosed(id, voucherType, conn, language);
  if (!closed.isEmpty()) {
    err = closed;
    throw AutoRefusal{};
  }
  db::Recordset head = db::openText(
      conn,
      QStringLiteral("select * from ") + d.mainview + QStringLiteral(" where ") + d.mainkey + QStringLiteral("=@id"),
      {{QStringLiteral("@id"), id}});
  if (head.State() != db::adStateOpen || head.Eof()) {
    err = flowText(kVoucherChangedKey, language);
    throw AutoRefusal{};
  }
  return head;
}

}  // namespace

bool clsWorkFlowSrvAuto::SAVerifyVoucher(hostapi::WorkflowLogin& login, db::Connection& conn,
                                         const QString& voucherType, int voucherId, QString& err) {
  try {
    const VoucherDescriptor d = descriptorOf(voucherType, language());
    // Opened for its checks alone: no field of the head is needed, so it is closed at once, before
    // the update.
    openVoucherHead(conn, d, voucherType, voucherId, err, language()).Close();
    db::executeText(conn,
                    QStringLiteral("update ") + d.maintbl +
                        QStringLiteral(" set iverifystate=2,CHandler=@user,cHandleDate=@date where ") + d.mainkey +
                        QStringLiteral(" =@id"),
                    {{QStringLiteral("@user"), login.cUserName()},
                     {QStringLiteral("@date"), loginDate(login)},
                     {QStringLiteral("@id"), voucherId}});
    return true;
  } catch (const AutoRefusal&) {
    throw hostapi::HookError(err);
  } catch (const std::exception& e) {
    throw hostapi::HookError(err + describe(e));
  }
}

bool clsWorkFlowSrvAuto::Verify(std::shared_ptr<hostapi::WorkflowCallContext>& calledContext, QString& auditAction,
                                QString& keyset) {
  beginCall();
  QString err;
  try {
    auto [keys, id, voucherType, kots] = readCallVoucher(keyset, language());
    auto login = loginFromContext(calledContext.get(), kAutoSubSystem, session_);
    db::Connection conn = requestConnection();

    bool ok = false;
    // Only the exact text "2" disapproves; another action, such as "1" or an empty text, approves.
    // Disapproval writes its state here and succeeds only if a row changed.
    if (auditAction == QLatin1String("2")) {
      const VoucherDescriptor d = descriptorOf(voucherType, language());
      ok = db::executeText(conn,
                           QStringLiteral("update ") + d.maintbl + QStringLiteral(" set iverifystate=-1 where ") +
                               d.mainkey + QStringLiteral(" =@id"),
                           {{QStringLiteral("@id"), id}}) > 0;
    } else {
      ok = SAVerifyVoucher(*login, conn, voucherType, id, err);
    }
    if (!ok) throw AutoRefusal{};
    keys->SetValue(QStringLiteral("Kots"), kots);
    keyset = keys->Text();
    TraceStub(QStringLiteral("Verify succeeded"));
    return true;
  } catch (const AutoRefusal&) {
    throw hostapi::HookError(err);
  } catch (const std::exception& e) {
    throw hostapi::HookError(err + describe(e));
  }
}

bool clsWorkFlowSrvAuto::UnVerify(std::shared_ptr<hostapi::WorkflowCallContext>& calledContext, QString& auditAction,
                                  QString& keyset) {
  (void)auditAction;
  beginCall();
  QString err;
  try {
    auto [keys, id, voucherType, kots] = readCallVoucher(keyset, language());
    auto login = loginFromContext(calledContext.get(), kAutoSubSystem, session_);
    (void)login;
    db::Connection conn = requestConnection();

    const VoucherDescriptor d = descriptorOf(voucherType, language());
    const db::BoundValues idOnly{{QStringLiteral("@id"), id}};
    db::Recordset head = openVoucherHead(conn, d, voucherType, id, err, language());
    // The state decides what follows and has to be fetched while the recordset is open; the head
    // is then closed before the voucher is written.
    const int state = wholeValue(head.Fields(QStringLiteral("iverifystate")).Value());
    head.Close();

    bool ok = false;
    // Only an approved (2) or disapproved (-1) voucher can be put back. With state 0 or 1 nothing
    // is written and the call answers false without raising an error.
    if (state == 2 || state == -1) {
      // Either way the voucher must have changed: a withdrawal that wrote
      // nothing is no success.
      const long long n =
          db::executeText(conn,
                          QStringLiteral("update ") + d.maintbl +
                              QStringLiteral(" set iverifystate=1,CHandler='',cHandleDate=NULL where ") + d.mainkey +
                              QStringLiteral(" =@id"),
                          idOnly);
      if (n <= 0) {
        err = flowText(kNothingChangedKey, language());
        throw AutoRefusal{};
      }
      ok = true;
    }
    keyset = keys->Text();
    TraceStub(QStringLiteral("UnVerify done"));
    return ok;
  } catch (const AutoRefusal&) {
    throw hostapi::HookError(err);
  } catch (const std::exception& e) {
    throw hostapi::HookError(err + describe(e));
  }
}

}  // namespace flowgate
