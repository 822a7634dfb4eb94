#pragma once
// The host's e-business component (hostapi/ebiz.h): what a weighing tells
// the web-shop side is stamped on the trade itself, in fWeighedWeight and
// dWeighedTime, on the caller's connection and inside its transaction.

#include "hostapi/ebiz.h"

namespace host::ebiz {

class EBCommon final : public hostapi::EBCommon {
 public:
  bool UpdateEBExpress(db::Connection& connection, const QString& expressCoId, const QString& expressCode,
                       double weight, QString& error) override;
  bool BatchUpdateEBExpress(db::Connection& connection, const QString& mainExpressCode, const QString& expressCoId,
                            double weight, QString& error) override;
};

// Registers clsEBCom.clsEBCommon, KoBarCodeCO.BarCodeCO and
// VelaEBizVoucher.clsCKPirnt.
void registerEBClasses();

}  // namespace host::ebiz
