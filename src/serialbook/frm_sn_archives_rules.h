#pragma once
// The archive window's rules that need no window: what the product grid
// shows in browse and add mode.

#include "common/listdoc/listdoc.h"

#include <QString>

#include "platform/db/fwd.h"
namespace xml {
class DomDocument;
}

namespace serialbook {

struct ProductGridDocuments {
  listdoc::ListDoc head;
  listdoc::ListDoc body;
  // Shown serials not yet archived were added to the body as new rows
  // (marked "A"): the window then enters edit state.
  bool addedNew = false;
};

// The product grid's documents. Add mode: the archived heads among
// `shown`'s rows (cinvcode, cinvsn; bound), and, when `addMissing` and some
// are not archived, each of those as a new row ("A", iusequantity 1, a new
// autoid2, also set on the shown row), as often as it is listed. Browse
// mode: the heads `condition` (a trusted condition of the host's filter; ""
// for all) selects.
ProductGridDocuments loadProductGrid(db::Connection& conn, bool addMode, const QString& condition,
                                     const xml::DomDocument* shown, bool addMissing);

}  // namespace serialbook
