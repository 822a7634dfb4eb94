/*
 * Builds the column sets as plain data: five product lists that share one layout and one component
 * list with its own. productSet takes what differs among the five, the key, the set name and the
 * caption of the cSOcode column, so a column added or moved there changes all five at once.
 * demoColumnSets puts the sets together afresh on each call and keeps no state between calls.
 */
#include "kitwatch/demo/demo_column_sets.h"

namespace kitwatch {

namespace {

using Column = hostapi::DemoColumn;

// key goes through fromLatin1 and so must stay within Latin-1, while name is read as UTF-8 because
// it holds Chinese text.
hostapi::DemoColumnSet productSet(const char* key, const char* name, const char* orderCaption) {
  // Built ahead of the list because editable is assigned after construction. Its place in the list
  // counts too: the tick is column 0, the priority column 1 and this one column 2.
  Column bomVersion{"iBomVersion", "BOM版本", 75};
  bomVersion.editable = true;
  return {
      QString::fromLatin1(key),
      QString::fromUtf8(name),
      {Column{"selcol", "选择", 40}, Column{"iPriority", "优先级", 55}, bomVersion,
       Column{"cSOcode", orderCaption, 110}, Column{"cInvCode", "产品编码", 100}, Column{"cInvName", "产品名称", 140},
       Column{"cInvStd", "规格型号", 90}, Column{"iQuantity", "需求数量", 85, true, true},
       Column{"NetQty", "净需求", 85, true, true}, Column{"LPQty", "预留数量", 85, true, true},
       Column{"FreeQty", "可用数量", 85, true, true}, Column{"BillDate", "需求日期", 95}}};
}

hostapi::DemoColumnSet componentSet() {
  return {QStringLiteral("KitwatchB_01"),
          QStringLiteral("齐料展望材料"),
          {Column{"selcol", "选择", 40, true, false, "''"},
           Column{"cstype", "需求类型", 80},
           Column{"csocode", "需求单号", 105},
           Column{"rowno", "行号", 45},
           Column{"cInvCode", "材料编码", 100},
           Column{"cInvName", "材料名称", 130},
           Column{"cInvStd", "规格型号", 90},
           Column{"cComUnitname", "计量单位", 60},
           Column{"XQL", "需求量", 80, true, true},
           Column{"YLKC", "预留库存", 80, true, true},
           Column{"ZYKC", "自由库存", 80, true, true},
           Column{"ZYKCZYL", "可占用量", 80, true, true},
           Column{"JXQL", "净需求量", 80, true, true},
           Column{"DDZT", "采购在途", 80, true, true},
           Column{"DHDJ", "到货待检", 80, true, true},
           Column{"RKHJ", "入库合计", 80, true, true},
           Column{"KYL", "可用量", 80, true, true},
           Column{"SJKYL", "实际可用量", 85, true, true},
           Column{"compopartId", "材料ID", 60, false},
           Column{"isotype", "需求跟踪方式", 60, false},
           Column{"isodid", "需求跟踪行ID", 60, false},
           Column{"AutoID", "行ID", 60, false}}};
}

}  // namespace

std::vector<hostapi::DemoColumnSet> demoColumnSets() {
  return {productSet("KitwatchT_01", "齐料展望销售订单", "销售订单号"),
          productSet("KitwatchT_06", "齐料展望生产订单", "生产订单号"),
          productSet("KitwatchT_05", "齐料展望预测订单", "预测单号"),
          productSet("KitwatchT_04", "齐料展望出口订单", "出口订单号"),
          productSet("KitwatchT_03", "齐料展望委外订单", "委外订单号"),
          componentSet()};
}

}  // namespace kitwatch
