#pragma once
// The demo's parts: every catalogue item with each combination of its free
// items is a part, numbered from 1 in the catalogue's order. They are the
// stock item ids of current stock and the component ids of material lines
// (the generator's), and the parts table with its BOMs (the sales side's).

#include "common/demo/demo_catalog.h"

#include <QHash>
#include <QString>
#include <vector>

namespace demo {

// A part: an item with the free items it is stocked and used with.
struct DemoPart {
  int id = 0;
  QString item;
  QString colour;  // free item 1
  QString plug;    // free item 2
};

// The free items a line hands down to its components.
struct FreeValues {
  QString colour;
  QString plug;
};

// Every part of the catalogue's items, in their order: an item with a
// colour once per colour, one with a plug once per plug, any other once.
std::vector<DemoPart> demoParts();

// The free items `item` takes on a line making something with `values`: the
// line's where it uses them, else the first of each.
FreeValues freeOf(const ItemDef& item, const FreeValues& values);

// The parts' ids by item and free items.
class DemoPartIds {
 public:
  DemoPartIds();
  // Throws std::logic_error when there is no such part.
  int of(const ItemDef& item, const QString& colour, const QString& plug) const;
  // The part `component` takes on `parent` (the parent's free items where
  // the component uses them).
  int componentOf(const ItemDef& component, const DemoPart& parent) const;

 private:
  QHash<QString, int> ids_;
};

}  // namespace demo
