/*
 * Builds the three demo column sets from literals, with no database access. Column names are
 * lower-case and include attributes that the panel's rules read from a task line, such as
 * iquantity, fscanqty and cunitname, so a rename has to keep both sides alike.
 */
#include "scanpane/demo/demo_column_sets.h"

namespace scanpane {

std::vector<hostapi::DemoColumnSet> demoColumnSets() {
  using Column = hostapi::DemoColumn;
  // The task and detail sets both carry taskguid, the key that ties a scanned code to its task
  // line; the error set has none.
  return {
      {QStringLiteral("BarTaskList"),
       QStringLiteral("扫描任务"),
       {Column{"cinvcode", "存货编码", 100}, Column{"cinvname", "存货名称", 130}, Column{"cinvstd", "规格型号", 90},
        Column{"cunitname", "计量单位", 60}, Column{"cbatch", "批号", 80}, Column{"cposition", "货位", 80},
        Column{"iquantity", "任务数量", 85, true, true}, Column{"fscanqty", "已扫数量", 85, true, true},
        Column{"taskguid", "任务标识", 80, false}}},
      {QStringLiteral("BarDetailList"),
       QStringLiteral("扫描明细"),
       {Column{"barcode", "条码", 140}, Column{"cinvcode", "存货编码", 100}, Column{"cinvname", "存货名称", 130},
        Column{"cbatch", "批号", 80}, Column{"cposition", "货位", 80}, Column{"iquantity", "数量", 85, true, true},
        Column{"dmaketime", "扫描时间", 140}, Column{"taskguid", "任务标识", 80, false}}},
      {QStringLiteral("BarErrList"),
       QStringLiteral("扫描错误"),
       {Column{"barcode", "条码", 140}, Column{"cinvcode", "存货编码", 100}, Column{"cmemo", "错误原因", 360}}},
  };
}

}  // namespace scanpane
