/*
 * Sets a flag on three fixed filter keys at the start and leaves Cancel untouched on a click; both
 * call-backs answer an empty QVariant.
 */
#include "kitwatch/query/cls_user_control.h"

namespace kitwatch {

QVariant clsUserControl::CallBack_FilterInit(hostapi::FilterSrv& objFilter) {
  for (const char* key : {"zr_rb_product_plans.clinecode", "zr_rb_product_plan.borderstate", "Ps.dplanstartdate"})
    objFilter.SetItemFlag(QLatin1String(key), true);
  return QVariant();
}

QVariant clsUserControl::CallBack_FilterClick(hostapi::FilterSrv& /*objFilter*/, bool& /*Cancel*/) {
  return QVariant();
}

}  // namespace kitwatch
