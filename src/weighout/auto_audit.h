#pragma once
// The automatic audit of the sales out-vouchers of weighed parcels: the
// desk's timer works the audit queue off, one run at a time, while the
// clerk goes on scanning.

#include "weighout/parcel_weighing.h"

#include "platform/db/connection.h"

#include <QString>

#include <functional>
#include <memory>

namespace hostapi {
class VoucherCO;
class HostHelper;
}  // namespace hostapi
namespace xml {
class DomDocument;
}

namespace weighout {

// The action an audit's log row records.
inline constexpr char kAuditAction[] = "称重自动审核出库单";

class AutoAudit {
 public:
  // Its texts and boxes are the desk's `context` (kept by reference: the
  // desk's session outlives its audit).
  AutoAudit(DeskState& state, db::Connection connection, std::shared_ptr<hostapi::VoucherCO> voucherCO,
            bool autoOutAfterWeight, const modsvc::ComponentContext& context);

  // One timer tick: after `yield` (the event loop's turn), a run over the
  // waybills queued when it began, unless a run or a weighing's
  // transaction is under way. Entries queued during the run wait for the
  // next tick.
  void tick(const std::function<void()>& yield = {});

  // The lines of the sales out-vouchers of a waybill as a list document.
  xml::DomDocument LoadOutVoucherDom(const QString& waybill);

 private:
  void auditOne(const QString& waybill, QString& log);
  void recordLog(const QString& waybill, const QString& log);

  DeskState& s_;
  db::Connection conn_;
  std::shared_ptr<hostapi::VoucherCO> voucherCO_;
  bool autoOut_;
  const modsvc::ComponentContext& context_;
};

// Appends a line (local time "yyyy-MM-dd HH:mm:ss", a blank, the text) to
// Weighout.log in the program folder; a file past 2097152 bytes is started
// afresh. Failures are silent.
void WriteLog(const QString& text);

}  // namespace weighout
