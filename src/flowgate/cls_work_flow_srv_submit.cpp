// Submission and withdrawal.

#include "flowgate/cls_work_flow_srv.h"

#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/values/values.h"

#include <cmath>

namespace flowgate {

namespace {

// The row-version test of a statement: the text the engine read, bound.
QString submitKotsTest() { return QLatin1String(kKotsText) + QStringLiteral("=@kots"); }

// Binds @kots even when it is empty, because submitKotsTest is a fixed part of the statements that
// use these values. An empty text is therefore compared like any other, unlike in the audit
// decisions.
db::BoundValues submitValues(int id, const QString& kots) {
  return {{QStringLiteral("@kots"), kots}, {QStringLiteral("@id"), id}};
}

}  // namespace

// Takes one of two routes by the voucher's return count: a returned voucher goes out as a
// resubmission, another as a first application. There is no try block, so errors pass through to
// the engine, while refusals come back as false.
bool clsWorkFlowSrv::DoSubmit(QString& bizObjectID, QString& eventID, QString& VoucherId, com::ObjectPtr& context,
                              com::ObjectPtr& callerCtx, QString& m_kots, QVariant& isWfcontrolled, QString& strErr,
                              com::ObjectPtr& login, QString& cbilltype) {
  (void)context;
  (void)isWfcontrolled;
  (void)login;
  (void)cbilltype;
  // Handed no login of its own: its texts are in the default language.
  beginCall();
  auto proxy = com::create<hostapi::AuditServiceProxy>(QString::fromUtf16(hostapi::kAuditProxyClassName));
  db::Connection conn = requestConnection();
  const VoucherDescriptor d = descriptorOf(bizObjectID, language());
  const int id = voucherIdOf(VoucherId, language());

  db::Recordset rs = db::openText(conn,
                                  QStringLiteral("select ireturncount,") + d.ccode + QStringLiteral(" from ") +
                                      d.maintbl + QStringLiteral(" where ") + submitKotsTest() +
                                      QStringLiteral(" and ") + d.mainkey + QStringLiteral("=@id"),
                                  submitValues(id, m_kots));
  if (rs.State() != db::adStateOpen || rs.Eof()) {
    strErr = flowText(kVoucherChangedKey, language());
    return false;
  }
  const QVariant count = rs.Fields(0).Value();
  // A null count means the voucher was never returned and reads as 0.
  const long returnCount = count.isNull() ? 0 : std::lround(count.toDouble());
  const QString code = values::text(rs.Fields(1).Value());
  rs.Close();

  // Each resubmission takes one off the count. A voucher returned twice has 2, goes to 1 here, and
  // takes this route once more before a submission counts as a first application. iverifystate is
  // not touched.
  if (returnCount != 0) {
    if (!answerTrue(
            proxy->SubmitRejectedMessage(bizObjectID, eventID, VoucherId, bizObjectID, code, callerCtx, strErr)))
      return false;
    const long long n = db::executeText(
        conn,
        QStringLiteral("update ") + d.maintbl + QStringLiteral(" set ireturncount=ireturncount-1 where ") +
            submitKotsTest() + QStringLiteral(" and ") + d.mainkey + QStringLiteral("=@id"),
        submitValues(id, m_kots));
    if (n <= 0) {
      strErr = flowText(kVoucherChangedKey, language());
      return false;
    }
    TraceStub(QStringLiteral("DoSubmit succeeded"));
    return true;
  }

  // The row count is judged only after the proxy has answered. If the proxy reports the voucher as
  // not controlled, the count of the next update replaces it.
  long long n = db::executeText(conn,
                                QStringLiteral("update ") + d.maintbl + QStringLiteral(" set iverifystate=1 where ") +
                                    submitKotsTest() + QStringLiteral(" and ") + d.mainkey + QStringLiteral("=@id"),
                                submitValues(id, m_kots));
  bool controlled = false;
  if (!answerTrue(proxy->SubmitApplicationMessage_2(bizObjectID, eventID, VoucherId, callerCtx, controlled, strErr)))
    return false;
  // controlled is filled by the proxy. A voucher outside workflow control goes back from state 1
  // to 0. This statement has no row-version test because the update above has already written the
  // row, and m_kots is from before that.
  if (!controlled) {
    n = db::executeText(conn,
                        QStringLiteral("update ") + d.maintbl +
                            QStringLiteral(" set iverifystate=0,iswfcontrolled=0 where  ") + d.mainkey +
                            QStringLiteral("=@id"),
                        {{QStringLiteral("@id"), id}});
  }
  if (n <= 0) {
    strErr = flowText(kVoucherChangedKey, language());
    return false;
  }
  TraceStub(QStringLiteral("DoSubmit succeeded"));
  return true;
}

// Withdraws in the order check, revoke, reset: the voucher must still have the row version the
// engine read, the proxy must agree to the revocation, and only then are the voucher's own columns
// reset.
bool clsWorkFlowSrv::UndoSubmit(QString& bizObjectID, QString& eventID, QString& VoucherId, QString& VoucherType,
                                com::ObjectPtr& callerCtx, QString& m_kots, QVariant& isWfcontrolled, QString& strErr,
                                QString& cVoucherCode, com::ObjectPtr& login) {
  (void)isWfcontrolled;
  (void)login;
  // Handed no login of its own: its texts are in the default language.
  beginCall();
  try {
    const VoucherDescriptor d = descriptorOf(VoucherType, language());
    auto proxy = com::create<hostapi::AuditServiceProxy>(QString::fromUtf16(hostapi::kAuditProxyClassName));
    db::Connection conn = requestConnection();
    const int id = voucherIdOf(VoucherId, language());

    db::Recordset rs = db::openText(
        conn,
        QStringLiteral("select Kots,isnull(iswfcontrolled,N'') as iswfcontrolled,isnull(iverifystate,N'') as "
                       "iverifystate from ") +
            d.maintbl + QStringLiteral(" where ") + submitKotsTest() + QStringLiteral(" and ") + d.mainkey +
            QStringLiteral("=@id"),
        submitValues(id, m_kots));
    if (rs.State() != db::adStateOpen || rs.Eof()) {
      strErr = flowText(kVoucherChangedKey, language());
      return false;
    }
    // Both conditions must hold to refuse. An approved voucher (2) with iswfcontrolled 0 can still
    // be withdrawn, and so can a controlled one that is still in state 1.
    const bool approvedUnderControl = wholeValue(rs.Fields(QStringLiteral("iswfcontrolled")).Value()) == 1 &&
                                      wholeValue(rs.Fields(QStringLiteral("iverifystate")).Value()) == 2;
    rs.Close();
    if (approvedUnderControl) {
      strErr = flowText(kApprovedUnderControlKey, language());
      return false;
    }
    if (!answerTrue(proxy->RevokeAudition(bizObjectID, eventID, VoucherId, VoucherType, cVoucherCode, QString(),
                                          callerCtx, strErr)))
      return false;
    // Setting the return count to 0 along with the state makes the next DoSubmit treat the voucher
    // as a first application, even if it had been returned before.
    const long long n = db::executeText(conn,
                                        QStringLiteral("update ") + d.maintbl +
                                            QStringLiteral(" set iverifystate=0,ireturncount=0 where ") + d.mainkey +
                                            QStringLiteral("=@id"),
                                        {{QStringLiteral("@id"), id}});
    if (n <= 0) {
      strErr = flowText(kNothingChangedKey, language());
      return false;
    }
    TraceStub(QStringLiteral("UndoSubmit succeeded"));
    return true;
  } catch (const std::exception& e) {
    strErr = describe(e);
    return false;
  }
}

}  // namespace flowgate
