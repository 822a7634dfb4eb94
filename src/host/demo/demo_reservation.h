#pragma once
// The demo's sales orders and what reserving them reads: the parts table,
// standard BOMs of the made products (with a customer BOM of an
// assemble-to-order fan), sales orders verified, locked and closed with
// lines of every demand type, stock reserved to lines, orders and a demand
// class, PE locks with their journal, and stock on its way in and out.
//
// Run by the generator after the stock, inside its transaction: it reads
// the special-order lines and the stock the generator wrote.

#include "common/demo/demo_catalog.h"

#include <QDate>
#include <QString>
#include <functional>
#include <vector>

#include "platform/db/fwd.h"

namespace host::demo {

using namespace ::demo;

// A part: an item with the free items it is stocked and used with.
struct DemoPart {
  int id = 0;
  QString item;
  QString colour;  // free item 1
  QString plug;    // free item 2
};

struct ReservationDemoInput {
  QDate today;
  int year = 0;
  int scale = 1;
  // Sales-order lines beyond the cases above, for work at scale: verified
  // open orders of ten lines of finished fans each, nothing reserved yet.
  int bulkOrderLines = 0;
  std::vector<DemoPart> parts;  // every part of the catalogue's items
  // The part a component takes on a parent part (the parent's free items
  // where the component uses them).
  std::function<int(const ItemDef& component, const DemoPart& parent)> componentPart;
};

void writeReservationDemo(db::Connection& c, const ReservationDemoInput& in);

}  // namespace host::demo
