/*
 * Describes the columns of the three scan lists and passes them to the column-set store for
 * installation. The field names have to match those in the scan service's documents, because the
 * lists are filled from these and not from a query.
 */
#include "host/demo/scan_column_sets.h"

#include "host/services/colset/column_set_store.h"
#include "platform/db/connection.h"

namespace host {

namespace {

// Takes the items by value and moves them into the set. The key is read as Latin-1, the name as
// UTF-8.
ColumnSet scanSet(const char* key, const char* name, std::vector<ColumnItem> items) {
  ColumnSet set;
  set.key = QString::fromLatin1(key);
  set.name = QString::fromUtf8(name);
  set.items = std::move(items);
  return set;
}

}  // namespace

// Tasks and details both carry taskguid, which ties a scanned code to its task line; the error
// list has no such column.
std::vector<ColumnSet> scanColumnSets() {
  return {
      scanSet("BarTaskList", "扫描任务",
              {defaultColumn("cinvcode", "存货编码", 100), defaultColumn("cinvname", "存货名称", 130),
               defaultColumn("cinvstd", "规格型号", 90), defaultColumn("cunitname", "计量单位", 60),
               defaultColumn("cbatch", "批号", 80), defaultColumn("cposition", "货位", 80),
               defaultColumn("iquantity", "任务数量", 85, true, true), defaultColumn("fscanqty", "已扫数量", 85, true, true),
               defaultColumn("taskguid", "任务标识", 80, false)}),
      scanSet("BarDetailList", "扫描明细",
              {defaultColumn("barcode", "条码", 140), defaultColumn("cinvcode", "存货编码", 100),
               defaultColumn("cinvname", "存货名称", 130), defaultColumn("cbatch", "批号", 80),
               defaultColumn("cposition", "货位", 80), defaultColumn("iquantity", "数量", 85, true, true),
               defaultColumn("dmaketime", "扫描时间", 140), defaultColumn("taskguid", "任务标识", 80, false)}),
      scanSet("BarErrList", "扫描错误",
              {defaultColumn("barcode", "条码", 140), defaultColumn("cinvcode", "存货编码", 100),
               defaultColumn("cmemo", "错误原因", 360)}),
  };
}

QStringList installScanColumnSets(db::Connection& connection) {
  return installMissingDefaultSets(connection, scanColumnSets());
}

}  // namespace host
