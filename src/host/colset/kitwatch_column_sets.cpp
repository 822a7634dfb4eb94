/*
 * Defines the default column sets with the Kitwatch keys and hands them to the column set store.
 * Five sets come from productSet and differ in key, name and the heading of cSOcode; componentSet
 * builds the sixth with columns of its own. No column gets an order position, so orderList is
 * empty for these sets and sorting has to come from elsewhere.
 */
#include "host/colset/kitwatch_column_sets.h"

#include "host/colset/column_set_store.h"
#include "platform/db/connection.h"

namespace host {

namespace {

// Field names and expressions are read as Latin-1 and must stay plain ASCII, while captions are
// UTF-8. Without an expression the item's expression stays empty, and selectList then writes the
// bare field name. The two flags are visible first, then summed, so "85, true, true" is a shown
// column with a sum.
ColumnItem kitColumn(const char* field, const char* caption, int width, bool visible = true, bool summed = false,
                     const char* expression = nullptr) {
  ColumnItem item;
  item.field = QString::fromLatin1(field);
  item.caption = QString::fromUtf8(caption);
  item.width = width;
  item.visible = visible;
  item.needSum = summed;
  if (expression) item.expression = QString::fromLatin1(expression);
  return item;
}

ColumnSet productSet(const char* key, const char* name, const char* orderCaption) {
  ColumnSet set;
  set.key = QString::fromLatin1(key);
  set.name = QString::fromUtf8(name);
  // The order here is the grid order: selcol becomes iColPos 0 and BillDate 11. selcol has no
  // expression, so the query's source must supply a column of that name.
  set.items = {kitColumn("selcol", "选择", 40),
               kitColumn("iPriority", "优先级", 55),
               kitColumn("iBomVersion", "BOM版本", 75),
               kitColumn("cSOcode", orderCaption, 110),
               kitColumn("cInvCode", "产品编码", 100),
               kitColumn("cInvName", "产品名称", 140),
               kitColumn("cInvStd", "规格型号", 90),
               kitColumn("iQuantity", "需求数量", 85, true, true),
               kitColumn("NetQty", "净需求", 85, true, true),
               kitColumn("LPQty", "预留数量", 85, true, true),
               kitColumn("FreeQty", "可用数量", 85, true, true),
               kitColumn("BillDate", "需求日期", 95)};
  for (ColumnItem& item : set.items)
    if (item.field == QLatin1String("iBomVersion")) item.editable = true;
  return set;
}

ColumnSet componentSet() {
  ColumnSet set;
  set.key = QStringLiteral("KitwatchB_01");
  set.name = QStringLiteral("齐料展望材料");
  // The expression makes selectList write "'' as selcol", so the source needs no such column,
  // unlike in productSet. The last four columns are hidden but still selected, which keeps their
  // values in the rows.
  set.items = {kitColumn("selcol", "选择", 40, true, false, "''"),
               kitColumn("cstype", "需求类型", 80),
               kitColumn("csocode", "需求单号", 105),
               kitColumn("rowno", "行号", 45),
               kitColumn("cInvCode", "材料编码", 100),
               kitColumn("cInvName", "材料名称", 130),
               kitColumn("cInvStd", "规格型号", 90),
               kitColumn("cComUnitname", "计量单位", 60),
               kitColumn("XQL", "需求量", 80, true, true),
               kitColumn("YLKC", "预留库存", 80, true, true),
               kitColumn("ZYKC", "自由库存", 80, true, true),
               kitColumn("ZYKCZYL", "可占用量", 80, true, true),
               kitColumn("JXQL", "净需求量", 80, true, true),
               kitColumn("DDZT", "采购在途", 80, true, true),
               kitColumn("DHDJ", "到货待检", 80, true, true),
               kitColumn("RKHJ", "入库合计", 80, true, true),
               kitColumn("KYL", "可用量", 80, true, true),
               kitColumn("SJKYL", "实际可用量", 85, true, true),
               kitColumn("compopartId", "材料ID", 60, false),
               kitColumn("isotype", "需求跟踪方式", 60, false),
               kitColumn("isodid", "需求跟踪行ID", 60, false),
               kitColumn("AutoID", "行ID", 60, false)};
  return set;
}

}  // namespace

// Sets are kept by key, so a set is identified by its key and not by its place in this list.
std::vector<ColumnSet> kitwatchColumnSets() {
  return {productSet("KitwatchT_01", "齐料展望销售订单", "销售订单号"),
          productSet("KitwatchT_06", "齐料展望生产订单", "生产订单号"),
          productSet("KitwatchT_05", "齐料展望预测订单", "预测单号"),
          productSet("KitwatchT_04", "齐料展望出口订单", "出口订单号"),
          productSet("KitwatchT_03", "齐料展望委外订单", "委外订单号"),
          componentSet()};
}

QStringList installKitwatchColumnSets(db::Connection& connection) {
  return installMissingDefaultSets(connection, kitwatchColumnSets());
}

}  // namespace host
