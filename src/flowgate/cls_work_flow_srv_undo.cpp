// Taking an audit decision back.

#include "flowgate/cls_work_flow_srv.h"

#include "flowgate/hook_call.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/values/values.h"
#include "platform/xml/dom.h"

namespace flowgate {

namespace {

// Borrow vouchers by the descriptor's voucher type.
enum class BorrowKind { None, OutIn, Change, Back };

// Expects the descriptor's own spelling, since the comparison is case-sensitive. The six types
// pair up: ZrJCGH003 and ZrJCGH004, for instance, both give Change. Anything else is None and
// takes the plain update paths.
BorrowKind borrowKindOf(const QString& vouchtype) {
  if (vouchtype == QLatin1String("ZrJCGH001") || vouchtype == QLatin1String("ZrJCGH002")) return BorrowKind::OutIn;
  if (vouchtype == QLatin1String("ZrJCGH003") || vouchtype == QLatin1String("ZrJCGH004")) return BorrowKind::Change;
  if (vouchtype == QLatin1String("ZrJCGH005") || vouchtype == QLatin1String("ZrJCGH006")) return BorrowKind::Back;
  return BorrowKind::None;
}

// The last return is a fallback, so a type that is no borrow voucher would also get the in-back
// class. Callers reach this only after borrowKindOf has given something other than None.
const char16_t* confirmClassOfUndo(const QString& vouchtype) {
  if (vouchtype == QLatin1String("ZrJCGH001")) return hostapi::kBorrowOutConfirmClassName;
  if (vouchtype == QLatin1String("ZrJCGH002")) return hostapi::kBorrowInConfirmClassName;
  if (vouchtype == QLatin1String("ZrJCGH003")) return hostapi::kBorrowOutChangeConfirmClassName;
  if (vouchtype == QLatin1String("ZrJCGH004")) return hostapi::kBorrowInChangeConfirmClassName;
  if (vouchtype == QLatin1String("ZrJCGH005")) return hostapi::kBorrowOutBackConfirmClassName;
  return hostapi::kBorrowInBackConfirmClassName;
}

// A change or return component's answer: only a false answer refuses (a
// null one does not).
bool refusedByComponent(const QVariant& answer) { return answer.isValid() && !answer.isNull() && !answer.toBool(); }

const QString kErrMsgKey = QStringLiteral("errMsg");

}  // namespace

// Puts a decided voucher back to iverifystate 1. The current state picks the branch: "2" takes an
// approval back, "-1" a disapproval, and each then splits by voucher type. In any other state no
// statement or component runs and the result is false with errMsg untouched. On success keyData
// carries the voucher's new row version. Exceptions do not leave the method: they end as false
// with the text in errMsg.
bool clsWorkFlowSrv::UndoAudition(QString& keyData, QString& auditAction, QString& bizData,
                                  std::shared_ptr<hostapi::WorkflowCallContext>& calledCtx, QString& errMsg) {
  (void)auditAction;
  debugOut(hookDebugPrefix() + QStringLiteral("Enter UndoAudition"));
  beginCall();
  // A refusal belongs to the call it happened in.
  ConfirmRefused = false;
  // Declared outside the try so that the handler can still write messages into it. It stays null
  // when reading the voucher key fails, and bizData is then left as it came.
  std::shared_ptr<hostapi::KeySet> biz;
  try {
    // The names are bound to a local copy of the result, so kots can be overwritten further down
    // with the new row version. Nothing has logged in yet, so a bad voucher id is reported in the
    // language set before this call.
    auto [keys, id, voucherType, kots] = readCallVoucher(keyData, language());
    biz = loadKeySet(hostapi::kBizDataSetClassName, bizData);
    m_sVoucherType = voucherType;

    // Logging in also sets the session's language region, which the message texts below follow. It
    // therefore comes before the first of them is fetched.
    std::shared_ptr<hostapi::WorkflowLogin> login = loginForCallSubsystem(calledCtx.get(), session_);
    db::Connection conn = requestConnection();
    // Throws for an unknown type. Table, view and key names joined into the statements below come
    // from its fixed table, while the id is bound as a parameter.
    const VoucherDescriptor d = descriptorOf(voucherType, language());
    const db::BoundValues idOnly{{QStringLiteral("@id"), id}};

    db::Recordset head = db::openText(
        conn,
        QStringLiteral("select * from ") + d.mainview + QStringLiteral(" where ") + d.mainkey + QStringLiteral("=@id"),
        idOnly);
    // A voucher that can't be found is reported as changed. The message goes into biz before the
    // throw because the handler writes biz out to bizData.
    if (head.State() != db::adStateOpen || head.Eof()) {
      errMsg = flowText(kVoucherChangedKey, language());
      biz->SetValue(kErrMsgKey, errMsg);
      throw hostapi::HookError(errMsg);
    }
    const QString state = values::text(head.Fields(QStringLiteral("iverifystate")).Value());
    xml::DomDocument row;
    // The row has to be saved while the recordset is still open. The copy is handed back as
    // domHead if the undo is stopped by an incoming message.
    head.Save(row);
    head.Close();

    // Works on d.vouchtype, not on the caller's text: the descriptor lookup ignores case, so
    // "zrjcgh001" arrives here as "ZrJCGH001" and matches.
    const BorrowKind borrow = borrowKindOf(d.vouchtype);
    // Shared by the branches that let a component undo its part first and then reset the head row:
    // change and return vouchers when approved, change vouchers when disapproved.
    const QString undoBorrow = QStringLiteral("update ") + d.maintbl +
                               QStringLiteral(" set iStatus=1 ,iverifystate=1, cHandler='', dVeriDate=NULL where ") +
                               d.mainkey + QStringLiteral(" =@id");
    // Rows changed by the deciding statement. Zero after a branch has run is turned into an error
    // below.
    long long count = 0;
    bool undone = false;
    if (state == QLatin1String("2")) {
      // errMsg is read as input here: a message already present on entry stops an approval from
      // being taken back, and the voucher's row is returned with it.
      if (!errMsg.isEmpty()) {
        biz->SetValue(kErrMsgKey, errMsg);
        biz->SetValue(QStringLiteral("domHead"), row.xml());
        throw hostapi::HookError(errMsg);
      }
      if (d.vouchtype == QLatin1String("FC03Rb153")) {
        db::executeText(conn,
                        QStringLiteral("update ZrWq_PO_QuoteMain set iverifystate=1,cState=0 ,cVerifier ='' where ") +
                            d.mainkey + QStringLiteral(" =@id"),
                        idOnly);
        // Detail lines are tied to their head by cCode, not by the id, so the flag is cleared
        // through a join. The counts of this statement and the one before are dropped; only the
        // head update that follows decides whether something changed.
        db::executeText(conn,
                        QStringLiteral("update t2 Set t2.cFlag= 0 From  ZrWq_PO_QuoteMain t1 ,ZrWq_PO_QuoteDetails t2 "
                                       "Where t1.cCode = t2.cCode and t1.") +
                            d.mainkey + QStringLiteral(" =@id"),
                        idOnly);
        count =
            db::executeText(conn,
                            QStringLiteral("update ") + d.maintbl +
                                QStringLiteral(" set iverifystate=1, cverfier='',CHandler='',cHandleDate=null where ") +
                                d.mainkey + QStringLiteral(" =@id"),
                            idOnly);
      } else if (borrow == BorrowKind::OutIn) {
        auto component = com::create<hostapi::BorrowConfirm>(QString::fromUtf16(confirmClassOfUndo(d.vouchtype)));
        int voucherId = id;
        QString refusal;
        // Here the component does the whole undo and no update is issued, so count is set to 1 in
        // place of a row count. A refusal with a text is thrown with that text. One without a text
        // leaves count at 0 and ends in the general "nothing changed" error.
        if (answerTrue(component->ExecSplCancelConfirm(conn, voucherId, refusal))) {
          count = 1;
        } else if (!refusal.isEmpty()) {
          throw hostapi::HookError(refusal);
        }
      } else if (borrow != BorrowKind::None) {
        auto component = com::create<hostapi::BorrowConfirm>(QString::fromUtf16(confirmClassOfUndo(d.vouchtype)));
        component->setG_conn2(conn);
        ConfirmRefused = false;
        int voucherId = id;
        // The component must agree before the head row is reset. A refusal returns at once, so the
        // update, the notification and the new row version are skipped. ConfirmRefused tells this
        // outcome from an exception, which also gives false.
        if (refusedByComponent(component->ExecSplCancelConfirm(voucherId, login))) {
          ConfirmRefused = true;
          errMsg = flowText(kConfirmNotTakenBackKey, language());
          biz->SetValue(kErrMsgKey, errMsg);
          return false;
        }
        count = db::executeText(conn, undoBorrow, idOnly);
      } else {
        count = db::executeText(
            conn,
            QStringLiteral("update ") + d.maintbl +
                QStringLiteral(" set iverifystate=1,cverfier='', cState=0, CHandler='',cHandleDate=null "
                               "where ") +
                d.mainkey + QStringLiteral(" =@id"),
            idOnly);
      }
      undone = true;
    } else if (state == QLatin1String("-1")) {
      if (d.vouchtype == QLatin1String("FC03Rb153")) {
        count = db::executeText(conn,
                                QStringLiteral("update ") + d.maintbl +
                                    QStringLiteral(" set iverifystate=1, CHandler='',cHandleDate=NULL where ") +
                                    d.mainkey + QStringLiteral(" =@id"),
                                idOnly);
      } else if (borrow == BorrowKind::OutIn || borrow == BorrowKind::Back) {
        // Out, in and return vouchers need no component when a disapproval is taken back;
        // resetting the head row is enough. Change vouchers do call theirs, in the next branch.
        count =
            db::executeText(conn,
                            QStringLiteral("update ") + d.maintbl +
                                QStringLiteral(" set iverifystate=1,iStatus=1 ,  cHandler='', dVeriDate=NULL where ") +
                                d.mainkey + QStringLiteral(" =@id"),
                            idOnly);
      } else if (borrow == BorrowKind::Change) {
        auto component = com::create<hostapi::BorrowConfirm>(QString::fromUtf16(confirmClassOfUndo(d.vouchtype)));
        component->setG_conn2(conn);
        ConfirmRefused = false;
        int voucherId = id;
        if (refusedByComponent(component->ExecSplCancelConfirm(voucherId))) {
          ConfirmRefused = true;
          return false;
        }
        count = db::executeText(conn, undoBorrow, idOnly);
      } else {
        count =
            db::executeText(conn,
                            QStringLiteral("update ") + d.maintbl +
                                QStringLiteral(" set iverifystate=1,cState=1, CHandler='',cHandleDate=NULL where ") +
                                d.mainkey + QStringLiteral(" =@id"),
                            idOnly);
      }
      undone = true;
    }

    bool result = false;
    if (undone) {
      // Checked before the notification, so none goes out for a voucher that no statement touched.
      if (count <= 0) throw hostapi::HookError(flowText(kNothingChangedKey, language()));
      const QString idText = QString::number(id);
      debugOut(hookDebugPrefix() + QStringLiteral("UndoAudition NotifySrvSend(cardnumber=") + d.vouchtype +
               QStringLiteral("; numtype=") + d.vouchtype + QStringLiteral(".UnAudit; VoucherId=") + idText +
               QLatin1Char(')'));
      SendAuditNotify(d.vouchtype, d.vouchtype + QStringLiteral(".UnAudit"), idText, login);
      // The update has given the row a new version, so it is read again. Without this the caller
      // would go on holding the version from before the undo.
      db::Recordset stamp =
          db::openText(conn,
                       QStringLiteral("select ") + QLatin1String(kKotsText) + QStringLiteral(" as kots from ") +
                           d.maintbl + QStringLiteral(" where ") + d.mainkey + QStringLiteral(" =@id"),
                       idOnly);
      if (stamp.State() != db::adStateOpen || stamp.Eof())
        throw hostapi::HookError(flowText(kVoucherChangedKey, language()));
      kots = values::text(stamp.Fields(0).Value());
      result = true;
    }
    // Also runs when nothing was undone. With state "1", for example, the key set gets back the
    // same Kots it came with and the result is false.
    keys->SetValue(QStringLiteral("Kots"), kots);
    keyData = keys->Text();
    bizData = biz->Text();
    return result;
  } catch (const std::exception& e) {
    errMsg = describe(e);
    // Values set in biz before the throw, such as domHead, reach the caller through this write.
    if (biz) {
      biz->SetValue(QStringLiteral("errmsg"), errMsg);
      bizData = biz->Text();
    }
    return false;
  }
}

}  // namespace flowgate
