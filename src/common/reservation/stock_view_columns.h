#pragma once
// The columns of the reservable-stock view (v_reservStock_batch) that every
// reservation run copies as they are into its stock rows: where the stock
// lies, the item and its units, the quantities and their movements, the batch
// and its dates, the item's own fields and its free items.

#include <QString>

namespace reservation {

// The columns, comma-separated, each with `alias` in front ("a." or empty):
// cwhcode to cmassunit, then cInvDefine1-16 and cFree1-10.
QString stockViewColumns(const QString& alias = QString());
// The same in two parts, for a list that puts columns of its own between
// them: where the stock lies, the item, its units and quantities (cwhcode to
// inum); then the movements, the batch and its dates, the item's own fields
// and its free items (fOutQuantity to cmassunit, cInvDefine1-16, cFree1-10).
QString stockPlaceColumns(const QString& alias = QString());
QString stockBatchColumns(const QString& alias = QString());

}  // namespace reservation
