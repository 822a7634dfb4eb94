/*
 * Copies the components' registered column sets into the host's ColumnSet type, keeping the order
 * of sets and columns, and passes them to installMissingDefaultSets, whose list of keys goes back
 * to the caller.
 */
#include "host/demo/demo_column_sets.h"

#include "host/services/colset/column_set_store.h"
#include "platform/db/connection.h"

#include <utility>

namespace host {

std::vector<ColumnSet> columnSetsOf(const std::vector<hostapi::DemoColumnSet>& sets) {
  std::vector<ColumnSet> out;
  for (const hostapi::DemoColumnSet& set : sets) {
    ColumnSet kept;
    kept.key = set.key;
    kept.name = set.name;
    for (const hostapi::DemoColumn& c : set.columns) {
      ColumnItem item;
      item.field = c.field;
      item.expression = c.expression;
      item.caption = c.caption;
      item.width = c.width;
      item.visible = c.visible;
      item.needSum = c.summed;
      item.editable = c.editable;
      // Zero or less counts as no position given and leaves orderPos at ColumnItem's own default.
      if (c.orderPos > 0) item.orderPos = c.orderPos;
      kept.items.push_back(std::move(item));
    }
    out.push_back(std::move(kept));
  }
  return out;
}

QStringList installDemoColumnSets(db::Connection& connection, const std::vector<hostapi::DemoColumnSet>& sets) {
  return installMissingDefaultSets(connection, columnSetsOf(sets));
}

}  // namespace host
