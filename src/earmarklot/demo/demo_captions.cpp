/*
 * Supplies a fixed table of demo captions, each row giving one caption in simplified Chinese,
 * traditional Chinese and English, in that order. The first text of each row also stands as a
 * title in the demo column sets, so a title changed there needs the same change here. Not every
 * title has a row: 备注 has one, 订单号 has none.
 */
#include "earmarklot/demo/demo_captions.h"

namespace earmarklot {

std::vector<hostapi::DemoCaption> demoCaptions() {
  return {
      {"ATO件", "ATO件", "ATO item"},
      {"BOM层级", "BOM層級", "BOM level"},
      {"业务员编码", "業務員編碼", "Salesperson code"},
      {"业务类型", "業務類型", "Business type"},
      {"净需求数量", "淨需求數量", "Net demand quantity"},
      {"制单人", "製單人", "Made by"},
      {"备注", "備註", "Remarks"},
      {"存货分类", "存貨分類", "Item class"},
      {"存货分类编码", "存貨分類編碼", "Item class code"},
      {"客户BOM ID", "客戶BOM ID", "Customer BOM ID"},
      {"客户名称", "客戶名稱", "Customer name"},
      {"客户简称", "客戶簡稱", "Customer"},
      {"客户编码", "客戶編碼", "Customer code"},
      {"客户自定义项", "客戶自定義項", "Customer user field"},
      {"层次", "層次", "Level"},
      {"已发货数量", "已發貨數量", "Shipped"},
      {"未发货数量", "未發貨數量", "Not shipped"},
      {"现有预留量", "現有預留量", "Already reserved"},
      {"生产订单行号", "生產訂單行號", "Production order line"},
      {"订单", "訂單", "Orders"},
      {"订单明细", "訂單明細", "Order lines"},
      {"销售类型", "銷售類型", "Sales type"},
      {"销售类型编码", "銷售類型編碼", "Sales type code"},
      {"销售部门", "銷售部門", "Sales department"},
      {"需求分类代号", "需求分類代號", "Demand class code"},
      {"预发货日期", "預發貨日期", "Planned ship date"},
  };
}

}  // namespace earmarklot
