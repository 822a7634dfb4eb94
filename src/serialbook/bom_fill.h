#pragma once
// The components a product takes from its bill of materials: of the
// bill's components only the serial-managed ones (and the batch-managed
// ones when batches are listed) become new component lines, each with the
// bill's quantity and free items and the item's own columns.

#include "common/listdoc/listdoc.h"

#include <QString>
#include <array>
#include <vector>

#include "platform/db/fwd.h"

namespace serialbook {

// A component as the bill gives it.
struct BomComponent {
  QString invcode;
  std::array<QString, 10> free;
  QString cqty;
};

// Adds the managed components to `lines` (the component grid's body) as new
// rows ("A", a new autoid2, ifatherid the product's key), in the bill's
// order; the items are read on `conn` with their code bound. How many rows
// were added.
int fillFromBom(db::Connection& conn, const std::vector<BomComponent>& components, const QString& productKey,
                bool batchesListed, listdoc::ListDoc& lines);

}  // namespace serialbook
