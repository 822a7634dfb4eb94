/*
 * Builds the default column sets of the Kitwatch lists in code and hands them to the column-set
 * store to be written into an account. Five sets for the upper list come from one template and
 * differ in key, name and the caption of the order number; a sixth describes the materials.
 * Nothing is kept between calls: the installer builds the whole list anew each time.
 */
#include "host/demo/kitwatch_column_sets.h"

#include "host/services/colset/column_set_store.h"
#include "platform/db/connection.h"

namespace host {

namespace {

// The field names stay the same for every order type, so cSOcode holds the order number whether
// its caption says sales, production, forecast, export or subcontract order. Captions and names
// are UTF-8, while the key is read as Latin-1 and has to stay plain ASCII.
ColumnSet productSet(const char* key, const char* name, const char* orderCaption) {
  ColumnSet set;
  set.key = QString::fromLatin1(key);
  set.name = QString::fromUtf8(name);
  set.items = {defaultColumn("selcol", "选择", 40),
               defaultColumn("iPriority", "优先级", 55),
               defaultColumn("iBomVersion", "BOM版本", 75),
               defaultColumn("cSOcode", orderCaption, 110),
               defaultColumn("cInvCode", "产品编码", 100),
               defaultColumn("cInvName", "产品名称", 140),
               defaultColumn("cInvStd", "规格型号", 90),
               defaultColumn("iQuantity", "需求数量", 85, true, true),
               defaultColumn("NetQty", "净需求", 85, true, true),
               defaultColumn("LPQty", "预留数量", 85, true, true),
               defaultColumn("FreeQty", "可用数量", 85, true, true),
               defaultColumn("BillDate", "需求日期", 95)};
  // The BOM version is made editable after the list is built, and is found by its field name:
  // renaming the field above without changing this test would silently lose the setting.
  for (ColumnItem& item : set.items)
    if (item.field == QLatin1String("iBomVersion")) item.editable = true;
  return set;
}

// One set serves all order types, since the demand type and order number are columns of each row
// here and need no caption of their own per type.
ColumnSet componentSet() {
  ColumnSet set;
  set.key = QStringLiteral("KitwatchB_01");
  set.name = QStringLiteral("齐料展望材料");
  set.items = {defaultColumn("selcol", "选择", 40, true, false, "''"),
               defaultColumn("cstype", "需求类型", 80),
               defaultColumn("csocode", "需求单号", 105),
               defaultColumn("rowno", "行号", 45),
               defaultColumn("cInvCode", "材料编码", 100),
               defaultColumn("cInvName", "材料名称", 130),
               defaultColumn("cInvStd", "规格型号", 90),
               defaultColumn("cComUnitname", "计量单位", 60),
               defaultColumn("XQL", "需求量", 80, true, true),
               defaultColumn("YLKC", "预留库存", 80, true, true),
               defaultColumn("ZYKC", "自由库存", 80, true, true),
               defaultColumn("ZYKCZYL", "可占用量", 80, true, true),
               defaultColumn("JXQL", "净需求量", 80, true, true),
               defaultColumn("DDZT", "采购在途", 80, true, true),
               defaultColumn("DHDJ", "到货待检", 80, true, true),
               defaultColumn("RKHJ", "入库合计", 80, true, true),
               defaultColumn("KYL", "可用量", 80, true, true),
               defaultColumn("SJKYL", "实际可用量", 85, true, true),
               defaultColumn("compopartId", "材料ID", 60, false),
               defaultColumn("isotype", "需求跟踪方式", 60, false),
               defaultColumn("isodid", "需求跟踪行ID", 60, false),
               defaultColumn("AutoID", "行ID", 60, false)};
  return set;
}

}  // namespace

std::vector<ColumnSet> kitwatchColumnSets() {
  return {productSet("KitwatchT_01", "齐料展望销售订单", "销售订单号"),
          productSet("KitwatchT_06", "齐料展望生产订单", "生产订单号"),
          productSet("KitwatchT_05", "齐料展望预测订单", "预测单号"),
          productSet("KitwatchT_04", "齐料展望出口订单", "出口订单号"),
          productSet("KitwatchT_03", "齐料展望委外订单", "委外订单号"),
          componentSet()};
}

// Goes through the same store call as the scan sets, which skips a key that already has a default
// set, so a column changed above does not reach an account where that set is installed.
QStringList installKitwatchColumnSets(db::Connection& connection) {
  return installMissingDefaultSets(connection, kitwatchColumnSets());
}

}  // namespace host
