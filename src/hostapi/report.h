#pragma once
// The host's report engine ("KoPallasReport.Report"): opens one of the
// host's reports under the condition of a filter the caller filled, in a
// window of the portal.

#include "platform/com/object.h"

#include <QString>

#include <memory>

namespace hostapi {

class FilterSrv;
class VelaLogin;

inline constexpr char16_t kPallasReportClassName[] = u"KoPallasReport.Report";

class PallasReport : public com::Object {
 public:
  // Shows the report `name` of sub-system `subsysId` for the login, its rows
  // limited by the filter's SQL text (all rows when the filter has none).
  // The filter comes back as the report leaves it; `flag` is the caller's
  // and kept. Throws com::Error naming the report when the host has no
  // report of that name, and when the login or the filter is missing.
  virtual void OpenReport(const QString& name, std::shared_ptr<VelaLogin> login, const QString& subsysId,
                          std::shared_ptr<FilterSrv>& filter, bool& flag) = 0;
};

}  // namespace hostapi
