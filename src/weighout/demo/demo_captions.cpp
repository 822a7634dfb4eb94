/*
 * Supplies seven caption rows, each giving one list caption in simplified Chinese, traditional
 * Chinese and English, in that order.
 */
#include "weighout/demo/demo_captions.h"

namespace weighout {

std::vector<hostapi::DemoCaption> demoCaptions() {
  return {
      {"快递单号", "快遞單號", "Waybill no."},
      {"交易订单号", "交易訂單號", "Trade no."},
      {"发货单号", "發貨單號", "Dispatch note no."},
      {"重量", "重量", "Weight"},
      {"称重人", "稱重人", "Weighed by"},
      {"称重时间", "稱重時間", "Weighed at"},
      {"快递公司", "快遞公司", "Express company"},
  };
}

}  // namespace weighout
