#pragma once
// The host's e-business component as the weighing desk uses it: it tells
// the web-shop side what a waybill, or a trade shipped in several parcels,
// weighed. Created by class name for each weighing.

#include "platform/com/object.h"

#include <QList>
#include <QPair>
#include <QString>

#include <memory>

#include "platform/db/fwd.h"

namespace hostapi {

class VelaLogin;
class Business;

inline constexpr char16_t kEBCommonClassName[] = u"clsEBCom.clsEBCommon";

class EBCommon : public com::Object {
 public:
  // Stamps `weight` on the trade whose main waybill is `expressCode` with
  // express company `expressCoId`. Writes on `connection`, inside the
  // caller's transaction; never begins, commits or rolls one back. False,
  // with `error` set, for an express company id that is no whole number;
  // throws db::Error when a statement fails.
  virtual bool UpdateEBExpress(db::Connection& connection, const QString& expressCoId, const QString& expressCode,
                               double weight, QString& error) = 0;
  // The same for a trade shipped in several parcels: `weight` is the sum of
  // its parcels, `mainExpressCode` the waybill of its dispatch note.
  virtual bool BatchUpdateEBExpress(db::Connection& connection, const QString& mainExpressCode,
                                    const QString& expressCoId, double weight, QString& error) = 0;
};

inline constexpr char16_t kCKPrintClassName[] = u"VelaEBizVoucher.clsCKPirnt";

// The waybill print of a trade shipped in several parcels: one label per
// further parcel, for the express company to stick on it.
class CKPrint : public com::Object {
 public:
  // Shows the labels in a print preview, from which the clerk prints them:
  // one label per entry of `subParcels` (the parcel's id "tid_n" and the
  // trade code), each naming the dispatch note `dlid`, the shop and the
  // express company. Nothing is read back.
  virtual void ShowCKPrint(std::shared_ptr<VelaLogin>& login, std::shared_ptr<Business>& business, QString& dlid,
                           QString& shopId, QString& expressCoId, QList<QPair<QString, QString>>& subParcels) = 0;
};

}  // namespace hostapi
