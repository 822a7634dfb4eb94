#pragma once
// The order filter's call-back: the host's general filter calls it before its
// dialog shows, and it presets the items of the workbench's own filters.

#include "hostapi/filter.h"

#include <QString>
#include <QVariant>

namespace issuedesk {

struct Session;

// The filters of the issue workbench that the call-back prepares: heads and
// component lines of production orders, heads of outsourcing orders.
inline constexpr char16_t kFilterHeadProduction[] = u"ST[__]按单发料父项过滤条件";
inline constexpr char16_t kFilterBodyProduction[] = u"ST[__]按单发料过滤条件";
inline constexpr char16_t kFilterHeadOutsourcing[] = u"ST[__]按单发料委外父项过滤条件";

class clsFilterCallBack final : public hostapi::FilterCallBack {
 public:
  // The call-back of the session whose system object it reads.
  explicit clsFilterCallBack(const Session& session) : session_(session) {}

  // The filter name of the call in progress; kept for the host, read by no one here.
  QString ReportName() const { return reportName_; }
  void setReportName(const QString& name) { reportName_ = name; }

  // Flags "creatvouchstyle" on every filter. On the workbench's own filters
  // it also offers the order kinds "0,1,3,4,5,6,10" on "isotype" / "sotype"
  // and, when the account's option "IsRedComplement" is "y", presets "ball"
  // to "是". The option is read through the session's system object. Errors
  // of the filter or the system object reach the caller. Always Empty.
  QVariant CallBack_FilterInit(hostapi::FilterSrv& objFilter) override;

 private:
  const Session& session_;
  QString reportName_;
};

}  // namespace issuedesk
