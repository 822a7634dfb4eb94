/*
 * Supplies the demo host with Kitwatch's column captions in three languages, as a fixed list built
 * anew on each call.
 */
#include "kitwatch/demo/demo_captions.h"

namespace kitwatch {

std::vector<hostapi::DemoCaption> demoCaptions() {
  // Each row holds simplified Chinese, traditional Chinese and English, in that order. Where both
  // scripts write a caption alike, as with 需求量, it is still given twice to keep the positions.
  return {
      {"BOM版本", "BOM版本", "BOM version"},
      {"销售订单号", "銷售訂單號", "Sales order no."},
      {"出口订单号", "出口訂單號", "Export order no."},
      {"预测单号", "預測單號", "Forecast no."},
      {"净需求", "淨需求", "Net demand"},
      {"预留数量", "預留數量", "Reserved quantity"},
      {"需求类型", "需求類型", "Demand type"},
      {"需求单号", "需求單號", "Demand no."},
      {"需求量", "需求量", "Demand"},
      {"预留库存", "預留庫存", "Reserved stock"},
      {"自由库存", "自由庫存", "Free stock"},
      {"可占用量", "可佔用量", "Usable free stock"},
      {"净需求量", "淨需求量", "Net shortage"},
      {"采购在途", "採購在途", "On order"},
      {"到货待检", "到貨待檢", "Awaiting inspection"},
      {"入库合计", "入庫合計", "Receipts total"},
      {"可用量", "可用量", "Available"},
      {"实际可用量", "實際可用量", "Actually available"},
      {"材料ID", "材料ID", "Material ID"},
      {"行ID", "行ID", "Line ID"},
  };
}

}  // namespace kitwatch
