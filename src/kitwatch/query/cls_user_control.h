#pragma once
// The outlook's call-backs of the host filter: before the filter's dialog
// shows, the production plan's items are marked as the outlook's own, which
// it turns into terms of the order list itself; the OK of the dialog is
// taken as it is.

#include "hostapi/filter.h"

namespace kitwatch {

class clsUserControl final : public hostapi::FilterCallBack {
 public:
  QVariant CallBack_FilterInit(hostapi::FilterSrv& objFilter) override;
  QVariant CallBack_FilterClick(hostapi::FilterSrv& objFilter, bool& Cancel) override;
  QString iType;  // read and written by no one; kept for the host
};

}  // namespace kitwatch
