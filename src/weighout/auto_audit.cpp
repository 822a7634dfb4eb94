/*
 * Audits the outbound vouchers of queued waybills from a periodic tick. Each tick takes the
 * waybills in the shared DeskState queue, loads each one's voucher lines as a document, and has
 * the host's VoucherCO assign positions and then verify. What the verification reports goes to the
 * EB_ErrLog table, and to either a message box or the log file.
 */
#include "weighout/auto_audit.h"

#include "weighout/desk_texts.h"

#include "hostapi/host_helper.h"
#include "hostapi/services.h"
#include "hostapi/voucher_co.h"

#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/sys/files.h"
#include "platform/xml/dom.h"

#include <QDateTime>

namespace weighout {

void WriteLog(const QString& text) {
  try {
    sys::appendTextCapped(sys::programFile(QStringLiteral("Weighout.log")),
                          QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
                              QLatin1Char(' ') + text + QStringLiteral("\r\n"));
  } catch (const std::exception&) {
    // A log line that cannot be written is not worth stopping the desk for.
  }
}

AutoAudit::AutoAudit(DeskState& state, db::Connection connection, std::shared_ptr<hostapi::VoucherCO> voucherCO,
                     bool autoOutAfterWeight, const modsvc::ComponentContext& context)
    : s_(state),
      conn_(std::move(connection)),
      voucherCO_(std::move(voucherCO)),
      autoOut_(autoOutAfterWeight),
      context_(context) {}

xml::DomDocument AutoAudit::LoadOutVoucherDom(const QString& waybill) {
  db::Recordset rs = db::openText(
      conn_,
      QStringLiteral("select a.id,autoid,ccode,cwhcode,iswfcontrolled,cinvcode,iquantity,inum,iinvexchrate from "
                     "rdrecord32   a  inner join rdrecords32 b   on a.ID=b.ID where cebexpresscode = @code order by "
                     "a.id, autoid"),
      {{QStringLiteral("@code"), waybill}});
  xml::DomDocument doc = hostapi::hostHelper().RecordsetToDom(rs);
  rs.Close();
  return doc;
}

// The time is the database server's, while WriteLog stamps the desk's own clock, so the two
// records of one event can differ.
void AutoAudit::recordLog(const QString& waybill, const QString& log) {
  db::executeText(conn_,
                  QStringLiteral(" insert into EB_ErrLog (tid, cErrLog, cAction, time) values(@tid, @log, @action , "
                                 "getdate())"),
                  {{QStringLiteral("@tid"), waybill},
                   {QStringLiteral("@log"), log},
                   {QStringLiteral("@action"), QString::fromUtf8(kAuditAction)}});
}

void AutoAudit::auditOne(const QString& waybill, QString& log) {
  xml::DomDocument doc = LoadOutVoucherDom(waybill);
  QString positionLog;
  log.clear();
  // Positions are assigned first because the verification works on the same document.
  voucherCO_->AutoBatchPos(QStringLiteral("32"), doc, positionLog);
  xml::DomDocument check;
  voucherCO_->AutoVerifyForEBWeighting(QStringLiteral("32"), doc, log, check);
  // An empty log means the verification had nothing to report, so the position log is dropped as
  // well.
  if (log.isEmpty()) return;
  const QString checkXml = check.xml();
  // Both marks must be present for a shortage: a data row and the zero-stock attribute. Only this
  // case interrupts the clerk with a box.
  if (checkXml.contains(QLatin1String("z:row")) && checkXml.contains(QLatin1String("zeroout okonly="))) {
    log += context_.text(kShortageKey);
    context_.message(log, 0);
    recordLog(waybill, log);
    return;
  }
  // A log of nothing but line breaks counts as empty and is not recorded.
  log.remove(QStringLiteral("\r\n"));
  if (log.isEmpty()) return;
  WriteLog(QStringLiteral("自动指定货位日志：") + positionLog);
  WriteLog(QStringLiteral("自动审核单据日志：") + log);
  recordLog(waybill, log);
}

void AutoAudit::tick(const std::function<void()>& yield) {
  if (yield) yield();
  // Nothing is lost by leaving here: the queue is untouched and a later tick takes it up.
  if (s_.bAuditBusy || s_.bTransactionOpen) return;
  s_.bAuditBusy = true;
  // The loop runs over a copy because it removes entries from the queue itself. Waybills queued
  // meanwhile wait for the next tick.
  const QStringList keys = s_.dicAuditQueue;
  for (const QString& key : keys) {
    const QString waybill = key;
    QString log;
    try {
      if (autoOut_) auditOne(waybill, log);
      // With automatic output off, waybills are still taken off the queue, just without an audit.
      s_.dicAuditQueue.removeOne(key);
    } catch (const std::runtime_error& e) {
      // The failed waybill is dropped too, so it does not fail again on every tick. The pass ends
      // here, and the waybills behind it stay queued.
      s_.dicAuditQueue.removeOne(key);
      context_.message(context_.text(kAuditFailedKey, {key, waybill, QString::fromUtf8(e.what()), log}), 0);
      s_.bAuditBusy = false;
      return;
    }
  }
  s_.bAuditBusy = false;
}

}  // namespace weighout
