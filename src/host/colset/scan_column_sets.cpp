/*
 * Defines the default column sets of three scan lists, for tasks, scanned details and errors, and
 * passes them to the column set store. scanColumn makes a column, scanSet gathers columns under a
 * key and a name, and scanColumnSets lists the results. Columns carry neither expressions nor
 * order positions, so selectList yields bare field names and orderList is empty.
 */
#include "host/colset/scan_column_sets.h"

#include "host/colset/column_set_store.h"
#include "platform/db/connection.h"

namespace host {

namespace {

ColumnItem scanColumn(const char* field, const char* caption, int width, bool visible = true, bool summed = false) {
  ColumnItem item;
  item.field = QString::fromLatin1(field);
  item.caption = QString::fromUtf8(caption);
  item.width = width;
  item.visible = visible;
  item.needSum = summed;
  return item;
}

// Takes the columns by value so that the temporary lists below can be moved into the set.
ColumnSet scanSet(const char* key, const char* name, std::vector<ColumnItem> items) {
  ColumnSet set;
  set.key = QString::fromLatin1(key);
  set.name = QString::fromUtf8(name);
  set.items = std::move(items);
  return set;
}

}  // namespace

std::vector<ColumnSet> scanColumnSets() {
  // Field names must match the columns of the list's rows. taskguid is hidden in the task and
  // detail sets but is still selected, so code can read it from a row.
  return {
      scanSet("BarTaskList", "扫描任务",
              {scanColumn("cinvcode", "存货编码", 100), scanColumn("cinvname", "存货名称", 130),
               scanColumn("cinvstd", "规格型号", 90), scanColumn("cunitname", "计量单位", 60),
               scanColumn("cbatch", "批号", 80), scanColumn("cposition", "货位", 80),
               scanColumn("iquantity", "任务数量", 85, true, true), scanColumn("fscanqty", "已扫数量", 85, true, true),
               scanColumn("taskguid", "任务标识", 80, false)}),
      scanSet("BarDetailList", "扫描明细",
              {scanColumn("barcode", "条码", 140), scanColumn("cinvcode", "存货编码", 100),
               scanColumn("cinvname", "存货名称", 130), scanColumn("cbatch", "批号", 80),
               scanColumn("cposition", "货位", 80), scanColumn("iquantity", "数量", 85, true, true),
               scanColumn("dmaketime", "扫描时间", 140), scanColumn("taskguid", "任务标识", 80, false)}),
      scanSet("BarErrList", "扫描错误",
              {scanColumn("barcode", "条码", 140), scanColumn("cinvcode", "存货编码", 100),
               scanColumn("cmemo", "错误原因", 360)}),
  };
}

QStringList installScanColumnSets(db::Connection& connection) {
  return installMissingDefaultSets(connection, scanColumnSets());
}

}  // namespace host
