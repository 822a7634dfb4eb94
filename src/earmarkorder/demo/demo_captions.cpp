/*
 * Returns captions that this component's column sets spell in simplified Chinese, each followed by
 * its traditional Chinese and English wording.
 */
#include "earmarkorder/demo/demo_captions.h"

namespace earmarkorder {

std::vector<hostapi::DemoCaption> demoCaptions() {
  return {
      {"委外发料", "委外發料", "Issued to the vendor"},
      {"委外订单", "委外訂單", "Outsourcing orders"},
      {"委外订单子件", "委外訂單子件", "Outsourcing-order materials"},
      {"生产订单", "生產訂單", "Production orders"},
      {"生产订单子件", "生產訂單子件", "Production-order materials"},
  };
}

}  // namespace earmarkorder
