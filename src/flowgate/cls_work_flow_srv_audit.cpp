// Audit decisions: approval, disapproval, return to the submitter.

#include "flowgate/cls_work_flow_srv.h"

#include "common/module/pass_over.h"
#include "flowgate/hook_call.h"
#include "platform/db/command.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/dbcore/types.h"
#include "platform/values/values.h"

namespace flowgate {

namespace {

// The confirm component of a borrow change or return voucher; null for
// another key.
const char16_t* confirmClassOfApproval(const QString& voucherType) {
  // ZrJCGH001 and ZrJCGH002 are not listed because VerifyVoucherAgree deals with them before it
  // asks here. A null answer sends the voucher to the general update at the end of that chain.
  if (voucherType == QLatin1String("ZrJCGH003")) return hostapi::kBorrowOutChangeConfirmClassName;
  if (voucherType == QLatin1String("ZrJCGH004")) return hostapi::kBorrowInChangeConfirmClassName;
  if (voucherType == QLatin1String("ZrJCGH005")) return hostapi::kBorrowOutBackConfirmClassName;
  if (voucherType == QLatin1String("ZrJCGH006")) return hostapi::kBorrowInBackConfirmClassName;
  return nullptr;
}

// The row-version test of a decision: none when the engine passed no text.
QString decisionKotsTest(const QString& kots) {
  // The text ends in "and ", so the caller must append a further condition, here the key test. An
  // empty kots leaves that key test standing alone.
  return kots.isEmpty() ? QString() : QLatin1String(kKotsText) + QStringLiteral("=@kots and ");
}

// Pairs with decisionKotsTest and must be given the same kots: @kots is bound exactly when the
// statement text mentions it.
db::BoundValues decisionValues(int id, const QString& kots) {
  db::BoundValues v{{QStringLiteral("@id"), id}};
  if (!kots.isEmpty()) v.push_back({QStringLiteral("@kots"), kots});
  return v;
}

// The key DoAudition copies into errMsg once a decision step has run.
const QString kErrmsg = QStringLiteral("errmsg");

}  // namespace

QString hookDebugPrefix() { return QStringLiteral("借入借出 Flowgate.clsWorkFlowSrv: "); }

void SendAuditNotify(const QString& cardNumber, const QString& notifyType, const QString& voucherId,
                     std::shared_ptr<hostapi::WorkflowLogin>& login) {
  // A notification service that cannot be had does not undo the decision; a
  // failed statement on the engine's connection is a failed call.
  modsvc::passOver([&] {
    auto service = com::create<hostapi::NotifyService>(QString::fromUtf16(hostapi::kNotifyServiceClassName));
    // The service is handed copies, so the caller's texts stay as they are whatever send does with
    // its arguments.
    QString card = cardNumber;
    QString type = notifyType;
    QString id = voucherId;
    service->send(card, type, id, login);
  });
}

// Turns the engine's texts into key sets, runs the step the action names, and writes the key sets
// back as text. The step shares biz and kots with this method: it leaves a refusal's reason in
// biz, and an approval leaves the new row version in kots. Errors raised on the way are trapped
// here and answered with false.
bool clsWorkFlowSrv::DoAudition(QString& keyData, QString& auditAction, QString& bizData,
                                std::shared_ptr<hostapi::WorkflowCallContext>& calledCtx, QString& errMsg) {
  bool result = true;
  beginCall();
  // A refusal belongs to the call it happened in.
  ConfirmRefused = false;
  debugOut(hookDebugPrefix() + QStringLiteral("Enter DoAudition"));
  std::shared_ptr<hostapi::KeySet> biz;
  try {
    auto actions = loadKeySet(hostapi::kActionSetClassName, auditAction);
    const QString action = keyText(*actions, QStringLiteral("Action"));
    auto [keys, id, voucherType, kots] = readCallVoucher(keyData, language());
    biz = loadKeySet(hostapi::kBizDataSetClassName, bizData);
    m_sVoucherType = voucherType;

    std::shared_ptr<hostapi::WorkflowLogin> login = loginForCallSubsystem(calledCtx.get(), session_);
    db::Connection conn = requestConnection();
    debugOut(hookDebugPrefix() + QStringLiteral("strAction=") + action);

    // An action other than the three below runs no step: result stays true, decided stays false,
    // and so no notice goes out.
    bool decided = false;
    if (action == QLatin1String("Agree")) {
      result = VerifyVoucherAgree(*login, conn, voucherType, id, *biz, kots, keyData, login);
      decided = true;
    } else if (action == QLatin1String("Reject")) {
      result = AddReturnCount(conn, voucherType, id, *biz, kots);
      decided = true;
    } else if (action == QLatin1String("Disagree")) {
      result = VerifyVoucherDisagree(conn, voucherType, id, *biz, kots);
      decided = true;
    }

    // Must follow the step, because only then do biz and kots hold what the step wrote into them.
    bizData = biz->Text();
    keys->SetValue(QStringLiteral("Kots"), kots);
    keyData = keys->Text();
    errMsg = keyText(*biz, kErrmsg);

    if (ConfirmRefused) {
      // A refusing confirm component leaves no reason in biz, so a general text stands in unless
      // the business data already carried one.
      if (errMsg.trimmed().isEmpty()) errMsg = QStringLiteral("审核失败！");
    } else if (decided && result) {
      // Only a decision that reached the voucher is announced. Every decision,
      // a return included, goes out as the voucher type's audit notice: that
      // is the one type the notice's subscribers listen for.
      const QString idText = QString::number(id);
      const QString notifyType = voucherType + QStringLiteral(".Audit");
      debugOut(hookDebugPrefix() + QStringLiteral("NotifySrvSend(cardnumber=") + voucherType +
               QStringLiteral("; numtype=") + notifyType + QStringLiteral("; VoucherId=") + idText + QLatin1Char(')'));
      // Still inside the try block: a database error raised here turns a decision already written
      // into a false answer, and the engine then rolls both back.
      SendAuditNotify(voucherType, notifyType, idText, login);
    }
    return result;
  } catch (const std::exception& e) {
    errMsg = describe(e);
    // biz is still null when the failure came before the business data was loaded. Then errMsg
    // alone carries the reason and bizData keeps the engine's text.
    if (biz) {
      biz->SetValue(kErrmsg, errMsg);
      bizData = biz->Text();
    }
    return false;
  }
}

bool clsWorkFlowSrv::HandleBizException(QString& keyData, QString& auditAction, QString& handleResult, QString& bizData,
                                        std::shared_ptr<hostapi::WorkflowCallContext>& calledCtx, QString& errMsg) {
  (void)keyData;
  (void)auditAction;
  (void)handleResult;
  (void)bizData;
  (void)calledCtx;
  (void)errMsg;
  return false;
}

// Approves in a fixed order: refuse a closed voucher, find its head under the row version the
// engine read, write the approval in the way its kind needs, then read the new row version into
// kots. An exception on the way becomes the "errmsg" text and a false answer. login and loginRef
// are the same object; the confirm component takes the shared pointer.
bool clsWorkFlowSrv::VerifyVoucherAgree(hostapi::WorkflowLogin& login, db::Connection& conn, const QString& voucherType,
                                        int voucherId, hostapi::KeySet& bizData, QString& kots, const QString& keyData,
                                        std::shared_ptr<hostapi::WorkflowLogin>& loginRef) {
  try {
    auto keys2 = loadKeySet(hostapi::kKeySetClassName, keyData);
    (void)keys2;
    AppendLogFile(*session_.log, QStringLiteral("KeyDataMap"));
    const VoucherDescriptor d = descriptorOf(voucherType, language());
    const QString closed = CheckVoucherClosed(voucherId, voucherType, conn, language());
    if (!closed.isEmpty()) {
      // Under the key the call hands back, so that the engine learns why.
      bizData.SetValue(kErrmsg, closed);
      return false;
    }
    AppendLogFile(*session_.log, QStringLiteral("KeyDataMap2"));

    const db::BoundValues idOnly{{QStringLiteral("@id"), voucherId}};
    QString source = d.mainview;
    // A voucher of type "01" whose cvouchtype is "06" or "00" is looked up through another view.
    // If dispatchlist has no such row, cvouchtype is empty and the descriptor's view is kept.
    if (voucherType == QLatin1String("01")) {
      db::Recordset kind =
          db::openText(conn, QStringLiteral("select cvouchtype from dispatchlist where dlid=@id"), idOnly);
      const QString cvouchtype =
          kind.State() == db::adStateOpen && !kind.Eof() ? values::text(kind.Fields(0).Value()) : QString();
      if (cvouchtype == QLatin1String("06") || cvouchtype == QLatin1String("00"))
        source = QStringLiteral("Sales_DXFH_T");
    }
    // This read carries the approval's row-version comparison. The updates after it go by the key
    // alone, so it has to stay ahead of them.
    db::Recordset head = db::openText(conn,
                                      QStringLiteral("select * from ") + source + QStringLiteral(" where ") +
                                          decisionKotsTest(kots) + d.mainkey + QStringLiteral("=@id"),
                                      decisionValues(voucherId, kots));
    if (head.State() != db::adStateOpen || head.Eof()) {
      const QString text = flowText(kVoucherChangedKey, language());
      bizData.SetValue(QStringLiteral("errMsg"), text);
      throw hostapi::HookError(text);
    }
    head.Close();
    AppendLogFile(*session_.log, QStringLiteral("VoucherType | ") + voucherType);

    const QString user = login.cUserName();
    const QVariant date = loginDate(login);
    db::BoundValues decision{
        {QStringLiteral("@user"), user}, {QStringLiteral("@date"), date}, {QStringLiteral("@id"), voucherId}};
    // Shared by two branches: run at once for ZrJCGH001 and ZrJCGH002, and after the component's
    // consent for the change and return vouchers.
    const QString borrowUpdate =
        QStringLiteral("update ") + d.maintbl +
        QStringLiteral(" set iStatus=2 ,iverifystate=2, cHandler=@user, dVeriDate=@date where ") + d.mainkey +
        QStringLiteral(" =@id");
    long long n = 0;
    bool countDecides = true;
    if (voucherType == QLatin1String("FC03Rb153")) {
      // Three steps in order: mark the quotation, run the procedure, then set the workflow state.
      // Only the last statement's row count goes into n and decides success.
      db::executeText(conn,
                      QStringLiteral("update ZrWq_PO_QuoteMain set cState=1 , VerifyDate = @date,cVerifier =@userid "
                                     "where ") +
                          d.mainkey + QStringLiteral(" =@id"),
                      {{QStringLiteral("@date"), date},
                       {QStringLiteral("@userid"), login.cUserId()},
                       {QStringLiteral("@id"), voucherId}});
      db::Command procedure;
      procedure.setActiveConnection(conn);
      procedure.setCommandType(db::adCmdStoredProc);
      procedure.setCommandText(QStringLiteral("Sp_ZrWq_PO_QuoteMain"));
      // Appended first because the return value is read back below as Item(0).
      procedure.Parameters().Append(procedure.CreateParameter(QStringLiteral("@RETURN_VALUE"), db::DataType::Integer,
                                                              db::ParameterDirection::ReturnValue));
      procedure.Parameters().Append(procedure.CreateParameter(QStringLiteral("@zID"), db::DataType::Integer,
                                                              db::ParameterDirection::Input, 0, voucherId));
      procedure.Execute();
      // A result of 0 goes on; another number, such as 1, raises the refusal, and the false answer
      // makes the engine roll back the update above as well.
      if (values::text(procedure.Parameters().Item(0).Value()).toInt() != 0)
        throw hostapi::HookError(flowText(kQuotationRefusedKey, language()));
      n = db::executeText(conn,
                          QStringLiteral("update ") + d.maintbl +
                              QStringLiteral(" set iverifystate=2 , cverfier=@user, cHandleDate=@date where ") +
                              d.mainkey + QStringLiteral(" =@id"),
                          decision);
    } else if (voucherType == QLatin1String("ZrJCGH001") || voucherType == QLatin1String("ZrJCGH002")) {
      n = db::executeText(conn, borrowUpdate, decision);
    } else if (const char16_t* confirmClass = confirmClassOfApproval(voucherType)) {
      auto component = com::create<hostapi::BorrowConfirm>(QString::fromUtf16(confirmClass));
      component->setG_conn2(conn);
      component->setG_struser2(user);
      ConfirmRefused = false;
      int id = voucherId;
      if (!answerTrue(component->ExecSplConfirm(id, loginRef))) {
        // The flag tells DoAudition that the component refused, so that it supplies a text; no
        // reason is written to the business data here.
        ConfirmRefused = true;
        return false;
      }
      db::executeText(conn, borrowUpdate, decision);
      // The component's consent decides for these kinds, so an update that reports 0 rows is not a
      // refusal. The row must still exist, since the version read below fails without it.
      countDecides = false;
    } else {
      n = db::executeText(
          conn,
          QStringLiteral("update ") + d.maintbl +
              QStringLiteral(" set iverifystate=2 ,cState=1, cverfier=@user, cHandleDate=@date where ") + d.mainkey +
              QStringLiteral(" =@id"),
          decision);
    }
    if (countDecides && n <= 0) {
      const QString text = flowText(kNothingChangedKey, language());
      bizData.SetValue(QStringLiteral("errMsg"), text);
      throw hostapi::HookError(text);
    }
    // Read after the updates, since writing the row changes its version. DoAudition returns the
    // new text to the engine under "Kots".
    db::Recordset stamp =
        db::openText(conn,
                     QStringLiteral("select ") + QLatin1String(kKotsText) + QStringLiteral(" as ufts from ") +
                         d.maintbl + QStringLiteral(" where ") + d.mainkey + QStringLiteral(" =@id"),
                     idOnly);
    if (stamp.State() != db::adStateOpen || stamp.Eof())
      throw hostapi::HookError(flowText(kVoucherChangedKey, language()));
    kots = values::text(stamp.Fields(0).Value());
    TraceStub(QStringLiteral("VerifyVoucherAgree ok"));
    return true;
  } catch (const std::exception& e) {
    bizData.SetValue(kErrmsg, describe(e));
    return false;
  }
}

// Does its test and its change in one statement. A voucher in state 2 goes to -1; a second
// disapproval finds -1 already there, changes 0 rows and is refused with the same text as an
// outdated row version.
bool clsWorkFlowSrv::VerifyVoucherDisagree(db::Connection& conn, const QString& voucherType, int voucherId,
                                           hostapi::KeySet& bizData, const QString& kots) {
  try {
    const VoucherDescriptor d = descriptorOf(voucherType, language());
    const QString closed = CheckVoucherClosed(voucherId, voucherType, conn, language());
    if (!closed.isEmpty()) throw hostapi::HookError(closed);
    const long long n = db::executeText(conn,
                                        QStringLiteral("update ") + d.maintbl +
                                            QStringLiteral(" set iverifystate=-1 where iverifystate<>-1 and ") +
                                            decisionKotsTest(kots) + d.mainkey + QStringLiteral(" =@id"),
                                        decisionValues(voucherId, kots));
    if (n <= 0) throw hostapi::HookError(flowText(kVoucherChangedKey, language()));
    TraceStub(QStringLiteral("VerifyVoucherDisagree ok"));
    return true;
  } catch (const std::exception& e) {
    bizData.SetValue(kErrmsg, describe(e));
    return false;
  }
}

// Returns a voucher by raising its count and leaves iverifystate alone. The count steers the next
// DoSubmit: raised from 0 to 1, it makes that call send a resubmission and lower the count to 0
// again.
bool clsWorkFlowSrv::AddReturnCount(db::Connection& conn, const QString& voucherType, int voucherId,
                                    hostapi::KeySet& bizData, const QString& kots) {
  try {
    const VoucherDescriptor d = descriptorOf(voucherType, language());
    const long long n = db::executeText(conn,
                                        QStringLiteral("update ") + d.maintbl +
                                            QStringLiteral(" set ireturncount=ireturncount+1 where ") +
                                            decisionKotsTest(kots) + d.mainkey + QStringLiteral(" =@id"),
                                        decisionValues(voucherId, kots));
    if (n <= 0) throw hostapi::HookError(flowText(kVoucherChangedKey, language()));
    TraceStub(QStringLiteral("AddReturnCount ok"));
    return true;
  } catch (const std::exception& e) {
    bizData.SetValue(kErrmsg, describe(e));
    return false;
  }
}

}  // namespace flowgate
