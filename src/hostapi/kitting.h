#pragma once
// The kitting service: shares the free stock of the ticked component lines
// among the ticked order heads in the order of the priority the clerk typed
// into each head (`yxj`), and answers how many kits each head can issue.
//
// The refer form creates a new service each time the clerk kits, by class id,
// and hands it the heads, the quoted lists of component keys and item codes,
// its refer object, itself (as KittingForm) and its mode.

#include "platform/com/dictionary.h"
#include "platform/com/object.h"

#include <QString>
#include <QStringList>

#include "platform/db/fwd.h"

namespace hostapi {

class ReferObject;

inline constexpr char16_t kKittingServiceClassName[] = u"{28E3B020-E29D-4EA4-BEE2-003BF2A28AFE}";

// What the service asks of the refer form that calls it.
class KittingForm {
 public:
  virtual ~KittingForm() = default;
  // The codes of the issue warehouses the clerk accepted; stock elsewhere is
  // not offered. Empty: no warehouse, so nothing can be kitted.
  virtual QStringList AcceptedWarehouses() const = 0;
};

class KittingService : public com::Object {
 public:
  // `priorities`: the ticked head rows with their head key (`modid` for
  // production orders, `modetailsid` for outsourcing orders) and `yxj`;
  // heads are served in ascending `yxj` taken as a number, whatever order the
  // recordset is in. `bodyKeys` / `invCodes`: the ticked component lines' keys
  // and item codes as quoted in-lists (N'..' or '..', joined by ","); a list
  // that is not one throws std::invalid_argument and nothing is computed.
  // Answers head key (text) -> kit count for every head that has a ticked
  // line following the kit count; other heads are left out (they keep their
  // kit count). Throws db::Error when the account cannot be read.
  //
  // Production orders: modes 0 and 2.
  virtual com::Dictionary KitByPriorityMo(db::Recordset& priorities, QString& bodyKeys, ReferObject& refer,
                                          KittingForm& form, int& mode, QString& invCodes) = 0;
  // Outsourcing orders: modes 1 and 3.
  virtual com::Dictionary KitByPriorityOm(db::Recordset& priorities, QString& bodyKeys, ReferObject& refer,
                                          KittingForm& form, int& mode, QString& invCodes) = 0;
};

}  // namespace hostapi
