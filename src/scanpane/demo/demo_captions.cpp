/*
 * Returns the demo's fixed caption table, each row giving one text in simplified Chinese,
 * traditional Chinese and English; the simplified texts are titles that demoColumnSets also uses.
 */
#include "scanpane/demo/demo_captions.h"

namespace scanpane {

std::vector<hostapi::DemoCaption> demoCaptions() {
  return {
      {"货位", "貨位", "Position"},
      {"任务数量", "任務數量", "Task quantity"},
      {"已扫数量", "已掃數量", "Scanned"},
      {"任务标识", "任務標識", "Task key"},
      {"条码", "條碼", "Barcode"},
      {"数量", "數量", "Quantity"},
      {"扫描时间", "掃描時間", "Scanned at"},
      {"错误原因", "錯誤原因", "Reason"},
      {"扫描任务", "掃描任務", "Scan tasks"},
      {"扫描明细", "掃描明細", "Scanned codes"},
      {"扫描错误", "掃描錯誤", "Scan errors"},
  };
}

}  // namespace scanpane
