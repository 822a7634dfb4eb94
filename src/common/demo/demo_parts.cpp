/*
 * Expands the catalogue's items into numbered parts, one per colour or plug, and finds a part's id
 * again from item and free values. DemoPartIds indexes the list once on construction, so both
 * sides agree on the ids.
 */
#include "common/demo/demo_parts.h"

#include "common/demo/demo_sql.h"

#include <stdexcept>

namespace demo {

namespace {

bool has(const ItemDef& item, unsigned flag) { return (item.flags & flag) != 0; }

// The separator keeps a colour and a plug apart: "X|a|" and "X||a" are different keys.
QString partKey(const QString& item, const QString& colour, const QString& plug) {
  return item + QLatin1Char('|') + colour + QLatin1Char('|') + plug;
}

}  // namespace

std::vector<DemoPart> demoParts() {
  std::vector<DemoPart> parts;
  int next = 1;
  for (const ItemDef& item : items()) {
    // An item is split by colour or by plug, not by both; no catalogue item has both flags.
    if (has(item, kColor)) {
      for (const char* colour : colours()) parts.push_back({next++, u(item.code), u(colour), QString()});
    } else if (has(item, kPlug)) {
      for (const char* plug : plugs()) parts.push_back({next++, u(item.code), QString(), u(plug)});
    } else {
      parts.push_back({next++, u(item.code), QString(), QString()});
    }
  }
  return parts;
}

// Drops values the item does not use and fills missing ones with the first entry.
FreeValues freeOf(const ItemDef& item, const FreeValues& values) {
  FreeValues out;
  if (has(item, kColor)) out.colour = values.colour.isEmpty() ? u(colours()[0]) : values.colour;
  if (has(item, kPlug)) out.plug = values.plug.isEmpty() ? u(plugs()[0]) : values.plug;
  return out;
}

DemoPartIds::DemoPartIds() {
  for (const DemoPart& p : demoParts()) ids_.insert(partKey(p.item, p.colour, p.plug), p.id);
}

int DemoPartIds::of(const ItemDef& item, const QString& colour, const QString& plug) const {
  const auto it = ids_.constFind(partKey(u(item.code), colour, plug));
  if (it == ids_.constEnd())
    throw std::logic_error(QStringLiteral("No part for %1 %2 %3.").arg(u(item.code), colour, plug).toStdString());
  return it.value();
}

// A grey FG001 thus takes the grey PT001, but an SA001 without colour and a PT013 with the first
// plug.
int DemoPartIds::componentOf(const ItemDef& component, const DemoPart& parent) const {
  const FreeValues free = freeOf(component, FreeValues{parent.colour, parent.plug});
  return of(component, free.colour, free.plug);
}

}  // namespace demo
