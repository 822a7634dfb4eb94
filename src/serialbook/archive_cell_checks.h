#pragma once
// The archive grids' cell checks that read the account: an item typed by
// code, name, additional code or mnemonic code fills the row from the item;
// a product or component serial fills the row from the serial state; a
// batch must be in current stock; a component must not be the product; a
// free item the item does not use is refused. Each takes the row it checks
// (a grid row of a list document) and writes what it fills into it; every
// typed value is bound.

#include <QString>
#include <QStringList>
#include <map>

#include "platform/db/fwd.h"
namespace xml {
class Node;
}

namespace serialbook {

// The answer of a cell check: refused (1) or accepted (2; 0 accepted with
// a note shown), the value the cell keeps, and the message to show (empty
// key: none) with its parameters.
struct CellCheck {
  int result = 2;
  QString value;
  QString messageKey;
  QStringList params;
  bool refused() const { return result == 1; }
};

// An item typed into `column` ("cinvcode" or "cinvname") of a product row
// (serial-managed items only) or of a component row (serial-managed, or
// batch-managed too when `batchesListed`). The item whose code is the text
// is taken before one whose name, additional code or mnemonic code is. Found:
// every item column goes into the row, a free item the item does not use is
// emptied, and the cell keeps the item's value of `column`. An empty text
// clears the item's columns and the free items. A component that is the
// product itself (`product` given: the same code and free items) is refused.
// An item chosen in the product-inventory reference (`chosen`: the chosen
// row by lower-case column name) brings its free items along: its
// "cfreeN", then its "freeN", go into the row's "cfreeN" before the check
// (a column the chosen row lacks is left as it is); a refused item leaves
// the row's free items as they were.
using ChosenItem = std::map<QString, QString>;
CellCheck checkItemCell(db::Connection& conn, xml::Node& row, const QString& column, const QString& typed,
                        bool batchesListed, const xml::Node* product, const ChosenItem* chosen = nullptr);

// A serial typed on a product row, as the archive keeps it (serialToKeep:
// cleaned of the characters no clerk sees; refused with its reason, the
// serial named, when it holds a control character or is too long): one the
// serial state knows fills the row from it; another stands as typed. A row
// without an item is noted.
CellCheck checkProductSerialCell(db::Connection& conn, xml::Node& row, const QString& typed);

// A serial typed on a component's serial row: emptied when the component is
// not serial-managed; else filled from the serial state like a product's.
CellCheck checkComponentSerialCell(db::Connection& conn, xml::Node& row, const xml::Node& component,
                                   const QString& typed);

// A batch typed on a serial row: refused unless current stock holds it for
// the row's item and its free items.
CellCheck checkBatchCell(db::Connection& conn, const xml::Node& row, const QString& typed);

// Whether the component row, with `value` in `column`, is the product row's
// item: the same code and the same ten free items.
bool isSameAsProduct(const xml::Node& product, const xml::Node& component, const QString& column, const QString& value);

// A free item ("cfree1" to "cfree10") typed on a row of the item `code`:
// refused with its message when the item does not use that free item.
CellCheck checkFreeItemCell(db::Connection& conn, const QString& code, const QString& column, const QString& typed);

}  // namespace serialbook
