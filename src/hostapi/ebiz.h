#pragma once
// The host's e-business component as the weighing desk uses it: it tells
// the web-shop side what a waybill, or a trade shipped in several parcels,
// weighed. Created by class name for each weighing.

#include "platform/com/object.h"

#include <QString>

namespace db { class Connection; }

namespace hostapi {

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

}  // namespace hostapi
