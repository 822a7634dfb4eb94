#pragma once
// What a component takes from the serials or batches the clerk chose in the
// serial grid's reference: one new serial row per chosen serial, or per
// chosen batch with as much of the batch as the component still lacks.

#include "common/listdoc/listdoc.h"

#include <QString>
#include <array>
#include <vector>

namespace xml {
class Node;
}

namespace serialbook {

// A row chosen in the reference, in the order chosen.
struct ChosenStock {
  QString cinvsn;  // empty for a batch
  QString cbatch;
  std::array<QString, 10> free;
  double quantity = 0;  // a batch's quantity in stock
};

// Adds the chosen rows to `serials` (the serial grid's body) under the
// component row `component`: new rows ("A"), linked to the component by its
// autoid2 and to its product by its ifatherid, with the component's item
// and free items (a chosen row's own free items when it has them). A serial
// already listed under the component is not added twice; a serial row
// takes 1, a batch row what the component still lacks of its use quantity
// (at most the batch's quantity, nothing once it is full). How many rows
// were added.
int addChosenStock(listdoc::ListDoc& serials, const xml::Node& component, const std::vector<ChosenStock>& chosen);

}  // namespace serialbook
