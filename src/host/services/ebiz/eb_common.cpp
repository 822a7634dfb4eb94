/*
 * Stamps a weight and the database server's time on the trades of one express company and waybill
 * code, and registers the component classes. Both update methods end in the same statement, and
 * failures found here come back as false with the reason in the error text.
 */
#include "host/services/ebiz/eb_common.h"

#include "host/services/ebiz/barcode_co.h"
#include "host/services/ebiz/ck_print.h"

#include "platform/db/text_command.h"
#include "platform/values/values.h"

namespace host::ebiz {

namespace {

// The trade shipped under `expressCode` by the express company gets the weight.
bool stampTradeWeight(db::Connection& connection, const QString& expressCoId, const QString& expressCode, double weight,
                      QString& error) {
  error.clear();
  // The id is bound as a number, so text such as "12a" is turned away here before any SQL runs.
  const std::optional<qlonglong> company = values::wholeId(expressCoId);
  if (!company) {
    error = QStringLiteral("The express company id \"%1\" is not a whole number.").arg(expressCoId);
    return false;
  }
  const long long stamped =
      db::executeText(connection,
                      QStringLiteral("update EB_Trade set fWeighedWeight = @weight, dWeighedTime = getdate() "
                                     "where cExpressCode = @code and cExpressCoID = @company"),
                      {{QStringLiteral("@weight"), weight},
                       {QStringLiteral("@code"), expressCode},
                       {QStringLiteral("@company"), *company}});
  // Only a count of zero fails: when several trades share the waybill, each of them gets the full
  // weight.
  if (stamped == 0) {
    error = QStringLiteral("No trade is shipped under waybill %1.").arg(expressCode);
    return false;
  }
  return true;
}

}  // namespace

bool EBCommon::UpdateEBExpress(db::Connection& connection, const QString& expressCoId, const QString& expressCode,
                               double weight, QString& error) {
  return stampTradeWeight(connection, expressCoId, expressCode, weight, error);
}

bool EBCommon::BatchUpdateEBExpress(db::Connection& connection, const QString& mainExpressCode,
                                    const QString& expressCoId, double weight, QString& error) {
  // The main waybill code comes before the company here, the reverse of UpdateEBExpress, so the
  // two strings are swapped for the shared helper.
  return stampTradeWeight(connection, expressCoId, mainExpressCode, weight, error);
}

void registerEBClasses() {
  const QString name = QString::fromUtf16(hostapi::kEBCommonClassName);
  com::registerClassOnce(name, [] { return std::make_shared<EBCommon>(); });
  const QString barcode = QString::fromUtf16(hostapi::kBarCodeCOClassName);
  // The factory builds a new object at each call, so two of them share neither login nor
  // connection.
  com::registerClassOnce(barcode, [] { return std::make_shared<BarCodeCO>(); });
  const QString print = QString::fromUtf16(hostapi::kCKPrintClassName);
  com::registerClassOnce(print, [] { return std::make_shared<CKPrint>(); });
}

}  // namespace host::ebiz
