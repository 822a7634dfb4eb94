#pragma once
// The kitting rule, apart from where its figures come from: heads in
// ascending priority each take the whole kits that the free stock left by
// the heads before them allows, at most their open quantity.

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace host::kitting {

struct KitHead {
  QString key;
  double priority = 0;
  double orderQty = 0;  // the order line's quantity: one kit per unit
  double openQty = 0;   // what of the order is still open: the most to kit
};

struct KitLine {
  QString headKey;
  QString invCode;
  double requirement = 0;   // the line's quantity for the whole order
  bool followsKits = true;  // false: a fixed quantity, no part of a kit
};

struct KitCount {
  QString headKey;
  double kits = 0;
};

// Free stock by item code.
using FreeStock = QHash<QString, double>;

// The kit counts, in the order the heads are served (ascending priority, the
// given order among equal ones). A head's count is the least, over its items
// of lines that follow the kit count, of the whole kits the item's free stock
// covers at the item's need per kit (the lines' requirements over the order
// quantity), capped at the open quantity and never below 0; what the kits
// take is subtracted from `stock` before the next head. A head without such
// a line, or whose order quantity is not positive, gets no count. Lines of
// heads not in `heads` are ignored.
std::vector<KitCount> planKits(std::vector<KitHead> heads, const std::vector<KitLine>& lines, FreeStock& stock);

}  // namespace host::kitting
